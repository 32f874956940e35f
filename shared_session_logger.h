// One CSV row per play session, appended to <log_dir>/<game_key>_sessions.csv.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

class SessionLogger {
  public:
    explicit SessionLogger(std::string game_key, std::optional<std::string> log_dir = std::nullopt);

    // Opens a session. Gives false when the log directory cannot be made;
    // the session is open in memory all the same so that nothing is lost.
    bool start(const std::string& language = "ko");
    void increment(const std::string& key, long long amount = 1);
    void set_metric(const std::string& key, long long value);
    void set_metadata(const std::string& key, const std::string& value);
    // Closes the open session and appends its row. Gives false when the row
    // could not be written; it then stays pending and is written by a later
    // call of flush_pending(), start() or finish().
    bool finish(const std::string& status);

    // Writes rows still pending; gives true when none is left.
    bool flush_pending();

    bool active() const { return active_; }
    const std::string& game_key() const { return game_key_; }
    const std::string& log_dir() const { return log_dir_; }
    std::string log_path() const;
    const std::map<std::string, long long>& metrics() const { return metrics_; }

  private:
    std::string game_key_;
    std::string log_dir_;
    bool active_ = false;
    std::optional<std::chrono::system_clock::time_point> started_at_;
    std::chrono::steady_clock::time_point started_steady_{};
    std::map<std::string, long long> metrics_;
    std::map<std::string, std::string> metadata_;
};
