// The window a frame is shown in: the SDL window and its surface, the
// logical frame and its scaling to the window's real size, full screen on
// and off, refitting when the display changes, and presentation. The game
// paints on `canvas()` and never talks to the window system itself.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "constants.h"
#include "frame_scaler.h"

// Thrown when the game cannot be set up (no display, no window).
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a player reads when there is no screen to show the game on: plain
// Korean first, the technical cause in English after it.
std::string no_display_text(const std::string& cause);

class DesktopWindow {
  public:
    struct Options {
        std::string caption;
        // The size the frame is laid out and painted at.
        ScreenSize logical;
        // The first window's size; the browser's canvas is the logical size.
        ScreenSize size;
        bool web = false;
        bool fullscreen = false;
        // The smallest text's size on the logical frame; the window is never
        // made so small that it shows at under 16 pixels.
        int smallest_text = 16;
    };

    explicit DesktopWindow(const Options& options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* sdl_window() const { return window_; }
    // Where a frame is painted: the window's own surface at the logical
    // size, else the logical frame that is shown scaled. Null while the
    // window has no surface (one too large for memory).
    SDL_Surface* canvas() const { return canvas_; }
    SDL_Surface* window_surface() const { return window_surface_; }
    // Where the scaled frame sits in the window; none when it is not scaled.
    std::optional<Rect> scaled_target() const;
    const Rect& present_target() const { return present_target_; }

    // Takes the window's current surface after a resize; the canvas changes
    // with it. Gives false when there is none.
    bool take_surface();
    // Shows the painted canvas, scaled to fit when the window has another
    // size. A scaled frame sends the window only the rows whose picture
    // changed, unless `whole_window` (after an expose, say).
    void present(bool whole_window);
    // The frame is laid out at another size (the browser's canvas turned
    // upright or sideways). In the browser the window is the canvas and
    // takes the size too. Take the surface again afterwards.
    void set_logical_size(ScreenSize logical);

    bool fullscreen() const;
    void set_fullscreen(bool on);
    // The window's display has changed its size, or the window moved to
    // another display: full screen covers the new bounds; a window that no
    // longer fits is made smaller and moved onto the usable area.
    void refit();

  private:
    // Whether full screen is left to the window manager; without one (a
    // kiosk) the window is placed and sized over the display's bounds here.
    bool manager_does_fullscreen() const;
    void show_frame_scaled(bool whole_window);

    SDL_Window* window_ = nullptr;
    SDL_Surface* window_surface_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    struct SurfaceFree {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    // The logical frame when the window has another size.
    std::unique_ptr<SDL_Surface, SurfaceFree> frame_;
    FrameScaler scaler_;
    // Whether the window's surface holds the last scaled frame and margins.
    bool surface_shows_frame_ = false;
    Rect present_target_{0, 0, 0, 0};
    ScreenSize logical_;
    ScreenSize minimum_{1, 1};
    bool web_;
    // The window's place before a full screen made here, to go back to.
    std::optional<Rect> windowed_;
};
