/*
 * Works out from the text of the two logs how far the player has got. The text is split into rows,
 * the needed columns are found by name in the header, and the highest level that either log proves
 * is kept. Fields that do not read as numbers are passed over, so damage lowers the result at
 * worst to 0 and raises no error.
 */
#include "records_progress.h"

#include <algorithm>
#include <charconv>

#include "constants.h"

std::vector<std::vector<std::string>> parse_csv_records(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    // Tells a line holding only `""`, a row with one empty field, from a blank line, which is
    // dropped.
    bool row_has_content = false;
    auto end_row = [&] {
        if (row_has_content || !field.empty() || !row.empty()) {
            row.push_back(std::move(field));
            rows.push_back(std::move(row));
        }
        // Both were moved from when a row was kept; clearing gives them a known empty state for
        // the next row.
        row.clear();
        field.clear();
        row_has_content = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                // A doubled quote inside quotes is one literal quote: `"a""b"` reads as a"b. The
                // extra step keeps the second from closing the field.
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
            row_has_content = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            row_has_content = true;
        } else if (c == '\n') {
            end_row();
        } else if (c != '\r') {
            // A carriage return is dropped anywhere outside quotes, while inside them it is kept,
            // as line breaks are.
            field += c;
        }
    }
    // Takes a last row that has no line end; after a final newline it adds nothing.
    end_row();
    return rows;
}

namespace {

// The whole text must be a number in int's range: "12" gives 12, while "", "12a" and " 12" give
// nothing.
std::optional<int> to_int(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

// The column's index in the header row, or none.
std::optional<size_t> column(const std::vector<std::string>& header, std::string_view name) {
    const auto found = std::find(header.begin(), header.end(), name);
    if (found == header.end()) return std::nullopt;
    return static_cast<size_t>(found - header.begin());
}

// The rows below the header, each as a reader of named columns. A log
// without its header (an empty file, a damaged one) gives nothing: its
// columns cannot be told apart.
template <class Visit>
void for_each_row(const std::optional<std::string>& text,
                  const std::vector<std::string_view>& names, Visit visit) {
    if (!text) return;
    const auto rows = parse_csv_records(*text);
    if (rows.empty()) return;
    std::vector<size_t> at;
    for (std::string_view name : names) {
        const auto index = column(rows.front(), name);
        // One missing column gives up the whole log, so `visit` can rely on each name having its
        // place.
        if (!index) return;
        at.push_back(*index);
    }
    std::vector<const std::string*> fields(at.size());
    for (size_t r = 1; r < rows.size(); ++r) {
        bool complete = true;
        for (size_t i = 0; i < at.size(); ++i) {
            // A row too short for a wanted column is skipped whole; `visit` never sees a null
            // pointer.
            complete = complete && at[i] < rows[r].size();
            fields[i] = complete ? &rows[r][at[i]] : nullptr;
        }
        if (complete) visit(fields);
    }
}

}  // namespace

int highest_level_finished(const std::optional<std::string>& sessions,
                           const std::optional<std::string>& answers) {
    int highest = 0;
    for_each_row(answers, {"level", "question", "questions_in_level"}, [&](const auto& f) {
        const auto level = to_int(*f[0]);
        const auto question = to_int(*f[1]);
        const auto questions = to_int(*f[2]);
        // Question 5 of 5 at level 3 finishes level 3, whether or not the answer was right. The
        // check above zero keeps a row with 0 of 0 from counting.
        if (level && question && questions && *questions > 0 && *question == *questions) {
            highest = std::max(highest, *level);
        }
    });
    for_each_row(sessions, {"status", "levels_cleared"}, [&](const auto& f) {
        if (*f[0] == "completed") highest = TOTAL_LEVELS;
        if (const auto cleared = to_int(*f[1])) highest = std::max(highest, *cleared);
    });
    return std::clamp(highest, 0, TOTAL_LEVELS);
}

// 0 gives level 1, and the last level gives itself again.
int continue_level_after(int highest_finished) {
    return std::clamp(highest_finished + 1, 1, TOTAL_LEVELS);
}
