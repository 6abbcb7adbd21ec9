# Cross build of the Windows program on Debian with mingw-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The -posix compilers: the default win32 thread model lacks std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELD_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELD_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELD_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELD_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VELD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The libraries Debian has for Linux only, cross-built by scripts/windows-libs.
get_filename_component(VELD_WINDOWS_LIBS ${CMAKE_CURRENT_LIST_DIR}/../build-windows/libs ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH ${VELD_WINDOWS_LIBS})
set(ENV{PKG_CONFIG_LIBDIR} ${VELD_WINDOWS_LIBS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
