#include "own_errands.h"

#include <algorithm>

#include "constants.h"
#include "levels.h"
#include "utf8.h"

namespace {

bool is_space(char32_t c) {
    return c == U' ' || c == U'\u3000';
}

// Only these: nothing that could break a `name=value` line or the page's
// hand-over, meet the quotes round an errand, or be wider than a syllable.
bool is_refused_character(char32_t c) {
    const bool syllable = c >= 0xAC00 && c <= 0xD7A3;
    const bool latin = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    const bool digit = c >= U'0' && c <= U'9';
    const bool mark =
        c < 0x80 && OWN_ERRAND_MARKS.find(static_cast<char>(c)) != std::string_view::npos;
    return !(syllable || latin || digit || mark);
}

std::string without_spaces(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

}  // namespace

ErrandCheck check_own_errand(std::string_view entered, const std::vector<std::string>& own) {
    ErrandCheck check;
    size_t characters = 0;
    size_t letters = 0;
    bool space_pending = false;
    bool refused_character = false;
    // Spaces (and tabs) at either end are trimmed and an inner run of them
    // becomes one space; a tab inside is refused with the other controls.
    bool tab_pending = false;
    for (size_t i = 0; i < entered.size();) {
        const size_t start = i;
        const char32_t c = decode_utf8(entered, i);
        if (is_space(c) || c == U'\t') {
            space_pending = !check.errand.empty();
            tab_pending = tab_pending || (space_pending && c == U'\t');
            continue;
        }
        if (is_refused_character(c) || tab_pending) refused_character = true;
        if (space_pending) {
            check.errand += ' ';
            ++characters;
            space_pending = false;
        }
        check.errand.append(entered.substr(start, i - start));
        ++characters;
        ++letters;
    }
    const auto refuse = [&check](ErrandRefusal why) {
        check.refusal = why;
        return check;
    };
    if (check.errand.empty()) return refuse(ErrandRefusal::Empty);
    if (refused_character) return refuse(ErrandRefusal::Character);
    if (check.errand.find(REMINDER_OPTION) != std::string::npos) {
        return refuse(ErrandRefusal::Reminder);
    }
    if (letters > OWN_ERRAND_MAX_LETTERS || characters > OWN_ERRAND_MAX_CHARS) {
        return refuse(ErrandRefusal::TooLong);
    }
    const std::string key = without_spaces(check.errand);
    const auto same = [&key](std::string_view other) { return without_spaces(other) == key; };
    if (std::any_of(ERRANDS.begin(), ERRANDS.end(), same) ||
        std::any_of(own.begin(), own.end(), same)) {
        return refuse(ErrandRefusal::Duplicate);
    }
    if (own.size() >= OWN_ERRANDS_MAX) return refuse(ErrandRefusal::Full);
    return check;
}

std::string errand_refusal_text(ErrandRefusal refusal) {
    switch (refusal) {
        case ErrandRefusal::Empty:
            return "할 일을 적어 주세요.";
        case ErrandRefusal::TooLong:
            return "할 일은 " + std::to_string(OWN_ERRAND_MAX_LETTERS) + "자까지, 띄어쓰기는 " +
                   std::to_string(OWN_ERRAND_MAX_CHARS - OWN_ERRAND_MAX_LETTERS) +
                   "칸까지 쓰실 수 있습니다.";
        case ErrandRefusal::Duplicate:
            return "이미 있는 할 일입니다.";
        case ErrandRefusal::Reminder:
            return "'알림'이라는 말은 할 일에 쓸 수 없습니다.";
        case ErrandRefusal::Character:
            return "한글, 영어, 숫자와 " + std::string(OWN_ERRAND_MARKS) + " 만 쓰실 수 있습니다.";
        case ErrandRefusal::Full:
            return "할 일은 " + std::to_string(OWN_ERRANDS_MAX) +
                   "개까지 넣으실 수 있습니다. 하나를 지운 뒤 넣어 주세요.";
        case ErrandRefusal::Undrawable:
            return "화면에 보여 드릴 수 없는 글자가 있습니다. 다른 말로 적어 주세요.";
    }
    return {};
}

std::vector<std::string> kept_own_errands(const std::vector<std::string>& listed) {
    std::vector<std::string> kept;
    for (const std::string& errand : listed) {
        const ErrandCheck check = check_own_errand(errand, kept);
        if (!check.refusal) kept.push_back(check.errand);
    }
    return kept;
}
