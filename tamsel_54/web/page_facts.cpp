/*
 * Builds one JSON object from the game's constants and tables, and wraps it in a script that
 * stores it in a global. The helpers return pieces of JSON text and page_facts_json joins them by
 * hand, so the braces and commas in the helpers must fit those in the joining strings. Nearly all
 * pieces are whole values; settings_facts alone returns two bare members. Members come out in the
 * order the code and its tables give.
 */
#include "page_facts.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "answer_outcome.h"
#include "constants.h"
#include "errands_page.h"
#include "json_text.h"
#include "levels.h"
#include "page_plan.h"
#include "rehearsal_log.h"
#include "screen_buttons.h"
#include "screen_layout.h"
#include "settings_screen.h"
#include "shared_session_logger.h"
#include "spreadsheet_words.h"
#include "trial_log.h"

namespace {

// An empty list gives "[]". A length above 1 means that something already follows the bracket;
// this holds even after an empty item, which is written as two quotes, so {"", "a"} becomes ["",
// "a"].
std::string json_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        if (out.size() > 1) out += ", ";
        out += json_string(item);
    }
    return out + "]";
}

// `more` goes in unescaped just before the closing brace. It has to be empty or start with ", "
// and hold whole members, as the widths and level reasons of trial_log_facts do.
std::string log_facts(const std::string& file, const std::vector<std::string>& columns,
                      const std::string& more = "") {
    return "{\"file\": " + json_string(file) + ", \"columns\": " + json_list(columns) + more + "}";
}

// What the readers of the answers log need besides its columns: the widths
// of the rows the versions wrote (a file that lost its header may hold any)
// and the words of `level_reason`.
std::string trial_log_facts(const std::string& file) {
    // Holds only the inside of the array; the brackets are added in the return below. A number's
    // text is never empty, so `widths.empty()` is true for the first width alone: widths 3 and 5
    // would give "3, 5".
    std::string widths;
    for (const std::size_t width : TRIAL_LOG_WIDTHS) {
        widths += (widths.empty() ? "" : ", ") + std::to_string(width);
    }
    // The keys are copied into a vector of strings because json_list takes nothing else. Both
    // extra members travel through `more`, so they land in the same object as "file" and
    // "columns".
    return log_facts(file, trial_log_columns(),
                     ", \"widths\": [" + widths + "], \"levelReasons\": " +
                         json_list(std::vector<std::string>(LEVEL_REASON_KEYS.begin(),
                                                            LEVEL_REASON_KEYS.end())));
}

// The feedback's paces as the settings offer them, and the settings' words.
std::string settings_facts() {
    // Returns `"paces": [...], "settings": {...}` without outer braces, so the caller must place
    // it straight between two commas of an object. `paces` starts with its bracket and is
    // therefore tested by length, while `settings` starts empty and gets its brace from the first
    // word.
    std::string paces = "[";
    for (const PaceChoice& choice : FEEDBACK_PACES) {
        if (paces.size() > 1) paces += ", ";
        paces += "{\"key\": " + json_string(choice.key) +
                 ", \"label\": " + json_string(choice.label) + "}";
    }
    // The left side is the key the scripts look up, the right side the text shown. A text can
    // change freely, but a renamed key has to be renamed in the scripts too.
    const std::pair<const char*, std::string_view> words[] = {
        {"title", SETTINGS_TEXTS::TITLE},
        {"heading", SETTINGS_TEXTS::PACE_HEADING},
        {"now", SETTINGS_TEXTS::PACE_NOW},
        {"hint", SETTINGS_TEXTS::PACE_HINT},
        {"readAloud", SETTINGS_TEXTS::READ_ALOUD},
        {"readAloudOn", SETTINGS_TEXTS::READ_ALOUD_ON},
        {"readAloudOff", SETTINGS_TEXTS::READ_ALOUD_OFF},
        {"noVoice", SETTINGS_TEXTS::NO_VOICE},
        {"notSaved", SETTINGS_TEXTS::NOT_SAVED},
    };
    std::string settings;
    for (const auto& [name, text] : words) {
        settings += (settings.empty() ? "{" : ", ") + json_string(name) + ": " + json_string(text);
    }
    return "\"paces\": " + paces + "], \"settings\": " + settings + "}";
}

// An object of named texts: {"start": "시작하기", ...}.
std::string text_facts(std::initializer_list<std::pair<const char*, std::string_view>> texts) {
    // The first pair writes the opening brace, so the list needs at least one pair; with none, the
    // result would be a lone "}". Names are not checked for duplicates, and a repeated one would
    // be written twice.
    std::string out;
    for (const auto& [name, text] : texts) {
        out += (out.empty() ? "{" : ", ") + json_string(name) + ": " + json_string(text);
    }
    return out + "}";
}

// The texts of the buttons and the stop dialog that the page shows as the
// desktop's screens do.
std::string button_facts() {
    return text_facts({
        {"start", BUTTON_TEXTS::START},
        {"continueFrom", BUTTON_TEXTS::CONTINUE_FROM},
        {"guide", BUTTON_TEXTS::GUIDE},
        {"records", BUTTON_TEXTS::RECORDS},
        {"settings", BUTTON_TEXTS::SETTINGS},
        {"stop", BUTTON_TEXTS::STOP},
        {"stopQuestion", BUTTON_TEXTS::STOP_QUESTION},
        {"stopYes", BUTTON_TEXTS::STOP_YES},
        {"stopNo", BUTTON_TEXTS::STOP_NO},
    });
}

// Each outcome by its log name: whether a promise was due, whether the
// press was right (1 or 0, as the log writes them) and its toast's kind.
std::string outcome_facts() {
    // The log name is the object's key, so two outcomes must not share one. A toast of a kind
    // other than Right is written as "wrong". An outcome with a promise due, a wrong press and
    // such a toast becomes {"promise": 1, "correct": 0, "toast": "wrong"}.
    std::string out;
    for (const AnswerOutcomeKind& kind : ANSWER_OUTCOMES) {
        out += (out.empty() ? "{" : ", ") + json_string(kind.log_name) +
               ": {\"promise\": " + (kind.promise ? "1" : "0") +
               ", \"correct\": " + (kind.correct ? "1" : "0") +
               ", \"toast\": " + json_string(kind.toast == ToastKind::Right ? "right" : "wrong") +
               "}";
    }
    return out + "}";
}

// Follows PAGE_ACTIONS::ALL, so an action declared in the header but not added to ALL would be
// absent from the page's list. ALL is not empty, which is why the bracket can wait for the first
// word.
std::string action_facts() {
    std::string out;
    for (const std::string_view action : PAGE_ACTIONS::ALL) {
        out += (out.empty() ? "[" : ", ") + json_string(action);
    }
    return out + "]";
}

// The player's own errands: what one may be (the page checks an errand as
// the game does, own_errands.h) and the words the settings say.
std::string errands_facts() {
    // The refusals are named one by one, with no loop over ErrandRefusal: a new refusal reaches
    // the page only when a pair is added here.
    const std::string refusals =
        text_facts({{"empty", errand_refusal_text(ErrandRefusal::Empty)},
                    {"tooLong", errand_refusal_text(ErrandRefusal::TooLong)},
                    {"duplicate", errand_refusal_text(ErrandRefusal::Duplicate)},
                    {"reminder", errand_refusal_text(ErrandRefusal::Reminder)},
                    {"character", errand_refusal_text(ErrandRefusal::Character)},
                    {"full", errand_refusal_text(ErrandRefusal::Full)}});
    const std::string words = text_facts({{"title", ERRANDS_TEXTS::OPEN},
                                          {"add", ERRANDS_TEXTS::ADD},
                                          {"remove", ERRANDS_TEXTS::REMOVE},
                                          {"hint", ERRANDS_TEXTS::HINT},
                                          {"noneYet", ERRANDS_TEXTS::NONE_YET},
                                          {"added", ERRANDS_TEXTS::ADDED},
                                          {"removed", ERRANDS_TEXTS::REMOVED}});
    // `refusals` and `words` are finished JSON objects and are appended as they are; passing them
    // through json_string would turn them into strings. The three limits are bare numbers, so the
    // page can compare with them directly.
    return "{\"builtIn\": " + json_list(std::vector<std::string>(ERRANDS.begin(), ERRANDS.end())) +
           ", \"max\": " + std::to_string(OWN_ERRANDS_MAX) +
           ", \"maxLetters\": " + std::to_string(OWN_ERRAND_MAX_LETTERS) +
           ", \"maxChars\": " + std::to_string(OWN_ERRAND_MAX_CHARS) +
           ", \"marks\": " + json_string(OWN_ERRAND_MARKS) +
           ", \"reminder\": " + json_string(REMINDER_OPTION) + ", \"refusals\": " + refusals +
           ", \"words\": " + words + "}";
}

}  // namespace

std::string page_facts_json() {
    // The one key serves as "game" and as the source of all three log file names, so the page
    // looks for the logs under the same name the game gives them.
    const std::string key(GAME_SESSION_NAME);
    // The nesting is closed inside the joining strings: "}}" after the portrait height ends both
    // "portrait" and "canvas", and the "}" before "spreadsheetFiles" ends "logs". A member added
    // at the wrong side of these would land in another object.
    return "{\"game\": " + json_string(key) + ", \"version\": " + json_string(TAMSEL_VERSION) +
           ", \"canvas\": {\"width\": " + std::to_string(FULL_SCREEN_SIZE.width) +
           ", \"height\": " + std::to_string(FULL_SCREEN_SIZE.height) +
           ", \"portrait\": {\"width\": " + std::to_string(PORTRAIT_SCREEN_SIZE.width) +
           ", \"height\": " + std::to_string(PORTRAIT_SCREEN_SIZE.height) +
           "}}, \"logs\": {\"sessions\": " +
           log_facts(session_log_file_name(key), session_log_columns()) +
           ", \"trials\": " + trial_log_facts(trial_log_file_name(key)) +
           ", \"rehearsals\": " + log_facts(rehearsal_log_file_name(key), rehearsal_log_columns()) +
           "}, \"spreadsheetFiles\": " +
           text_facts({{"sessions", SPREADSHEET_COPIES::SESSIONS},
                       {"trials", SPREADSHEET_COPIES::TRIALS}}) +
           ", \"spreadsheet\": " + spreadsheet_words_json() +
           ", \"levels\": " + std::to_string(TOTAL_LEVELS) +
           ", \"stages\": " + std::to_string(TOP_STAGE) + ", \"outcomes\": " + outcome_facts() +
           ", \"buttons\": " + button_facts() + ", " + settings_facts() +
           ", \"actions\": " + action_facts() + ", \"plan\": " + plan_facts_json() +
           ", \"errands\": " + errands_facts() + "}";
}

std::string page_facts_script() {
    // The newline after the first line is needed: without it the whole script would belong to the
    // JavaScript comment. The JSON is pasted in as an expression, so no parsing step runs in the
    // page. The `typeof` tests allow for `module` or `window` not existing, since naming an
    // undeclared variable outright would throw.
    return "// The game's facts for the page and the report, made from its C++ sources.\n"
           "(function (root) {\n"
           "  root.KELTO_FACTS = " +
           page_facts_json() +
           ";\n"
           "  if (typeof module === 'object' && module.exports) module.exports = "
           "root.KELTO_FACTS;\n"
           "})(typeof window !== 'undefined' ? window : globalThis);\n";
}
