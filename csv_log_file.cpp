#include "csv_log_file.h"

#include <algorithm>
#include <filesystem>

#include "log_file_append.h"
#include "utf8.h"

namespace fs = std::filesystem;

std::string csv_field(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csv_row(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += csv_field(fields[i]);
    }
    row += "\r\n";
    return row;
}

std::string absolute_log_dir(const std::string& dir) {
    std::error_code ec;
    fs::path path = fs::absolute(path_from_utf8(dir), ec);
    if (ec) return dir;
    // Links are resolved as far as the path exists already.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    return utf8_from_path(ec ? path : resolved);
}

CsvLogFile::CsvLogFile(std::string dir, std::string file_name, std::vector<std::string> columns)
    : dir_(absolute_log_dir(dir)), file_name_(std::move(file_name)), columns_(std::move(columns)) {}

std::string CsvLogFile::path() const {
    return utf8_from_path(path_from_utf8(dir_) / path_from_utf8(file_name_));
}

void CsvLogFile::set_fallback_dir(std::string dir,
                                  std::function<void(const std::string&)> on_switch) {
    fallback_dir_ = absolute_log_dir(dir);
    on_switch_ = std::move(on_switch);
}

bool CsvLogFile::switch_to_fallback() {
    if (!fallback_dir_ || *fallback_dir_ == dir_) return false;
    dir_ = *fallback_dir_;
    fallback_dir_.reset();
    ++revision_;
    if (on_switch_) on_switch_(dir_);
    return true;
}

bool CsvLogFile::make_folder() {
    std::error_code ec;
    fs::create_directories(path_from_utf8(dir_), ec);
    if (ec && switch_to_fallback()) {
        ec.clear();
        fs::create_directories(path_from_utf8(dir_), ec);
    }
    return !ec;
}

bool CsvLogFile::append(std::string row) {
    ++revision_;
    pending_rows_.push_back(std::move(row));
    return flush_pending();
}

bool CsvLogFile::flush_pending() {
    bool folder_refused = false;
    if (write_pending_here(folder_refused)) return true;
    // Only a folder that cannot be had moves the log; a full disk or a link
    // at the file's name keeps the row waiting where it belongs.
    return folder_refused && switch_to_fallback() && write_pending_here(folder_refused);
}

bool CsvLogFile::write_pending_here(bool& folder_refused) {
    folder_refused = false;
    if (pending_rows_.empty()) return true;
    auto fail = [this](const std::string& why) {
        last_error_ = why;
        return false;
    };

    std::error_code ec;
    fs::create_directories(path_from_utf8(dir_), ec);
    if (ec) {
        folder_refused = true;
        return fail("the directory " + dir_ + " cannot be made: " + ec.message());
    }

    std::string rows;
    for (const std::string& row : pending_rows_) rows += row;
    // Header and rows go out in one append, so that a failure is undone as a
    // whole and no half row is ever left in the file.
    auto lock_deadline = std::chrono::steady_clock::now() + LOG_LOCK_WAIT;
    if (lock_deadline_) lock_deadline = std::min(lock_deadline, *lock_deadline_);
    const AppendResult result =
        append_log_rows(path_from_utf8(path()), csv_row(columns_), rows, lock_deadline);
    if (!result.written) {
        folder_refused = result.denied;
        return fail(result.error);
    }
    ++revision_;
    pending_rows_.clear();
    last_error_.clear();
    return true;
}

std::string unwritten_rows_report(const CsvLogFile& log, const std::string& what) {
    std::string report;
    for (const std::string& row : log.pending_rows()) {
        std::string text = row;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        report += "tamsel_54: " + what + " could not be written to " + log.path();
        if (!log.last_error().empty()) report += " (" + log.last_error() + ")";
        report += ": " + text + "\n";
    }
    return report;
}
