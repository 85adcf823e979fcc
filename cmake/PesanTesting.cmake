# How the project registers its tests with CTest.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/test_fonts.cmake)

set(PESAN_PYTHON /usr/bin/python3 CACHE FILEPATH
    "The Python whose python3-* packages (Debian's) the end-to-end harness uses")
set(PESAN_WIN32_BUILD_DIR ${PROJECT_SOURCE_DIR}/build-win32 CACHE PATH
    "The win32 build folder whose programs the Wine tests run")

# The environment of an end-to-end test: the paths of the programs, the skin, the harness and
# its tools, and the test's folder under Testing/e2e/.
function(_pesan_e2e_environment variable name)
    set(${variable}
        PESAN_PYTHON=${PESAN_PYTHON}
        PYTHONPATH=${PROJECT_SOURCE_DIR}/tools/e2e
        PYTHONPYCACHEPREFIX=${PROJECT_BINARY_DIR}/pycache
        PESAN_E2E_BUILD=${PROJECT_BINARY_DIR}
        PESAN_E2E_PROGRAM=$<TARGET_FILE:pesan>
        PESAN_E2E_WIN32_EXE=${PESAN_WIN32_BUILD_DIR}/pesan.exe
        PESAN_E2E_SKIN=${PESAN_SKIN_BITMAP}
        PESAN_E2E_SKIN_CHECK=$<TARGET_FILE:skin_check>
        PESAN_E2E_BACKDROP=$<TARGET_FILE:backdrop>
        PESAN_E2E_DESKTOP_BACKDROP=$<TARGET_FILE:desktop_backdrop>
        PESAN_E2E_TEXT_WIDTH=$<TARGET_FILE:text_width>
        PESAN_E2E_OUTPUT=${PROJECT_BINARY_DIR}/Testing/e2e/${name}
        ${PESAN_TEST_FONTS_ENVIRONMENT}
        ${ARGN}
        PARENT_SCOPE)
endfunction()

# The options the test functions share: labels, resource locks and fixtures.
function(_pesan_test_properties name timeout labels)
    cmake_parse_arguments(PARSE_ARGV 3 test "" ""
        "ENVIRONMENT;RESOURCE_LOCK;FIXTURES_SETUP;FIXTURES_REQUIRED;FIXTURES_CLEANUP")
    if(NOT timeout)
        set(timeout 180)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${test_ENVIRONMENT}"
        TIMEOUT ${timeout}
        LABELS "${labels}"
        SKIP_RETURN_CODE 77)
    foreach(property RESOURCE_LOCK FIXTURES_SETUP FIXTURES_REQUIRED FIXTURES_CLEANUP)
        if(test_${property})
            set_tests_properties(${name} PROPERTIES ${property} "${test_${property}}")
        endif()
    endforeach()
endfunction()

# pesan_add_pytest(NAME name FILE test_file.py [CASE test_name[param]] [PROGRAM qt|win32]
#                  [TIMEOUT seconds] [LABELS label...] [ENVIRONMENT NAME=VALUE...]
#                  [RESOURCE_LOCK name...] [FIXTURES_SETUP name...] [FIXTURES_REQUIRED name...]
#                  [FIXTURES_CLEANUP name...])
#
# Runs an end-to-end test file (beside the calling CMakeLists.txt), or one test or parametrized
# case of it (CASE, as pytest names it after the file's "::"), on the harness tools/e2e/pesan_e2e
# with Debian's Python, given the paths of the programs, the skin, the harness's tools and the
# test's folder under Testing/e2e/, which a failing test keeps. A test whose cases all skip is
# reported as skipped (77); a selection that finds no test (pytest's 5) fails.
function(pesan_add_pytest)
    cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;FILE;CASE;PROGRAM;TIMEOUT"
        "LABELS;ENVIRONMENT;RESOURCE_LOCK;FIXTURES_SETUP;FIXTURES_REQUIRED;FIXTURES_CLEANUP")
    if(NOT test_NAME OR NOT test_FILE OR test_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "pesan_add_pytest: give NAME and FILE"
            " (not understood: ${test_UNPARSED_ARGUMENTS})")
    endif()
    if(NOT test_PROGRAM)
        set(test_PROGRAM qt)
    elseif(NOT test_PROGRAM MATCHES "^(qt|win32)$")
        message(FATAL_ERROR "pesan_add_pytest(${test_NAME}): PROGRAM is qt or win32")
    endif()
    set(selection ${CMAKE_CURRENT_SOURCE_DIR}/${test_FILE})
    if(test_CASE)
        string(APPEND selection "::${test_CASE}")
    endif()

    _pesan_e2e_environment(environment ${test_NAME} ${test_ENVIRONMENT})
    add_test(NAME ${test_NAME}
        COMMAND ${PESAN_PYTHON} -m pytest -p pesan_e2e.plugin -p no:cacheprovider
            --rootdir=${PROJECT_SOURCE_DIR} -q --tb=short -rfEs ${selection})
    _pesan_test_properties(${test_NAME} "${test_TIMEOUT}" "e2e;${test_PROGRAM};${test_LABELS}"
        ENVIRONMENT ${environment} RESOURCE_LOCK ${test_RESOURCE_LOCK}
        FIXTURES_SETUP ${test_FIXTURES_SETUP} FIXTURES_REQUIRED ${test_FIXTURES_REQUIRED}
        FIXTURES_CLEANUP ${test_FIXTURES_CLEANUP})
endfunction()

# pesan_add_script_test(NAME name SCRIPT script.sh [ARGS arg...] [PROGRAM qt|win32]
#                       [TIMEOUT seconds] [LABELS label...] [ENVIRONMENT NAME=VALUE...]
#                       [RESOURCE_LOCK name...] [FIXTURES_SETUP|REQUIRED|CLEANUP name...])
#
# Runs a short bash check (a package's, a file's), beside the calling CMakeLists.txt, with the
# environment of pesan_add_pytest ($PESAN_E2E_OUTPUT its folder, $PESAN_PYTHON and the harness
# for a step that needs the program on a display). Status 77 is a skip.
function(pesan_add_script_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;SCRIPT;PROGRAM;TIMEOUT"
        "ARGS;LABELS;ENVIRONMENT;RESOURCE_LOCK;FIXTURES_SETUP;FIXTURES_REQUIRED;FIXTURES_CLEANUP")
    if(NOT test_NAME OR NOT test_SCRIPT OR test_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "pesan_add_script_test: give NAME and SCRIPT"
            " (not understood: ${test_UNPARSED_ARGUMENTS})")
    endif()
    if(NOT test_PROGRAM)
        set(test_PROGRAM qt)
    endif()
    _pesan_e2e_environment(environment ${test_NAME} ${test_ENVIRONMENT})
    add_test(NAME ${test_NAME} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${test_SCRIPT} ${test_ARGS})
    _pesan_test_properties(${test_NAME} "${test_TIMEOUT}" "e2e;${test_PROGRAM};${test_LABELS}"
        ENVIRONMENT ${environment} RESOURCE_LOCK ${test_RESOURCE_LOCK}
        FIXTURES_SETUP ${test_FIXTURES_SETUP} FIXTURES_REQUIRED ${test_FIXTURES_REQUIRED}
        FIXTURES_CLEANUP ${test_FIXTURES_CLEANUP})
endfunction()

# pesan_add_gtest(TARGET name PREFIX prefix SOURCES file... [LIBRARIES library...] [NAMED_CASES]
#                 [EMULATOR_ARGS arg...] [TIMEOUT seconds] [DISCOVERY_TIMEOUT seconds]
#                 [LABELS label...] [RESOURCE_LOCK name...])
#
# Builds a GoogleTest program of SOURCES (beside the calling CMakeLists.txt), linked with
# LIBRARIES and GoogleTest's main, and registers each of its cases as the CTest test
# PREFIX.Suite.Case, listed when CTest runs (a cross-compiled program through its emulator, given
# EMULATOR_ARGS after its own).
# NAMED_CASES: the program names its parametrized cases itself, so CTest leaves the names as
# they are instead of putting each case's printed value in place of its number.
function(pesan_add_gtest)
    cmake_parse_arguments(PARSE_ARGV 0 test "NAMED_CASES" "TARGET;PREFIX;TIMEOUT;DISCOVERY_TIMEOUT"
        "SOURCES;LIBRARIES;EMULATOR_ARGS;LABELS;RESOURCE_LOCK")
    if(NOT test_TARGET OR NOT test_PREFIX OR NOT test_SOURCES OR test_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "pesan_add_gtest: give TARGET, PREFIX and SOURCES"
            " (not understood: ${test_UNPARSED_ARGUMENTS})")
    endif()
    # Here, not at the top: a cross build declares its own GoogleTest after this file.
    find_package(GTest REQUIRED)
    add_executable(${test_TARGET} ${test_SOURCES})
    target_link_libraries(${test_TARGET} PRIVATE ${test_LIBRARIES} GTest::gtest_main)
    if(CMAKE_CROSSCOMPILING AND test_EMULATOR_ARGS)
        set_property(TARGET ${test_TARGET} APPEND PROPERTY
            CROSSCOMPILING_EMULATOR ${test_EMULATOR_ARGS})
    endif()

    set(options DISCOVERY_MODE PRE_TEST)
    if(test_DISCOVERY_TIMEOUT)
        list(APPEND options DISCOVERY_TIMEOUT ${test_DISCOVERY_TIMEOUT})
    endif()
    if(test_NAMED_CASES)
        list(APPEND options NO_PRETTY_VALUES)
    endif()
    set(properties ENVIRONMENT "${PESAN_TEST_FONTS_ENVIRONMENT}")
    foreach(property TIMEOUT LABELS RESOURCE_LOCK)
        if(test_${property})
            list(APPEND properties ${property} "${test_${property}}")
        endif()
    endforeach()
    # What the emulator starts for the run (cmake/cross_tests.cmake) and ends after it.
    if(CMAKE_CROSSCOMPILING AND PESAN_EMULATOR_FIXTURE)
        list(APPEND properties FIXTURES_REQUIRED ${PESAN_EMULATOR_FIXTURE})
    endif()
    gtest_discover_tests(${test_TARGET} TEST_PREFIX "${test_PREFIX}." ${options}
        PROPERTIES ${properties})
endfunction()
