/*
 * Puts log columns and values into Korean from a single table. The functions for a header and a
 * row apply the single-name and single-value functions position by position, and
 * spreadsheet_words_json writes the same table out for the page's script. What the table does not
 * know passes through unchanged, so a copy keeps such names and values as logged.
 */
#include "spreadsheet_words.h"

#include "constants.h"
#include "json_text.h"

namespace {

// Both members are views that own nothing; the text behind them has to outlive the table, as
// string literals do.
struct Word {
    std::string_view code;
    std::string_view words;
};

// Empty `values` means the column has no codes. `stamp` marks a column whose values may be time
// stamps; it defaults to false, so only the stamp columns name it.
struct Column {
    std::string_view column;
    std::string_view heading;
    std::vector<Word> values;
    bool stamp = false;
};

const std::vector<Word> YES_NO{{"1", "예"}, {"0", "아니요"}};

// Every column of both logs, in the logs' order.
const std::vector<Column>& columns() {
    // Built on the first call and then kept for the rest of the program, so references and
    // pointers into it stay valid. A new log column needs a row here to get a Korean heading.
    static const std::vector<Column> table{
        // The sessions log.
        {"game", "게임", {{GAME_SESSION_NAME, "솔가람"}}},
        {"status", "상태", {{"completed", "모두 마침"}, {"stopped", "중간에 멈춤"}}},
        {"started_at", "시작한 때", {}, true},
        {"ended_at", "끝난 때", {}, true},
        {"duration_seconds", "걸린 시간(초)", {}},
        {"language", "언어", {{"ko", "한국어"}, {"en", "영어"}}},
        {"levels_cleared", "마친 단계 수", {}},
        {"correct_actions", "맞게 누른 수", {}},
        {"wrong_actions", "잘못 누른 수", {}},
        {"hints_used", "도움말 쓴 수", {}},
        {"restarts", "다시 시작한 수", {}},
        {"score", "점수", {}},
        // The answers log.
        {"session_started_at", "회차를 시작한 때", {}, true},
        {"answered_at", "답한 때", {}, true},
        {"level", "단계", {}},
        {"question", "몇 번째 문제", {}},
        {"questions_in_level", "단계의 문제 수", {}},
        {"promise", "약속한 문제", YES_NO},
        {"errand", "약속한 일", {}},
        {"expected", "맞는 답", {}},
        {"chosen", "고른 답", {}},
        {"correct", "맞았나요", YES_NO},
        {"outcome",
         "결과",
         {{"promise_kept", "약속을 지킴"},
          {"promise_missed", "약속을 놓침"},
          {"false_alarm", "잘못 누른 알림"},
          {"answer_right", "맞힘"},
          {"answer_wrong", "틀림"}}},
        {"response_ms", "응답 시간(밀리초)", {}},
        {"input", "누른 방법", {{"key", "키보드"}, {"mouse", "마우스"}, {"touch", "터치"}}},
        {"read_aloud", "소리로 읽어 드림", YES_NO},
        {"plan_begun", "훈련 계획을 시작한 날", {}},
        {"plan_session", "훈련 회차", {}},
        {"level_reason",
         "단계를 고른 까닭",
         {{"first", "첫 훈련 (1단계)"},
          {"caregiver", "첫 훈련 (보호자가 정한 단계)"},
          {"up", "한 단계 올림 (약속 80% 이상)"},
          {"same", "같은 단계 (약속 50% 이상 80% 미만)"},
          {"down", "한 단계 내림 (약속 50% 미만)"},
          {"top", "가장 높은 단계에 머묾"},
          {"bottom", "가장 낮은 단계에 머묾"}}},
        {"bank_item", "문제 은행 번호", {}},
        {"counter_checks", "문제 번호를 확인한 횟수", {}},
        {"promise_kind", "약속의 종류", {{"number", "몇 번째 문제"}, {"topic", "문제의 주제"}}},
    };
    return table;
}

// Exact match, first row wins; a second row with the same name would not be found here, though
// spreadsheet_words_json would still write it. Null means an unknown column, which callers must
// test for.
const Column* column_named(std::string_view name) {
    for (const Column& c : columns()) {
        if (c.column == name) return &c;
    }
    return nullptr;
}

// "2026-12-01T10:03:12", as the logs write a time stamp.
bool is_stamp(std::string_view v) {
    if (v.size() != 19) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // '0' stands for "a digit here", the other characters for themselves: dashes at 4 and 7,
        // "T" at 10, colons at 13 and 16. Only the shape is tested, not whether the month or hour
        // exists.
        const char want = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : '0';
        if (want == '0' ? (v[i] < '0' || v[i] > '9') : v[i] != want) return false;
    }
    return true;
}

}  // namespace

std::string spreadsheet_column_name(std::string_view column) {
    const Column* c = column_named(column);
    return std::string(c ? c->heading : column);
}

// The column decides the meaning: "1" under `correct` becomes "예", but under `level`, which has no
// codes, it stays "1". Codes are tried before the time stamp.
std::string spreadsheet_value(std::string_view column, std::string_view value) {
    const Column* c = column_named(column);
    if (c == nullptr) return std::string(value);
    for (const Word& w : c->values) {
        if (w.code == value) return std::string(w.words);
    }
    if (c->stamp && is_stamp(value)) {
        std::string spaced(value);
        // is_stamp has made sure of 19 characters with the "T" at index 10, so
        // "2026-12-01T10:03:12" becomes "2026-12-01 10:03:12".
        spaced[10] = ' ';
        return spaced;
    }
    return std::string(value);
}

std::vector<std::string> spreadsheet_header(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) out.push_back(spreadsheet_column_name(name));
    return out;
}

// The result is as long as `fields`, not `names`: a short row is not filled up, and with 3 names
// and 5 fields the last two are copied as they are.
std::vector<std::string> spreadsheet_fields(const std::vector<std::string>& names,
                                            const std::vector<std::string>& fields) {
    std::vector<std::string> out;
    out.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out.push_back(i < names.size() ? spreadsheet_value(names[i], fields[i]) : fields[i]);
    }
    return out;
}

// Gathers the three parts in one pass over the table, so each keeps the table's order.
std::string spreadsheet_words_json() {
    std::string names;
    std::string values;
    std::string stamps;
    for (const Column& c : columns()) {
        const std::string key = json_string(c.column);
        names += (names.empty() ? "" : ", ") + key + ": " + json_string(c.heading);
        // Has to come before the `continue` below: the stamp columns have no codes and would
        // otherwise be skipped.
        if (c.stamp) stamps += (stamps.empty() ? "" : ", ") + key;
        if (c.values.empty()) continue;
        std::string words;
        for (const Word& w : c.values) {
            words +=
                (words.empty() ? "" : ", ") + json_string(w.code) + ": " + json_string(w.words);
        }
        // Only columns with codes get here, so "values" holds no empty objects, and a column
        // without an entry has nothing to translate.
        values += (values.empty() ? "" : ", ") + key + ": {" + words + "}";
    }
    return "{\"columns\": {" + names + "}, \"values\": {" + values + "}, \"stamps\": [" + stamps +
           "]}";
}
