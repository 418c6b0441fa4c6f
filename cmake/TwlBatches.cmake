# Source batches: a batch file includes a few sources, so that the compiler
# parses the headers they share once a batch instead of once a file.
#
# The test folders always compile in batches (cmake/TwlTesting.cmake). The
# libraries, plug-ins and programs do so only in the two builds CI makes on
# every change. In the sanitizer build each object also carries the
# sanitizers' records of every inline function it uses, which the loader
# relocates and the sanitizers register every time a test starts, and a
# batch carries them once. The fuzz build compiles with clang everything
# the fuzzers link (the platform, foundation, skins, the burner) a second
# time, and batches share the parsing of the headers there too. The release,
# optimised and thread-sanitizer builds go on compiling every file alone,
# so that a file that forgets one of its includes still fails there.
#
# The files of a batch share one translation unit: their file-local helpers
# (unnamed namespaces, static functions) carry names that say what they do,
# so that two files never define the same one. A source that cannot share
# (a rare case, with a comment why) carries the source file property
# SKIP_UNITY_BUILD_INCLUSION and compiles alone. Sources that cannot share a
# batch with the others but can with each other carry the same value of the
# property TWL_BATCH_GROUP instead and make batches of their own.
if(TWL_SANITIZE OR TWL_FUZZ)
  set(twl_batch_default ON)
else()
  set(twl_batch_default OFF)
endif()
option(TWL_BATCH_LIBRARIES "Compile the libraries, plug-ins and programs in batches of sources" ${twl_batch_default})
# On a cold cache sixteen compile the larger libraries about a tenth faster
# than eight; larger batches leave fewer jobs to share between the cores
# and rebuild more when one file changes.
set(TWL_LIBRARY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a library, plug-in or program")

# twl_source_batches(out folder size source...)
# Writes the batch files of the sources, `size` to a batch, into `folder`
# (each rewritten only when its text changes) and names them in `out`. A
# batch names its sources relative to itself, so that a checkout in another
# folder compiles the same text and the compiler cache serves it.
function(twl_source_batches out folder size)
  set(files)
  set(text "")
  set(count 0)
  set(batch 0)
  list(LENGTH ARGN total)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative ${folder} ${source})
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR position "${count} % ${size}")
    if(position EQUAL 0 OR count EQUAL total)
      file(CONFIGURE OUTPUT ${folder}/batch_${batch}.cpp CONTENT "${text}")
      list(APPEND files ${folder}/batch_${batch}.cpp)
      set(text "")
      math(EXPR batch "${batch} + 1")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Every target defined in a folder and below it.
function(twl_targets_below out dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    twl_targets_below(below ${subdir})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Whether a source of the target may go into a batch: a C++ file of the
# checkout (not one the build makes) compiled with nothing of its own.
function(twl_batchable out target source)
  set(result OFF)
  if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^${CMAKE_BINARY_DIR}/")
    set(result ON)
    foreach(property SKIP_UNITY_BUILD_INCLUSION GENERATED COMPILE_DEFINITIONS COMPILE_OPTIONS
                     INCLUDE_DIRECTORIES)
      get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(result OFF)
      endif()
    endforeach()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Puts the sources of one target into batches.
function(twl_batch_target target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batchable)
  set(rest)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      list(APPEND rest ${source})
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_source_file_property(group ${path} TARGET_DIRECTORY ${target} TWL_BATCH_GROUP)
    if(group)
      list(APPEND groups ${group})
      list(APPEND grouped_${group} ${path})
      continue()
    endif()
    twl_batchable(ok ${target} ${path})
    if(ok)
      list(APPEND batchable ${path})
    else()
      list(APPEND rest ${source})
    endif()
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2 AND NOT groups)
    return()
  endif()
  twl_source_batches(batches ${binary_dir}/batches/${target} ${TWL_LIBRARY_BATCH_SIZE} ${batchable})
  list(REMOVE_DUPLICATES groups)
  foreach(group IN LISTS groups)
    twl_source_batches(group_batches ${binary_dir}/batches/${target}/${group} ${TWL_LIBRARY_BATCH_SIZE}
                       ${grouped_${group}})
    list(APPEND batches ${group_batches})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${batches} ${rest})
  # GCC takes every file but the batch's own for a header and would warn
  # about each class whose members' types live in an unnamed namespace.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Puts the sources of every library, plug-in and program into batches; the
# test folders have theirs already. Called once, after every target is
# defined and before the precompiled headers are chosen.
function(twl_batch_libraries)
  if(NOT TWL_BATCH_LIBRARIES)
    return()
  endif()
  twl_targets_below(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(test_folder ${target} TWL_TEST_FOLDER)
    # A fuzzer (fuzz/) puts its own file beside the parser's files it
    # drives, and the two name their helpers alike: its files compile alone.
    # The parsers' archives there batch as the layers do.
    get_target_property(source_dir ${target} SOURCE_DIR)
    if(source_dir MATCHES "^${PROJECT_SOURCE_DIR}/fuzz(/|$)" AND type STREQUAL "EXECUTABLE")
      continue()
    endif()
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" AND NOT test_folder)
      twl_batch_target(${target})
    endif()
  endforeach()
endfunction()
