# The page's icons, drawn by toberick-icons from the title art of the shipped drawing file, so
# that the home screen shows the game's own crown: with -DWRITE=ON they replace the page's files
# (after a change of the art or of the drawing), otherwise they are compared with them.
#   cmake -DTOOL=<toberick-icons> -DDWG=<TOBERICK.DWG> -DPAGE=<page folder> -DWORK=<folder>
#         [-DWRITE=ON] -P web_icons.cmake
file(REMOVE_RECURSE ${WORK})
foreach(_run "" "--maskable")
  if(_run)
    set(_sizes 512)
  else()
    set(_sizes 32 180 192 512)
  endif()
  execute_process(COMMAND ${TOOL} ${_run} ${DWG} ${WORK} ${_sizes} RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "toberick-icons ${_run} failed: ${_status}")
  endif()
endforeach()
set(_icons
    "32x32/apps/toberick.png=favicon-32.png" "180x180/apps/toberick.png=apple-touch-icon.png"
    "192x192/apps/toberick.png=icon-192.png" "512x512/apps/toberick.png=icon-512.png"
    "512x512/apps/toberick-maskable.png=icon-maskable-512.png")
set(_stale "")
foreach(_pair ${_icons})
  string(REPLACE "=" ";" _pair ${_pair})
  list(GET _pair 0 _drawn)
  list(GET _pair 1 _page)
  if(WRITE)
    file(COPY_FILE ${WORK}/${_drawn} ${PAGE}/${_page})
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${_drawn} ${PAGE}/${_page}
                    RESULT_VARIABLE _differ)
    if(NOT _differ EQUAL 0)
      list(APPEND _stale ${_page})
    endif()
  endif()
endforeach()
if(_stale)
  message(FATAL_ERROR "the page's icons ${_stale} are not what the title art draws: "
                      "run scripts/make-web-icons.sh")
endif()
