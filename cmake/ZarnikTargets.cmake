# Small helpers so that every subsystem folder declares its targets the same way.

# zarnik_library(<name> SOURCES ... PUBLIC ... PRIVATE ...): a static library zarnik_<name>
# whose headers are included as "<folder>/<file>.h" from src/. PUBLIC names what its headers
# include; PRIVATE what only its sources use. Which folder may include which is the table of
# tools/check_layers.py.
function(zarnik_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(zarnik_${name} STATIC ${ARG_SOURCES})
  target_include_directories(zarnik_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(zarnik_${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# zarnik_test(<name> SOURCES ... DEPS ... [PROPERTIES ...]): a GoogleTest executable registered
# with CTest, with the test support (tests/support) at hand; PROPERTIES are set on each of its
# tests. Tests run in their own build folder, with the data files at hand in ZARNIK_DATA_DIR.
function(zarnik_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zarnik_test_support GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ZARNIK_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    ZARNIK_BINARY="$<TARGET_FILE:zarnik>")
  if(ARG_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# zarnik_bench(<name> SOURCES ... DEPS ...): a Google Benchmark executable.
function(zarnik_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # With the shared helpers of tests/support.
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zarnik_test_support benchmark::benchmark
                                        benchmark::benchmark_main)
endfunction()

# Adds every direct subfolder of the current folder that has its own CMakeLists.txt, but for
# those named as arguments (added elsewhere).
function(zarnik_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child IN_LIST ARGN)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
