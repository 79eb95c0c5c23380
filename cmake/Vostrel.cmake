# Helpers shared by every folder's CMakeLists.txt.
#
# Two kinds of library: logic libraries (vostrel_windowless) are compiled with wxUSE_GUI=0 and link
# the wx base libraries only, so a window header included there fails to compile and a window
# class used there fails to link; window libraries link vostrel_wxgui. Include paths belong to the
# targets: a folder's headers are visible only to what links its library.

# vostrel_find_wxwidgets(): the interface targets vostrel_wxbase (wx base and xml: strings, files,
# events, threads, timers) and vostrel_wxgui (the window libraries besides).
macro(vostrel_find_wxwidgets)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS base xml)
  add_library(vostrel_wxbase INTERFACE)
  target_include_directories(vostrel_wxbase SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(vostrel_wxbase INTERFACE ${wxWidgets_DEFINITIONS})
  separate_arguments(_vostrel_wx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
  target_compile_options(vostrel_wxbase INTERFACE ${_vostrel_wx_flags})
  target_link_libraries(vostrel_wxbase INTERFACE ${wxWidgets_LIBRARIES})

  find_package(wxWidgets 3.2 REQUIRED COMPONENTS stc aui propgrid html core base xml)
  add_library(vostrel_wxgui INTERFACE)
  target_link_libraries(vostrel_wxgui INTERFACE vostrel_wxbase ${wxWidgets_LIBRARIES})
endmacro()

# vostrel_sanitizers(): with the option VOSTREL_SANITIZE every target is compiled and linked with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the first report ends the program with a
# failure. Its own build folder (make test-sanitize uses build-sanitize). Call before the folders.
# Optimised at -O1 and with line tables only (-g1) for debug information: enough for the reports'
# stacks and far quicker to build, for tests that run about as fast. The instrumentation misleads g++'s flow warnings (maybe-uninitialized in <regex>,
# array-bounds in the ORB's generated servants): they stay on in the ordinary build, which keeps
# them clean. Benchmarks are not built: the build is for the tests.
macro(vostrel_sanitizers)
  option(VOSTREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
  if(VOSTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all -O1 -g1
                        -Wno-maybe-uninitialized -Wno-array-bounds)
    add_link_options(-fsanitize=address,undefined)
  endif()
endmacro()

# vostrel_sanitizer_defaults(): in a VOSTREL_SANITIZE build, gives every executable of the project
# the sanitizers' runtime options (cmake/sanitize/defaults.cpp), so that a program reports the
# same way however it is started: by ctest, by a test as a child process, or by hand. Call once,
# after all folders, so that it reaches the executables that any folder adds.
function(vostrel_sanitizer_defaults)
  if(NOT VOSTREL_SANITIZE)
    return()
  endif()
  add_library(vostrel_sanitizer_defaults OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitize/defaults.cpp)
  target_compile_definitions(vostrel_sanitizer_defaults PRIVATE
    VOSTREL_LEAK_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/cmake/sanitize/leaks.supp")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:vostrel_sanitizer_defaults>)
      endif()
    endforeach()
  endwhile()
endfunction()

# vostrel_windowless(<target> HEADERS <headers...>)
# Makes <target> a logic library: wxUSE_GUI=0 for its own sources (not for those that link it, which
# may be window code), the wx base libraries only. HEADERS are its public headers; the check
# below compiles each of them alone (it must build) and with a window header (it must not).
function(vostrel_windowless target)
  cmake_parse_arguments(W "" "" "HEADERS" ${ARGN})
  target_compile_definitions(${target} PRIVATE wxUSE_GUI=0)
  target_link_libraries(${target} PUBLIC vostrel_wxbase)
  set_target_properties(${target} PROPERTIES VOSTREL_WINDOWLESS TRUE)
  set_property(GLOBAL APPEND PROPERTY VOSTREL_WINDOWLESS_TARGETS ${target})
  if(NOT W_HEADERS)
    return()
  endif()
  # Two probes compiled exactly as the library's own sources are.
  set(dir ${PROJECT_BINARY_DIR}/windowless-probes)
  set(includes "")
  foreach(h ${W_HEADERS})
    string(APPEND includes "#include \"${h}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/${target}_headers.cpp CONTENT "${includes}")
  file(CONFIGURE OUTPUT ${dir}/${target}_window.cpp
       CONTENT "${includes}#include <wx/window.h>\nwxWindow* probe = nullptr;\n")
  foreach(kind headers window)
    set(probe windowless_probe_${target}_${kind})
    add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${dir}/${target}_${kind}.cpp)
    target_include_directories(${probe} PRIVATE
      $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${probe} PRIVATE
      $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_compile_options(${probe} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VOSTREL_WINDOWLESS_PROBED ${target})
endfunction()

# vostrel_reaches_windows(<result> <targets...>): TRUE in <result> when one of the targets links
# the window libraries of wx, directly or through the libraries it links.
function(vostrel_reaches_windows result)
  set(queue ${ARGN})
  set(seen "")
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t STREQUAL "vostrel_wxgui")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${t} LINK_LIBRARIES)
      if(deps)
        list(APPEND queue ${deps})
      endif()
    endif()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# vostrel_windowless_check(): the test "WindowlessLibraries" builds every logic library's probes:
# its headers alone must compile, with <wx/window.h> they must not. Call once, after all folders.
# It also stops the configuration when a logic library links window code: that code would then
# reach every program that links it, whatever its headers include.
function(vostrel_windowless_check)
  get_property(targets GLOBAL PROPERTY VOSTREL_WINDOWLESS_TARGETS)
  foreach(target ${targets})
    vostrel_reaches_windows(windows ${target})
    if(windows)
      message(FATAL_ERROR "The logic library ${target} links window code.")
    endif()
  endforeach()
  get_property(probed GLOBAL PROPERTY VOSTREL_WINDOWLESS_PROBED)
  add_test(NAME WindowlessLibraries
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} "-DTARGETS=${probed}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckWindowless.cmake)
  set_tests_properties(WindowlessLibraries PROPERTIES LABELS unit TIMEOUT 600)
endfunction()

# vostrel_follow_libraries(<target> <libraries...>)
# A program (test, benchmark, tool) whose libraries reach no window code is built windowless as
# they are; one that links window code gets the window libraries of wx.
function(vostrel_follow_libraries target)
  vostrel_reaches_windows(windows ${ARGN})
  if(windows)
    target_link_libraries(${target} PRIVATE vostrel_wxgui)
  else()
    vostrel_windowless(${target})
  endif()
endfunction()

# vostrel_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [SERIAL])
# One GoogleTest executable registered with CTest. GUI tests get the label "gui" and a main that
# starts a virtual display of the process's own and the wxWidgets GUI on it once, so that they run
# side by side, each with its own focus, pointer and clipboard. A test that is not GUI and links
# logic libraries only is itself built without windows, as they are. The time limit ends a test that hangs: it is far above what
# the heaviest tests (maps at the bounds of opening, sorts of millions of rows) need alone, since
# on a machine whose every processor is busy with other work they take ten times as long. SERIAL
# runs each of the program's tests alone, for the few whose long chains of input the display of a
# machine under full load has been seen to drop.
function(vostrel_test name)
  cmake_parse_arguments(T "GUI;SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} vostrel_guitestmain)
    set(labels gui)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} vostrel_testmain)
    vostrel_follow_libraries(${name} ${T_LIBS})
    set(labels unit)
  endif()
  target_compile_definitions(${name} PRIVATE
    VOSTREL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    VOSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VOSTREL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(serial "")
  if(T_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${labels}" TIMEOUT 600 ${serial})
endfunction()

# vostrel_bench(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program; built with everything, run by hand (make bench).
function(vostrel_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND OR VOSTREL_SANITIZE)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  vostrel_follow_libraries(${name} ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY VOSTREL_BENCHES ${name})
endfunction()
