# Writes the page's protocol.js from the program's headers, so that the page and the program
# share one list of event numbers, modifier bits, host keys and mouse buttons:
#   cmake -DEVENTS=<web_events.h> -DKEYS=<bios_keys.h> -DMOUSE=<mouse_driver.h> -DOUT=<js>
#         -P make_protocol_js.cmake
# Each table is an enum block or an inline constexpr statement of the header; a name loses its
# k (kEnter is Enter). An enum whose members have no values is numbered from 0, as C++ does.

# The members of `enum class <name> ... { ... };` in text, as "Name: value" pairs.
function(enum_members text name out)
  string(FIND "${text}" "enum class ${name} " start)
  if(start LESS 0)
    message(FATAL_ERROR "make_protocol_js: no enum class ${name}")
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "{" open)
  string(FIND "${rest}" "};" close)
  math(EXPR open "${open} + 1")
  math(EXPR length "${close} - ${open}")
  string(SUBSTRING "${rest}" ${open} ${length} body)
  string(REGEX REPLACE "//[^\n]*" "" body "${body}")
  string(REGEX MATCHALL "k[A-Za-z0-9]+( = [0-9]+)?" members "${body}")
  set(pairs "")
  set(next 0)
  foreach(member ${members})
    if(member MATCHES "^k([A-Za-z0-9]+) = ([0-9]+)$")
      set(key ${CMAKE_MATCH_1})
      set(next ${CMAKE_MATCH_2})
    elseif(member MATCHES "^k([A-Za-z0-9]+)$")
      set(key ${CMAKE_MATCH_1})
    endif()
    list(APPEND pairs "${key}: ${next}")
    math(EXPR next "${next} + 1")
  endforeach()
  if(NOT pairs)
    message(FATAL_ERROR "make_protocol_js: enum class ${name} has no members")
  endif()
  set(${out} "${pairs}" PARENT_SCOPE)
endfunction()

# The constants of `inline constexpr <type> <first> = ...;` in text, as "Name: value" pairs.
function(constants text type first out)
  string(FIND "${text}" "inline constexpr ${type} ${first} = " start)
  if(start LESS 0)
    message(FATAL_ERROR "make_protocol_js: no constant ${first}")
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" ";" end)
  string(SUBSTRING "${rest}" 0 ${end} statement)
  string(REGEX MATCHALL "k[A-Za-z0-9]+ = [0-9]+" members "${statement}")
  set(pairs "")
  foreach(member ${members})
    string(REGEX REPLACE "^k([A-Za-z0-9]+) = ([0-9]+)$" "\\1: \\2" pair "${member}")
    list(APPEND pairs "${pair}")
  endforeach()
  set(${out} "${pairs}" PARENT_SCOPE)
endfunction()

function(js_table name pairs out)
  string(REPLACE ";" ", " joined "${pairs}")
  set(${out} "export const ${name} = Object.freeze({ ${joined} });\n" PARENT_SCOPE)
endfunction()

file(READ ${EVENTS} events)
file(READ ${KEYS} keys)
file(READ ${MOUSE} mouse)
enum_members("${events}" Event event_pairs)
constants("${events}" int kLeftShift modifier_pairs)
enum_members("${keys}" HostKey key_pairs)
constants("${mouse}" uint16_t kLeftButton button_pairs)
js_table(Event "${event_pairs}" event_js)
js_table(Modifier "${modifier_pairs}" modifier_js)
js_table(HostKey "${key_pairs}" key_js)
js_table(MouseButton "${button_pairs}" button_js)
file(WRITE ${OUT}.new
"// Written by the build from src/hosts/web/web_events.h (Event, Modifier),
// src/hosts/shared/bios_keys.h (HostKey) and src/platform/input/mouse_driver.h (MouseButton):
// the numbers the page and the program exchange.
${event_js}${modifier_js}${key_js}${button_js}")
# Unchanged tables keep their file, so the site's version stays.
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
