# Helpers shared by every folder's CMakeLists.txt.

# Every child folder of DIR that has a CMakeLists.txt, so a new subsystem or
# test area joins the build without editing its parent.
function(kiru_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The forms' part of a subsystem folder (kiru_<folder>): the folder's own .cpp
# and .h files that the logic list (src/logic.cmake) does not name, as one
# object library. All of them are joined into the static library kiru_forms,
# which the executable and the widget tests link; a new file that is not
# logic joins by itself.
function(kiru_subsystem name)
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  set(logic ${KIRU_LOGIC_SOURCES})
  list(TRANSFORM logic REPLACE "\\.cpp$" ".h" OUTPUT_VARIABLE logic_headers)
  list(REMOVE_ITEM sources ${logic} ${logic_headers})
  if(NOT sources)
    return()
  endif()
  add_library(kiru_${name} OBJECT ${sources})
  set_target_properties(kiru_${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(kiru_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kiru_${name} PUBLIC kiru_logic kiru_platform Qt6::Core Qt6::Gui Qt6::Widgets)
  set_property(GLOBAL APPEND PROPERTY KIRU_SUBSYSTEMS kiru_${name})
endfunction()

# Tests. Every test is registered with ctest; labels say which kind it is.

# The real samples of others (read-only), beside the project; a clone
# without them skips the tests that need them.
set(KIRU_SHARED_MEDIA "${PROJECT_SOURCE_DIR}/../shared/media" CACHE PATH "Folder of the shared sample media")

# A program whose tests all passed but some skipped counts as skipped: Qt
# Test's totals line, or the line of tests/gtest_main.cpp. Both appear only
# without failures, so a failure is never hidden as a skip.
set(KIRU_SKIP_PATTERNS "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped" "KIRU: passed, [0-9]+ skipped")
# A test is named after where it lives: tests/<kind>/<folder>/ registers
# <kind>_<folder>_<unit> (a folder of several levels joined by "_", as
# tests/unit/tools/zentrix gives unit_tools_zentrix_<unit>), so
# `ctest -R <kind>_<folder>` runs a folder and a failure says where to look.
function(_kiru_test_target name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  file(RELATIVE_PATH place ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${place}")
  if(NOT name MATCHES "^${prefix}_[a-z0-9_]+$")
    message(FATAL_ERROR "The test ${name} in tests/${place} must be named ${prefix}_<unit>")
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    KIRU_APPDIR="${KIRU_APPDIR}"
    KIRU_SHARED_MEDIA="${KIRU_SHARED_MEDIA}"
    KIRU_TEST_BIN="${CMAKE_BINARY_DIR}/tests/bin"
    KIRU_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# GoogleTest logic test: kiru_gtest(name SOURCES a.cpp LIBS x y [TIMEOUT s]).
function(kiru_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;DEPENDS" ${ARGN})
  _kiru_test_target(${name} SOURCES ${T_SOURCES} LIBS GTest::gtest GTest::gmock kiru_gtest_main ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT ${T_TIMEOUT}
    SKIP_REGULAR_EXPRESSION "${KIRU_SKIP_PATTERNS}")
endfunction()

# Test of the logic layer: kiru_logic_test(name SOURCES a.cpp [LIBS x] ...),
# a GoogleTest program linked with kiru_logic (and LIBS, e.g. the fakes),
# compiled behind the same include guard as the logic files themselves.
function(kiru_logic_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;DEPENDS" ${ARGN})
  set(extra)
  if(T_TIMEOUT)
    set(extra TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_DEPENDS)
    list(APPEND extra DEPENDS ${T_DEPENDS})
  endif()
  kiru_gtest(${name} SOURCES ${T_SOURCES} LIBS kiru_logic ${T_LIBS} ${extra})
  target_include_directories(${name} BEFORE PRIVATE ${KIRU_LOGIC_GUARD})
endfunction()

# Qt Test widget test on the offscreen platform, linked with the forms;
# NO_FORMS for a Qt Test program of a lower layer (it names its LIBS).
function(kiru_qtest name)
  cmake_parse_arguments(T "NO_FORMS" "TIMEOUT" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(NOT T_NO_FORMS)
    list(PREPEND T_LIBS kiru_forms)
  endif()
  _kiru_test_target(${name} SOURCES ${T_SOURCES} LIBS Qt6::Test ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS widgets TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" SKIP_REGULAR_EXPRESSION "${KIRU_SKIP_PATTERNS}")
endfunction()

# Tests that run the tools of build/bin take this lock, so ctest runs them one
# at a time: the main window ends its tools by name when it closes, which would
# end another test's encoder or player of the same folder.
set(KIRU_TOOLS_LOCK kiru_appdir_tools)

# Test that needs a real X server: run under its own Xvfb (xvfb-run -a).
# FRAMEWORK is gtest (default) or qtest. ALSO_UNDER_OPENBOX registers a
# second run, <name>_openbox, in which the test starts openbox itself
# (tests/desktop/window_manager.h); ONLY_UNDER_OPENBOX registers just that.
# ALSO_UNDER_WESTON registers <name>_weston, run on Weston's XWayland nested
# in an Xvfb of its own (tests/desktop/under_weston.sh). ARGS are the test
# program's arguments in the X server and openbox runs, WESTON_ARGS in the
# Weston run (e.g. the cases that apply there).
function(kiru_x11_test name)
  cmake_parse_arguments(T "ALSO_UNDER_OPENBOX;ONLY_UNDER_OPENBOX;ALSO_UNDER_WESTON" "TIMEOUT;FRAMEWORK;LABEL"
                        "SOURCES;LIBS;DEPENDS;ARGS;WESTON_ARGS" ${ARGN})
  if(T_FRAMEWORK STREQUAL "qtest")
    set(fw Qt6::Test)
  else()
    set(fw GTest::gtest GTest::gmock kiru_gtest_main)
  endif()
  _kiru_test_target(${name} SOURCES ${T_SOURCES} LIBS ${fw} ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(T_ALSO_UNDER_OPENBOX OR T_ONLY_UNDER_OPENBOX)
    target_link_libraries(${name} PRIVATE kiru_test_desktop)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(NOT T_LABEL)
    set(T_LABEL x11)
  endif()
  set(runs)
  if(NOT T_ONLY_UNDER_OPENBOX)
    list(APPEND runs "${name}|")
  endif()
  if(T_ALSO_UNDER_OPENBOX OR T_ONLY_UNDER_OPENBOX)
    list(APPEND runs "${name}_openbox|KIRU_TEST_WINDOW_MANAGER=openbox")
  endif()
  if(T_ALSO_UNDER_WESTON)
    list(APPEND runs "${name}_weston|")
  endif()
  foreach(run IN LISTS runs)
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts 0 test)
    list(LENGTH parts count)
    set(env "QT_QPA_PLATFORM=xcb")
    if(count GREATER 1)
      list(GET parts 1 extra)
      if(extra)
        list(APPEND env "${extra}")
      endif()
    endif()
    if(test MATCHES "_weston$")
      add_test(NAME ${test} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/desktop/under_weston.sh $<TARGET_FILE:${name}>
               ${T_WESTON_ARGS})
    else()
      add_test(NAME ${test} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp"
               $<TARGET_FILE:${name}> ${T_ARGS})
    endif()
    set_tests_properties(${test} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${env}" SKIP_REGULAR_EXPRESSION "${KIRU_SKIP_PATTERNS}" RESOURCE_LOCK ${KIRU_TOOLS_LOCK})
  endforeach()
endfunction()
