# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads, so std::thread and
# std::mutex work as Qt expects). Used for Frontwise itself and for the libraries under it that
# scripts/windows-toolchain.sh builds; FRONTWISE_WINDOWS_PREFIX names the folder they live in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(FRONTWISE_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${FRONTWISE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FRONTWISE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FRONTWISE_MINGW_TRIPLET}-windres)

# Try-compiles re-read this file without the cache, so the prefix also travels in the environment.
if(NOT FRONTWISE_WINDOWS_PREFIX AND DEFINED ENV{FRONTWISE_WINDOWS_PREFIX})
    set(FRONTWISE_WINDOWS_PREFIX $ENV{FRONTWISE_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FRONTWISE_WINDOWS_PREFIX)

# Libraries and headers come only from the mingw sysroot and the toolchain prefix, never from the
# Linux host; programs (moc, rcc, makensis, wine64) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${FRONTWISE_MINGW_TRIPLET} ${FRONTWISE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(FRONTWISE_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} ${FRONTWISE_WINDOWS_PREFIX}/lib/pkgconfig)
else()
    set(ENV{PKG_CONFIG_LIBDIR} /usr/${FRONTWISE_MINGW_TRIPLET}/lib/pkgconfig)
endif()
set(ENV{PKG_CONFIG_PATH} "")
