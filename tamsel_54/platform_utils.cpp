#include "platform_utils.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <utility>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;
#endif

#ifndef TAMSEL_SOURCE_DIR
#define TAMSEL_SOURCE_DIR "."
#endif
#ifndef TAMSEL_DEFAULT_LOG_DIR
#define TAMSEL_DEFAULT_LOG_DIR "session_logs"
#endif

namespace fs = std::filesystem;

// ---- Platform identification ----------------------------------------------

std::string_view platform_identifier() {
#if defined(__EMSCRIPTEN__)
    return "emscripten";
#elif defined(_WIN32)
    return "win32";
#elif defined(__APPLE__)
    return "darwin";
#elif defined(__linux__)
    return "linux";
#else
    return "unknown";
#endif
}

namespace {
bool id_starts_with(std::string_view prefix) {
    return platform_identifier().substr(0, prefix.size()) == prefix;
}
}  // namespace

bool is_windows() {
    return id_starts_with("win");
}
bool is_macos() {
    return id_starts_with("darwin");
}
bool is_linux() {
    return id_starts_with("linux");
}

std::string get_platform() {
    if (is_windows()) return "Windows";
    if (is_macos()) return "macOS";
    if (is_linux()) return "Linux";
    return std::string(platform_identifier());
}

// ---- Environment and resources --------------------------------------------

void setup_sdl_environment() {
    if (IS_WEB_PLATFORM) return;
#ifdef _WIN32
    if (is_windows()) declare_dpi_aware();
#endif
    if (is_linux()) {
        // Only when the variable is missing altogether: an empty value is a
        // choice the user made.
#ifndef _WIN32
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "pulseaudio", 0);
#endif
    }
}

void prepare_process() {
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    // A standard stream closed by whoever started the game would hand its
    // number to the next file opened: the X connection would take 1, and
    // the banner would be written into the X protocol stream.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool error_box_wanted() {
    const char* off = SDL_getenv("TAMSEL_NO_MESSAGE_BOX");
    return is_windows() && (off == nullptr || *off == '\0');
}

void show_error_box(const std::string& text) {
    if (!error_box_wanted()) return;
    // Works without a window and without SDL's video being started.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "솔가람", text.c_str(), nullptr);
}

void choose_window_framebuffer(std::string_view video_driver) {
    // Other drivers keep SDL's choice: Wayland, for one, has no framebuffer of
    // its own to fall back on.
    if (IS_WEB_PLATFORM || video_driver != "x11") return;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

char path_separator() {
    return is_windows() ? '\\' : '/';
}

namespace {
std::optional<std::string>& base_directory_override() {
    static std::optional<std::string> directory;
    return directory;
}
}  // namespace

void set_resource_base_directory_for_tests(std::optional<std::string> directory) {
    base_directory_override() = std::move(directory);
}

std::string resource_base_directory() {
    if (base_directory_override()) return *base_directory_override();
    static const std::string base = [] {
        // A packed copy keeps `assets` beside the executable; a program run
        // from the build tree finds its data in the source directory.
        if (char* exe_dir = SDL_GetBasePath()) {
            std::string dir = exe_dir;
            SDL_free(exe_dir);
            while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
            std::error_code ec;
            if (!IS_WEB_PLATFORM && fs::is_directory(path_from_utf8(dir) / "assets", ec))
                return dir;
        }
        return std::string(TAMSEL_SOURCE_DIR);
    }();
    return base;
}

std::string session_log_directory() {
    // From the build tree the log sits at the repository root, beside the
    // shared modules; an installed copy keeps it beside its own data.
    const std::string base = resource_base_directory();
    if (base == TAMSEL_SOURCE_DIR) return TAMSEL_DEFAULT_LOG_DIR;
    return copy_log_directory(base, session_log_fallback_directory());
}

std::string copy_log_directory(const std::string& base, const std::string& own) {
    // The setup program and the Debian package put a marker beside the
    // program: their folder belongs to the system (and may well be writable,
    // for an administrator, or under Wine), so the logs go to the player's
    // own data folder from the first session on, and nowhere else.
    std::error_code ec;
    if (fs::exists(path_from_utf8(base) / installed_marker_name, ec)) return own;
    return base + path_separator() + "session_logs";
}

std::string xdg_data_home(const char* xdg_data_home, const char* home,
                          const std::function<std::string()>& passwd_home) {
    // A relative path would name a different folder from every working
    // directory.
    auto absolute = [](const char* path) {
        return path != nullptr && fs::path(path).is_absolute() ? std::string(path) : std::string();
    };
    if (std::string data = absolute(xdg_data_home); !data.empty()) return data;
    std::string home_dir = absolute(home);
    if (home_dir.empty() && passwd_home) {
        const std::string listed = passwd_home();
        home_dir = absolute(listed.c_str());
    }
    if (home_dir.empty()) return {};
    return utf8_from_path(path_from_utf8(home_dir) / ".local" / "share");
}

std::string session_log_fallback_directory() {
    if (IS_WEB_PLATFORM) return {};
#if defined(_WIN32) || defined(__APPLE__) || defined(__EMSCRIPTEN__)
    char* folder = SDL_GetPrefPath("", "tamsel_54");
    if (folder == nullptr) return {};
    std::string path = folder;
    SDL_free(folder);
    return path + "session_logs";
#else
    const std::string data = xdg_data_home(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), [] {
        const passwd* entry = getpwuid(getuid());
        return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir)
                                                            : std::string();
    });
    if (data.empty()) return {};
    return utf8_from_path(path_from_utf8(data) / "tamsel_54" / "session_logs");
#endif
}

std::string no_data_folder_reason() {
#if defined(_WIN32) || defined(__APPLE__)
    return "the system names no application data folder for this user";
#else
    return "neither XDG_DATA_HOME nor HOME names a folder, and the password database gives no "
           "home folder";
#endif
}

#if !defined(_WIN32)
bool open_in_browser(const std::string& path) {
#if defined(__EMSCRIPTEN__)
    (void)path;
    return false;
#else
    // The opener is started with the path as its one argument: no shell, so
    // nothing in the name can become a command. It is not waited for.
    const char* opener = is_macos() ? "open" : "xdg-open";
    std::string program = opener;
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    return posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) == 0;
#endif
}

std::vector<std::string> utf8_arguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv, argv + argc);
}
#endif

std::string get_resource_path(std::string_view relative_path) {
    return resource_base_directory() + path_separator() + std::string(relative_path);
}

std::string get_font_name() {
    if (is_windows()) return "malgungothic";
    if (is_macos()) return "applegothic";
    return "notosanscjkkr";
}

std::optional<std::string> get_font_path() {
    const std::string sep(1, path_separator());
    const std::string candidates[] = {"assets" + sep + "fonts" + sep + "malgun.ttf", "malgun.ttf",
                                      "NotoSansKR-VF.ttf"};
    for (const std::string& candidate : candidates) {
        const std::string path = get_resource_path(candidate);
        std::error_code ec;
        if (fs::exists(path_from_utf8(path), ec)) return path;
    }
    return std::nullopt;
}
