// The player's own errands: up to twelve things of the player's own life
// ("혈압약 먹기") that a caregiver adds beside the game's eight, which the
// training plan's promises and rehearsals then use. What an errand may be:
// short enough to fit where errands are drawn, one line of plain text that
// keeps the settings file's lines and the page's hand-over whole, never the
// reminder's word, and not one the player has already.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t OWN_ERRANDS_MAX = 12;
// Counted in characters (code points): at most this many besides the
// spaces, and this many with them. The fit test holds that many of the
// widest character allowed, with the spaces, in the study screen's
// intention line, on the rehearsal's marked option and in the toast, at
// 1100 x 740 and upright ("손주에게 전화하기" is 8 and 9).
inline constexpr size_t OWN_ERRAND_MAX_LETTERS = 8;
inline constexpr size_t OWN_ERRAND_MAX_CHARS = 10;

// What an errand may hold besides Hangul syllables, Latin letters, digits
// and spaces: a few marks as narrow as a letter. Anything else (a control
// character, a line break, a quotation mark that would meet the quotes the
// toasts put round an errand, a wide symbol) is refused.
inline constexpr std::string_view OWN_ERRAND_MARKS = ".,-()?!~";

enum class ErrandRefusal { Empty, TooLong, Duplicate, Reminder, Character, Full, Undrawable };

struct ErrandCheck {
    // The errand as it would be kept: trimmed, inner runs of spaces made one.
    std::string errand;
    std::optional<ErrandRefusal> refusal;
};

// Whether `entered` may join `own`: trimmed, not empty, within the lengths
// above, no "알림", only the characters above (valid UTF-8), not the same
// (spaces aside) as one of `own` or of the game's eight, and `own` not
// full. Whether the face in use can draw it is the caller's to ask.
ErrandCheck check_own_errand(std::string_view entered, const std::vector<std::string>& own);

// Why, in plain Korean, for the screen.
std::string errand_refusal_text(ErrandRefusal refusal);

// The errands a list read back may keep: each that passes the check against
// those before it, at most OWN_ERRANDS_MAX (a hand-edited file or an older
// page cannot bring in what the screen would refuse).
std::vector<std::string> kept_own_errands(const std::vector<std::string>& listed);
