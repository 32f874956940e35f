#include "shared_session_logger.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#ifndef TAMSEL_DEFAULT_LOG_DIR
#define TAMSEL_DEFAULT_LOG_DIR "session_logs"
#endif

using std::chrono::steady_clock;
using std::chrono::system_clock;

namespace {

long long metric_or_zero(const std::map<std::string, long long>& metrics, const char* key) {
    const auto it = metrics.find(key);
    return it == metrics.end() ? 0 : it->second;
}

}  // namespace

SessionClock SessionClock::system() {
    return {[] { return system_clock::now(); }, [] { return suspend_aware_now(); }};
}

steady_clock::time_point suspend_aware_now() {
#if defined(__linux__)
    // CLOCK_BOOTTIME is CLOCK_MONOTONIC plus the time the machine slept.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        return steady_clock::time_point(std::chrono::duration_cast<steady_clock::duration>(
            std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
    }
#elif defined(_WIN32)
    // The tick count goes on while the machine sleeps; the performance
    // counter behind steady_clock may not.
    return steady_clock::time_point(std::chrono::duration_cast<steady_clock::duration>(
        std::chrono::milliseconds(GetTickCount64())));
#endif
    return steady_clock::now();
}

const std::vector<std::string>& session_log_columns() {
    static const std::vector<std::string> columns = {
        "game",     "status",         "started_at",      "ended_at",      "duration_seconds",
        "language", "levels_cleared", "correct_actions", "wrong_actions", "hints_used",
        "restarts", "score"};
    return columns;
}

std::string session_log_file_name(const std::string& game_key) {
    return game_key + "_sessions.csv";
}

std::string format_local_timestamp(system_clock::time_point when) {
    // Fractions are dropped, not rounded: 10:00:00.9 is still 10:00:00.
    const std::time_t seconds =
        system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
#if defined(_WIN32)
    if (localtime_s(&local, &seconds) != 0) local = std::tm{};
#else
    if (localtime_r(&seconds, &local) == nullptr) local = std::tm{};
#endif
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

SessionLogger::SessionLogger(std::string game_key, std::optional<std::string> log_dir,
                             SessionClock clock)
    : game_key_(std::move(game_key)),
      file_(log_dir.value_or(TAMSEL_DEFAULT_LOG_DIR), session_log_file_name(game_key_),
            session_log_columns()),
      clock_(std::move(clock)) {}

bool SessionLogger::start(const std::string& language) {
    ++revision_;
    // A session point: rows left over from an earlier failure go first.
    file_.flush_pending();
    const bool folder_made = file_.make_folder();
    active_ = true;
    started_at_ = clock_.wall();
    started_steady_ = clock_.steady();
    metrics_ = {{"levels_cleared", 0}, {"correct_actions", 0}, {"wrong_actions", 0},
                {"hints_used", 0},     {"restarts", 0},        {"score", 0}};
    metadata_ = {{"language", language}};
    return folder_made;
}

void SessionLogger::increment(const std::string& key, long long amount) {
    ++revision_;
    if (active_) metrics_[key] += amount;
}

void SessionLogger::set_metric(const std::string& key, long long value) {
    ++revision_;
    if (active_) metrics_[key] = value;
}

void SessionLogger::set_metadata(const std::string& key, const std::string& value) {
    ++revision_;
    if (active_) metadata_[key] = value;
}

std::string OpenSessionRow::finish(const std::string& status) const {
    const system_clock::time_point ended_at = clock.wall();
    // The duration comes from the monotonic clock: whole seconds, truncated,
    // never negative.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(clock.steady() - started_steady);
    const long long duration = std::max<long long>(0, elapsed.count());
    std::vector<std::string> fields = {game_key,
                                       status,
                                       format_local_timestamp(started_at),
                                       format_local_timestamp(ended_at),
                                       std::to_string(duration),
                                       language};
    for (const long long counter : counters) fields.push_back(std::to_string(counter));
    return csv_row(fields);
}

std::optional<OpenSessionRow> SessionLogger::open_row() const {
    if (!active_ || !started_at_) return std::nullopt;
    const auto language = metadata_.find("language");
    // Taken at every change the rescue is handed: values only, the words
    // are made when the row is.
    return OpenSessionRow{
        game_key_,
        language == metadata_.end() ? "ko" : language->second,
        *started_at_,
        started_steady_,
        {metric_or_zero(metrics_, "levels_cleared"), metric_or_zero(metrics_, "correct_actions"),
         metric_or_zero(metrics_, "wrong_actions"), metric_or_zero(metrics_, "hints_used"),
         metric_or_zero(metrics_, "restarts"), metric_or_zero(metrics_, "score")},
        clock_,
    };
}

bool SessionLogger::finish(const std::string& status) {
    if (!active_ || !started_at_) return pending_rows().empty();
    // The row is fixed now, with this status and this end, whether or not
    // the disk takes it at once.
    ++revision_;
    std::string row = open_row()->finish(status);
    active_ = false;
    started_at_.reset();
    metrics_.clear();
    metadata_.clear();
    return file_.append(std::move(row));
}

std::string unwritten_sessions_report(const CsvLogFile& sessions) {
    return unwritten_rows_report(sessions, "a finished session");
}

std::string unwritten_sessions_report(const SessionLogger& logger) {
    return unwritten_sessions_report(logger.file());
}
