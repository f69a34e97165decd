# Shared compile settings and test registration.

add_compile_options(-Wall -Wextra -Wimplicit-fallthrough)

if(WIN32)
  # Only the W API is called; text is converted from code page 936 explicitly.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  # Self-contained programs: no DLL besides the system's.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # The uninstaller runs as administrator on every machine of a product: a
  # stack overrun or a copy past its buffer ends the program instead of
  # running on. The stack protector's runtime is MinGW-w64's libssp, linked
  # statically like the rest (the flag at link time adds it), so the imports
  # stay the system's. _FORTIFY_SOURCE acts only where the code is optimised.
  add_compile_options(-fstack-protector-strong)
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_link_options(-fstack-protector-strong)
endif()

# The same sources give the same bytes wherever they are built: the paths of
# the source and build trees are mapped out of file names, debug information
# and everything else the compiler writes (the last matching map counts, so the
# build tree, often inside the source tree, comes second). The linker takes the
# program's time stamp from SOURCE_DATE_EPOCH when it is set (scripts/release.sh
# sets it to the commit's time).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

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

# The test code, GoogleTest with it, is built unoptimised and without debug
# information, at less than half the compiler's time: what the tests check is
# in the libraries, built as shipped.
set(TEST_CODE_OPTIONS -O0 -g0)
target_compile_options(gtest PRIVATE ${TEST_CODE_OPTIONS})
target_compile_options(gtest_main PRIVATE ${TEST_CODE_OPTIONS})

# The presets turn warnings into errors for the project's own code (set after
# GoogleTest, whose sources are not ours to keep warning-free).
option(WARNINGS_AS_ERRORS "Compile the project's code with -Werror" OFF)
if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# Wine prefixes of the Windows tests: one template per ANSI code page, made
# once by a CTest fixture (wine_<cp>), and copies of it in the worlds the tests
# run in; the locale picks the code page.
set(WINE_ROOT "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Folder of the Wine prefixes used by the tests")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/wine-locales.txt wine_locale_lines REGEX "^cp")
set(WINE_CODEPAGES "")
foreach(line IN LISTS wine_locale_lines)
  string(REGEX REPLACE "^([^ ]+) +([^ ]+)$" "\\1;\\2" pair "${line}")
  list(GET pair 0 cp)
  list(GET pair 1 locale)
  set(WINE_LOCALE_${cp} "${locale}")
  list(APPEND WINE_CODEPAGES ${cp})
endforeach()

# add_gtest(NAME <name> SOURCES <files...> [LIBS <libs...>] [CODEPAGES cp936 cp1252] [TIMEOUT <s>] [COST <s>])
# Builds one GoogleTest program. Natively it is registered once; for Windows it is
# registered once per listed code page (default cp936), each run in its own prefix.
# COST, about the seconds it runs, starts the long tests first when tests run
# side by side, before CTest has timed them itself.
# A skipped test fails the run: a test that skips itself (no symbolic link can
# be made, say) has checked nothing, and a green run must not hide that.
set(GTEST_SKIPPED_OUTPUT "\\[  SKIPPED \\]")
function(add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;COST" "SOURCES;LIBS;CODEPAGES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_compile_options(${T_NAME} PRIVATE ${TEST_CODE_OPTIONS})
  # The headers every test reads, parsed once (tests/CMakeLists.txt).
  target_precompile_headers(${T_NAME} REUSE_FROM test_headers)
  if(NOT RUN_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_COST)
    set(T_COST 0)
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
    wine_test(${T_NAME}_${cp} ${cp} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME}_${cp} PROPERTIES TIMEOUT ${T_TIMEOUT} COST ${T_COST}
      FAIL_REGULAR_EXPRESSION "${GTEST_SKIPPED_OUTPUT}")
  endforeach()
endfunction()

# wine_test(<name> <codepage> <command...>): a test that runs <command> in a
# Wine world no other test uses meanwhile (scripts/wine-test), so that tests
# run side by side.
function(wine_test name cp)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-test ${WINE_ROOT} ${cp} ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "wine_${cp};wine_lanes"
    ENVIRONMENT "LANG=${WINE_LOCALE_${cp}};LC_ALL=${WINE_LOCALE_${cp}};LOCPATH=${WINE_ROOT}/locale")
endfunction()

# The fixtures of the Windows tests. wine_<cp>: the template prefix of a code
# page, made when missing (the first run pays for it). wine_lanes: the worlds
# the tests run in, made fresh before them and stopped after them.
function(add_wine_fixtures)
  foreach(cp IN LISTS WINE_CODEPAGES)
    add_test(NAME wine_template_${cp}
      COMMAND bash -c ". '${PROJECT_SOURCE_DIR}/scripts/wine-env.sh' && wine_template '${WINE_ROOT}' ${cp}")
    set_tests_properties(wine_template_${cp} PROPERTIES FIXTURES_SETUP wine_${cp} TIMEOUT 300)
  endforeach()
  add_test(NAME wine_lanes_fresh COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-test --fresh ${WINE_ROOT})
  add_test(NAME wine_lanes_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-test --stop ${WINE_ROOT})
  set_tests_properties(wine_lanes_fresh PROPERTIES FIXTURES_SETUP wine_lanes)
  set_tests_properties(wine_lanes_stop PROPERTIES FIXTURES_CLEANUP wine_lanes)
endfunction()

# wine_path(<var> <path>): the build machine's path as Wine's programs see it
# (drive Z: is the root), escaped for a C string literal.
function(wine_path out path)
  string(REPLACE "/" "\\\\" p "Z:${path}")
  set(${out} "${p}" PARENT_SCOPE)
endfunction()
