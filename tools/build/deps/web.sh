# shellcheck shell=bash
# The browser target of tools/build/deps.sh: Emscripten, single-threaded SDL2.
# shellcheck disable=SC2034,SC2154  # the variables are shared with tools/build/deps.sh

target_packages=(emscripten)
target_compiler=Emscripten
target_initial_cache=sdl2_emscripten_initial_cache.cmake
target_cmake=(emcmake cmake)
target_make=(emmake make)
target_sdl2_flags=(-DSDL_PTHREADS=OFF)
target_more_libs=()

target_setup() {
    # Debian's emcc needs Debian's node modules (acorn) at -O1 and above; the
    # machine's node may not look there by itself.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}

target_versions() {
    local emscripten_version
    emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
    target_key="_em-${emscripten_version}"
    target_versions_note="Emscripten $emscripten_version"
    target_cache_header="# sdl2=$sdl2_version emscripten=$emscripten_version"
    target_stamp=("emscripten=$emscripten_version")
}

# What every configure is told besides the prefix to install into.
target_prefix_args() {
    # Emscripten's toolchain file only searches the sysroot; ours comes first.
    target_cmake_args=(-DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix")
}

target_more_builds() { :; }
