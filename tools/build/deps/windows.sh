# shellcheck shell=bash
# The Windows target of tools/build/deps.sh: MinGW-w64, with SDL2main and
# GoogleTest for the Windows tests.
# shellcheck disable=SC2034,SC2154  # the variables are shared with tools/build/deps.sh

target_packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev googletest)
target_compiler=MinGW-w64
target_initial_cache=sdl2_mingw_initial_cache.cmake
target_cmake=(cmake)
target_make=(make)
target_sdl2_flags=()
target_more_libs=(libSDL2main.a libgtest.a libgtest_main.a)

target_setup() { :; }

target_versions() {
    local gtest_version gcc_version crt_version
    gtest_version=$(dpkg-query -W -f='${Version}' googletest)
    gcc_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
    crt_version=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
    target_key="_gtest-${gtest_version}_gcc-${gcc_version}_crt-${crt_version}"
    target_versions_note="GoogleTest $gtest_version, MinGW-w64 gcc $gcc_version, runtime $crt_version"
    target_cache_header="# sdl2=$sdl2_version mingw-gcc=$gcc_version mingw-crt=$crt_version"
    target_stamp=("googletest=$gtest_version" "mingw-gcc=$gcc_version" "mingw-crt=$crt_version")
}

# What every configure is told besides the prefix to install into.
target_prefix_args() {
    target_cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$repo_dir/cmake/mingw-w64-toolchain.cmake"
        -DTAMSEL_WINDOWS_PREFIX="$prefix")
}

# GoogleTest's own source tree is read-only under /usr/src; it builds out of tree.
target_freetype_setup() { :; }

target_more_builds() {
    log "GoogleTest: configure"
    configure /usr/src/googletest "$work/build/googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
    log "GoogleTest: build"
    build_and_install "$work/build/googletest"
}
