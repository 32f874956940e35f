// The game's texts: title, subtitle, guide text and the keyed catalogue.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

inline constexpr std::string_view GAME_TITLE = "솔가람";
inline constexpr std::string_view GAME_SUBTITLE = "약속한 때가 되면 잊지 말고 알림을 눌러 보세요.";
inline constexpr std::string_view PAPER_BASIS =
    "전망기억(할 일 기억) 훈련 \u00b7 관련 연구를 참고했습니다";
inline constexpr std::string_view PAPER_HINT =
    "연구 힌트: 이따가 할 일을 붙들고 있다가 때가 되면 해내는 힘을 훈련합니다.";
extern const std::string_view LICENSE_TEXT;
inline constexpr std::string_view STUDY_CONTINUE =
    "다 보셨으면 화면을 누르거나 스페이스를 누르세요.";

// The browser's dialogs say these under their titles.
inline constexpr std::string_view PAGE_NEXT_LEVEL_NOTE =
    "다음 단계 버튼이나 스페이스바로 계속 진행할 수 있습니다.";
inline constexpr std::string_view PAGE_GUIDE_NOTE =
    "메인으로 돌아가기 버튼이나 Esc 키로 빠져나올 수 있습니다.";
// The game-complete dialog's title for a run that began above level 1: it
// reached the last level without playing them all.
inline constexpr char PAGE_RUN_COMPLETE_TITLE[] = "마지막 단계까지 마쳤습니다";
// The guide the browser's page shows in its own panel: sections parted by an
// empty line, each under a heading line; a line that starts with "- " is an
// item of a list. It names no key and no file, so that it reads the same
// under a finger and at a keyboard.
extern const std::string_view PAGE_GUIDE_TEXT;

using Translation = std::pair<std::string_view, std::string_view>;
extern const std::array<Translation, 26> TRANSLATIONS;
// The browser's words for a device without keys: each text the game hands
// the page that names a key, and what a page held in the hand shows instead.
extern const std::array<Translation, 3> TOUCH_WORDING;

class LanguageManager {
  public:
    LanguageManager() = default;

    // The text of a key; an unknown key comes back unchanged.
    std::string get_text(std::string_view key) const;
    std::string get_current_language() const { return current_language; }
    std::string get_title() const { return std::string(GAME_TITLE); }
    std::string get_subtitle() const { return std::string(GAME_SUBTITLE); }
    std::string get_license_text() const { return std::string(LICENSE_TEXT); }
    std::string toggle_language();

  private:
    std::string current_language = "ko";
};
