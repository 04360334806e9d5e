# Fuzzing build (VELMORA_BUILD_FUZZ, clang only, in a build folder of its
# own such as build-fuzz): every target of ours is compiled with coverage
# instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer, so that the
# libraries linked into the fuzz targets (fuzz/) are instrumented alike.
# Undefined behaviour aborts instead of printing and going on. Debug
# information is the build's own (line tables by default: enough for the
# reports' stacks). Off, this file changes nothing.

option(VELMORA_BUILD_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(VELMORA_FUZZ_ENABLED OFF)
if(VELMORA_BUILD_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(VELMORA_FUZZ_ENABLED ON)
    set(VELMORA_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    add_compile_options(-fsanitize=fuzzer-no-link ${VELMORA_SANITIZERS} -fno-omit-frame-pointer)
    add_link_options(${VELMORA_SANITIZERS})
  else()
    message(WARNING "VELMORA_BUILD_FUZZ needs clang (CC=clang CXX=clang++); no fuzz targets")
  endif()
endif()
