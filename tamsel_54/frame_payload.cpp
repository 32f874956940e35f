// The page's reading of a frame's commands (see frame_payload.h).
#include "frame_payload.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace {

// Eight bytes hold '#', six hex digits and the closing zero, which suits components from 0 to 255:
// 255, 128, 0 gives "#ff8000".
std::string css_color(Color color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
    return text;
}

// Activity is defined by exclusion: a state added to the game counts as a playing one, with bar
// and content blocks, unless it is listed here.
bool is_active_state(std::string_view state) {
    return state != GAME_STATES::MENU && state != GAME_STATES::LEVEL_COMPLETE &&
           state != GAME_STATES::GAME_COMPLETE && state != GAME_STATES::LICENSE;
}

// A screen with a modal shows it even in a frame that captured none (one
// that could not be painted).
std::optional<ModalCapture> modal_for_state(std::string_view state) {
    if (state == GAME_STATES::LICENSE) return _capture_license();
    if (state == GAME_STATES::GAME_COMPLETE) return _capture_game_complete({}, true);
    if (state == GAME_STATES::LEVEL_COMPLETE) return _capture_level_complete({});
    return std::nullopt;
}

}  // namespace

ContentBlock content_block(const Rect& rect, const std::string& text, const TextStyle& style) {
    // The values are given by position, so their order has to follow ContentBlock's.
    return ContentBlock{rect.x,
                        rect.y,
                        rect.width,
                        rect.height,
                        text,
                        style.size,
                        style.weight,
                        css_color(style.color),
                        style.padding_x,
                        style.padding_y,
                        style.line_height};
}

void split_frame_for_page(const FrameCommands& frame, const PageTextSink& page_text,
                          FrameCommands& canvas) {
    // The output is emptied before the frame is read, so `canvas` must not be the same list as
    // `frame`. Each command adds at most one entry, so the reserved room is enough.
    canvas.clear();
    canvas.reserve(frame.size());
    const auto keep = [&canvas](const auto& command) { canvas.emplace_back(command); };
    const Overloaded split_one{
        [&](const cmd::Clear& c) { keep(c); },
        [&](const cmd::Panel& c) { keep(c); },
        [&](const cmd::Button& c) {
            // The frame is read-only, so the label is cleared on a copy. The page is then given
            // the label of the untouched original.
            cmd::Button frame_only = c;
            frame_only.label.clear();
            canvas.emplace_back(std::move(frame_only));
            page_text(c.rect, c.label, c.style);
        },
        [&](const cmd::Text& c) { page_text(c.rect, c.text, c.style); },
        [&](const cmd::FocusRing& c) { keep(c); },
        [&](const cmd::Menu& c) { keep(c); },
        [&](const cmd::TopBar& c) { keep(c); },
        [&](const cmd::Toast& c) { keep(c); },
        [&](const cmd::LevelComplete& c) { keep(c); },
        [&](const cmd::GameComplete& c) { keep(c); },
        [&](const cmd::Guide& c) { keep(c); },
    };
    // std::visit needs a handler that accepts each kind, so a new kind of command without one here
    // does not compile.
    for (const DrawCommand& command : frame) std::visit(split_one, command);
}

void capture_for_page(const DrawCommand& command, OverlayCapture& capture) {
    std::visit(Overloaded{
                   // The page shows its own menu: nothing of the canvas's.
                   [](const cmd::Menu&) {},
                   [&](const cmd::TopBar& c) {
                       // The whole bar is replaced at once. A bar without a right column gives an
                       // empty list, so no lines of an earlier bar linger.
                       capture.hud = HudCapture{c.left, c.centre, c.right.value_or(Lines{})};
                   },
                   [&](const cmd::Toast& c) { capture.toast = c.text; },
                   [&](const cmd::LevelComplete& c) {
                       capture.modal = _capture_level_complete(c.lines, c.leads_to_menu);
                   },
                   [&](const cmd::GameComplete& c) {
                       capture.modal = _capture_game_complete(c.lines, c.whole_game);
                   },
                   [&](const cmd::Guide&) { capture.modal = _capture_license(); },
                   // Shapes and texts: the canvas's and the content blocks'.
                   [](const cmd::Clear&) {},
                   [](const cmd::Panel&) {},
                   [](const cmd::Button&) {},
                   [](const cmd::Text&) {},
                   [](const cmd::FocusRing&) {},
               },
               command);
}

StatePayload state_payload(std::string_view state, const OverlayCapture& capture,
                           const std::function<std::vector<ContentBlock>()>& blocks) {
    const bool active = is_active_state(state);
    const std::optional<ModalCapture> modal =
        capture.modal ? capture.modal : modal_for_state(state);
    // Without a captured bar the lines are empty, yet hudVisible below still follows the state
    // alone.
    const HudCapture hud = capture.hud.value_or(HudCapture{});

    StatePayload p;
    p.menuVisible = state == GAME_STATES::MENU;
    p.hudVisible = active;
    p.modalVisible = modal.has_value();
    // Set whenever the menu or a modal is up, and clear during plain play.
    p.blockPointer = p.menuVisible || p.modalVisible;
    p.leftLines = hud.left_lines;
    p.rightLines = hud.right_lines;
    p.centerLine = hud.center_line;
    if (active) {
        // Failing blocks cost only the texts: the bar, the toast and any modal still reach the
        // page. Only exceptions derived from std::exception are held back here.
        try {
            p.contentBlocks = blocks();
        } catch (const std::exception&) {
            p.contentBlocks.clear();
        }
        // A toast captured in a menu or modal state is left out, as the copy is made only while
        // playing.
        p.toastText = capture.toast;
    }
    // ModalCapture is a base of the payload, so this one assignment fills all of its modal fields.
    // Without a modal they keep their defaults.
    if (modal) static_cast<ModalCapture&>(p) = *modal;
    return p;
}
