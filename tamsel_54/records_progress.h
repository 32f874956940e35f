// How far the player has come, read back from their own two logs: the
// highest level finished in any game so far, and the level a game may
// continue from. Nothing of it is stored anywhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// CSV text as rows of fields: quotes honoured, CR LF or LF as the row end.
// A last row without its end is kept; blank lines are skipped.
std::vector<std::vector<std::string>> parse_csv_records(std::string_view text);

// The highest level (1-based) finished in the logs, 0 when none. A level is
// finished when its last question was answered (the per-answer log); a
// session row adds what it shows by itself: "completed" means the last
// level, and `levels_cleared` levels at least that many.
int highest_level_finished(const std::optional<std::string>& sessions,
                           const std::optional<std::string>& answers);

// The level the menu offers to continue from: the one after the highest
// finished, and never beyond the last. 1 means there is nothing to continue.
int continue_level_after(int highest_finished);
