#include "platform_utils.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>

#ifndef TAMSEL_SOURCE_DIR
#define TAMSEL_SOURCE_DIR "."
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
bool id_starts_with(std::string_view prefix) { return platform_identifier().substr(0, prefix.size()) == prefix; }
}  // namespace

bool is_windows() { return id_starts_with("win"); }
bool is_macos() { return id_starts_with("darwin"); }
bool is_linux() { return id_starts_with("linux"); }

std::string get_platform() {
    if (is_windows()) return "Windows";
    if (is_macos()) return "macOS";
    if (is_linux()) return "Linux";
    return std::string(platform_identifier());
}

// ---- Environment and resources --------------------------------------------

void setup_sdl_environment() {
    if (IS_WEB_PLATFORM) return;
    if (is_linux()) {
        // Only when the variable is missing altogether: an empty value is a
        // choice the user made.
#ifndef _WIN32
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "pulseaudio", 0);
#endif
    }
}

char path_separator() { return is_windows() ? '\\' : '/'; }

std::string resource_base_directory() {
    static const std::string base = [] {
        // A packed copy keeps `assets` beside the executable; a program run
        // from the build tree finds its data in the source directory.
        if (char* exe_dir = SDL_GetBasePath()) {
            std::string dir = exe_dir;
            SDL_free(exe_dir);
            while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
            std::error_code ec;
            if (!IS_WEB_PLATFORM && fs::is_directory(fs::path(dir) / "assets", ec)) return dir;
        }
        return std::string(TAMSEL_SOURCE_DIR);
    }();
    return base;
}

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
        if (fs::exists(fs::path(path), ec)) return path;
    }
    return std::nullopt;
}

void FontCloser::operator()(TTF_Font* font) const {
    if (font != nullptr && TTF_WasInit()) TTF_CloseFont(font);
}

extern const unsigned char builtin_font[];
extern const std::size_t builtin_font_size;

FontPtr open_builtin_font(int size) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_RWops* data = SDL_RWFromConstMem(builtin_font, static_cast<int>(builtin_font_size));
    return FontPtr(TTF_OpenFontRW(data, 1, size));
}

FontPtr open_system_font(std::string_view, int) { return nullptr; }

FontPtr load_ui_font(int size) {
    if (!TTF_WasInit()) TTF_Init();
    // A font file that cannot be opened falls to the system family; the
    // later file candidates are not tried.
    if (auto path = get_font_path()) {
        if (TTF_Font* font = TTF_OpenFont(path->c_str(), size)) return FontPtr(font);
    }
    if (FontPtr font = open_system_font(get_font_name(), size)) return font;
    return open_builtin_font(size);
}

// ---- Pointer positions -----------------------------------------------------

const CanvasMetricsSource* platform_canvas_metrics() { return nullptr; }

double _clamp(double value, double minimum, double maximum) {
    return std::max(minimum, std::min(maximum, value));
}

std::optional<CanvasMetrics> _get_web_canvas_metrics(const CanvasMetricsSource* page) {
    if (page == nullptr) return std::nullopt;
    return page->read();
}

namespace {
bool usable_extent(const std::optional<double>& v) { return v && std::isfinite(*v) && *v != 0.0; }
bool finite(const std::optional<double>& v) { return v && std::isfinite(*v); }

int truncate_to_pixel(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::floor(v));
}
}  // namespace

std::optional<Point> _map_web_client_to_screen(const SDL_Surface* screen, double client_x,
                                               double client_y, const CanvasMetricsSource* page) {
    const auto metrics = _get_web_canvas_metrics(page);
    if (!metrics || screen == nullptr) return std::nullopt;
    if (!usable_extent(metrics->width) || !usable_extent(metrics->height)) return std::nullopt;
    // Without a numeric origin there is nothing to map against.
    if (!finite(metrics->left) || !finite(metrics->top)) return std::nullopt;
    const double rx = _clamp((client_x - *metrics->left) / *metrics->width, 0.0, 1.0);
    const double ry = _clamp((client_y - *metrics->top) / *metrics->height, 0.0, 1.0);
    if (std::isnan(rx) || std::isnan(ry)) return std::nullopt;
    return Point{truncate_to_pixel(rx * screen->w), truncate_to_pixel(ry * screen->h)};
}

std::optional<Point> get_touch_pos(const SDL_Event& event, const SDL_Surface* screen,
                                   const CanvasMetricsSource* page) {
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        return Point{event.button.x, event.button.y};
    }
    const bool finger = event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP ||
                        event.type == SDL_FINGERMOTION;
    if (page != nullptr) {
        if (const auto metrics = _get_web_canvas_metrics(page)) {
            if (metrics->clientX && metrics->clientY) {
                if (auto pos = _map_web_client_to_screen(screen, *metrics->clientX, *metrics->clientY, page)) {
                    return pos;
                }
            }
            if (finger && usable_extent(metrics->viewportWidth) && usable_extent(metrics->viewportHeight)) {
                if (auto pos = _map_web_client_to_screen(
                        screen, double(event.tfinger.x) * *metrics->viewportWidth,
                        double(event.tfinger.y) * *metrics->viewportHeight, page)) {
                    return pos;
                }
            }
        }
    }
    if (finger && screen != nullptr) {
        const double x = std::isnan(event.tfinger.x) ? 0.0 : _clamp(event.tfinger.x, 0.0, 1.0);
        const double y = std::isnan(event.tfinger.y) ? 0.0 : _clamp(event.tfinger.y, 0.0, 1.0);
        return Point{truncate_to_pixel(x * screen->w), truncate_to_pixel(y * screen->h)};
    }
    return std::nullopt;
}
