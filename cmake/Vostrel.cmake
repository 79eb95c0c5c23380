# Helpers shared by every folder's CMakeLists.txt.

# vostrel_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [SERIAL])
# One GoogleTest executable registered with CTest. GUI tests get the label "gui" and a main that
# starts the wxWidgets GUI once; they need a display (make test runs ctest under Xvfb). SERIAL tests
# run while no other test runs: those that type through the display's input, which reaches
# whichever window has the focus.
function(vostrel_test name)
  cmake_parse_arguments(T "GUI;SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} vostrel_guitestmain)
    set(labels gui)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} vostrel_testmain)
    set(labels unit)
  endif()
  target_compile_definitions(${name} PRIVATE
    VOSTREL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    VOSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VOSTREL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${labels}" TIMEOUT 120 RUN_SERIAL ${serial})
endfunction()

# vostrel_bench(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program; built with everything, run by hand (make bench).
function(vostrel_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY VOSTREL_BENCHES ${name})
endfunction()
