# One CTest test per GoogleTest suite: all cases of `Suite.*` run in one
# process. A test process of the sanitizer build spends a few tenths of a
# second starting (the sanitizers' start, the platform's shared libraries)
# and checking for leaks at its end, more than most of our cases take to
# run; one process per case spent more of the test run on that than on the
# cases themselves. Every case still runs, and a failing suite's output
# names the failing case ("[  FAILED  ] Suite.Case").
#
# The suites are read from the program when CTest starts (the program's
# --gtest_list_tests, again only after the program was rebuilt), as
# gtest_discover_tests does in its PRE_TEST mode, so that a new suite needs
# no new configure step.
#
# A suite named in PER_CASE_SUITES keeps one test per case, "Suite.Case":
# its cases test state that lives once a process by design. Configuring
# with -DTWL_TEST_CASES=ON gives every case its own test again (to find
# which case leaves state behind for the next).

option(TWL_TEST_CASES "One CTest test per GoogleTest case instead of one per suite" OFF)

set(TWL_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TwlTestSuitesList.cmake)

# twl_add_test_suites(target WORKING_DIRECTORY dir [PER_CASE_SUITES suite...]
#                     [PROPERTIES name value...])
function(twl_add_test_suites target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "PER_CASE_SUITES;PROPERTIES" ${ARGN})
  set(per_case ${ARG_PER_CASE_SUITES})
  if(TWL_TEST_CASES)
    set(per_case "*")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(twl_program [==[$<TARGET_FILE:${target}>]==])
set(twl_target [==[${target}]==])
set(twl_list_file [==[${list_file}]==])
set(twl_working_directory [==[${ARG_WORKING_DIRECTORY}]==])
set(twl_per_case_suites [==[${per_case}]==])
set(twl_properties [==[${ARG_PROPERTIES}]==])
set(twl_cost_data [==[${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt]==])
include([==[${TWL_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
