# The tests of a build for Windows on Linux: GoogleTest built from source with the cross
# compiler and linked in statically, and every test program run under Wine.

set(PESAN_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built with the cross compiler (Debian's libgtest-dev has them)")
# find_package(GTest) anywhere in the project then finds its targets (GTest::gtest, ...).
include(FetchContent)
FetchContent_Declare(GTest SOURCE_DIR ${PESAN_GOOGLETEST_SOURCE_DIR} OVERRIDE_FIND_PACKAGE)
set(BUILD_GMOCK OFF CACHE BOOL "")
set(INSTALL_GTEST OFF CACHE BOOL "")
FetchContent_MakeAvailable(GTest)

# The harness's runner, in the prefix of the build that owns this one (cmake/win32_program.cmake).
set(PESAN_WINE_RUN /usr/bin/env PYTHONPATH=${PROJECT_SOURCE_DIR}/tools/e2e
    PYTHONPYCACHEPREFIX=${PROJECT_BINARY_DIR}/pycache
    ${PESAN_PYTHON} -m pesan_e2e.wine_run ${PESAN_WINE_PREFIX})
# Programs that open no window; the window's tests ask for a display (window/win32).
set(CMAKE_CROSSCOMPILING_EMULATOR ${PESAN_WINE_RUN})

# The prefix is made, or brought up to date, before CTest lists the tests, as listing them
# already runs Wine, and making it takes longer than a listing may.
list(JOIN PESAN_WINE_RUN "]==] [==[" run)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/wine_prefix.cmake CONTENT [[
execute_process(COMMAND [==[@run@]==] RESULT_VARIABLE result)
if(result)
    message(WARNING "No Wine prefix at @PESAN_WINE_PREFIX@: the Windows tests cannot run")
endif()
]] @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
    TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/wine_prefix.cmake)

# Programs without a display share a Wine server that stays up for the run; this ends it, after
# the last test that needs it.
add_test(NAME win32.WineServerEnds COMMAND ${PESAN_WINE_RUN} --end)
set_tests_properties(win32.WineServerEnds PROPERTIES FIXTURES_CLEANUP wine_server LABELS win32
    RESOURCE_LOCK wine_prefix)
set(PESAN_EMULATOR_FIXTURE wine_server)
