# velmora_add_test(NAME <name> [SOURCES <files...>] LIBS <targets...> [WINDOW])
# (folders of one binary add their sources with target_sources).
# One GoogleTest binary per library; CTest runs each binary once, in a
# throwaway HOME and XDG folders, from the staged game folder. WINDOW runs it
# under xvfb-run with Mesa's software GL.
option(VELMORA_TEST_O1 "Compile the test binaries' own sources with -O1" ON)
function(velmora_add_test)
  cmake_parse_arguments(T "WINDOW" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vtest_support GTest::gtest GTest::gtest_main
                                          GTest::gmock)
  velmora_warnings(${T_NAME})
  # The test's own sources: assertions and fixtures compile a fifth faster
  # at -O1; the libraries under test keep the build type's optimisation.
  if(VELMORA_TEST_O1)
    target_compile_options(${T_NAME} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  endif()
  add_dependencies(${T_NAME} content)
  set(runner ${PROJECT_SOURCE_DIR}/tools/run-test.sh)
  if(T_WINDOW)
    add_test(NAME ${T_NAME} COMMAND ${runner} --window $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${runner} $<TARGET_FILE:${T_NAME}>)
  endif()
  # Folders reach the tests through the environment, never compiled in, so
  # objects are the same in every checkout (and ccache hits across them).
  set_tests_properties(${T_NAME} PROPERTIES WORKING_DIRECTORY ${VELMORA_STAGE_DIR} TIMEOUT 900
    ENVIRONMENT "VELMORA_STAGE_DIR=${VELMORA_STAGE_DIR};VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# velmora_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
function(velmora_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT VELMORA_BUILD_BENCH OR NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  velmora_warnings(${B_NAME})
endfunction()
