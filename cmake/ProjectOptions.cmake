# Shared compile settings and test registration.

add_compile_options(-Wall -Wextra -Wimplicit-fallthrough)

if(WIN32)
  # Only the W API is called; text is converted from code page 936 explicitly.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  # Self-contained programs: no DLL besides the system's.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# The shipped program goes out without debug information: compiled with it,
# then split into a file beside the program (see uninstaller/), for reading
# crash reports.
option(SEPARATE_DEBUG_INFO "Keep the shipped program's debug information in a file of its own" OFF)
if(SEPARATE_DEBUG_INFO)
  add_compile_options(-g)
endif()

set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The presets turn warnings into errors for the project's own code (set after
# GoogleTest, whose sources are not ours to keep warning-free).
option(WARNINGS_AS_ERRORS "Compile the project's code with -Werror" OFF)
if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# Wine prefixes of the Windows tests, one per ANSI code page. scripts/test.sh creates
# them and keeps a wineserver running in each; the locale picks the code page.
set(WINE_ROOT "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Folder of the Wine prefixes used by the tests")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/wine-locales.txt wine_locale_lines REGEX "^cp")
foreach(line IN LISTS wine_locale_lines)
  string(REGEX REPLACE "^([^ ]+) +([^ ]+)$" "\\1;\\2" pair "${line}")
  list(GET pair 0 cp)
  list(GET pair 1 locale)
  set(WINE_LOCALE_${cp} "${locale}")
endforeach()

# add_gtest(NAME <name> SOURCES <files...> [LIBS <libs...>] [CODEPAGES cp936 cp1252] [TIMEOUT <s>])
# Builds one GoogleTest program. Natively it is registered once; for Windows it is
# registered once per listed code page (default cp936), each run in its own prefix.
# A skipped test fails the run: a test that skips itself (no symbolic link can
# be made, say) has checked nothing, and a green run must not hide that.
set(GTEST_SKIPPED_OUTPUT "\\[  SKIPPED \\]")
function(add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;CODEPAGES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  if(NOT RUN_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT WIN32)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} FAIL_REGULAR_EXPRESSION "${GTEST_SKIPPED_OUTPUT}")
    return()
  endif()
  if(NOT T_CODEPAGES)
    set(T_CODEPAGES cp936)
  endif()
  foreach(cp IN LISTS T_CODEPAGES)
    add_test(NAME ${T_NAME}_${cp} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME}_${cp} PROPERTIES TIMEOUT ${T_TIMEOUT}
      FAIL_REGULAR_EXPRESSION "${GTEST_SKIPPED_OUTPUT}"
      ENVIRONMENT "WINEPREFIX=${WINE_ROOT}/${cp};LANG=${WINE_LOCALE_${cp}};LC_ALL=${WINE_LOCALE_${cp}};LOCPATH=${WINE_ROOT}/locale")
  endforeach()
endfunction()

# wine_test_environment(<test> <codepage>): runs an already registered test in that prefix.
function(wine_test_environment test cp)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "WINEPREFIX=${WINE_ROOT}/${cp}" "LANG=${WINE_LOCALE_${cp}}" "LC_ALL=${WINE_LOCALE_${cp}}" "LOCPATH=${WINE_ROOT}/locale")
endfunction()

# wine_path(<var> <path>): the build machine's path as Wine's programs see it
# (drive Z: is the root), escaped for a C string literal.
function(wine_path out path)
  string(REPLACE "/" "\\\\" p "Z:${path}")
  set(${out} "${p}" PARENT_SCOPE)
endfunction()
