# Run by the test "WindowlessLibraries" (cmake -P): for every logic library in TARGETS, its public
# headers compiled with the library's own flags must build, and the same with <wx/window.h> added
# must fail on that header. BUILD_DIR is the configured build folder.
if(NOT BUILD_DIR OR NOT TARGETS)
  message(FATAL_ERROR "CheckWindowless: BUILD_DIR and TARGETS are needed")
endif()

set(headers "")
set(windows "")
foreach(target ${TARGETS})
  list(APPEND headers windowless_probe_${target}_headers)
  list(APPEND windows windowless_probe_${target}_window)
endforeach()

# The headers alone: one build of every probe.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${headers}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The headers of a logic library do not compile without windows:\n${out}")
endif()

# With a window header: every probe must fail, and on that header. The build goes on after
# failures so that one run shows them all.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${windows} -- -k 0
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REPLACE "FAILED: " ";FAILED: " chunks "${out}")
set(failures "")
foreach(target ${TARGETS})
  set(refused FALSE)
  foreach(chunk ${chunks})
    if(chunk MATCHES "^FAILED: [^\n]*windowless_probe_${target}_window" AND
       chunk MATCHES "wx/window\\.h")
      set(refused TRUE)
    endif()
  endforeach()
  if(refused)
    message(STATUS "${target}: a window header does not compile in it")
  else()
    string(APPEND failures "${target}: a window header compiles in it, or failed otherwise\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}\n${out}")
endif()
