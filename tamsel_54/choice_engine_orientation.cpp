// A browser turned upright or sideways: the game takes the canvas shape the
// page shows and lays its screens out again, mid-game included.
#include "choice_engine.h"

void ChoiceGame::_follow_page_orientation() {
    if (canvas_metrics_ == nullptr) return;
    const std::optional<CanvasMetrics> metrics = canvas_metrics_->read();
    if (!metrics || !metrics->viewportWidth || !metrics->viewportHeight) return;
    const std::optional<Orientation> wanted =
        orientation_for_viewport(*metrics->viewportWidth, *metrics->viewportHeight);
    if (!wanted || *wanted == screen_layout().orientation) return;
    _apply_screen_layout(*wanted == Orientation::Portrait ? portrait_layout()
                                                          : landscape_layout(FULL_SCREEN_SIZE));
}

void ChoiceGame::_apply_screen_layout(const ScreenLayout& layout) {
    apply_screen_layout(layout);
    if (ui_renderer) {
        ui_renderer->font_large = load_ui_font(FONT_SIZE_LARGE);
        ui_renderer->font_medium = load_ui_font(FONT_SIZE_MEDIUM);
        ui_renderer->font_small = load_ui_font(FONT_SIZE_SMALL);
    }
    study_font_.reset();
    study_font_size_ = 0;
    if (window_ != nullptr) {
        // In the browser the window is the canvas: its bitmap takes the size.
        window_->set_logical_size({SCREEN_WIDTH, SCREEN_HEIGHT});
        _take_window_surface();
    }
    // The question and the options on screen keep their order and focus.
    if (board_rect) _layout(static_cast<int>(option_rects.size()));
    force_repaint_ = true;
}
