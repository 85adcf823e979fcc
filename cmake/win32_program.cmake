# The Windows program, cross-built with mingw-w64 in win32/ of this build, which owns it and its
# tests: building this build builds it, and CTest here runs its tests (win32.*, under Wine, in
# this build's one Wine prefix) beside the Linux program's.
include(ExternalProject)

ExternalProject_Add(win32
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/win32
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DPESAN_WINDOW=win32
        -DPESAN_BUILD_TESTS=${PESAN_BUILD_TESTS}
        -DPESAN_BUILD_BENCHMARKS=OFF
        -DPESAN_WARNINGS_AS_ERRORS=${PESAN_WARNINGS_AS_ERRORS}
        -DPESAN_PYTHON=${PESAN_PYTHON}
        -DPESAN_WINE_PREFIX=${PESAN_WINE_PREFIX}
    # Its own build decides what is out of date.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)

set(PESAN_WIN32_BUILD_DIR ${PROJECT_BINARY_DIR}/win32)
set(PESAN_WIN32_EXE ${PESAN_WIN32_BUILD_DIR}/pesan.exe)

if(PESAN_BUILD_TESTS)
    file(WRITE ${PROJECT_BINARY_DIR}/win32_tests.cmake
        "subdirs([==[${PESAN_WIN32_BUILD_DIR}]==])\n")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
        TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/win32_tests.cmake)
endif()
