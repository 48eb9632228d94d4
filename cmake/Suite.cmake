# Helpers every folder of the suite uses for its libraries, programs, tests and benchmarks.

add_library(suite_options INTERFACE)
target_compile_options(suite_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(SUITE_SANITIZE)
  target_compile_options(suite_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(suite_options INTERFACE -fsanitize=address,undefined)
endif()
if(SUITE_FUZZ)
  # Everything is instrumented for the fuzzer's coverage; only the fuzz targets link
  # its driver (fuzz/CMakeLists.txt).
  target_compile_options(suite_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(suite_options INTERFACE -fsanitize=address,undefined)
endif()

set(SUITE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)

# suite_library(NAME SOURCES ... [LIBS ...]): a core or platform library.
function(suite_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${SUITE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC suite_options ${ARG_LIBS})
endfunction()

# suite_program(NAME SOURCES ... [LIBS ...]): one of the suite's programs, in build/bin.
function(suite_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${SUITE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE suite_options ${ARG_LIBS})
endfunction()

# suite_test(NAME [QT] SOURCES ... [LIBS ...] [ENV NAME=value ...]): a GoogleTest binary;
# its tests run under CTest.  Every test binary starts with QT_QPA_PLATFORM=offscreen,
# SUITE_BATCH=1, PYTHON3 (Debian's interpreter, with sympy, numpy and scipy) and the ENV
# entries in its environment (cmake/test_environment.cpp), and is compiled with SUITE_BIN
# (the built programs) and SUITE_SOURCE (the source tree, for fixtures that are read,
# never written).  It links the test kit, suite_testing (platform/testing: temporary
# folders, starting programs, the Python of the cross-checks); QT gives it the Qt test
# main (a QApplication for the whole run) in place of GoogleTest's.
function(suite_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${SUITE_SOURCE_DIR}/cmake/test_environment.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${SUITE_SOURCE_DIR})
  if(ARG_QT)
    set(main suite_testing_qt)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE suite_options GTest::gtest ${main} GTest::gmock suite_testing ${ARG_LIBS})
  set(env QT_QPA_PLATFORM=offscreen SUITE_BATCH=1 PYTHON3=${Python3_EXECUTABLE} ${ARG_ENV})
  string(REPLACE ";" "|" env "${env}")
  target_compile_definitions(${name} PRIVATE
    SUITE_BIN="${CMAKE_BINARY_DIR}/bin" SUITE_SOURCE="${SUITE_SOURCE_DIR}"
    SUITE_TEST_ENV="${env}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# suite_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark binary (not run by ./test),
# with the test kit's suite_testing for its scratch folders and, like the tests, PYTHON3
# in its environment for the outside tools it is compared with.
function(suite_bench name)
  if(NOT SUITE_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${SUITE_SOURCE_DIR}/cmake/test_environment.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_compile_definitions(${name} PRIVATE SUITE_TEST_ENV="PYTHON3=${Python3_EXECUTABLE}")
  target_include_directories(${name} PRIVATE ${SUITE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE suite_options benchmark::benchmark benchmark::benchmark_main suite_testing ${ARG_LIBS})
endfunction()

# suite_dos_program(NAME SOURCES ... [LIBS ...] [ARGS ...]): one of the suite's DOS
# programs on the emulated PC, linked with its hosts (the window and the headless host),
# in build/bin, with a headless smoke test NAME_starts: started with an empty key script
# (and the command-line ARGS, for a program that needs files to start) it must reach its
# first wait for input, which the headless host reports by its "script ran out" status
# and line (cmake/dos_smoke.cmake).
function(suite_dos_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ARGS" ${ARGN})
  suite_program(${name} SOURCES ${ARG_SOURCES} LIBS host_qt ${ARG_LIBS})
  string(REPLACE ";" "|" smoke_args "${ARG_ARGS}")
  add_test(NAME ${name}_starts
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}_starts
            "-DARGS=${smoke_args}" -P ${SUITE_SOURCE_DIR}/cmake/dos_smoke.cmake)
endfunction()
