# Helpers that turn each folder under src/ (with its sub-folders) into one library target and each folder under
# tests/ into one test executable, so adding a file never means editing a list.

set(ORVANTA_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)
# GCC 12 at -O3 reports overlaps and overflows in inlined std::string and tail-allocated node
# code that cannot happen; in Release builds they stay warnings instead of stopping the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ORVANTA_WARNINGS $<$<CONFIG:Release>:-Wno-error=restrict> $<$<CONFIG:Release>:-Wno-error=stringop-overflow>)
endif()

# Test sources are compiled at -O1 with line tables only: the code under test is the optimised
# library, and test files are most of the build (CI runs on two cores).
# GCC 12 at -O1 reports out-of-bounds copies and overflows inside std::string concatenation that
# cannot happen.
set(ORVANTA_TEST_FLAGS $<$<CONFIG:RelWithDebInfo>:-O1> $<$<CONFIG:RelWithDebInfo>:-g1>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds> $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>)

# orvanta_layer(name [DEPS layer...] [EXTRA_SOURCES file...] [LIBS lib...] [PCH header...])
# PCH: heavy outside headers (Qt) parsed once per library instead of once per file.
function(orvanta_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_SOURCES;LIBS;PCH" ${ARGN})
  # A layer's sources sit in its concept sub-folders as well as at its root.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(orvanta_${name} STATIC ${sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(orvanta_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(orvanta_${name} PRIVATE ${ORVANTA_WARNINGS})
  foreach(dep ${ARG_DEPS})
    target_link_libraries(orvanta_${name} PUBLIC orvanta_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(orvanta_${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ARG_PCH)
    target_precompile_headers(orvanta_${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# orvanta_tests(layer [LIBS lib...] [PCH header...]): tests/<layer>/*.cpp into one GoogleTest
# executable; GoogleTest's header (and PCH's) are precompiled once for the executable.
function(orvanta_tests layer)
  cmake_parse_arguments(ARG "" "" "LIBS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${layer} ${sources})
  target_compile_options(test_${layer} PRIVATE ${ORVANTA_WARNINGS} ${ORVANTA_TEST_FLAGS})
  target_precompile_headers(test_${layer} PRIVATE <gtest/gtest.h> <string> <vector> ${ARG_PCH})
  if(ORVANTA_SANITIZE)
    # The libraries under test are instrumented; the test code itself need not be, which halves
    # the sanitizer build (the runtime is still linked in, so every allocation is checked).
    target_compile_options(test_${layer} PRIVATE -fno-sanitize=all -g0)
  endif()
  target_include_directories(test_${layer} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${layer} PRIVATE orvanta_${layer} ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  orvanta_test_shards(test_${layer} ${layer})
endfunction()

# The executable runs as ORVANTA_TEST_SHARDS tests of CTest, each one process running its share of
# the GoogleTest cases: one process per case spent most of the test time starting processes (Qt,
# fonts, the sanitizer runtime). Run the executable itself to pick cases with --gtest_filter.
set(ORVANTA_TEST_SHARDS 4 CACHE STRING "CTest shards per GoogleTest executable")
# The fonts every test process sees (tests/fonts.conf): only those the install script adds, so
# drawn pixels and text metrics are the same on any machine.
set(ORVANTA_TEST_FONTS "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/fonts.conf")
function(orvanta_test_shards target prefix)
  math(EXPR last "${ORVANTA_TEST_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${prefix}.shard${index} COMMAND ${target})
    set_tests_properties(${prefix}.shard${index} PROPERTIES TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ORVANTA_TEST_SHARDS};GTEST_SHARD_INDEX=${index};${ORVANTA_TEST_FONTS}")
  endforeach()
endfunction()
