# The program opens its window from the window module and the game starts in it: run with the
# off-screen video driver for a moment, then the trace must show the game's first steps. A
# module that does not fit the program (a symbol it needs that the program lacks) fails here.
# Opening the window loads no voice library: that waits until read-aloud first speaks.
#   -DTOBERICK=program -DDATA=data folder -DWORK=folder
# With -DINSTALL=build folder -DBINDIR=its bin folder, the program is the one `cmake --install`
# puts into a prefix that is then moved elsewhere: it must find its module and its data files
# from where it now is.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(_data_option --data ${WORK})
if(INSTALL)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${INSTALL} --prefix ${WORK}/installed
                  RESULT_VARIABLE _status OUTPUT_QUIET ERROR_VARIABLE _errors)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${_errors}")
  endif()
  file(RENAME ${WORK}/installed ${WORK}/moved)
  set(TOBERICK ${WORK}/moved/${BINDIR}/toberick)
  set(_data_option)
else()
  file(GLOB _data ${DATA}/TOBERICK.*)
  file(COPY ${_data} DESTINATION ${WORK})
endif()
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{XDG_CONFIG_HOME} ${WORK})
# A game kept by an earlier run in the player's own data folder would be offered first.
set(ENV{XDG_DATA_HOME} ${WORK})
# The dynamic loader names every library it loads, into files of its own.
set(ENV{LD_DEBUG} libs)
set(ENV{LD_DEBUG_OUTPUT} ${WORK}/loaded)
execute_process(COMMAND timeout 2 ${TOBERICK} ${_data_option} --trace ${WORK}/trace
                RESULT_VARIABLE _status ERROR_VARIABLE _errors)
if(NOT _status EQUAL 124)
  message(FATAL_ERROR "the window ended at once (status ${_status}): ${_errors}")
endif()
file(READ ${WORK}/trace _trace)
if(NOT _trace MATCHES "palette loaded")
  message(FATAL_ERROR "the game never started in the window: ${_errors}")
endif()
file(GLOB _loaded ${WORK}/loaded.*)
set(_libraries)
foreach(_file ${_loaded})
  file(STRINGS ${_file} _lines REGEX "calling init: |find library=")
  list(APPEND _libraries ${_lines})
endforeach()
if(NOT _libraries MATCHES "toberick-window")
  message(FATAL_ERROR "the dynamic loader's account names no window module: ${_loaded}")
endif()
if(_libraries MATCHES "libespeak")
  message(FATAL_ERROR "the voice library was loaded with the window: ${_libraries}")
endif()
