/*
 * Holds the guide text and the keyed catalogue, and looks texts up by key. Both are plain
 * constants, and the manager's lookup hands out copies as strings. Words in braces, such as
 * {errand}, are returned as written, so filling them in is left to the caller.
 */
#include "language.h"

// The line breaks and the two-space indent of a continued item are part of the text.
const std::string_view LICENSE_TEXT =
    "솔가람 안내\n"
    "\n"
    "연구 힌트\n"
    "- '이따가 무엇을 하기로 했다'를 기억했다가 그때 실제로 해내는 능력을\n"
    "  전망기억이라고 합니다.\n"
    "- 약 먹기, 가스 잠그기처럼 생활에서 매일 쓰이는 기억입니다.\n"
    "- 화면이 따로 알려 주지 않습니다. 스스로 때를 떠올리셔야 합니다.\n"
    "\n"
    "조작 방법\n"
    "- 먼저 '몇 번째 문제에서 무엇을 할지' 약속해 둡니다. 잘 외워 두세요.\n"
    "- 그다음 쉬운 문제들이 나옵니다. 문제의 답을 고르시면 됩니다.\n"
    "- 약속한 차례가 되면, 문제의 답 대신 '알림' 단추를 눌러 주세요.\n"
    "- 단계가 오르면 약속이 두 가지, 세 가지로 늘어납니다.\n"
    "\n"
    "이 게임은 인지 훈련을 돕는 도구이며, 치매를 진단하거나 치료하지 않습니다.\n"
    "특정 기관의 검사나 프로그램과는 관련이 없습니다.\n"
    "자세한 참고 연구는 함께 들어 있는 RESEARCH_BASIS.md 에 적어 두었습니다.\n";

// The size is fixed here and in the header. A row too many does not compile, but a row too few
// leaves an empty pair at the end, so change both numbers with the rows.
const std::array<Translation, 26> TRANSLATIONS{{
    {"press_space", "화면을 눌러 시작하세요"},
    {"controls", GAME_SUBTITLE},
    {"level", "단계"},
    {"question", "문항"},
    {"score", "점수"},
    {"study_hint", "연구 힌트"},
    {"paper_basis", PAPER_BASIS},
    {"study_now", "약속을 외워 두세요."},
    {"study_continue", "다 보셨으면 화면을 누르거나 스페이스를 누르세요."},
    {"complete", "단계를 마쳤습니다."},
    {"all_complete", "모든 단계를 마쳤습니다."},
    {"run_complete", "마지막 단계까지 마쳤습니다."},
    {"run_levels", "{first}단계부터 {count}개 단계를 하셨어요"},
    {"next_level", "화면을 누르면 다음 단계로 갑니다."},
    {"menu", "화면을 누르면 처음 화면으로 돌아갑니다."},
    {"press_i", "I: 게임 안내"},
    {"license_title", "게임 안내"},
    {"press_esc", "ESC 또는 화면 터치로 처음 화면으로 돌아갑니다."},
    {"pick_answer", "답을 고르세요. 약속한 때면 '알림'을 누르세요."},
    {"correct", "잘하셨습니다."},
    {"wrong", "약속한 때였는지 다시 떠올려 보세요."},
    {"promise_kept", "약속하신 '{errand}', 잘 기억하셨습니다."},
    {"promise_missed", "이번이 약속하신 '{errand}' 차례였습니다."},
    {"false_alarm", "이번은 약속하신 차례가 아니었습니다."},
    {"quiz_slip", "정답은 '{answer}'입니다."},
    {"promise_count", "약속 {promised}번 중 {kept}번 지키셨어요"},
}};

std::string LanguageManager::get_text(std::string_view key) const {
    // The first row with the key wins, so a repeated key further down would never be found.
    for (const auto& [k, text] : TRANSLATIONS) {
        if (k == key) return std::string(text);
    }
    return std::string(key);
}

// Korean is set whatever was set before, so repeated calls give the same result.
std::string LanguageManager::toggle_language() {
    current_language = "ko";
    return "한글 안내를 사용합니다.";
}
