# Registers a GoogleTest binary with CTest as one test per suite, `<prefix>.<Suite>` run with
# --gtest_filter=<Suite>.*, listed from the binary after each build. A sanitizer binary this size
# takes about a second of CPU to start, more than most suites take to run, so a process per
# case would cost several times the tests themselves; ctest -j still spreads the suites over the
# cores, and --output-on-failure shows gtest's own report of the failing cases.
#
#   quorbel_gtest_suites(<target> PREFIX <prefix> TIMEOUT <seconds> [LABELS <label>...]
#                        [EACH_CASE] [COST <n>])
#
# EACH_CASE registers `<prefix>.<Suite>.<Case>` instead, for a binary of a few long cases that
# are better run side by side; COST has ctest start them before the rest.
#
# Included in script mode by the post-build step, the same file writes the list.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors
                  TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${errors}")
  endif()
  # A parameter printed beside a case may hold a semicolon, which would split its line.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  set(suite "")
  foreach(line IN LISTS lines)
    # A suite stands at the start of a line ("Suite." or "Prefix/Suite.  # TypeParam = ..."),
    # its cases indented below it ("  Case" or "  Case/0  # GetParam() = ...").
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
      set(suite "${CMAKE_MATCH_1}")
      if(EACH_CASE)
        continue()
      endif()
      set(name "${PREFIX}.${suite}")
      set(filter "${suite}.*")
    elseif(EACH_CASE AND NOT suite STREQUAL "" AND line MATCHES "^  ([A-Za-z0-9_/]+)")
      set(name "${PREFIX}.${suite}.${CMAKE_MATCH_1}")
      set(filter "${suite}.${CMAKE_MATCH_1}")
    else()
      continue()
    endif()
    string(APPEND content
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT} COST ${COST} LABELS [==[${LABELS}]==])\n")
  endforeach()
  file(WRITE "${CTEST_FILE}" "${content}")
  return()
endif()

set(QUORBEL_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(quorbel_gtest_suites target)
  cmake_parse_arguments(arg "EACH_CASE" "PREFIX;TIMEOUT;COST" "LABELS" ${ARGN})
  if(NOT arg_COST)
    set(arg_COST 0)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "CTEST_FILE=${list_file}" -D "PREFIX=${arg_PREFIX}" -D "TIMEOUT=${arg_TIMEOUT}"
            -D "COST=${arg_COST}" -D "LABELS=${arg_LABELS}" -D "EACH_CASE=${arg_EACH_CASE}"
            -P "${QUORBEL_GTEST_SUITES_SCRIPT}"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  # Before the first build there is no list yet; ctest then says so instead of finding nothing.
  file(WRITE "${include_file}"
    "if(EXISTS [==[${list_file}]==])\n"
    "  include([==[${list_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
