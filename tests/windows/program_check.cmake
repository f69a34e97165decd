# Checks built uninst.exe programs; run as
#   cmake -DOBJDUMP=<objdump> -DWINDRES=<windres> -DPROGRAMS=<program>|<program>...
#         -DSHIPPED=<program> -DVERSION=<x.y.z> -DSOURCE_DIR=<dir> -DBUILD_ROOT=<dir>
#         -P program_check.cmake
#
# Imports: a program's import table may name only kernel32 and the system's
# KnownDLLs, which the loader never takes from the program's folder. Every
# other DLL is delay-loaded or loaded by name, after the program has
# restricted the DLL search to the system directory.
#
# Hardening: every program has ASLR and DEP on and carries the stack protector (MinGW-w64's libssp,
# linked in; its symbols are in the x86_64 program and in the shipped
# program's debug information).
#
# The shipped program: no debug information in it, and a link to the file
# beside it that holds that information; neither names the folders it was
# built in (SOURCE_DIR, BUILD_ROOT), so that a build elsewhere gives the same
# bytes. Its version resource, as windres reads it back, carries VERSION (the
# x86_64 program's is read by the system in uninst_test).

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
  # ASLR and DEP (the linker's defaults); high-entropy ASLR for PE32+.
  set(flags DYNAMIC_BASE NX_COMPAT)
  if(headers MATCHES "Magic[ \t]+020b")
    list(APPEND flags HIGH_ENTROPY_VA)
  endif()
  foreach(flag IN LISTS flags)
    if(NOT headers MATCHES "\n[ \t]+${flag}\n")
      list(APPEND failures "${program} is linked without ${flag}")
    endif()
  endforeach()
endforeach()

function(require_stack_protector file)
  objdump(symbols -t "${file}")
  if(NOT symbols MATCHES "[ \t]_*__stack_chk_fail\n")
    list(APPEND failures "${file}: no stack protector (__stack_chk_fail is not linked in)")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()
list(GET programs 0 program_with_symbols)
require_stack_protector("${program_with_symbols}")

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

require_stack_protector("${SHIPPED}.debug")

execute_process(COMMAND ${WINDRES} -i "${SHIPPED}" -O rc RESULT_VARIABLE status OUTPUT_VARIABLE resources
                ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  list(APPEND failures "${WINDRES} cannot read the resources of ${SHIPPED}: ${error}")
endif()
string(REPLACE "." ", " version_numbers "${VERSION}")
foreach(expected "FILEVERSION ${version_numbers}, 0" "PRODUCTVERSION ${version_numbers}, 0"
                 "VALUE \"FileVersion\", \"${VERSION}\"" "VALUE \"ProductVersion\", \"${VERSION}\""
                 "VALUE \"OriginalFilename\", \"uninst.exe\"")
  string(FIND "${resources}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND failures "${SHIPPED}: its version resource lacks ${expected}")
  endif()
endforeach()

# Tools that make a symbol of a path write it with every other character an
# underscore (dlltool's delay-import symbols did).
string(MAKE_C_IDENTIFIER "${SOURCE_DIR}" source_symbol)
string(MAKE_C_IDENTIFIER "${BUILD_ROOT}" build_symbol)
foreach(file "${SHIPPED}" "${SHIPPED}.debug")
  foreach(folder "${SOURCE_DIR}" "${BUILD_ROOT}" "${source_symbol}" "${build_symbol}")
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${folder}")
    file(STRINGS "${file}" named REGEX "${pattern}" LIMIT_COUNT 1)
    if(named)
      list(APPEND failures "${file} names the folder ${folder}: ${named}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
