# The program opens its window from the window module and the game starts in it: run with the
# off-screen video driver for a moment, then the trace must show the game's first steps. A
# module that does not fit the program (a symbol it needs that the program lacks) fails here.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB _data ${DATA}/TOBERICK.*)
file(COPY ${_data} DESTINATION ${WORK})
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{XDG_CONFIG_HOME} ${WORK})
# A game kept by an earlier run in the player's own data folder would be offered first.
set(ENV{XDG_DATA_HOME} ${WORK})
execute_process(COMMAND timeout 2 ${TOBERICK} --data ${WORK} --trace ${WORK}/trace
                RESULT_VARIABLE _status ERROR_VARIABLE _errors)
if(NOT _status EQUAL 124)
  message(FATAL_ERROR "the window ended at once (status ${_status}): ${_errors}")
endif()
file(READ ${WORK}/trace _trace)
if(NOT _trace MATCHES "palette loaded")
  message(FATAL_ERROR "the game never started in the window: ${_errors}")
endif()
