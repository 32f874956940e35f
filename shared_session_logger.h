// One CSV row per play session, appended to <log_dir>/<game_key>_sessions.csv.
//
// A fault on disk never reaches the game: a row that cannot be written is
// kept in memory, exactly as it was formed, and written at the next session
// point that can write (the next start, the next finish, or flush_pending()
// at the end of the program).
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "csv_log_file.h"

// The two clocks a session reads: the wall clock for the time stamps, a
// monotonic clock for the duration, so that a clock change during a session
// cannot make its duration wrong or negative. The monotonic clock counts the
// time the machine was suspended, as a player who closes a laptop lid and
// comes back has still been away. Tests give their own.
struct SessionClock {
    std::function<std::chrono::system_clock::time_point()> wall;
    std::function<std::chrono::steady_clock::time_point()> steady;

    static SessionClock system();
};

// The system's monotonic clock that goes on while the machine sleeps; on a
// system without one, steady_clock.
std::chrono::steady_clock::time_point suspend_aware_now();

// The column names, in the order of every row.
const std::vector<std::string>& session_log_columns();
// The file name of a game's session log: the game key and "_sessions.csv".
std::string session_log_file_name(const std::string& game_key);

// A local date-time without zone and without fractions: 2024-01-15T10:00:02.
std::string format_local_timestamp(std::chrono::system_clock::time_point when);

// An open session's row, all but its end: what a program that must end at
// once writes for the session in place of its logger (the session ended
// "stopped" now).
struct OpenSessionRow {
    std::string game_key;
    std::string language;
    std::chrono::system_clock::time_point started_at{};
    std::chrono::steady_clock::time_point started_steady{};
    // The counters in the order of their columns: levels_cleared,
    // correct_actions, wrong_actions, hints_used, restarts, score.
    std::array<long long, 6> counters{};
    SessionClock clock;

    // The finished row, ended now with `status`, ending with CR LF.
    std::string finish(const std::string& status) const;
};

class SessionLogger {
  public:
    // `log_dir` defaults to `session_logs` beside this component; it is made
    // absolute here. Nothing on disk is touched.
    explicit SessionLogger(std::string game_key, std::optional<std::string> log_dir = std::nullopt,
                           SessionClock clock = SessionClock::system());

    // Opens a session afresh (after writing any pending rows). Gives false
    // when the log directory cannot be made; the session opens all the same.
    bool start(const std::string& language = "ko");
    void increment(const std::string& key, long long amount = 1);
    void set_metric(const std::string& key, long long value);
    void set_metadata(const std::string& key, const std::string& value);
    // Closes the open session and appends its row, after any pending ones.
    // Gives false when rows are left pending. Does nothing, and gives true,
    // when no session is open.
    bool finish(const std::string& status);

    // Writes the rows still pending; gives true when none is left.
    bool flush_pending() { return file_.flush_pending(); }

    // From now on its rows go to `sink` (null: the log's file).
    void set_sink(std::shared_ptr<LogSink> sink) { file_.set_sink(std::move(sink)); }

    // A second folder for the log and the logs that share its folder, for
    // when the first cannot be made or a file in it cannot be opened for want
    // of permission (an installed copy in a folder the player may not
    // write). From then on they all go there; `on_move` is told once.
    void set_fallback_dir(std::string dir, std::function<void(const LogFolderMove&)> on_move) {
        file_.folder().set_fallback(std::move(dir), std::move(on_move));
    }
    // The folder, for another log of the game to share.
    const std::shared_ptr<LogFolder>& shared_folder() const { return file_.shared_folder(); }

    // No write waits for another program's lock past `deadline`.
    void set_lock_deadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
        file_.set_lock_deadline(deadline);
    }

    bool active() const { return active_; }
    const std::string& game_key() const { return game_key_; }
    const std::string& log_dir() const { return file_.dir(); }
    std::string log_path() const { return file_.path(); }
    // When the open session began, on the wall clock; nothing when none is
    // open. Other logs of the same session join on its stamp.
    const std::optional<std::chrono::system_clock::time_point>& started_at() const {
        return started_at_;
    }
    const CsvLogFile& file() const { return file_; }
    CsvLogFile& file() { return file_; }
    // The open session's row but for its end; nothing when none is open.
    std::optional<OpenSessionRow> open_row() const;
    const std::map<std::string, long long>& metrics() const { return metrics_; }
    const std::map<std::string, std::string>& metadata() const { return metadata_; }
    // Finished rows not yet on disk, oldest first, each ending with CR LF.
    const std::vector<std::string>& pending_rows() const { return file_.pending_rows(); }
    // Why the last attempt to write failed; empty after a success.
    const std::string& last_error() const { return file_.last_error(); }
    // Grows with every change of the session or of the rows kept, so that
    // the rescue can tell whether the rows it took are still current.
    unsigned long long revision() const { return revision_ + file_.revision(); }

  private:
    std::string game_key_;
    CsvLogFile file_;
    SessionClock clock_;
    bool active_ = false;
    std::optional<std::chrono::system_clock::time_point> started_at_;
    std::chrono::steady_clock::time_point started_steady_{};
    std::map<std::string, long long> metrics_;
    std::map<std::string, std::string> metadata_;
    unsigned long long revision_ = 0;
};

// One line per session row the log still holds unwritten, naming the log
// file, the cause and the row; empty when every row is on disk.
std::string unwritten_sessions_report(const CsvLogFile& sessions);
std::string unwritten_sessions_report(const SessionLogger& logger);
