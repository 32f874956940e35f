#include "session_log_mirror.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace fs = std::filesystem;

SessionLogMirror::SessionLogMirror(std::string log_path, RecordStore& store)
    : log_path_(std::move(log_path)),
      name_(fs::path(log_path_).filename().string()),
      store_(store) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(log_path_, ec);
    if (!ec) persisted_size_ = size;
}

void SessionLogMirror::persist_new_rows() {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(log_path_, ec);
    if (!ec && size > persisted_size_) {
        std::ifstream in(log_path_, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Whole lines only: a line still being written waits for the next call.
        size_t start = static_cast<size_t>(std::min<std::uintmax_t>(persisted_size_, file.size()));
        for (size_t end; (end = file.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = file.substr(start, end + 1 - start);
            if (start == 0) {
                store_.store_header(name_, line);
            } else if (line != "\r\n" && line != "\n") {
                // A line end alone is the mend of a line cut short, not a row.
                unsaved_.push_back(std::move(line));
            }
        }
        persisted_size_ = start;
    }
    // In order: a row refused stops the rest, which follow it later.
    while (!unsaved_.empty() && store_.append_row(name_, unsaved_.front())) unsaved_.pop_front();
    if (!unsaved_.empty() || reported_unsaved_) {
        std::string rows;
        for (const std::string& row : unsaved_) rows += row;
        store_.report_unsaved(name_, rows);
        reported_unsaved_ = !unsaved_.empty();
    }
}
