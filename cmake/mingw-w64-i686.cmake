# Cross-compiles the 32-bit Windows program with Debian's mingw-w64 (i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(PESAN_MINGW_PREFIX i686-w64-mingw32)
# The POSIX-thread flavour: GoogleTest needs std::mutex, which the win32-thread one lacks.
set(CMAKE_C_COMPILER ${PESAN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PESAN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PESAN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PESAN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime, winpthreads included, is linked in, so the program needs no DLL that a bare
# Windows lacks.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# A release carries no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
