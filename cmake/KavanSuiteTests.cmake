# Run by a test program's post-build step: lists the program's tests and
# writes one CTest test per GoogleTest suite (the suite's cases run in one
# process, in their order). Inputs: PROGRAM, OUT, WORKDIR, TIMEOUT, and
# SLOW: comma-separated suites that run the game for seconds each, started
# first so that a long one does not end a parallel run alone.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env KAVAN4_PLATFORM=headless "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 120
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}")
endif()
get_filename_component(program_name "${PROGRAM}" NAME)
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(count_${suite} 0)
    list(APPEND suites "${suite}")
  elseif(line MATCHES "^  [^ ]" AND suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()
string(REPLACE "," ";" slow "${SLOW}")
set(content "")
foreach(suite IN LISTS suites)
  set(name "${program_name}.${suite}")
  # A suite's test count stands in for its cost until CTest has measured it.
  if(suite IN_LIST slow)
    math(EXPR count_${suite} "${count_${suite}} + 1000")
  endif()
  string(APPEND content
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
    "ENVIRONMENT KAVAN4_PLATFORM=headless TIMEOUT ${TIMEOUT} COST ${count_${suite}})\n")
endforeach()
file(WRITE "${OUT}" "${content}")
