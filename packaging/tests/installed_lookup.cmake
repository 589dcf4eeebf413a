# Where the installed game finds its data files, as a player meets it: the game installed into
# a fresh prefix and started from another folder. A folder is taken only when it holds all three
# files; a folder the player names that cannot be used is refused in one line with its absolute
# path and status 2; a search that finds nothing lists every folder tried, absolute, with what
# was missing there.
#   cmake -DBUILD=DIR -DBINDIR=bin -DWORK=DIR -DCONFIGURED=DIR -P installed_lookup.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/usr
                OUTPUT_QUIET RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(_program ${WORK}/usr/${BINDIR}/toberick)
set(_share ${WORK}/usr/share/toberick)
# The installed folder lacks the font; the current folder of the first run holds all three.
file(MAKE_DIRECTORY ${WORK}/complete ${WORK}/empty)
foreach(_name TOBERICK.DWG TOBERICK.FON TOBERICK.MSC)
  file(COPY ${_share}/${_name} DESTINATION ${WORK}/complete)
endforeach()
file(REMOVE ${_share}/TOBERICK.FON)
file(WRITE ${WORK}/a-file "not a folder")
# The folders as the messages' regular expressions match them.
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" _work_rx "${WORK}")
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" _share_rx "${_share}")

set(_failures "")
# play(NAME FOLDER STATUS REGEX [VAR=VALUE...] [OPTION...]): runs the game headless in FOLDER
# with the variables and options given; it must end with STATUS and say what REGEX matches on
# stderr.
function(play name folder status regex)
  set(_env "")
  set(_args "")
  foreach(_a ${ARGN})
    if(_a MATCHES "^[A-Z_]+=")
      list(APPEND _env "${_a}")
    else()
      list(APPEND _args "${_a}")
    endif()
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=TOBERICK_DATA HOME=${WORK}/home ${_env}
            ${_program} --headless ${_args}
    WORKING_DIRECTORY ${folder}
    RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err TIMEOUT 60)
  if(NOT _rc STREQUAL "${status}" OR NOT _err MATCHES "${regex}")
    set(_failures "${_failures}\n${name}: status ${_rc} (wanted ${status}), said:\n${_err}"
        PARENT_SCOPE)
  endif()
endfunction()

# The installed folder lacks a file: passed over for the current folder, which has them all.
play(passes_over_a_partial_folder ${WORK}/complete 0 "^$")
# Named folders that cannot be used: one line, the absolute path, status 2.
play(data_names_a_missing_folder ${WORK} 2 "^toberick: --data names ${_work_rx}/absent, which does not exist\n$"
     --data absent)
play(data_names_a_file ${WORK} 2 "^toberick: --data names ${_work_rx}/a-file, which is a file, not a folder\n$"
     --data a-file)
play(data_names_an_empty_folder ${WORK} 2
     "^toberick: --data names ${_work_rx}/empty, which holds none of the data files \\(TOBERICK.DWG, TOBERICK.FON, TOBERICK.MSC\\)\n$"
     --data ./empty/)
play(variable_names_a_missing_folder ${WORK} 2
     "^toberick: TOBERICK_DATA names ${_work_rx}/absent, which does not exist\n$" TOBERICK_DATA=absent)
play(variable_names_a_file ${WORK} 2
     "^toberick: TOBERICK_DATA names ${_work_rx}/a-file, which is a file, not a folder\n$"
     TOBERICK_DATA=${WORK}/a-file)
# Nothing found: every folder tried, absolute, with what it lacked. (Skipped where a game is
# installed in the configured folder, which the search would then find.)
if(NOT EXISTS ${CONFIGURED}/TOBERICK.DWG)
  play(lists_what_it_tried ${WORK}/empty 1
       "tried:\n  ${_share_rx}: TOBERICK.FON missing\n(.*\n)*  ${_work_rx}/empty: none of them\n")
endif()
if(_failures)
  message(FATAL_ERROR "${_failures}")
endif()
