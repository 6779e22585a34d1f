# kavan_folder_library(<name> <folder> [RECURSE] [EXCLUDE <folders>...] [DEPS <libs>...])
# Builds every .cpp of one source folder into one static library. A folder with
# no sources yet becomes an interface library so that dependents still link.
function(kavan_folder_library name folder)
  cmake_parse_arguments(ARG "RECURSE" "" "EXCLUDE;DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()
endfunction()

# kavan_folder_tests(<name> <folder> [RECURSE] DEPS <libs>...)
# One test program per test folder, its cases registered with CTest.
function(kavan_folder_tests name folder)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} TestSupport GTest::gtest GTest::gmock)
  kavan_test_compile_options(${name})
  if(KAVAN_TEST_BATCH)
    kavan_suite_tests(${name})
    return()
  endif()
  # Names without printed parameter values: those may hold addresses that
  # change from run to run, and a name must match the program's own.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES
    PROPERTIES ENVIRONMENT "KAVAN4_PLATFORM=headless")
endfunction()

# kavan_suite_tests(<program>)
# One CTest test per GoogleTest suite of <program>, named <program>.<suite>,
# listed after each build of the program (see KavanSuiteTests.cmake).
function(kavan_suite_tests name)
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "PROGRAM=$<TARGET_FILE:${name}>" -D "OUT=${tests_file}"
            -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -D TIMEOUT=1800 -D "SLOW=${KAVAN_SLOW_SUITES}" -D "SPLIT=${KAVAN_SPLIT_SUITES}" -D "GROUP=${KAVAN_SUITE_GROUP}"
            -P "${PROJECT_SOURCE_DIR}/cmake/KavanSuiteTests.cmake"
    BYPRODUCTS "${tests_file}" VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# kavan_test_compile_options(<program>)
# A test file is mostly GoogleTest's macros over the standard library; the
# code under test is in the libraries, built with the build type's flags.
# With KAVAN_TEST_FAST_COMPILE a test program's files compile without
# optimisation over a precompiled header of those headers: a third less
# compile time per file. All test programs share one such header, built once
# by TestPrecompiledHeader with the same options (GCC checks them, and the
# macros the header uses, when it reads it; -Winvalid-pch says when not).
# Under the sanitizers the test files leave out four of UndefinedBehavior-
# Sanitizer's checks (dynamic type, alignment, null, object size): at -O0
# they took a third of a test file's compile time. AddressSanitizer still
# checks every access of the test files. The libraries' .cpp files keep the
# four, but a header's inline function or template that a test file also
# compiles may be linked as the test file's unchecked copy for the whole
# program, so its calls that were not inlined go without them.
function(kavan_test_compile_options name)
  if(NOT KAVAN_TEST_FAST_COMPILE)
    return()
  endif()
  set(options -O0)
  if(KAVAN_SANITIZE)
    list(APPEND options -fno-sanitize=vptr,alignment,null,object-size)
  endif()
  target_compile_options(${name} PRIVATE ${options})
  if(NOT TARGET TestPrecompiledHeader)
    set(source ${CMAKE_BINARY_DIR}/TestPrecompiledHeader.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The test programs' shared precompiled header.\n")
    add_library(TestPrecompiledHeader OBJECT ${source})
    target_link_libraries(TestPrecompiledHeader PRIVATE GTest::gtest)
    target_compile_options(TestPrecompiledHeader PRIVATE ${options})
    target_precompile_headers(TestPrecompiledHeader PRIVATE
      <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional>
      <map> <memory> <set> <sstream> <string> <unordered_map> <vector>)
  endif()
  target_precompile_headers(${name} REUSE_FROM TestPrecompiledHeader)
endfunction()
