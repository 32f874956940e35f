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

using Translation = std::pair<std::string_view, std::string_view>;
extern const std::array<Translation, 26> TRANSLATIONS;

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
