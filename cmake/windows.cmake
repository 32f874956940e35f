# Windows build (MinGW-w64, see cmake/mingw-w64-toolchain.cmake): one static
# program that needs no DLL beyond those of Windows itself.

# SDL2_ttf built as a static library only exports SDL2_ttf::SDL2_ttf-static.
if(NOT TARGET SDL2_ttf::SDL2_ttf AND TARGET SDL2_ttf::SDL2_ttf-static)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()

target_sources(tamsel_core PRIVATE tamsel_54/platform_utils_windows.cpp)
# The font registry (advapi32) and the Fonts folder (shell32, ole32, uuid).
target_link_libraries(tamsel_core PUBLIC advapi32 shell32 ole32 uuid)
# Everything that links the core, the game and its tests, links statically:
# the C++ runtime and winpthread too, so no MinGW DLL has to travel along.
target_link_options(tamsel_core INTERFACE -static -static-libgcc -static-libstdc++)

# Every program keeps its own main(): MinGW's start-up code calls main() in
# GUI programs too, so SDL2main and its WinMain are not needed, and tools
# and tests with a main() of their own build without further care. (SDL2main
# would only hand main() a UTF-8 argv, which the game does not read.)
target_compile_definitions(tamsel_core PUBLIC SDL_MAIN_HANDLED)

# A double-click opens no console window.
target_link_options(tamsel_54 PRIVATE -mwindows)
