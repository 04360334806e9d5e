# Compiler settings shared by every target of ours.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

option(VELMORA_WERROR "Treat warnings of our own code as errors" OFF)
option(VELMORA_SANITIZE "Build everything with AddressSanitizer and UBSan" OFF)

# velmora_warnings(target): warnings on for our own code.
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lld links the large test binaries with their debug information several
# times faster than the default linker.
option(VELMORA_LLD "Link with lld when the compiler takes it" ON)
if(VELMORA_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VELMORA_HAVE_LLD)
  if(VELMORA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Debug information of optimised builds: "full" (-g), "lines" (-g1: line
# tables and functions, enough for backtraces; the test command's clean
# build on two cores takes about a third less) or "none".
set(VELMORA_DEBUG_INFO "full" CACHE STRING "Debug information of RelWithDebInfo builds: full, lines or none")
set_property(CACHE VELMORA_DEBUG_INFO PROPERTY STRINGS full lines none)
if(NOT VELMORA_DEBUG_INFO MATCHES "^(full|lines|none)$")
  message(FATAL_ERROR "VELMORA_DEBUG_INFO must be full, lines or none, not '${VELMORA_DEBUG_INFO}'")
endif()
if(NOT VELMORA_DEBUG_INFO STREQUAL "full")
  set(level "-g1")
  if(VELMORA_DEBUG_INFO STREQUAL "none")
    set(level "")
  endif()
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1${level}\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO
                         "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

# Simulation results must not depend on the optimiser fusing multiply-adds.
add_compile_options(-ffp-contract=off)

# Our libraries are static and go only into executables: their functions are
# never replaced from elsewhere at load time, so the compiler may inline and
# optimise across them although they are built position-independent.
add_compile_options(-fno-semantic-interposition)

# Nothing of ours reads errno after a maths call: the compiler need not
# keep it, so a square root is one instruction with no call behind it.
add_compile_options(-fno-math-errno)

if(VELMORA_SANITIZE)
  # Reports stop the test (UBSAN_OPTIONS in tools/run-test.sh).
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # GCC 12 warns falsely of uninitialised members inside std::regex once the
  # sanitizers instrument it; with VELMORA_WERROR that stopped the build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
endif()

# Unity builds for the largest targets: their sources compiled in batches,
# so the shared headers are parsed once a batch (the clean build on two
# cores is what it saves). Off for a target's sources that clash.
option(VELMORA_UNITY_BUILD "Compile the largest targets in batches" ON)
# Sources a batch; 0 puts each folder of a velmora_unity_by_folder target
# into one batch (the others keep eight), which shows every clash of
# file-local names of a folder at once (a check before adding a test file).
set(VELMORA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")
function(velmora_unity target)
  if(VELMORA_UNITY_BUILD)
    set(size ${VELMORA_UNITY_BATCH_SIZE})
    if(size EQUAL 0)
      set(size 8)
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
    # A file's private types used as a test fixture's base are fine in a
    # batch: each file still sits in its own unnamed namespace.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# velmora_unity_by_folder(target): batches that never mix folders, so a
# file's private names need only differ from those of its own folder; each
# folder's sources go in batches in the order they are listed. Call it once
# every folder has added its sources.
function(velmora_unity_by_folder target)
  if(NOT VELMORA_UNITY_BUILD)
    return()
  endif()
  velmora_unity(${target})
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(size ${VELMORA_UNITY_BATCH_SIZE})
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${target_dir})
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder_name ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder_name}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    if(size GREATER 0)
      math(EXPR batch "${count_${key}} / ${size}")
    else()
      set(batch 0)
    endif()
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP ${key}_${batch})
  endforeach()
endfunction()

# velmora_hot(target): the match's tick runs in these libraries; extra
# optimisation flags of optimised builds (VELMORA_HOT_FLAGS). Floating-point
# results stay the same: no fast maths and no fused multiply-adds.
set(VELMORA_HOT_FLAGS "-O3 -fno-plt" CACHE STRING "Extra compile flags of the tick's libraries in optimised builds")
function(velmora_hot target)
  if(VELMORA_HOT_FLAGS)
    separate_arguments(flags UNIX_COMMAND "${VELMORA_HOT_FLAGS}")
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release>:${flags}>")
  endif()
endfunction()
