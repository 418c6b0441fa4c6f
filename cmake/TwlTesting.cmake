# The tests start python3 hundreds of times (peers, servers, reference
# readers). The first python3 on a developer's PATH may be a version
# manager's shim, which runs a few shells before the interpreter: most of a
# second each, more than many whole tests. Every test therefore finds first
# the system's interpreter, the one scripts/deps.sh installs with the
# packages the tests import, through a folder that holds only a link to it.
find_program(TWL_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(TWL_TEST_ENVIRONMENT)
if(TWL_SYSTEM_PYTHON3)
  set(twl_test_tools ${CMAKE_BINARY_DIR}/test-tools)
  file(MAKE_DIRECTORY ${twl_test_tools})
  file(CREATE_LINK ${TWL_SYSTEM_PYTHON3} ${twl_test_tools}/python3 SYMBOLIC)
  set(TWL_TEST_ENVIRONMENT ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${twl_test_tools}")
  # The tests that CMake starts with the interpreter itself take the same
  # one; FindPython3 would otherwise run every python3 on the PATH, shims
  # among them, for ten seconds of every fresh configure.
  if(NOT DEFINED Python3_EXECUTABLE)
    set(Python3_EXECUTABLE ${TWL_SYSTEM_PYTHON3})
  endif()
endif()

# One test program per folder under tests/: every .cpp in the folder is
# compiled into it, linked with GoogleTest and whatever the caller names.
# Each GoogleTest suite runs in a process of its own (cmake/TwlTestSuites.cmake);
# every case gets a sandbox of its own there, the environment variables and
# the current folder as the program started (tests/support/CaseSandbox.h),
# and leaves no other process-wide state (singletons, windows, named
# objects) behind for the next one, so that the cases pass in any order.
# PER_CASE_SUITES names the suites whose cases each need a process of their
# own (with a comment why at the call). RESOURCE_LOCK names something the
# folder's tests cannot share, so CTest runs them one at a time.
function(twl_add_test_folder name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "LIBS;PER_CASE_SUITES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The sources of a folder compile together in batches of sixteen:
  # GoogleTest and the platform headers are parsed, and the templates and
  # inline functions the files share are compiled, once a batch instead of
  # once a file, which makes the sanitizer build of the tests much faster
  # (and larger batches faster still). Test files therefore keep their helpers in distinct names or
  # namespaces (cmake/TwlBatches.cmake).
  twl_source_batches(batches ${CMAKE_CURRENT_BINARY_DIR}/batches 16 ${sources})
  add_executable(${name} ${batches})
  target_link_libraries(${name} PRIVATE twl_test_support GTest::gtest GTest::gmock ${ARG_LIBS})
  # TWL_TEST_FOLDER: the test programs share one precompiled header
  # (cmake/TwlPrecompiledHeaders.cmake).
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           TWL_TEST_FOLDER ON)
  # GCC takes every file but the batch's own for a header and would warn
  # about each fixture in an unnamed namespace.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage> ${TWL_TEST_COMPILE_OPTIONS})
  # Each test carries its area (the first folder under tests/) as a label,
  # so that one area can be run alone: ctest -L platform.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" area "${folder}")
  set(properties LABELS "${area}" ${TWL_TEST_ENVIRONMENT})
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  twl_add_test_suites(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PER_CASE_SUITES ${ARG_PER_CASE_SUITES}
    PROPERTIES ${properties})
endfunction()

# twl_test_outside_sources(target source...): sources from outside the
# test's folder that the test compiles in (a layer's inner files, which the
# layer does not export, another folder's test helpers) compile together in
# one batch, as their folder's own sources do, instead of one compile each.
function(twl_test_outside_sources target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  twl_source_batches(batches ${binary_dir}/batches/outside 16 ${ARGN})
  target_sources(${target} PRIVATE ${batches})
endfunction()

# twl_test_build_paths(target NAME path [NAME path]...): the test program
# sees each path of the build tree (a folder, or a generator expression such
# as $<TARGET_FILE:plugin>) as the macro NAME, a const char* made at run time
# from the path relative to the build folder (twltest::BuildPath). The
# compile lines then name no folder of this checkout, and a checkout in
# another folder compiles the same text: the compiler cache serves it.
function(twl_test_build_paths target)
  while(ARGN)
    list(POP_FRONT ARGN name path)
    target_compile_definitions(${target} PRIVATE
      "${name}=twltest::BuildPath(\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\")")
  endwhile()
endfunction()

# twl_kilnar_program_folder(target folder): the test program gets a folder
# of its own under tests/ holding the files the burner finds beside its
# program (the message files, AUTORUN.INF and MAIN.ICO), so that kilnartool
# commands it runs in its own process find what the started tool finds.
function(twl_kilnar_program_folder target folder)
  set(place ${CMAKE_BINARY_DIR}/tests/${folder})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${place})
  set(sources ${PROJECT_SOURCE_DIR}/kilnar/recorder/messages/MSG/SCSI.MSG ${PROJECT_SOURCE_DIR}/kilnar/app/MSG/TREE.MSG
              ${PROJECT_SOURCE_DIR}/kilnar/app/program/AUTORUN.INF ${PROJECT_SOURCE_DIR}/resources/icons/kilnar.ico)
  set(names MSG/SCSI.MSG MSG/TREE.MSG AUTORUN.INF MAIN.ICO)
  foreach(source name IN ZIP_LISTS sources names)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${place}/${name})
  endforeach()
endfunction()

# twl_tree_texts_beside_tests(target): the burner's tree texts
# (kilnar/app/MSG/TREE.MSG) in tests/MSG, beside the test programs, before
# the target's tests run. One target copies them for every test program
# that asks: test programs linked side by side each copying the same file
# at the end of their link broke the build now and then.
function(twl_tree_texts_beside_tests target)
  if(NOT TARGET kilnar_tree_texts_beside_tests)
    set(source ${PROJECT_SOURCE_DIR}/kilnar/app/MSG/TREE.MSG)
    set(placed ${CMAKE_BINARY_DIR}/tests/MSG/TREE.MSG)
    add_custom_command(OUTPUT ${placed} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${placed} DEPENDS ${source})
    add_custom_target(kilnar_tree_texts_beside_tests DEPENDS ${placed})
  endif()
  add_dependencies(${target} kilnar_tree_texts_beside_tests)
endfunction()

# twl_kilnartool_here(target): the test program runs kilnartool's commands
# in its own process (tests/kilnar/KilnartoolHere.h).
function(twl_kilnartool_here target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/kilnar/KilnartoolHere.cpp)
  target_link_libraries(${target} PRIVATE kilnartoolcommands)
endfunction()
