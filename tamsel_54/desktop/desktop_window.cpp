#include "desktop_window.h"

#include <algorithm>

#include "window_fit.h"
#include "window_system.h"
#ifdef __EMSCRIPTEN__
#include "web_canvas_present.h"
#endif

namespace {

int display_of(SDL_Window* window) {
    return std::max(0, SDL_GetWindowDisplayIndex(window));
}

Rect window_rect(SDL_Window* window) {
    Rect r{0, 0, 0, 0};
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.width, &r.height);
    return r;
}

void place_window(SDL_Window* window, const Rect& r) {
    SDL_SetWindowPosition(window, r.x, r.y);
    SDL_SetWindowSize(window, r.width, r.height);
}

}  // namespace

std::string no_display_text(const std::string& cause) {
    return "화면을 열 수 없어서 게임을 시작하지 못했습니다. 모니터가 켜져 있고 바탕화면이 "
           "보이는 상태에서 다시 실행해 주세요. (" +
           cause + ")";
}

DesktopWindow::DesktopWindow(const Options& options)
    : logical_(options.logical), web_(options.web) {
    // A desktop window is shown only once it has its size and place, so that
    // a full screen made here does not first flash up as a window.
    const Uint32 flags = web_ ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    // The layout is fixed at the logical size; the window may be smaller (a
    // small screen) or become larger, and shows the frame scaled.
    const ScreenSize size = web_ ? logical_ : options.size;
    window_ = SDL_CreateWindow(options.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (window_ == nullptr) {
        throw StartupError(std::string("the window could not be opened: ") + SDL_GetError());
    }
    SDL_SetWindowTitle(window_, options.caption.c_str());
    if (!web_) {
        set_legacy_title(window_, options.caption);
        minimum_ = minimum_window_size(logical_, options.smallest_text);
        SDL_SetWindowMinimumSize(window_, minimum_.width, minimum_.height);
        if (options.fullscreen) set_fullscreen(true);
        SDL_ShowWindow(window_);
    }
    take_surface();
}

DesktopWindow::~DesktopWindow() {
    frame_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

std::optional<Rect> DesktopWindow::scaled_target() const {
    if (canvas_ == nullptr || canvas_ == window_surface_) return std::nullopt;
    return present_target_;
}

void DesktopWindow::set_logical_size(ScreenSize logical) {
    logical_ = logical;
    if (web_) SDL_SetWindowSize(window_, logical.width, logical.height);
}

bool DesktopWindow::take_surface() {
    if (!web_ && !fullscreen()) {
        // Window managers keep a window to its minimum size; without one the
        // window keeps to it itself.
        const Rect now = window_rect(window_);
        if (now.width < minimum_.width || now.height < minimum_.height) {
            SDL_SetWindowSize(window_, std::max(now.width, minimum_.width),
                              std::max(now.height, minimum_.height));
        }
    }
    // SDL has freed the old surface already, whether or not a new one can be
    // made (a window too large for memory): never keep the old pointer.
    window_surface_ = SDL_GetWindowSurface(window_);
    canvas_ = window_surface_;
    surface_shows_frame_ = false;
    if (window_surface_ != nullptr &&
        (window_surface_->w != logical_.width || window_surface_->h != logical_.height)) {
        // The frame is painted at the logical size and shown scaled.
        const Uint32 format = window_surface_->format->format;
        if (!frame_ || frame_->format->format != format) {
            frame_.reset(
                SDL_CreateRGBSurfaceWithFormat(0, logical_.width, logical_.height, 32, format));
        }
        canvas_ = frame_.get();
        present_target_ =
            fit_frame(window_surface_->w, window_surface_->h, logical_.width, logical_.height);
    } else {
        frame_.reset();
    }
    return canvas_ != nullptr;
}

void DesktopWindow::present(bool whole_window) {
    if (canvas_ == nullptr) return;
    if (canvas_ != window_surface_ && window_surface_ != nullptr) {
        show_frame_scaled(whole_window);
        return;
    }
#ifdef __EMSCRIPTEN__
    if (web_ && present_to_page_canvas(window_surface_)) return;
#endif
    SDL_UpdateWindowSurface(window_);
}

void DesktopWindow::show_frame_scaled(bool whole_window) {
    const bool whole = whole_window || !surface_shows_frame_;
    const Rect& t = present_target_;
    SDL_Rect target{t.x, t.y, t.width, t.height};
    if (whole) {
        // The margins in the background colour around the frame.
        const Color bg = COLORS::BACKGROUND;
        const Uint32 margin = SDL_MapRGB(window_surface_->format, bg.r, bg.g, bg.b);
        const int ww = window_surface_->w;
        const int wh = window_surface_->h;
        const SDL_Rect margins[] = {{0, 0, ww, t.y},
                                    {0, t.bottom(), ww, wh - t.bottom()},
                                    {0, t.y, t.x, t.height},
                                    {t.right(), t.y, ww - t.right(), t.height}};
        for (const SDL_Rect& m : margins) {
            if (m.w > 0 && m.h > 0) SDL_FillRect(window_surface_, &m, margin);
        }
    }
    // Smoothly scaled: linear filtering keeps enlarged letters soft-edged,
    // not blocky.
    if (!FrameScaler::supports(canvas_->format) || SDL_MUSTLOCK(window_surface_) ||
        canvas_->w < 2 || canvas_->h < 2) {
        if (SDL_SoftStretchLinear(canvas_, nullptr, window_surface_, &target) != 0) {
            SDL_BlitScaled(canvas_, nullptr, window_surface_, &target);
        }
        SDL_UpdateWindowSurface(window_);
        return;
    }
    const std::vector<SDL_Rect> rows = scaler_.scale(canvas_, window_surface_, target, whole);
    surface_shows_frame_ = true;
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!rows.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rows.data(), static_cast<int>(rows.size()));
    }
}

bool DesktopWindow::fullscreen() const {
    return windowed_.has_value() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool DesktopWindow::manager_does_fullscreen() const {
    return window_manager_does_fullscreen(window_);
}

void DesktopWindow::set_fullscreen(bool on) {
    if (web_ || on == fullscreen()) return;
    if (windowed_ || (on && !manager_does_fullscreen())) {
        // Nobody else will: the window itself covers the display, without
        // its frame, and goes back to its place afterwards.
        if (on) {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(display_of(window_), &bounds) != 0) return;
            windowed_ = window_rect(window_);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            place_window(window_, Rect{bounds.x, bounds.y, bounds.w, bounds.h});
        } else {
            const Rect back = *windowed_;
            windowed_.reset();
            SDL_SetWindowBordered(window_, SDL_TRUE);
            place_window(window_, back);
            refit();
        }
    } else {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    // The picture follows the size the window has now, not the one asked for.
    take_surface();
}

void DesktopWindow::refit() {
    if (web_) return;
    const int display = display_of(window_);
    if (windowed_) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            place_window(window_, Rect{bounds.x, bounds.y, bounds.w, bounds.h});
        }
    } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
        // The frame the window manager draws around the window must fit too.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
            top = left = bottom = right = 0;
        }
        const Rect inner{usable.x + left, usable.y + top, usable.w - left - right,
                         usable.h - top - bottom};
        const Rect now = window_rect(window_);
        const Rect fitted = refit_window(now, inner, minimum_);
        if (!(fitted == now)) place_window(window_, fitted);
    }
    take_surface();
}
