# Windows build (MinGW-w64, see cmake/mingw-w64-toolchain.cmake): one static
# program that needs no DLL beyond those of Windows itself.

# SDL2_ttf built as a static library only exports SDL2_ttf::SDL2_ttf-static.
if(NOT TARGET SDL2_ttf::SDL2_ttf AND TARGET SDL2_ttf::SDL2_ttf-static)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()

# The font registry (advapi32) and the Fonts folder (shell32, ole32, uuid).
target_link_libraries(tamsel_platform PUBLIC advapi32 shell32 ole32 uuid)
# Everything that links the core, the game and its tests, links statically:
# the C++ runtime and winpthread too, so no MinGW DLL has to travel along.
target_link_options(tamsel_core INTERFACE -static -static-libgcc -static-libstdc++)

# Every program keeps its own main(): MinGW's start-up code calls main() in
# GUI programs too, so SDL2main and its WinMain are not needed, and tools
# and tests with a main() of their own build without further care. (SDL2main
# would only hand main() a UTF-8 argv, which the game does not read.)
target_compile_definitions(tamsel_core INTERFACE SDL_MAIN_HANDLED)

# A double-click opens no console window.
target_link_options(tamsel_54 PRIVATE -mwindows)

# The icon (exported from tamsel_54/web/icon.svg) and the version in the
# program's resources.
enable_language(RC)
set(TAMSEL_ICON_FILE ${CMAKE_BINARY_DIR}/icons/tamsel_54.ico)
add_custom_command(
  OUTPUT ${TAMSEL_ICON_FILE}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/build/make_icons.sh ${CMAKE_BINARY_DIR}/icons
  DEPENDS ${CMAKE_SOURCE_DIR}/tamsel_54/web/icon.svg ${CMAKE_SOURCE_DIR}/tools/build/make_icons.sh
  COMMENT "Exporting the icon"
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/tamsel_54/windows/tamsel_54.rc.in
               ${CMAKE_BINARY_DIR}/tamsel_54.rc @ONLY)
target_sources(tamsel_54 PRIVATE ${CMAKE_BINARY_DIR}/tamsel_54.rc ${TAMSEL_ICON_FILE})
set_source_files_properties(${CMAKE_BINARY_DIR}/tamsel_54.rc PROPERTIES
  OBJECT_DEPENDS ${TAMSEL_ICON_FILE})
