// The buttons a mouse or a finger can reach beside the game's own screens:
// the menu's, the small stop button on the play screens, and the stop
// dialog's two answers. Only where they are and what they say; the game flow
// decides what a press on them does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "constants.h"
#include "programme_offer.h"

namespace BUTTON_TEXTS {
inline constexpr std::string_view START = "시작하기";
// Said with the level in front: "3단계부터 이어하기".
inline constexpr std::string_view CONTINUE_FROM = "단계부터 이어하기";
inline constexpr std::string_view GUIDE = "게임 안내";
inline constexpr std::string_view RECORDS = "기록 보기";
inline constexpr std::string_view SETTINGS = "설정";
inline constexpr std::string_view STOP = "그만하기";
// Shows the hidden question number for a moment.
inline constexpr std::string_view CHECK_COUNTER = "몇 번째?";
inline constexpr std::string_view STOP_QUESTION = "그만하시겠어요?";
inline constexpr std::string_view STOP_YES = "네, 그만할게요";
inline constexpr std::string_view STOP_NO = "아니요, 계속할게요";
inline constexpr std::string_view BACK_TO_MENU = "처음 화면으로";
}  // namespace BUTTON_TEXTS

// The line at the foot of the menu and of the level-complete screen when
// the player's records are at risk: said where the player looks, not only
// on a console nobody reads.
namespace RECORD_NOTICES {
inline constexpr std::string_view NOT_KEPT =
    "기록을 저장하지 못하고 있습니다. 보호자께 알려 주세요.";
inline constexpr std::string_view NOT_READ = "지난 기록을 읽지 못했습니다. 보호자께 알려 주세요.";
}  // namespace RECORD_NOTICES

enum class MenuAction { Start, Continue, Guide, Settings, Records, Today, BeginPlan };

struct MenuButton {
    MenuAction action;
    Rect rect;
    std::string label;
};

// The menu's buttons in focus order: today's session of the plan first
// when one is offered, on a row of its own; start and, when offered,
// continuing from `continue_level` beside it; the guide, the settings and,
// when there is one, the records below; last, while no plan runs, the
// button that begins one, on a row of its own. They fill the room between
// the subtitle and the menu's lower lines, which keep their places.
std::vector<MenuButton> menu_buttons(int continue_level, bool records,
                                     const ProgrammeOffer& programme = {});

// The small stop button, in the top right corner of `board` (the question
// board or the study board).
Rect stop_button_rect(const Rect& board);
// "몇 번째?", in the top left corner of the question board: larger than the
// stop button, as it is pressed on purpose and often.
Rect counter_button_rect(const Rect& board);

// The stop dialog: its panel, its question's line and its two answers.
struct StopDialogLayout {
    Rect panel;
    Rect question;
    Rect yes;
    Rect no;
};
StopDialogLayout stop_dialog_layout();

// The completion screens' button back to the menu, centred under their
// bottom line.
Rect completion_menu_button_rect();
