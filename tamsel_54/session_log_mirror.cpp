#include "session_log_mirror.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string first_line(const std::string& text) {
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end + 1);
}

}  // namespace

std::string session_log_storage_key(const std::string& log_path) {
    return "tamsel_54:session_log:" + fs::path(log_path).filename().string();
}

SessionLogMirror::SessionLogMirror(std::string log_path, PersistentText& storage)
    : log_path_(std::move(log_path)), storage_(storage) {}

void SessionLogMirror::restore() {
    std::error_code ec;
    if (fs::exists(log_path_, ec)) {
        persisted_size_ = fs::file_size(log_path_, ec);
        if (ec) persisted_size_ = 0;
        return;
    }
    const std::optional<std::string> saved = storage_.load();
    if (!saved || saved->empty()) return;
    fs::create_directories(fs::path(log_path_).parent_path(), ec);
    std::ofstream out(log_path_, std::ios::binary);
    out << *saved;
    out.close();
    if (out) persisted_size_ = saved->size();
}

void SessionLogMirror::persist_new_rows() {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(log_path_, ec);
    if (ec || size <= persisted_size_) return;

    std::ifstream in(log_path_, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < persisted_size_) return;
    std::string added = file.substr(static_cast<size_t>(persisted_size_));
    const std::string header = first_line(file);

    std::string stored = storage_.load().value_or("");
    if (stored.empty()) {
        // The storage was emptied meanwhile (or never held anything): start
        // it with the header row.
        if (added.compare(0, header.size(), header) != 0) added = header + added;
    } else if (persisted_size_ == 0 && added.compare(0, header.size(), header) == 0) {
        // Another page stored a log since this one opened: keep one header.
        added.erase(0, header.size());
    }
    // A stored log cut short inside a line (by hand, or by an old version)
    // gets its line ended, so that the next row starts a line of its own.
    if (!stored.empty() && stored.back() != '\n' && added.front() != '\r' &&
        added.front() != '\n') {
        stored += "\r\n";
    }
    if (storage_.store(stored + added)) persisted_size_ = file.size();
}
