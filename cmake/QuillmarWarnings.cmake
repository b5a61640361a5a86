# quillmar_warnings(<target>): the project's warning set on one target.
function(quillmar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 reports std::string concatenations at -O3 as overlapping copies
  # (GCC bug 105651); the warning is wrong there, so it stays off for it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
  endif()
  if(QUILLMAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quillmar_test(<name> SOURCES ... LIBS ... LABELS ... [INCLUDES ...]
#   [DEFINITIONS ...] [TIMEOUT <s>] [ENV ...]): one GoogleTest binary
# registered with CTest under the given labels. INCLUDES and DEFINITIONS are
# its private include folders and compile definitions. Tests that need a
# database get the connection settings from the environment that
# scripts/start-databases.sh exports.
function(quillmar_test name)
  cmake_parse_arguments(QT "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;INCLUDES;DEFINITIONS" ${ARGN})
  add_executable(${name} ${QT_SOURCES})
  if(QT_INCLUDES)
    target_include_directories(${name} PRIVATE ${QT_INCLUDES})
  endif()
  if(QT_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${QT_DEFINITIONS})
  endif()
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  quillmar_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT QT_TIMEOUT)
    set(QT_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${QT_LABELS}" TIMEOUT ${QT_TIMEOUT}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(QT_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QT_ENV}")
  endif()
endfunction()

# quillmar_fuzz_target(<name> SOURCES ... LIBS ... [INCLUDES ...]
#   [SANITIZE <list>] [CLANG_ONLY]): a libFuzzer executable (its name starts
# with fuzz_ so that scripts/run-fuzzers.sh finds it), built only with
# QUILLMAR_FUZZ. SANITIZE is what -fsanitize= gets (default
# fuzzer,address,undefined). Another compiler than clang is an error, unless
# CLANG_ONLY says the target is simply left out then.
function(quillmar_fuzz_target name)
  cmake_parse_arguments(FT "CLANG_ONLY" "SANITIZE" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT QUILLMAR_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    if(FT_CLANG_ONLY)
      return()
    endif()
    message(FATAL_ERROR "QUILLMAR_FUZZ needs clang (libFuzzer)")
  endif()
  if(NOT FT_SANITIZE)
    set(FT_SANITIZE fuzzer,address,undefined)
  endif()
  add_executable(${name} ${FT_SOURCES})
  if(FT_INCLUDES)
    target_include_directories(${name} PRIVATE ${FT_INCLUDES})
  endif()
  target_link_libraries(${name} PRIVATE ${FT_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=${FT_SANITIZE})
  target_link_options(${name} PRIVATE -fsanitize=${FT_SANITIZE})
  quillmar_warnings(${name})
endfunction()

# quillmar_platform_library(<name> SOURCES ... [PUBLIC_LIBS ...]
#   [PRIVATE_LIBS ...]): the static library quillmar_<name> (alias
# quillmar::<name>) with the calling folder's include/ as its public headers
# (position-independent, as every target of the project).
function(quillmar_platform_library name)
  cmake_parse_arguments(PL "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(target quillmar_${name})
  add_library(${target} STATIC ${PL_SOURCES})
  add_library(quillmar::${name} ALIAS ${target})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  if(PL_PUBLIC_LIBS OR PL_PRIVATE_LIBS)
    target_link_libraries(${target} PUBLIC ${PL_PUBLIC_LIBS} PRIVATE ${PL_PRIVATE_LIBS})
  endif()
  quillmar_warnings(${target})
endfunction()
