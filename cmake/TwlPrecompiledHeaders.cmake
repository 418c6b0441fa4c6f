# Precompiled headers for the sanitizer build of the tests, the build CI
# runs on every change. A source of ours takes one to three seconds to
# compile there, and the standard library headers most of them include
# (GoogleTest in every test batch) are a third to two thirds of it: each
# larger target parses them once into a precompiled header instead.
#
# Only that build uses them, so that the release and optimised builds go on
# compiling every file with exactly the headers it names: a file that
# forgets one of its includes still fails there.
#
# GCC takes a precompiled header only when the file is compiled with the same
# position-independence and the same command-line macros, and it takes one
# made with other visibility settings silently; so every library or program
# has a header of its own, compiled with its own flags, and only the test
# programs, whose flags are alike, share one.
if(TWL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(twl_pch_default ON)
else()
  set(twl_pch_default OFF)
endif()
option(TWL_PRECOMPILED_HEADERS "Precompile the common headers of the larger targets" ${twl_pch_default})

# The headers most of our sources include; the larger a precompiled header,
# the longer every file takes to load it, so rarely used ones stay out.
set(TWL_PCH_HEADERS
  <algorithm> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <map> <memory> <mutex> <new> <string> <thread> <utility> <vector>)

# A target with fewer sources than this parses the headers fewer times than
# a precompiled header of its own would cost to make.
set(TWL_PCH_MIN_SOURCES 8)

function(twl_pch_cxx_headers out)
  set(headers)
  foreach(header IN LISTS ARGN)
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# Whether a library the target compiles against, directly or through others,
# asks for position-independent code or for threads (-pthread defines a
# macro, and a header precompiled without it is refused). Imported libraries found in other
# folders are not visible here: a library of ours that passes on such a
# request says so itself (platform/qt/). Libraries linked only (a static
# library's private ones) ask nothing.
function(twl_pch_foreign_flags out target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(seen)
  set(result OFF)
  while(libs AND NOT result)
    list(POP_FRONT libs lib)
    if(lib MATCHES "^\\$<LINK_ONLY:" OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(NOT TARGET "${lib}")
      continue()
    endif()
    get_target_property(pic ${lib} INTERFACE_POSITION_INDEPENDENT_CODE)
    get_target_property(options ${lib} INTERFACE_COMPILE_OPTIONS)
    if(pic OR options MATCHES "-fPIC|-fpic|-pthread")
      set(result ON)
    endif()
    get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND libs ${more})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Lets the compiler cache see through the precompiled header when it
# preprocesses a file: it then hashes the header's precompiled form.
function(twl_pch_cache_friendly target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endfunction()

function(twl_pch_cxx_source_count out target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# A header shared by programs of one kind: compiled once, by an object
# library of no sources of its own that has those programs' flags (the
# framework's macros, position-independent as an executable).
#   twl_pch_program_donor(out donor programs framework-library framework-header)
function(twl_pch_program_donor out donor programs library header)
  set(empty ${CMAKE_BINARY_DIR}/${donor}.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "// The ${programs}' precompiled header is compiled beside this file.\n")
  add_library(${donor} OBJECT ${empty})
  set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${donor} PRIVATE -fPIE)
  target_link_libraries(${donor} PRIVATE ${library})
  twl_pch_cxx_headers(headers ${TWL_PCH_HEADERS} ${header})
  target_precompile_headers(${donor} PRIVATE ${headers})
  twl_pch_cache_friendly(${donor})
  set(${out} ${donor} PARENT_SCOPE)
endfunction()

# The test programs (GoogleTest) share one header, and the benchmark
# programs (Google Benchmark) another: each of those programs is a file or
# two, too few for a header of its own, and there are dozens of them.
function(twl_pch_shared_donor out kind)
  if(kind STREQUAL "test")
    twl_pch_program_donor(donor twl_test_pch "test programs" GTest::gtest <gtest/gtest.h>)
    target_compile_options(${donor} PRIVATE ${TWL_TEST_COMPILE_OPTIONS})
  else()
    twl_pch_program_donor(donor twl_bench_pch "benchmark programs" benchmark::benchmark <benchmark/benchmark.h>)
    # The benchmark programs' own flags (the top CMakeLists.txt), which the
    # header must share.
    target_compile_options(${donor} PRIVATE ${TWL_BENCH_COMPILE_OPTIONS})
  endif()
  set(${out} ${donor} PARENT_SCOPE)
endfunction()

# Gives the larger targets and the test programs their precompiled headers.
# Called once, after every target is defined.
function(twl_precompile_headers)
  if(NOT TWL_PRECOMPILED_HEADERS)
    return()
  endif()
  twl_targets_below(targets ${PROJECT_SOURCE_DIR})
  set(test_donor "")
  set(bench_donor "")
  twl_pch_cxx_headers(headers ${TWL_PCH_HEADERS})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(test_folder ${target} TWL_TEST_FOLDER)
    get_target_property(bench_program ${target} TWL_BENCH_PROGRAM)
    if(test_folder OR bench_program)
      if(test_folder)
        set(kind test)
      else()
        set(kind bench)
      endif()
      twl_pch_foreign_flags(foreign ${target})
      if(NOT foreign)
        if(NOT ${kind}_donor)
          twl_pch_shared_donor(${kind}_donor ${kind})
        endif()
        target_precompile_headers(${target} REUSE_FROM ${${kind}_donor})
        twl_pch_cache_friendly(${target})
      endif()
      continue()
    endif()
    twl_pch_cxx_source_count(count ${target})
    if(count GREATER_EQUAL TWL_PCH_MIN_SOURCES)
      target_precompile_headers(${target} PRIVATE ${headers})
      twl_pch_cache_friendly(${target})
    endif()
  endforeach()
endfunction()
