# Run by a test program's post-build step: lists the program's tests and
# writes one CTest test per GoogleTest suite (the suite's cases run in one
# process, in their order). Inputs: PROGRAM, OUT, WORKDIR, TIMEOUT;
# SLOW: comma-separated suites that run the game for seconds each, started
# first so that a long one does not end a parallel run alone; and SPLIT:
# comma-separated <suite>:<parts>, a long suite run as that many CTest tests
# of consecutive cases (<program>.<suite>.<n>), or as one per case
# (<program>.<suite>.<case>) when <parts> is "case", so that the cores of a
# parallel run share it.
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
    set(cases_${suite} "")
    list(APPEND suites "${suite}")
  elseif(line MATCHES "^  ([^ ]+)" AND suite)
    list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()
string(REPLACE "," ";" slow "${SLOW}")
string(REPLACE "," ";" split "${SPLIT}")
foreach(entry IN LISTS split)
  if(entry MATCHES "^(.+):(case|[1-9][0-9]*)$")
    set(parts_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  else()
    message(FATAL_ERROR "SPLIT entry \"${entry}\" is not <suite>:<parts> or <suite>:case")
  endif()
endforeach()

set(content "")
# add_entry(<name> <filter> <cost>)
macro(add_entry name filter cost)
  string(APPEND content
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
    "ENVIRONMENT KAVAN4_PLATFORM=headless TIMEOUT ${TIMEOUT} COST ${cost})\n")
endmacro()

foreach(suite IN LISTS suites)
  set(cases "${cases_${suite}}")
  list(LENGTH cases count)
  # A test's case count stands in for its cost until CTest has measured it.
  set(extra 0)
  if(suite IN_LIST slow)
    set(extra 1000)
  endif()
  set(parts "${parts_${suite}}")
  if(parts STREQUAL "case")
    set(parts ${count})
  endif()
  if(NOT parts OR parts LESS 2 OR count LESS 2)
    math(EXPR cost "${count} + ${extra}")
    add_entry("${program_name}.${suite}" "${suite}.*" ${cost})
    continue()
  endif()
  if(parts GREATER count)
    set(parts ${count})
  endif()
  # Consecutive cases (one source file's cases stay together), the first
  # parts one case longer where they do not divide evenly.
  math(EXPR size "${count} / ${parts}")
  math(EXPR longer "${count} % ${parts}")
  set(at 0)
  foreach(part RANGE 1 ${parts})
    set(take ${size})
    if(part LESS_EQUAL longer)
      math(EXPR take "${take} + 1")
    endif()
    set(filter "")
    set(last "")
    foreach(i RANGE 1 ${take})
      list(GET cases ${at} last)
      list(APPEND filter "${suite}.${last}")
      math(EXPR at "${at} + 1")
    endforeach()
    list(JOIN filter ":" filter)
    if(take EQUAL 1 AND parts_${suite} STREQUAL "case")
      set(name "${program_name}.${suite}.${last}")
    else()
      set(name "${program_name}.${suite}.${part}")
    endif()
    math(EXPR cost "${take} + ${extra}")
    add_entry("${name}" "${filter}" ${cost})
  endforeach()
endforeach()
file(WRITE "${OUT}" "${content}")
