# The installed game as a player meets it: installed into a fresh prefix, started from another
# folder without --data, winning a game. The score table must land in the player's data folder,
# seeded from the shipped one, and the installed folder must stay untouched.
#   cmake -DBUILD=DIR -DBINDIR=bin -DSCRIPT=FILE -DWORK=DIR -DSCORE_FILE=NAME -P installed_scores.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/usr
                OUTPUT_QUIET RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(_program ${WORK}/usr/${BINDIR}/toberick)
set(_share ${WORK}/usr/share/toberick)
foreach(_f ${_program} ${_share}/TOBERICK.DWG ${WORK}/usr/share/man/man6/toberick.6.gz
        ${WORK}/usr/share/applications/org.toberick.toberick.desktop)
  if(NOT EXISTS ${_f})
    message(FATAL_ERROR "not installed: ${_f}")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK}/elsewhere)

# Runs the game as a player with the home folder home; _out gets what it said on stderr.
macro(play home)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=TOBERICK_DATA HOME=${home}
            ${_program} --headless --script ${SCRIPT}
    WORKING_DIRECTORY ${WORK}/elsewhere
    RESULT_VARIABLE _rc ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "the game ended with ${_rc}: ${_out}")
  endif()
endmacro()

# A first player: the table is made in the player's folder.
play(${WORK}/ann)
set(_table ${WORK}/ann/.local/share/toberick/${SCORE_FILE})
file(READ ${_table} _text)
if(NOT _text MATCHES "^\"Prince Toberick\",")
  message(FATAL_ERROR "the winner is not in ${_table}: ${_text}")
endif()
if(EXISTS ${_share}/${SCORE_FILE})
  message(FATAL_ERROR "the installed folder got a score table")
endif()

# A player whose table holds a better score, on a game that now ships a table of its own: the
# player's table keeps its line and gains the winner's; the shipped one stays as it was.
set(_shipped "\"Shipped\",20,1,\"01JAN90\"\r\n")
file(WRITE ${_share}/${SCORE_FILE} "${_shipped}")
file(SHA256 ${_share}/${SCORE_FILE} _shipped_hash)
set(_own ${WORK}/bob/.local/share/toberick/${SCORE_FILE})
file(WRITE ${_own} "\"Bob\",150,2,\"24DEC90\"\r\n")
play(${WORK}/bob)
file(READ ${_own} _text)
# (file(READ) gives the CR LF line ends as LF.)
string(FIND "${_text}" "\"Bob\",150,2,\"24DEC90\"\n\"Prince Toberick\"," _at)
if(NOT _at EQUAL 0)
  message(FATAL_ERROR "the player's own table was not kept: ${_text}")
endif()
file(SHA256 ${_share}/${SCORE_FILE} _hash)
if(NOT _hash STREQUAL _shipped_hash)
  message(FATAL_ERROR "the shipped table changed")
endif()

# A player whose data folder cannot be made still plays, and is told once.
file(WRITE ${WORK}/carl "a file where the home folder should be")
play(${WORK}/carl)
string(REGEX MATCHALL "scores will not be kept" _said "${_out}")
list(LENGTH _said _times)
if(NOT _times EQUAL 1)
  message(FATAL_ERROR "expected one warning that scores are not kept, got: ${_out}")
endif()
