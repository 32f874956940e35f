# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads:
# the win32-threads compilers have no std::thread or std::mutex).
#
#   cmake -S . -B build-windows \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-toolchain.cmake \
#       -DTAMSEL_WINDOWS_PREFIX="$(tools/build/deps.sh windows | tail -n1)"
#
# TAMSEL_WINDOWS_PREFIX is where tools/build/deps.sh windows installed SDL2,
# SDL2_ttf, FreeType and GoogleTest for Windows; it may also come from the
# environment variable of the same name. Libraries, headers and packages are
# searched only there and in MinGW's own folder, so that no Linux library
# leaks into the build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAMSEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAMSEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAMSEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAMSEL_MINGW_TRIPLET}-windres)

if(NOT TAMSEL_WINDOWS_PREFIX AND DEFINED ENV{TAMSEL_WINDOWS_PREFIX})
  set(TAMSEL_WINDOWS_PREFIX "$ENV{TAMSEL_WINDOWS_PREFIX}")
endif()
# try_compile projects read this file again; hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAMSEL_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TAMSEL_MINGW_TRIPLET} ${TAMSEL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config, where a package asks it, sees only our prefix.
if(TAMSEL_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${TAMSEL_WINDOWS_PREFIX}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/nonexistent")
endif()
set(ENV{PKG_CONFIG_PATH} "")
