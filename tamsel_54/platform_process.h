// The process and SDL's environment: what is set up before the window, and
// how a failure is shown.
// Part of platform_utils (platform_utils.h holds every subject).
#pragma once

#include <string>
#include <string_view>

// ---- Environment and resources --------------------------------------------

void setup_sdl_environment();
// Called once SDL has chosen its video driver, before the window's surface is
// taken. Under X11 the frame goes to the server as a shared-memory image
// instead of through OpenGL, which would load the whole GL stack (about
// 100 MB and a quarter of a second at start on a machine without a GPU driver)
// to show a software-painted frame. SDL_FRAMEBUFFER_ACCELERATION still wins.
void choose_window_framebuffer(std::string_view video_driver);

// Called first thing in the desktop program. Standard streams that were
// closed are opened on /dev/null, so no later file takes their numbers; a
// file-size limit makes an over-long write fail like any other (and be
// undone) instead of killing the game in the middle of a row.
void prepare_process();

// Whether a failure message is also shown in a message box: on Windows,
// where the program has no console and standard error is seen by nobody.
// TAMSEL_NO_MESSAGE_BOX (set by automated runs) turns it off.
bool error_box_wanted();
// Shows `text` in a message box when error_box_wanted(); does nothing
// otherwise.
void show_error_box(const std::string& text);
