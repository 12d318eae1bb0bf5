# Cross-building for 64-bit Windows with Debian's mingw-w64 (POSIX threads
# flavour, which the C++ standard library's threads need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The libraries built for Windows (their prefixes come as a list in
# PLENVIX_WINDOWS_PREFIXES) and the system's mingw-w64 tree; never the
# build machine's own headers and libraries.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $ENV{PLENVIX_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, as the programs link them.
set(ZLIB_USE_STATIC_LIBS ON)
