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

# Simulation results must not depend on the optimiser fusing multiply-adds.
add_compile_options(-ffp-contract=off)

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
function(velmora_unity target)
  if(VELMORA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
