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

# quillmar_test(<name> SOURCES ... LIBS ... LABELS ...): one GoogleTest binary
# registered with CTest under the given labels. Tests that need a database
# get the connection settings from the environment that
# scripts/start-databases.sh exports.
function(quillmar_test name)
  cmake_parse_arguments(QT "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${QT_SOURCES})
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
