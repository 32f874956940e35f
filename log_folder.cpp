#include "log_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "log_file_append.h"
#include "utf8.h"

namespace fs = std::filesystem;

std::string absolute_log_dir(const std::string& dir) {
    if (dir.empty()) return dir;
    std::error_code ec;
    fs::path path = fs::absolute(path_from_utf8(dir), ec);
    if (ec) return dir;
    // Links are resolved as far as the path exists already.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    return utf8_from_path(ec ? path : resolved);
}

LogFolder::LogFolder(std::string dir) : dir_(absolute_log_dir(dir)) {}

void LogFolder::add_file(const std::string& file_name) {
    files_.push_back(file_name);
}

void LogFolder::set_fallback(std::string dir, std::function<void(const LogFolderMove&)> on_move) {
    fallback_ = absolute_log_dir(dir);
    on_move_ = std::move(on_move);
    ++revision_;
}

bool LogFolder::refuse(const std::string& why) {
    const bool can_move = fallback_ && !fallback_->empty() && *fallback_ != dir_;
    if (!can_move) {
        // Said once: a folder refused at every session start is news only
        // the first time.
        if (!told_ && on_move_) on_move_({dir_, {}, why});
        told_ = true;
        return false;
    }
    LogFolderMove move{dir_, *fallback_, why};
    dir_ = *fallback_;
    fallback_.reset();
    told_ = true;
    ++revision_;
    if (on_move_) on_move_(move);
    return true;
}

bool LogFolder::prepare() {
    if (dir_.empty()) {
        refuse({});
        return false;
    }
    std::error_code ec;
    fs::create_directories(path_from_utf8(dir_), ec);
    const std::optional<std::string> why =
        ec ? dir_ + ": " + ec.message() : log_folder_refusal(dir_, files_);
    if (!why || !refuse(*why)) return !ec;
    ec.clear();
    fs::create_directories(path_from_utf8(dir_), ec);
    return !ec;
}

namespace {

// Why the existing log at `path` cannot be opened for writing, when the
// cause is permission or a read-only disk.
std::optional<std::string> file_refusal(const fs::path& path) {
#if defined(_WIN32)
    // A link at the name is looked at as itself, as the writer does.
    const HANDLE file = CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return std::nullopt;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_ACCESS_DENIED && code != ERROR_WRITE_PROTECT) return std::nullopt;
    return utf8_from_path(path) + ": " + windows_error_text(code);
#else
    // Opened as the writer opens it, without creating, following a link or
    // waiting on a special file.
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return std::nullopt;
    }
    const int code = errno;
    if (code != EACCES && code != EPERM && code != EROFS) return std::nullopt;
    return utf8_from_path(path) + ": " + std::strerror(code);
#endif
}

// Why nothing can be made in the folder `path`.
std::optional<std::string> folder_write_refusal(const fs::path& path) {
#if defined(_WIN32)
    // Windows tells only by trying; the writer's own refusal moves the logs.
    (void)path;
    return std::nullopt;
#else
    if (access(path.c_str(), W_OK | X_OK) == 0) return std::nullopt;
    return utf8_from_path(path) + ": " + std::strerror(errno);
#endif
}

}  // namespace

std::optional<std::string> log_folder_refusal(const std::string& dir,
                                              const std::vector<std::string>& files) {
    if (dir.empty()) return std::string("there is no folder for the logs");
    const fs::path folder = path_from_utf8(dir);
    std::error_code ec;
    // The nearest part of the path that exists decides whether the rest can
    // be made.
    fs::path existing = folder;
    while (!fs::exists(existing, ec) && existing.has_relative_path()) {
        existing = existing.parent_path();
    }
    if (!fs::is_directory(existing, ec)) {
        return utf8_from_path(existing) + ": " +
               std::make_error_code(std::errc::not_a_directory).message();
    }
    if (existing != folder) return folder_write_refusal(existing);
    bool all_there = true;
    for (const std::string& name : files) {
        const fs::path file = folder / path_from_utf8(name);
        if (!fs::exists(fs::symlink_status(file, ec))) {
            all_there = false;
        } else if (!fs::is_directory(file, ec)) {
            if (auto why = file_refusal(file)) return why;
        }
    }
    return all_there ? std::nullopt : folder_write_refusal(folder);
}

std::string log_folder_in_use(const std::string& first, const std::string& fallback,
                              const std::vector<std::string>& files) {
    if (first.empty() || fallback.empty() || first == fallback) return first;
    if (log_folder_refusal(first, files)) return fallback;
    auto holds_a_log = [&files](const std::string& dir) {
        std::error_code ec;
        for (const std::string& name : files) {
            if (fs::exists(path_from_utf8(dir) / path_from_utf8(name), ec)) return true;
        }
        return false;
    };
    return !holds_a_log(first) && holds_a_log(fallback) ? fallback : first;
}
