# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# Programs, tools and benchmarks only in the full builds; the TSan and fuzz builds compile only
# the libraries their targets link.
if(GAMEHOST_FUZZ OR GAMEHOST_SANITIZE STREQUAL "thread")
  set(GAMEHOST_BUILD_PROGRAMS OFF)
else()
  set(GAMEHOST_BUILD_PROGRAMS ON)
endif()

# The script bindings' template expansions take up to 3 GB a compile under the sanitizers, so
# their compiles share a pool sized by the machine's memory: a wide -j must not exhaust it. The
# pool bounds one build tree; the slots of cmake/heavy-slot.sh bound every tree on the machine.
cmake_host_system_information(RESULT GAMEHOST_MEMORY_MB QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR GAMEHOST_HEAVY_JOBS "${GAMEHOST_MEMORY_MB} / 4000")
if(GAMEHOST_HEAVY_JOBS LESS 1)
  set(GAMEHOST_HEAVY_JOBS 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS gamehost_heavy=${GAMEHOST_HEAVY_JOBS})

# A test program links most of the static libraries (the script bindings reach every component),
# and under the sanitizers one link takes about 1.3 GB even with the linker's low-memory mode: a
# build as wide as the machine's cores must not link more at once than its memory holds.
math(EXPR GAMEHOST_LINK_JOBS "${GAMEHOST_MEMORY_MB} / 2500")
if(GAMEHOST_LINK_JOBS LESS 1)
  set(GAMEHOST_LINK_JOBS 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS gamehost_link=${GAMEHOST_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK gamehost_link)

# gamehost_heavy_compile(<target>...): compile these targets in the memory-bounded pool (a target
# the reduced builds do not make is skipped).
function(gamehost_heavy_compile)
  foreach(target ${ARGN})
    if(TARGET ${target})
      set_property(TARGET ${target} PROPERTY JOB_POOL_COMPILE gamehost_heavy)
      set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
        ${PROJECT_SOURCE_DIR}/cmake/heavy-slot.sh ${GAMEHOST_HEAVY_JOBS} ${CMAKE_CXX_COMPILER_LAUNCHER})
    endif()
  endforeach()
endfunction()

# gamehost_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A library whose headers sit beside its sources; includes are written from the repository root
# ("platform/core/Log.h"). EXCLUDE_FROM_ALL so the reduced builds compile only what they link.
function(gamehost_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A folder whose sources are still to come: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    return()
  endif()
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# gamehost_test(<name> LABELS l1 [l2...] SOURCES ... LIBS ... [CASES part=filter ...])
# One GoogleTest program run as one CTest test carrying the labels. In the TSan build only programs
# labelled "tsan" are made; in the fuzz build none. CASES splits a long program into CTest tests
# that run in parallel: "<name>.<part>" runs the cases of its GoogleTest filter, "<name>.rest"
# every case that no part names.
function(gamehost_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS;CASES" ${ARGN})
  if(GAMEHOST_FUZZ)
    return()
  endif()
  if(GAMEHOST_SANITIZE STREQUAL "thread" AND NOT "tsan" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    GAMEHOST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GAMEHOST_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # One CTest test per program: GoogleTest's discovery flattens a list of labels, so a second
  # label such as "tsan" would be lost. The program's own output names each failing case.
  if(NOT ARG_CASES)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 900)
    return()
  endif()
  set(named "")
  foreach(case IN LISTS ARG_CASES)
    string(FIND "${case}" "=" at)
    string(SUBSTRING "${case}" 0 ${at} part)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${case}" ${at} -1 filter)
    add_test(NAME ${name}.${part} COMMAND ${name} --gtest_color=no --gtest_filter=${filter})
    set_tests_properties(${name}.${part} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 900)
    string(APPEND named ":${filter}")
  endforeach()
  string(SUBSTRING "${named}" 1 -1 named)
  add_test(NAME ${name}.rest COMMAND ${name} --gtest_color=no --gtest_filter=*-${named})
  set_tests_properties(${name}.rest PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 900)
endfunction()

# gamehost_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target, only in the fuzz build, run
# by CTest for a short bounded time (label "fuzz").
function(gamehost_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT GAMEHOST_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${PROJECT_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=15 -rss_limit_mb=2048 -timeout=10 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()

# gamehost_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program (built, not run by tests).
function(gamehost_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
