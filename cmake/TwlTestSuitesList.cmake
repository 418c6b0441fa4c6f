# Run by CTest when it starts (cmake/TwlTestSuites.cmake includes it once a
# test program, with twl_program, twl_target, twl_list_file,
# twl_working_directory, twl_per_case_suites and twl_properties set): adds
# one test per suite of the program, or one per case for the suites named
# in twl_per_case_suites ("*": every suite). CTest reads this with the
# policies of no particular CMake version, so lists are searched with
# list(FIND) rather than if(IN_LIST).

if(NOT EXISTS "${twl_program}")
  # The program was not built: a test that fails says so.
  add_test("${twl_target}_NOT_BUILT" "${twl_target}_NOT_BUILT")
  return()
endif()

# The list of cases is read again only when the program changed.
if(NOT EXISTS "${twl_list_file}" OR "${twl_program}" IS_NEWER_THAN "${twl_list_file}")
  execute_process(COMMAND "${twl_program}" --gtest_list_tests
                  WORKING_DIRECTORY "${twl_working_directory}"
                  OUTPUT_VARIABLE twl_listing RESULT_VARIABLE twl_listing_result TIMEOUT 120)
  if(NOT twl_listing_result EQUAL 0)
    # A program that cannot list its cases fails as one test, which shows
    # the listing's error again.
    file(REMOVE "${twl_list_file}")
    add_test("${twl_target}_LISTING" "${twl_program}" --gtest_list_tests)
    set_tests_properties("${twl_target}_LISTING" PROPERTIES WORKING_DIRECTORY "${twl_working_directory}")
    return()
  endif()
  # GoogleTest's listing: "Suite." lines, each followed by its "  Case"
  # lines; parameters and types follow as "  # ..." comments, which may
  # hold any character and are dropped before the text becomes a list.
  string(REGEX REPLACE "  #[^\n]*" "" twl_listing "${twl_listing}")
  string(REGEX REPLACE "[][;\\\\]" "_" twl_listing "${twl_listing}")
  string(REPLACE "\n" ";" twl_lines "${twl_listing}")
  set(twl_cases)
  set(twl_suite "")
  foreach(twl_line IN LISTS twl_lines)
    if(twl_line MATCHES "^([^ ]+)\\.$")
      set(twl_suite "${CMAKE_MATCH_1}")
    elseif(twl_suite AND twl_line MATCHES "^  ([^ ]+)$")
      list(APPEND twl_cases "${twl_suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${twl_list_file}" "${twl_cases}")
endif()

file(READ "${twl_list_file}" twl_cases)
# A suite's cost, for CTest to start the larger suites first when it has
# no times of an earlier run: its number of cases. A COST set on a test
# outweighs the times CTest recorded (twl_cost_data, which test.sh seeds
# in a fresh build folder), so it is set only while there are none.
set(twl_counted_suites)
foreach(twl_case IN LISTS twl_cases)
  string(REGEX REPLACE "\\.[^.]*$" "" twl_suite "${twl_case}")
  if(DEFINED "twl_cost_${twl_suite}")
    math(EXPR "twl_cost_${twl_suite}" "${twl_cost_${twl_suite}} + 1")
  else()
    set("twl_cost_${twl_suite}" 1)
    list(APPEND twl_counted_suites "${twl_suite}")
  endif()
endforeach()
set(twl_added_suites)
foreach(twl_case IN LISTS twl_cases)
  string(REGEX REPLACE "\\.[^.]*$" "" twl_suite "${twl_case}")
  if(twl_case MATCHES "\\.DISABLED_" OR twl_suite MATCHES "^(.*/)?DISABLED_")
    continue()
  endif()
  set(twl_cost "${twl_cost_${twl_suite}}")
  list(FIND twl_per_case_suites "${twl_suite}" twl_per_case)
  list(FIND twl_added_suites "${twl_suite}" twl_added)
  if(twl_per_case_suites STREQUAL "*" OR twl_per_case GREATER -1)
    set(twl_test "${twl_case}")
    set(twl_cost 1)
  elseif(twl_added GREATER -1)
    continue()
  else()
    list(APPEND twl_added_suites "${twl_suite}")
    set(twl_test "${twl_suite}")
    set(twl_case "${twl_suite}.*")
  endif()
  # Two programs may hold suites of one name; CTest would give both tests
  # the properties set last (the other's folder): the later is named
  # after its program too.
  get_property(twl_taken GLOBAL PROPERTY "twl_test_name:${twl_test}" SET)
  if(twl_taken)
    set(twl_test "${twl_target}:${twl_test}")
  endif()
  set_property(GLOBAL PROPERTY "twl_test_name:${twl_test}" ON)
  add_test("${twl_test}" "${twl_program}" "--gtest_filter=${twl_case}")
  if(EXISTS "${twl_cost_data}")
    set(twl_cost_property)
  else()
    set(twl_cost_property COST ${twl_cost})
  endif()
  set_tests_properties("${twl_test}" PROPERTIES WORKING_DIRECTORY "${twl_working_directory}" ${twl_cost_property}
                                                ${twl_properties})
endforeach()
# The counts stay out of the next program's.
foreach(twl_suite IN LISTS twl_counted_suites)
  unset("twl_cost_${twl_suite}")
endforeach()
