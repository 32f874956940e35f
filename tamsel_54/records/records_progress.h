// How far the player has come, read back from their own two logs: the
// highest level finished in any game so far, and the level a game may
// continue from. The rows are read by the logs' one set of rules
// (log_rows.h), so a row the report skips never moves the offer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "log_rows.h"

// The highest level finished in the rows taken so far. A level is finished
// when its last answer row is written; a session row adds what it shows by
// itself: "completed" means the last level, and `levels_cleared` levels at
// least that many.
class ProgressTally {
  public:
    void take(const SessionRowRead& row);
    void take(const AnswerRowRead& row);
    void take_level(int level);
    int highest() const { return highest_; }

  private:
    int highest_ = 0;
};

// The same from the logs' whole texts (nothing for a log not written yet).
int highest_level_finished(const std::optional<std::string>& sessions,
                           const std::optional<std::string>& answers, const std::string& game_key);

// The level the menu offers to continue from: the one after the highest
// finished, and never beyond the last. 1 means there is nothing to continue.
int continue_level_after(int highest_finished);
