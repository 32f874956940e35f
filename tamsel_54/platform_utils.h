// What depends on the operating system or the build: platform names, the
// environment set-up, resource paths, fonts, and pointer positions.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "constants.h"
#include "utf8.h"

// ---- Platform identification ----------------------------------------------

// "win32", "darwin", "linux" or "emscripten", fixed by the build.
std::string_view platform_identifier();
std::string get_platform();
bool is_windows();
bool is_macos();
bool is_linux();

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

// The directory the game's data lives under, without a trailing separator.
std::string resource_base_directory();
// Where the logs go when the game is not told otherwise: beside the shared
// modules from the build tree; in an installed copy, in session_logs/ beside
// the program, or in the player's own data folder when the installed-copy
// marker (below) is there. Empty for a marked copy when the player has no
// data folder: such a copy never logs in its program folder.
std::string session_log_directory();
// The same for a copy of the program in `base`, `own` being the player's data
// folder for the logs (empty when there is none).
std::string copy_log_directory(const std::string& base, const std::string& own);
// The file the setup program and the Debian package put beside the program.
inline constexpr std::string_view installed_marker_name = "tamsel_54.installed";
// The user's own data folder for the logs, for when the first place cannot be
// written (~/.local/share/tamsel_54/session_logs, %APPDATA%\tamsel_54\session_logs);
// empty when the system names none. Nothing is made.
std::string session_log_fallback_directory();
// Why the user has no data folder, in words for a person.
std::string no_data_folder_reason();
// The base of the user's data folders by the XDG rules: `xdg_data_home` when
// it is an absolute path (unset, empty or relative, it is ignored), else
// .local/share in the home folder; the home folder is `home` when that is
// an absolute path, else the one `passwd_home` gives (the password
// database's). Empty when no home folder can be had.
std::string xdg_data_home(const char* xdg_data_home, const char* home,
                          const std::function<std::string()>& passwd_home);
std::string get_resource_path(std::string_view relative_path);

// Opens a file in the system's web browser without waiting for it (no shell
// reads the path); false when no browser could be started.
bool open_in_browser(const std::string& path);
// The command line's arguments in UTF-8 (on Windows argv is in the ANSI code
// page, which cannot hold every file name).
std::vector<std::string> utf8_arguments(int argc, char* argv[]);
char path_separator();
std::string get_font_name();
std::optional<std::string> get_font_path();

// Test hooks: a resource base directory and a system family name in place of
// the platform's own; std::nullopt restores them.
void set_resource_base_directory_for_tests(std::optional<std::string> directory);
void set_font_family_for_tests(std::optional<std::string> normalised_family);

struct FontCloser {
    void operator()(TTF_Font* font) const;
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

// Always gives a font: the first font file, else the system family, else the
// built-in face.
FontPtr load_ui_font(int size);

// The built-in face, compiled into the program.
FontPtr open_builtin_font(int size);

// A family name in the lookup's form: lower case, without white space.
std::string normalise_family_name(std::string_view family);

// The installed font whose family name, lower-cased without spaces, is
// `normalised_family`; null when there is none.
FontPtr open_system_font(std::string_view normalised_family, int size);

// Starts reading the system's font configuration on a thread of its own
// (fontconfig's files; nothing elsewhere), so that it is read while SDL
// opens the window; the first system font lookup waits for it. Calling it
// again, or never, is harmless.
void prepare_system_fonts();

#ifdef _WIN32
// ---- Windows services ------------------------------------------------------

// SetProcessDPIAware of user32, looked up at run time; failures are ignored.
void declare_dpi_aware();
// Switches the console, when standard output is one, to UTF-8.
void prepare_console_output();
#endif

// ---- Pointer positions -----------------------------------------------------

// The page's record of where the canvas lies and where the pointer last was.
// A member that the page leaves out, or that is not a number, is absent.
struct CanvasMetrics {
    std::optional<double> left, top, width, height;
    std::optional<double> clientX, clientY;
    std::optional<double> viewportWidth, viewportHeight;
};

// Reads the page's canvas metrics afresh at every call.
class CanvasMetricsSource {
  public:
    virtual ~CanvasMetricsSource() = default;
    virtual std::optional<CanvasMetrics> read() const = 0;
};

// The page's metrics in the browser build; null on the desktop.
const CanvasMetricsSource* platform_canvas_metrics();

double _clamp(double value, double minimum, double maximum);
std::optional<CanvasMetrics> _get_web_canvas_metrics(const CanvasMetricsSource* page);
std::optional<Point> _map_web_client_to_screen(const SDL_Surface* screen, double client_x,
                                               double client_y, const CanvasMetricsSource* page);
// `page` is the browser page's metrics source, or null outside the browser.
std::optional<Point> get_touch_pos(const SDL_Event& event, const SDL_Surface* screen,
                                   const CanvasMetricsSource* page);
