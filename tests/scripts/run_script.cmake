# Runs one script test. Directives in the script, one per line:
#   #! args ARGS...      more arguments for toberick (runner options, then "-- GAME ARGS")
#   #! status N          the exit status the run must end with (default 0)
#   #! remove NAME       the data file NAME is left out of the test's folder
#   #! copy FILE [NAME]  FILE (relative to the script's folder) is put into the test's folder
# The test's folder (WORK) is made afresh from DATA, so a run that rewrites the score file
# leaves the shipped one alone and parallel tests do not meet.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB _data ${DATA}/*)
if(_data)
  file(COPY ${_data} DESTINATION ${WORK})
endif()
get_filename_component(_dir ${SCRIPT} DIRECTORY)

set(_args)
set(_status 0)
file(STRINGS ${SCRIPT} _lines REGEX "^#!")
foreach(_line ${_lines})
  string(REGEX REPLACE "^#![ \t]*" "" _line "${_line}")
  separate_arguments(_words UNIX_COMMAND "${_line}")
  list(POP_FRONT _words _what)
  if(_what STREQUAL "args")
    list(APPEND _args ${_words})
  elseif(_what STREQUAL "status")
    list(GET _words 0 _status)
  elseif(_what STREQUAL "remove")
    foreach(_f ${_words})
      file(REMOVE ${WORK}/${_f})
    endforeach()
  elseif(_what STREQUAL "copy")
    list(GET _words 0 _from)
    list(LENGTH _words _n)
    if(_n GREATER 1)
      list(GET _words 1 _to)
    else()
      get_filename_component(_to ${_from} NAME)
    endif()
    configure_file(${_dir}/${_from} ${WORK}/${_to} COPYONLY)
  else()
    message(FATAL_ERROR "${SCRIPT}: unknown directive '#! ${_what}'")
  endif()
endforeach()

# Runner options go before the first "--", game arguments after it.
list(FIND _args "--" _split)
if(_split EQUAL -1)
  set(_runner ${_args})
  set(_game)
else()
  list(SUBLIST _args 0 ${_split} _runner)
  math(EXPR _after "${_split} + 1")
  list(SUBLIST _args ${_after} -1 _game)
endif()

execute_process(
  COMMAND ${TOBERICK} --headless --script ${SCRIPT} --data ${WORK} --screenshots ${WORK}
          --trace ${WORK}/trace.txt ${_runner} -- ${_game}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE _result)
if(NOT _result STREQUAL "${_status}")
  message(FATAL_ERROR "${SCRIPT}: toberick ended with ${_result}, expected ${_status} (trace in ${WORK}/trace.txt)")
endif()
