# The Win32 adapters against the real system, with the probe program they
# start as a stand-in for a product's program.
add_executable(probe probe.cpp)
target_link_options(probe PRIVATE -municode)

add_library(win32_test_support STATIC win32_test_support.cpp)
target_link_libraries(win32_test_support PUBLIC engine_core win32_adapters text936 GTest::gtest)
wine_path(probe_exe "${CMAKE_CURRENT_BINARY_DIR}/probe.exe")
target_compile_definitions(win32_test_support PRIVATE "PROBE_EXE=\"${probe_exe}\"")
add_dependencies(win32_test_support probe)

add_gtest(NAME win32_test
  SOURCES win32_test.cpp win32_test_engine.cpp win32_test_removal.cpp
  LIBS win32_adapters win32_test_support
  CODEPAGES cp936 cp1252)

# The self-removal batch giving up on a file it cannot delete: two minutes.
add_gtest(NAME win32_batch_test
  SOURCES win32_test_batch.cpp
  LIBS win32_adapters win32_test_support
  CODEPAGES cp1252
  TIMEOUT 400)
