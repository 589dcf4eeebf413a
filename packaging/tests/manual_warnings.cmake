# The manual page formats without a single warning from man (groff -ww) at the usual widths.
#   cmake -DMAN=toberick.6 -P manual_warnings.cmake
foreach(_width 80 60)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=${_width} MAN_KEEP_FORMATTING=
            man --warnings -E UTF-8 -l ${MAN}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _page ERROR_VARIABLE _warnings)
  if(NOT _rc EQUAL 0 OR NOT _warnings STREQUAL "")
    message(FATAL_ERROR "man --warnings at ${_width} columns (status ${_rc}):\n${_warnings}")
  endif()
  if(NOT _page MATCHES "EXIT STATUS")
    message(FATAL_ERROR "the page did not format: ${_page}")
  endif()
endforeach()
