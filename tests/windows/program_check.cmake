# Checks built uninst.exe programs; run as
#   cmake -DOBJDUMP=<objdump> -DPROGRAMS=<program>|<program>... -DSHIPPED=<program> -P program_check.cmake
#
# Imports: a program's import table may name only kernel32 and the system's
# KnownDLLs, which the loader never takes from the program's folder. Every
# other DLL is delay-loaded or loaded by name, after the program has
# restricted the DLL search to the system directory.
#
# The shipped program: no debug information in it, and a link to the file
# beside it that holds that information.

cmake_minimum_required(VERSION 3.25)

set(allowed kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll)

function(objdump out)
  execute_process(COMMAND ${OBJDUMP} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${ARGN}: ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(require_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing: build it first (scripts/test.sh builds the win32 and win64 presets)")
  endif()
endfunction()

set(failures "")
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  require_file("${program}")
  objdump(headers -p "${program}")
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${headers}")
  if(NOT names)
    list(APPEND failures "${program}: no import table found")
  endif()
  set(dlls "")
  foreach(line IN LISTS names)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    list(APPEND dlls "${dll}")
    if(NOT dll IN_LIST allowed)
      list(APPEND failures "${program} imports ${dll}, which the loader may take from the program's folder")
    endif()
  endforeach()
  message(STATUS "${program} imports: ${dlls}")
endforeach()

require_file("${SHIPPED}")
require_file("${SHIPPED}.debug")
objdump(sections -h "${SHIPPED}")
if(sections MATCHES "[ \t]\\.debug_")
  list(APPEND failures "${SHIPPED} carries debug information")
endif()
if(NOT sections MATCHES "[ \t]\\.gnu_debuglink[ \t]")
  list(APPEND failures "${SHIPPED} does not name its debug information file")
endif()
objdump(debug_sections -h "${SHIPPED}.debug")
if(NOT debug_sections MATCHES "[ \t]\\.debug_info[ \t]")
  list(APPEND failures "${SHIPPED}.debug holds no debug information")
endif()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
