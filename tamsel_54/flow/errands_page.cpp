/*
 * Places the errands page on the screen and turns its state into draw commands. One layout
 * function gives the rectangles, and both the control list and the drawing read from it, so what
 * is painted and what takes the focus share the same boxes. Nothing is kept between calls: the
 * caller hands in the errands, the field's state and a focus index that counts through the control
 * list. The text helpers step through UTF-8 with decode_utf8, so the field is edited by whole
 * sequences and not by bytes.
 */
#include "errands_page.h"

#include <algorithm>

#include "frame_shapes.h"
#include "utf8.h"

// The hint under the field says the number in words of its own.
static_assert(OWN_ERRANDS_MAX == 12, "ERRANDS_TEXTS::HINT says 12");

namespace {

// The comparison is strict, so a square screen counts as wide.
bool upright() {
    return SCREEN_HEIGHT > SCREEN_WIDTH;
}

// decode_utf8 moves `i` past one sequence a round and is the loop's only step; a Hangul syllable
// of three bytes counts once.
size_t characters(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) decode_utf8(text, i);
    return count;
}

}  // namespace

ErrandsPageLayout errands_page_layout() {
    const bool tall = upright();
    // On a wide screen of 1024 this is min(1000, 904) = 904, which leaves 60 at either side.
    const int width = tall ? SCREEN_WIDTH - 80 : std::min(1000, SCREEN_WIDTH - 120);
    const int left = (SCREEN_WIDTH - width) / 2;
    const int row_h = std::clamp(SCREEN_HEIGHT / 10, 72, 88);
    const int gap = std::clamp(SCREEN_HEIGHT / 64, 8, 16);
    // The twelve rows fit under the field from 1024 x 688 to the upright
    // canvas, at the controls' least height there.
    const int list_gap = 6;
    // Upright, the twelve errands stand in one column, so their rows stay at 72: with the gaps of
    // 6 they take 12 * 72 + 11 * 6 = 930 pixels.
    const int list_h = tall ? 72 : row_h;

    ErrandsPageLayout layout;
    int y = std::max(12, SCREEN_HEIGHT / 50);
    // The title at the left of its row, the way back at its right end, so
    // that the twelve errands have the rest of the screen.
    const int back_w = tall ? width * 3 / 10 : width / 4;
    layout.title = Rect{left, y, width - back_w - gap, row_h};
    layout.back = Rect{left + width - back_w, y, back_w, row_h};
    y += row_h + gap;
    if (tall) {
        // The field the whole width, the add button under it.
        layout.field = Rect{left, y, width, row_h};
        layout.add = Rect{left, layout.field.bottom() + gap, width, row_h};
    } else {
        const int add_w = width / 4;
        layout.field = Rect{left, y, width - add_w - gap, row_h};
        layout.add = Rect{layout.field.right() + gap, y, add_w, row_h};
    }
    y = layout.add.bottom();
    // The upright page is narrower, so the message gets the height of two lines there.
    layout.message = Rect{left, y, width, (FONT_SIZE_SMALL + 16) * (tall ? 2 : 1)};
    y = layout.message.bottom() + list_gap;

    const int columns = tall ? 1 : 2;
    const int column_w = (width - (columns - 1) * gap) / columns;
    const int remove_w = column_w * 3 / 10;
    for (size_t i = 0; i < OWN_ERRANDS_MAX; ++i) {
        // With two columns errand 5 lands in row 2, column 1; with one column the row is the index
        // itself.
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        const int x = left + column * (column_w + gap);
        const int top = y + row * (list_h + list_gap);
        layout.names[i] = Rect{x, top, column_w - remove_w - list_gap, list_h};
        layout.removes[i] = Rect{x + column_w - remove_w, top, remove_w, list_h};
    }
    return layout;
}

// The place in this list is the focus index: the field is 0, the add button 1, errand i's remove
// button 2 + i, and the way back comes last. Errands past OWN_ERRANDS_MAX get no control, since
// the layout has no box for them.
std::vector<ErrandsControl> errands_page_controls(size_t errands) {
    const ErrandsPageLayout layout = errands_page_layout();
    std::vector<ErrandsControl> controls{{ErrandsControl::Field, 0, layout.field},
                                         {ErrandsControl::Add, 0, layout.add}};
    for (size_t i = 0; i < errands && i < OWN_ERRANDS_MAX; ++i) {
        controls.push_back({ErrandsControl::Remove, static_cast<int>(i), layout.removes[i]});
    }
    controls.push_back({ErrandsControl::Back, 0, layout.back});
    return controls;
}

// `last` ends as the start of the final sequence: for two syllables of three bytes it is 3, and
// the first three bytes stay. An empty text gives an empty string.
std::string without_last_character(std::string_view text) {
    size_t last = 0;
    for (size_t i = 0; i < text.size();) {
        last = i;
        decode_utf8(text, i);
    }
    return std::string(text.substr(0, last));
}

// The text already in the field is kept whole; the limit stops only what is added from `typed`.
std::string field_with(std::string_view text, std::string_view typed) {
    std::string out(text);
    size_t count = characters(text);
    for (size_t i = 0; i < typed.size() && count < ERRAND_FIELD_MAX_CHARS;) {
        const size_t start = i;
        const char32_t c = decode_utf8(typed, i);
        // `i` is already past the control here, so skipping it cannot stall the loop, and it takes
        // no place in the count.
        if (c < 0x20 || c == 0x7F) continue;
        out.append(typed.substr(start, i - start));
        ++count;
    }
    return out;
}

void describe_errands_page(const std::vector<std::string>& errands, const ErrandsPageState& state,
                           int focus, FrameCommands& out) {
    const ErrandsPageLayout layout = errands_page_layout();
    const std::vector<ErrandsControl> controls = errands_page_controls(errands.size());
    // A focus index left over from a longer list falls on the last control, the way back. The list
    // holds at least three controls, so the upper bound is never negative.
    const size_t focused =
        static_cast<size_t>(std::clamp(focus, 0, static_cast<int>(controls.size()) - 1));
    out.push_back(centred_text(layout.title, std::string(ERRANDS_TEXTS::OPEN), TextFont::StudyLine,
                               FONT_SIZE_LARGE, 800));
    out.push_back(screen_button(layout.back, std::string(ERRANDS_TEXTS::BACK), COLORS::WHITE,
                                COLORS::PANEL_BORDER));

    // The field: what was typed and what is being composed, as one text; an
    // underscore where the next character goes while the field is focused.
    const bool writing = controls[focused].kind == ErrandsControl::Field;
    out.push_back(cmd::Panel{.rect = layout.field,
                             .fill = COLORS::WHITE,
                             .border = writing ? COLORS::HEADER : COLORS::PANEL_BORDER,
                             .radius = 12,
                             .border_width = writing ? 4 : 2});
    const std::string shown = state.entry + state.composing + (writing ? "_" : "");
    if (!shown.empty()) {
        out.push_back(centred_text(layout.field, shown, TextFont::Medium, FONT_SIZE_MEDIUM, 800));
    }
    out.push_back(
        screen_button(layout.add, std::string(ERRANDS_TEXTS::ADD), COLORS::ACCENT, COLORS::HEADER));

    if (state.message_is_refusal) {
        cmd::Text refusal =
            centred_text(layout.message, state.message, TextFont::Small, FONT_SIZE_SMALL, 800);
        // centred_text sets black ink, so the refusal's colour is put in afterwards.
        refusal.style.color = COLORS::ERROR_INK;
        out.push_back(refusal);
    } else {
        out.push_back(
            centred_text(layout.message,
                         state.message.empty() ? std::string(ERRANDS_TEXTS::HINT) : state.message,
                         TextFont::Small, FONT_SIZE_SMALL, 700));
    }

    if (errands.empty()) {
        // The line starts in the first errand's row but takes the field's whole width, since a
        // name box is only part of a column.
        const Rect& first = layout.names[0];
        out.push_back(centred_text(Rect{first.x, first.y, layout.field.width, first.height},
                                   std::string(ERRANDS_TEXTS::NONE_YET), TextFont::Small,
                                   FONT_SIZE_SMALL, 700));
    }
    for (size_t i = 0; i < errands.size() && i < OWN_ERRANDS_MAX; ++i) {
        out.push_back(panel(layout.names[i]));
        out.push_back(
            centred_text(layout.names[i], errands[i], TextFont::Small, FONT_SIZE_SMALL, 800));
        out.push_back(screen_button(layout.removes[i], std::string(ERRANDS_TEXTS::REMOVE),
                                    COLORS::WHITE, COLORS::PANEL_BORDER));
    }
    // Last in the list, so that a painter going through it in order puts the ring over the boxes.
    out.push_back(cmd::FocusRing{controls[focused].rect, COLORS::HEADER});
}
