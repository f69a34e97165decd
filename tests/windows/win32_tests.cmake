# The Win32 adapters against the real system, with the probe program they
# start as a stand-in for a product's program.
add_executable(probe probe.cpp)
target_link_options(probe PRIVATE -municode)

# A DLL that leaves a file beside itself when a process loads it, planted
# under the names of the DLLs a program uses. It imports from ntdll alone and
# has its own entry point: no C runtime, so that it loads under any name.
add_library(marker_dll SHARED marker_dll.c)
set_target_properties(marker_dll PROPERTIES PREFIX "" OUTPUT_NAME marker)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(marker_entry _MarkerEntry@12)
else()
  set(marker_entry MarkerEntry)
endif()
target_link_options(marker_dll PRIVATE -nostdlib -Wl,--entry,${marker_entry})
# Nor the stack protector's runtime, which every other program links in.
target_compile_options(marker_dll PRIVATE -fno-stack-protector)
target_link_libraries(marker_dll PRIVATE ntdll)
wine_path(marker_dll_path "${CMAKE_CURRENT_BINARY_DIR}/marker.dll")

# The process adapter in a process of its own, started beside a decoy PSAPI.dll.
add_executable(psapi_child psapi_child.cpp)
target_link_libraries(psapi_child PRIVATE win32_adapters)
target_link_options(psapi_child PRIVATE -municode)
wine_path(psapi_child_exe "${CMAKE_CURRENT_BINARY_DIR}/psapi_child.exe")

add_library(win32_test_support STATIC win32_test_support.cpp)
target_link_libraries(win32_test_support PUBLIC engine_core win32_adapters text936 GTest::gtest)
target_compile_options(win32_test_support PRIVATE ${TEST_CODE_OPTIONS})
target_precompile_headers(win32_test_support REUSE_FROM test_headers)
wine_path(probe_exe "${CMAKE_CURRENT_BINARY_DIR}/probe.exe")
target_compile_definitions(win32_test_support PRIVATE "PROBE_EXE=\"${probe_exe}\"")
add_dependencies(win32_test_support probe)

add_gtest(NAME win32_test
  SOURCES win32_test.cpp win32_test_engine.cpp win32_test_removal.cpp win32_test_log.cpp
  LIBS win32_adapters win32_test_support
  CODEPAGES cp936 cp1252
  COST 50)
target_compile_definitions(win32_test PRIVATE "MARKER_DLL=\"${marker_dll_path}\"" "PSAPI_CHILD_EXE=\"${psapi_child_exe}\"")
add_dependencies(win32_test marker_dll psapi_child)

# The self-removal batch giving up on a file it cannot delete.
add_gtest(NAME win32_batch_test
  SOURCES win32_test_batch.cpp
  LIBS win32_adapters win32_test_support
  CODEPAGES cp1252
  COST 40)
