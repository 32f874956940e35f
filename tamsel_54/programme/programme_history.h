// What the training programme needs of the player's answers log, read row
// by row in the order written: the last two levels finished with their
// promises (any session, the plain game's included), where the plain game
// last stopped, and how far each plan has come. Small enough to be kept in
// the progress summary, so that a long history is not read again at every
// start; two histories (the logs of two folders) merge by their times.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "level_rule.h"
#include "log_file_read.h"
#include "log_rows.h"
#include "plan_schedule.h"

class ProgrammeHistory {
  public:
    void take(const AnswerRowRead& row);
    // What the game adds while it runs, without reading its rows back: a
    // level finished (in a session of the plan `plan_begun`, numbered
    // `plan_session`, or the plain game's with those empty and 0), and an
    // answer of the plain game.
    void take_finished(const FinishedLevel& level, const std::string& plan_begun, int plan_session);
    void take_plain_answer(const std::string& answered_at, int level, bool finishes);
    // A question of the bank was asked.
    void take_bank_item(int item);
    // A rehearsal choice of session `plan_session` of the plan `plan_begun`
    // (a row of the rehearsals log, or one made now).
    void take_rehearsal(const std::string& plan_begun, int plan_session, bool correct);
    // Whether the latest session of that plan with rehearsals had a wrong
    // choice: the next session then marks the right errand from the start.
    bool last_session_rehearsal_wrong(const std::string& plan_begun) const;
    // The bank items asked, from the longest ago to the latest.
    const std::vector<int>& bank_items_seen() const { return bank_seen_; }
    // `later` was read from another log; what each holds is put in order
    // by the times of the rows.
    void merge(const ProgrammeHistory& later);

    // The last two levels finished, oldest first.
    const std::vector<FinishedLevel>& last_finished() const { return finished_; }
    // The level the plain game continues from: the one it last stopped in,
    // or the one after when it stopped between levels; never beyond the
    // last level. 1 when the plain game has no answers yet.
    int plain_continue_level() const;
    bool plain_played() const { return !plain_last_at_.empty(); }
    // Whether any answer row was taken: logs of an older version have none,
    // and only their session rows say how far the player came.
    bool answers_seen() const { return answers_seen_; }
    // What the records show of the plan begun on `begun`.
    PlanProgress plan_progress(const TrainingPlan& plan) const;

    // One line of text without spaces around it, for the summary; nothing
    // when the text is not one this version wrote.
    std::string text() const;
    static std::optional<ProgrammeHistory> from_text(std::string_view text);

    friend bool operator==(const ProgrammeHistory&, const ProgrammeHistory&) = default;

  private:
    // The level whose answers are being read: its promises so far.
    struct OpenLevel {
        std::string session;
        int level = 0;
        int promises = 0;
        int kept = 0;
        friend bool operator==(const OpenLevel&, const OpenLevel&) = default;
    };
    void keep_finished(FinishedLevel level);

    std::vector<FinishedLevel> finished_;
    OpenLevel open_;
    // The plain game's last answer: its time, its level and whether it
    // finished the level.
    std::string plain_last_at_;
    int plain_last_level_ = 0;
    bool plain_last_finished_ = false;
    // For each plan (by the day it was begun), each session that finished
    // a level, with the first day it did.
    std::map<std::string, std::map<int, std::string>> plans_;
    bool answers_seen_ = false;
    std::vector<int> bank_seen_;
    // For each plan, its latest session with rehearsals and whether one of
    // them was wrong. Not in text(): the rehearsals log is small and read
    // whole at every start, beside the summary (see progress_from_logs).
    std::map<std::string, std::pair<int, bool>> rehearsals_;
};

// The history in an answers log's whole text (the browser's store hands the
// logs over as texts); empty for a log not written yet.
ProgrammeHistory history_from_answers(const std::optional<std::string>& answers,
                                      const std::string& game_key);

// The rehearsals log read line by line into a history: each row's plan, its
// session and whether the choice was right, found by the columns its own
// header names (a file's first line), so a later version's added columns
// change nothing. A row without a session's number or a 0 or 1 in `correct`
// is passed over.
class RehearsalRowsReader {
  public:
    explicit RehearsalRowsReader(ProgrammeHistory& history) : history_(history) {}
    void take(const LogLine& line);

  private:
    ProgrammeHistory& history_;
    std::vector<std::string> head_;
    std::vector<std::string> fields_;
};

// The rehearsals log's whole text (as the browser's store hands it over)
// taken into `history`; nothing for a log not written yet.
void take_rehearsals(const std::optional<std::string>& rehearsals, ProgrammeHistory& history);
