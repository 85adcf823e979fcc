# How the project registers its tests with CTest.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/test_fonts.cmake)

set(PESAN_PYTHON /usr/bin/python3 CACHE FILEPATH
    "The Python whose python3-* packages (Debian's) the end-to-end harness uses")
# The one Wine prefix of the build's Windows tests, which serves one program at a time.
set(PESAN_WINE_PREFIX ${PROJECT_BINARY_DIR}/wineprefix CACHE PATH
    "The Wine prefix that the Windows program's tests share")

# The environment of an end-to-end test: the paths of the programs, the skin, the harness and
# its tools, the fonts and the Wine prefix.
function(_pesan_e2e_environment variable)
    set(${variable}
        PESAN_PYTHON=${PESAN_PYTHON}
        PYTHONPATH=${PROJECT_SOURCE_DIR}/tools/e2e
        PYTHONPYCACHEPREFIX=${PROJECT_BINARY_DIR}/pycache
        PESAN_E2E_BUILD=${PROJECT_BINARY_DIR}
        PESAN_E2E_PROGRAM=$<TARGET_FILE:pesan>
        PESAN_E2E_WIN32_EXE=${PESAN_WIN32_EXE}
        WINEPREFIX=${PESAN_WINE_PREFIX}
        PESAN_E2E_SKIN=${PESAN_SKIN_BITMAP}
        PESAN_E2E_SKIN_CHECK=$<TARGET_FILE:skin_check>
        PESAN_E2E_BACKDROP=$<TARGET_FILE:backdrop>
        PESAN_E2E_DESKTOP_BACKDROP=$<TARGET_FILE:desktop_backdrop>
        PESAN_E2E_TEXT_WIDTH=$<TARGET_FILE:text_width>
        ${PESAN_TEST_FONTS_ENVIRONMENT}
        ${ARGN}
        PARENT_SCOPE)
endfunction()

# The options every registration takes for its tests, beside its own.
set(_PESAN_TEST_OPTIONS PROGRAM TIMEOUT)
set(_PESAN_TEST_LISTS LABELS ENVIRONMENT RESOURCE_LOCK FIXTURES_SETUP FIXTURES_REQUIRED
    FIXTURES_CLEANUP)

# Parses a registration's arguments into test_*, with its own one-value and list options, and
# stops at what it does not know or at a missing REQUIRED one.
macro(_pesan_parse_test_arguments function one_value lists required)
    cmake_parse_arguments(PARSE_ARGV 0 test "" "${one_value};${_PESAN_TEST_OPTIONS}"
        "${lists};${_PESAN_TEST_LISTS}")
    foreach(option IN ITEMS ${required})
        if(NOT test_${option})
            message(FATAL_ERROR "${function}: give ${required}")
        endif()
    endforeach()
    if(test_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "${function}: not understood: ${test_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT test_PROGRAM)
        set(test_PROGRAM qt)
    elseif(NOT test_PROGRAM MATCHES "^(qt|win32)$")
        message(FATAL_ERROR "${function}: PROGRAM is qt or win32")
    endif()
endmacro()

# pesan_discover_pytests(PREFIX prefix [FOLDER folder] [PROGRAM qt|win32]
#                        [ENVIRONMENT NAME=VALUE...] [LABELS label...] [RESOURCE_LOCK name...]
#                        [FIXTURES_REQUIRED name...])
#
# Registers each case that pytest collects in FOLDER (by default the calling CMakeLists.txt's) as
# a CTest test of its own, found when CTest runs, as gtest_discover_tests finds GoogleTest's: its
# name and its timeout, labels and locks come from the case and its ctest() markers
# (tools/e2e/pesan_e2e/ctest.py); the options here are added to every case's. Each runs on the
# harness tools/e2e/pesan_e2e with Debian's Python, with its folder under Testing/e2e/, which a
# failing case keeps. A case that skips reports 77, a skip. A folder whose collection fails
# shows as one failing test, PREFIX.collection, with pytest's output.
function(pesan_discover_pytests)
    _pesan_parse_test_arguments(pesan_discover_pytests "PREFIX;FOLDER" "" PREFIX)
    foreach(option IN ITEMS TIMEOUT FIXTURES_SETUP FIXTURES_CLEANUP)
        if(test_${option})
            message(FATAL_ERROR "pesan_discover_pytests: ${option} is a case's own (a marker)")
        endif()
    endforeach()
    if(NOT test_FOLDER)
        set(test_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    _pesan_e2e_environment(environment ${test_ENVIRONMENT})
    set(pytest ${PESAN_PYTHON} -m pytest -p pesan_e2e.plugin -p no:cacheprovider
        --rootdir=${PROJECT_SOURCE_DIR} -q)
    set(labels e2e ${test_PROGRAM} ${test_LABELS})
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${test_PREFIX}_pytests)
    file(GENERATE OUTPUT ${base}_include.cmake CONTENT "\
set(environment [==[${environment}]==])
set(pytest [==[${pytest}]==])
set(prefix [==[${test_PREFIX}]==])
set(labels [==[${labels}]==])
set(locks [==[${test_RESOURCE_LOCK}]==])
set(fixtures [==[${test_FIXTURES_REQUIRED}]==])
set(list [==[${base}.json]==])
set(output [==[${PROJECT_BINARY_DIR}/Testing/e2e]==])
execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -E env \${environment} \${pytest} --collect-only
        --ctest-list=\${list} --ctest-prefix=\${prefix} [==[${test_FOLDER}]==]
    RESULT_VARIABLE result OUTPUT_VARIABLE collected ERROR_VARIABLE collected)
include([==[${PROJECT_SOURCE_DIR}/cmake/pytest_cases.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# pesan_add_script_test(NAME name SCRIPT script.sh [ARGS arg...] [PROGRAM qt|win32]
#                       [TIMEOUT seconds] [LABELS label...] [ENVIRONMENT NAME=VALUE...]
#                       [RESOURCE_LOCK name...] [FIXTURES_SETUP|REQUIRED|CLEANUP name...])
#
# Runs a short bash check (a package's, a file's), beside the calling CMakeLists.txt, with the
# environment of the end-to-end tests ($PESAN_E2E_OUTPUT its folder, $PESAN_PYTHON and the
# harness for a step that needs the program on a display). Status 77 is a skip.
function(pesan_add_script_test)
    _pesan_parse_test_arguments(pesan_add_script_test "NAME;SCRIPT" ARGS "NAME;SCRIPT")
    if(NOT test_TIMEOUT)
        set(test_TIMEOUT 180)
    endif()
    _pesan_e2e_environment(environment ${test_ENVIRONMENT}
        PESAN_E2E_OUTPUT=${PROJECT_BINARY_DIR}/Testing/e2e/${test_NAME})
    add_test(NAME ${test_NAME} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${test_SCRIPT} ${test_ARGS})
    set_tests_properties(${test_NAME} PROPERTIES ENVIRONMENT "${environment}"
        TIMEOUT ${test_TIMEOUT} LABELS "e2e;${test_PROGRAM};${test_LABELS}" SKIP_RETURN_CODE 77)
    foreach(property IN ITEMS RESOURCE_LOCK FIXTURES_SETUP FIXTURES_REQUIRED FIXTURES_CLEANUP)
        if(test_${property})
            set_tests_properties(${test_NAME} PROPERTIES ${property} "${test_${property}}")
        endif()
    endforeach()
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
    # The Windows program's tests sit beside the Linux program's in the build that owns both:
    # named and labelled win32 as a whole. Their one Wine prefix serves one program at a time.
    if(CMAKE_CROSSCOMPILING AND WIN32)
        list(APPEND test_LABELS win32)
        list(APPEND test_RESOURCE_LOCK wine_prefix)
        if(NOT test_PREFIX STREQUAL "win32")
            set(test_PREFIX win32.${test_PREFIX})
        endif()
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
