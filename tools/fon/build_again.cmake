# Builds the font file again, twice, and compares both with the build's own.
#   cmake -DFONB=PROGRAM -DREGULAR=TTF -DBOLD=TTF -DBUILT=FON -DWORK=DIR -P build_again.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(_run 1 2)
  execute_process(COMMAND ${FONB} --regular ${REGULAR} --bold ${BOLD} -o ${WORK}/${_run}.FON
                  RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "the font builder ended with ${_rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${WORK}/${_run}.FON
                  RESULT_VARIABLE _differ)
  if(_differ)
    message(FATAL_ERROR "run ${_run} of the font builder made other bytes than ${BUILT}")
  endif()
endforeach()
