// The settings screen's third page: the player's own errands. A field to
// write one in (the keyboard's text, an input method's syllable shown as it
// is composed), the button that adds it, a line that says why one was
// refused, and the errands added so far, each with the button that removes
// it. Where each part goes, what the field holds and how an entry is taken,
// and the page as draw commands; the settings screen keeps the page's state
// and decides which page shows.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_commands.h"
#include "own_errands.h"

namespace ERRANDS_TEXTS {
// The first page's button to this page, and this page's title.
inline constexpr std::string_view OPEN = "내 할 일";
inline constexpr std::string_view ADD = "넣기";
inline constexpr std::string_view REMOVE = "지우기";
inline constexpr std::string_view BACK = "돌아가기";
// Under the field while nothing was refused: said with the count.
inline constexpr std::string_view HINT =
    "훈련 계획의 약속에 나옵니다. 12개까지 넣으실 수 있습니다.";
inline constexpr std::string_view NONE_YET = "아직 넣은 할 일이 없습니다.";
// Said with the errand after it: "할 일을 넣었습니다: 혈압약 먹기".
inline constexpr std::string_view ADDED = "할 일을 넣었습니다: ";
inline constexpr std::string_view REMOVED = "할 일을 지웠습니다: ";
}  // namespace ERRANDS_TEXTS

// The field takes no more than this many characters: a few past the
// longest errand, so that the refusal can say why, and never more than
// the field can show.
inline constexpr size_t ERRAND_FIELD_MAX_CHARS = OWN_ERRAND_MAX_CHARS + 2;

struct ErrandsPageLayout {
    Rect title;
    Rect back;
    Rect field;
    Rect add;
    Rect message;
    // One row per errand (two columns on a wide screen): its name and the
    // button that removes it.
    std::array<Rect, OWN_ERRANDS_MAX> names;
    std::array<Rect, OWN_ERRANDS_MAX> removes;
};
ErrandsPageLayout errands_page_layout();

// The controls in focus order: the field, the add button, each errand's
// remove button, the way back.
struct ErrandsControl {
    enum Kind { Field, Add, Remove, Back };
    Kind kind = Back;
    // The errand a remove button takes away.
    int index = 0;
    Rect rect;
};
std::vector<ErrandsControl> errands_page_controls(size_t errands);

// `text` with its last character (a whole UTF-8 sequence) taken away.
std::string without_last_character(std::string_view text);
// `text` with as much of `typed` as the field still takes; line breaks and
// other controls an input method may send are dropped.
std::string field_with(std::string_view text, std::string_view typed);

// What the page shows besides the errands: the field's committed text and
// the syllable an input method is composing, and the line under the field
// (a refusal in the error ink).
struct ErrandsPageState {
    std::string entry;
    std::string composing;
    std::string message;
    bool message_is_refusal = false;
};
void describe_errands_page(const std::vector<std::string>& errands, const ErrandsPageState& state,
                           int focus, FrameCommands& out);
