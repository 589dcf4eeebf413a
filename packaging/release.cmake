# The release's version and date are the project's own, written with its notes in the AppStream
# file's <releases>, newest first. Read before project(): it sets
#   TOBERICK_VERSION        the newest release's version (1.7), the project's version
#   TOBERICK_RELEASE_DATE   its date as YYYY-MM-DD (the manual's date)
# A distribution's packaging follows these; nothing here reads it.
set(_metainfo ${CMAKE_CURRENT_LIST_DIR}/org.toberick.toberick.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_metainfo})
file(READ ${_metainfo} _text)
set(_date_rx "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]")
if(NOT _text MATCHES "<release version=\"([0-9]+(\\.[0-9]+)*)\" date=\"(${_date_rx})\"")
  message(FATAL_ERROR "${_metainfo}: no <release version=\"N.N\" date=\"YYYY-MM-DD\"> in it")
endif()
set(TOBERICK_VERSION ${CMAKE_MATCH_1})
set(TOBERICK_RELEASE_DATE ${CMAKE_MATCH_3})
