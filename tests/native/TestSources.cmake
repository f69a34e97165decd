# The portable core's test sources: built here into native programs and, by
# tests/windows, into Windows programs that run them under Wine.
set(TEXT_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp)
set(XML_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/xml_test.cpp)
set(DESCRIPTION_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/description_test.cpp)
set(ENGINE_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_installed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_pacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_processes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_safety.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_endings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_ledger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_parallel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_test_thread.cpp
)
