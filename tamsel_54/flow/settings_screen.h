// The desktop's settings screen, reached from the menu: the feedback's pace
// as four large buttons, the one in force marked, the ways to the training
// plan's page and to the player's own errands, and the way back to the menu. A unit of its own: it
// takes keys and presses, says what it shows as draw commands and hands back the settings; the game
// keeps them and saves them with the player's records.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "errands_page.h"
#include "frame_commands.h"
#include "intent.h"
#include "player_settings.h"

namespace SETTINGS_TEXTS {
inline constexpr std::string_view TITLE = "설정";
inline constexpr std::string_view PACE_HEADING = "답을 고른 뒤 안내 글이 머무는 시간";
// Said with the chosen pace's name after it.
inline constexpr std::string_view PACE_NOW = "지금: ";
inline constexpr std::string_view PACE_HINT =
    "'누를 때까지'를 고르시면 안내 글이 화면을 누르실 때까지 남아 있습니다.";
// The page's reading aloud (the desktop does not offer it).
inline constexpr std::string_view READ_ALOUD = "소리로 읽어 주기";
inline constexpr std::string_view READ_ALOUD_ON =
    "지금: 켜져 있습니다. 약속과 문제와 안내 글을 읽어 드립니다.";
inline constexpr std::string_view READ_ALOUD_OFF = "지금: 꺼져 있습니다.";
inline constexpr std::string_view NO_VOICE =
    "이 기기에는 한국어 음성이 없어 소리로 읽어 드릴 수 없습니다.";
inline constexpr std::string_view NOT_SAVED = "설정을 저장하지 못했습니다. 이번에만 적용됩니다.";
}  // namespace SETTINGS_TEXTS

struct SettingsLayout {
    Rect title;
    Rect heading;
    // One per FEEDBACK_PACES entry, in its order: two rows of two.
    std::vector<Rect> paces;
    Rect now;
    Rect hint;
    // One row: the training plan's page at the left, the own errands' in
    // the middle, the menu at the right.
    Rect plan;
    Rect errands;
    Rect back;
};
SettingsLayout settings_layout();

class SettingsScreen {
  public:
    // `drawable` says whether the faces in use have every character of a
    // text; none, as in the browser, takes every text.
    explicit SettingsScreen(PlayerSettings settings,
                            std::function<bool(std::string_view)> drawable = {});

    // The pace's page first; the training plan's and the errands' from
    // their buttons.
    enum class Page { Pace, Plan, Errands };
    enum class Result { Stay, Changed, Close };
    // Space or Return: the focused control; in the errands' field, Return
    // adds its errand.
    Result confirm();
    // A press at `at`; anywhere off the controls does nothing.
    Result press(Point at);
    // An arrow key.
    void move_focus(NavKey key);
    // Escape: from the errands' field to the page's way back, from the plan's
    // page or the errands' back to the first, from the first to the menu.
    Result back();

    // The errands' field: whether it has the focus (the keyboard then
    // writes in it), and where it is.
    bool text_entry() const;
    Rect text_field() const;
    // Committed text, the input method's syllable being composed (empty
    // when done), and Backspace: the field's last character.
    void type(std::string_view text);
    void compose(std::string_view text);
    void delete_back();
    const ErrandsPageState& errands_state() const { return errands_state_; }
    // Counts the times the field was emptied while an input method may
    // still hold a syllable (an errand added with a press mid-syllable):
    // the program around then resets the input method, so that the
    // syllable does not come back into the emptied field.
    int field_resets() const { return field_resets_; }

    const PlayerSettings& settings() const { return settings_; }
    Page page() const { return page_; }
    int focus() const { return focus_; }
    // A line under the controls (that the settings could not be saved);
    // empty for none.
    void set_notice(std::string notice) { notice_ = std::move(notice); }

    void describe(FrameCommands& out) const;

  private:
    // The page's controls in focus order: on the first the paces, the
    // plan's page, the way back; on the plan's, plan_page_controls.
    std::vector<Rect> controls() const;
    Result choose(int index);
    Result choose_on_plan(int index);
    Result choose_on_errands(int index);
    Result add_errand();
    void show_page(Page page);

    PlayerSettings settings_;
    Page page_ = Page::Pace;
    int focus_ = 0;
    std::string notice_;
    // Why the last day left on stays on, until the next press.
    bool last_day_refused_ = false;
    std::function<bool(std::string_view)> drawable_;
    ErrandsPageState errands_state_;
    int field_resets_ = 0;
};
