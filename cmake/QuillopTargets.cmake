# Shared build settings and helpers for the game's libraries, tests and tools.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

add_library(quillop_warnings INTERFACE)
target_compile_options(quillop_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
if(QUILLOP_WERROR)
  target_compile_options(quillop_warnings INTERFACE -Werror)
endif()

if(QUILLOP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUILLOP_FUZZ)
  # Every object is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  # `quillop_fuzz_all` builds the fuzz targets and only what they need.
  add_custom_target(quillop_fuzz_all)
  # clang 14 cannot emit the function-type check's prologue for some coroutines when coverage is on
  # ("Cannot represent a difference across sections"), so the fuzz build leaves that one check out.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Add every sub-folder of the current folder that has its own CMakeLists.txt, in name order, so a new
# subsystem only has to bring its folder.
function(quillop_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# quillop_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library of one subsystem, with the project's warnings; its headers are included as
# "<folder>/<Header>.h" from src/.
function(quillop_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE quillop_warnings ${ARG_PRIVATE_LIBS})
endfunction()

# quillop_test(<name> SOURCES ... LIBS ... [LABELS unit] [TIMEOUT seconds])
# A GoogleTest executable; each test case becomes one CTest test carrying the labels.
function(quillop_test name)
  if(NOT QUILLOP_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE quillop_warnings ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUILLOP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUILLOP_RESOURCE_DIR="${QUILLOP_RESOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# quillop_fuzz_target(<name> SOURCES ... LIBS ... [CORPUS dir])
# A libFuzzer target (fuzz preset only). CTest runs it with label "fuzz" for QUILLOP_FUZZ_SECONDS
# seconds (default 20), leak detection on and a memory cap, starting from the corpus folder if given.
function(quillop_fuzz_target name)
  if(NOT QUILLOP_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(quillop_fuzz_all ${name})
  set(corpus_args)
  if(ARG_CORPUS)
    # libFuzzer writes new inputs into the first folder; keep the committed seeds read-only.
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
    file(MAKE_DIRECTORY "${work}")
    set(corpus_args "${work}" "${ARG_CORPUS}")
  endif()
  add_test(NAME ${name}
    COMMAND sh -c "exec \"$0\" -max_total_time=\${QUILLOP_FUZZ_SECONDS:-20} -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 -print_final_stats=1 \"$@\""
            $<TARGET_FILE:${name}> ${corpus_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()
