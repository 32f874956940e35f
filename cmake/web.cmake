# The browser build (Emscripten). SDL2, FreeType and SDL2_ttf come from our
# own prefix (tools/build/deps.sh web), never from Emscripten's ports, which would
# download from the internet. Configure with
#   -DCMAKE_FIND_ROOT_PATH=<prefix> -DSDL2_DIR=<prefix>/lib/cmake/SDL2
# (tools/build/web_build.sh does).

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL2_ttf 2.20.1 exports only its static target.
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()

# em++ puts its old SDL 1.x headers on the system path; ours must come first.
get_filename_component(TAMSEL_SDL2_PREFIX "${SDL2_DIR}/../../.." ABSOLUTE)
include_directories(BEFORE "${TAMSEL_SDL2_PREFIX}/include/SDL2")

# Size first: the wasm is the most of a first visit on a phone, and the game
# draws little in a frame. The link optimises for size too (emcc takes the
# compile flags to the link).
foreach(lang C CXX)
  string(REPLACE "-O3" "-Oz" CMAKE_${lang}_FLAGS_RELEASE "${CMAKE_${lang}_FLAGS_RELEASE}")
endforeach()

# The game throws (start-up failures, the log), so exceptions stay on:
# WebAssembly's own, which cost nothing until one is thrown. JavaScript-based
# ones would route every call that may throw through a JavaScript wrapper.
# The loop may not suspend inside a try block then (app_web.cpp).
add_compile_options(-fwasm-exceptions)

function(tamsel_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  target_link_options(${target} PRIVATE
    # Linked for size one step short of -Oz: at -Oz Emscripten links a C
    # library whose memset and memcpy go byte by byte, and zeroing the
    # window's picture alone took 80 ms of the first start.
    -Os
    -fwasm-exceptions
    # The loop suspends once a frame, awaiting the next animation frame.
    -sASYNCIFY
    # Nothing suspends through an indirect call (SDL's own yielding is
    # switched off by a hint), which keeps the instrumented code small.
    -sASYNCIFY_IGNORE_INDIRECT=1
    # Nor through SDL's own sleeps, which that hint turns off too: otherwise
    # every function that makes or frees a surface (its pixel format's lock
    # may sleep) would be instrumented, the drawing with it, and none of
    # them could hold a try block. Only the loop's own yields suspend.
    -sASYNCIFY_REMOVE=SDL_AtomicLock,Emscripten_GLES_SwapWindow,Emscripten_UpdateWindowFramebuffer
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tamsel_page_closing
  )
endfunction()
