# Run after a test program links (cmake -P): lists its GoogleTest suites and writes one CTest test per suite, which
# runs that suite's tests in one process (--gtest_filter=SUITE.*).
#
# One process per suite rather than per test: starting a sanitized program that links the toolkit costs about as
# much as a typical test, so a test per process spent most of the test run on starting programs.
#
#   -D PROGRAM=path -D OUTPUT=file.cmake -D WORKING_DIRECTORY=dir [-D LABELS=a;b] [-D ENVIRONMENT=A=1;B=2]
foreach(required PROGRAM OUTPUT WORKING_DIRECTORY)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "test_suites.cmake: ${required} is not set")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# The known cost of each long suite, by name (cmake/test_costs.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/test_costs.cmake")
foreach(entry IN LISTS PORUKANA_SUITE_COSTS)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 seconds)
  set(cost_${name} ${seconds})
endforeach()

# A suite's line is its name and a dot at the start of a line ("Prefix/Suite." for parameterised suites, perhaps
# followed by "  # TypeParam = ..."); the tests below it are indented. A semicolon inside a parameter's printed
# value would split a line as a CMake list: suite lines hold none, so it is blanked first.
string(REPLACE ";" " " listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "# Made by cmake/test_suites.cmake from ${PROGRAM} --gtest_list_tests.\n")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]")
    if(LABELS)
      string(APPEND script " LABELS [==[${LABELS}]==]")
    endif()
    if(ENVIRONMENT)
      string(APPEND script " ENVIRONMENT [==[${ENVIRONMENT}]==]")
    endif()
    if(DEFINED cost_${suite})
      string(APPEND script " COST ${cost_${suite}}")
    endif()
    string(APPEND script ")\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} lists no test suite:\n${listing}")
endif()
file(WRITE "${OUTPUT}" "${script}")
