# The desktop entry and the AppStream metadata as built validate with the desktop's own tools.
#   cmake -DDESKTOP=FILE -DMETAINFO=FILE -P desktop_metadata.cmake
foreach(_check "desktop-file-validate;${DESKTOP}"
               "appstreamcli;validate;--no-net;--pedantic;--explain;${METAINFO}")
  execute_process(COMMAND ${_check} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_check} (status ${_rc}):\n${_out}")
  endif()
endforeach()
