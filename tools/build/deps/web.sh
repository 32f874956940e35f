# shellcheck shell=bash
# The browser target of tools/build/deps.sh: Emscripten, single-threaded SDL2.
# shellcheck disable=SC2034,SC2154  # the variables are shared with tools/build/deps.sh

target_packages=(emscripten)
target_compiler=Emscripten
target_initial_cache=sdl2_emscripten_initial_cache.cmake
target_cmake=(emcmake cmake)
target_make=(emmake make)
# Only what the game uses: video, events, timers and the file system. Every
# subsystem left in is linked into the wasm (SDL_Init refers to them all),
# and each kilobyte is one more to fetch on a phone.
target_sdl2_flags=(-DSDL_PTHREADS=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF
    -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_RENDER=OFF -DSDL_LOCALE=OFF
    -DSDL_MISC=OFF)
target_more_libs=()

target_setup() {
    # Debian's emcc needs Debian's node modules (acorn) at -O1 and above; the
    # machine's node may not look there by itself.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}

target_versions() {
    local emscripten_version
    emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
    # "small": the trimmed SDL2 and FreeType (bump it when they change).
    target_key="_em-${emscripten_version}_small1"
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

# FreeType with only the modules TrueType text needs: the TrueType driver and
# its tables, the smooth and the monochrome renderers, and the auto-hinter
# for light hinting. Its static library links every module ftmodule.h names.
target_freetype_setup() {
    local src=$1
    cat >"$src/include/freetype/config/ftmodule.h" <<'MODULES'
/* The modules of the browser build's FreeType (tools/build/deps/web.sh). */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
}
