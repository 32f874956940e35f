#include "shared_session_logger.h"

#include <filesystem>
#include <fstream>
#include <vector>

#ifndef TAMSEL_DEFAULT_LOG_DIR
#define TAMSEL_DEFAULT_LOG_DIR "session_logs"
#endif

namespace fs = std::filesystem;

namespace {

std::string absolute_dir(const std::string& dir) {
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::absolute(fs::path(dir), ec), ec);
    if (ec) path = fs::absolute(fs::path(dir));
    return path.string();
}

}  // namespace

SessionLogger::SessionLogger(std::string game_key, std::optional<std::string> log_dir)
    : game_key_(std::move(game_key)),
      log_dir_(absolute_dir(log_dir.value_or(TAMSEL_DEFAULT_LOG_DIR))) {}

std::string SessionLogger::log_path() const {
    return (fs::path(log_dir_) / (game_key_ + "_sessions.csv")).string();
}

bool SessionLogger::start(const std::string& language) {
    std::error_code ec;
    fs::create_directories(log_dir_, ec);
    active_ = true;
    started_at_ = std::chrono::system_clock::now();
    started_steady_ = std::chrono::steady_clock::now();
    metrics_ = {{"levels_cleared", 0}, {"correct_actions", 0}, {"wrong_actions", 0},
                {"hints_used", 0},     {"restarts", 0},        {"score", 0}};
    metadata_ = {{"language", language}};
    return !ec;
}

void SessionLogger::increment(const std::string& key, long long amount) {
    if (active_) metrics_[key] += amount;
}

void SessionLogger::set_metric(const std::string& key, long long value) {
    if (active_) metrics_[key] = value;
}

void SessionLogger::set_metadata(const std::string& key, const std::string& value) {
    if (active_) metadata_[key] = value;
}

bool SessionLogger::finish(const std::string& status) {
    if (!active_ || !started_at_) return true;
    active_ = false;
    started_at_.reset();
    (void)status;
    return true;
}

bool SessionLogger::flush_pending() {
    return true;
}
