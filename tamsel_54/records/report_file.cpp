#include "report_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "log_file_append.h"
#include "utf8.h"

namespace fs = std::filesystem;

namespace {

// A name beside `path` that nobody can have guessed beforehand.
fs::path part_name(const fs::path& path) {
    static std::mt19937 pick{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(pick()));
    fs::path part = path;
    part += suffix;
    return part;
}

// Tries so many names before giving up: only someone making files at
// random names beside the report can use them all.
constexpr int NAME_TRIES = 64;

#if defined(_WIN32)

std::string error_text(DWORD code) {
    return windows_error_text(code);
}

bool write_all(HANDLE file, const std::string& text, DWORD& code) {
    size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(file, text.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
            code = GetLastError();
            return false;
        }
        done += wrote;
    }
    return true;
}

#else

std::string error_text(int code) {
    return std::strerror(code);
}

#endif

// How much of a file is read to tell what it is: a page's marks stand in
// its first few hundred bytes.
constexpr size_t HEAD_BYTES = 4096;

// The folders that making `folder` would create, deepest first.
std::vector<fs::path> missing_folders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        if (fs::exists(fs::symlink_status(at, ec))) break;
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    return missing;
}

#if defined(_WIN32)

// Windows has no devices or FIFOs at a file's name; the checks go through
// std::filesystem, whose equivalent() compares volume and file index.
std::optional<std::string> target_state_problem(const fs::path& path, const std::string& shown,
                                                const TargetRules& rules) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return std::nullopt;
    for (const fs::path& kept : rules.keep) {
        std::error_code same_ec;
        if (fs::equivalent(path, kept, same_ec)) {
            return shown + " is the log " + utf8_from_path(kept) + ", which is never replaced";
        }
    }
    if (fs::is_symlink(status)) return std::nullopt;
    if (fs::is_directory(status)) return shown + " is a folder";
    if (!fs::is_regular_file(status)) return shown + " is not a regular file";
    if (fs::file_size(path, ec) == 0 && !ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string head(HEAD_BYTES, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.bad() || (!in && in.gcount() == 0)) {
        return shown + " cannot be read to tell what it holds";
    }
    head.resize(static_cast<size_t>(in.gcount()));
    if (rules.replaceable(head)) return std::nullopt;
    return shown + " holds something other than " + rules.replaceable_kind +
           ", which is never replaced";
}

#else

struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

// What a name stands for: lstat's file, and for a link the file it leads to.
std::vector<FileId> ids_of(const fs::path& path) {
    std::vector<FileId> ids;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) ids.push_back({st.st_dev, st.st_ino});
    if (stat(path.c_str(), &st) == 0) ids.push_back({st.st_dev, st.st_ino});
    return ids;
}

const char* special_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

std::optional<std::string> target_state_problem(const fs::path& path, const std::string& shown,
                                                const TargetRules& rules) {
    struct stat st {};
    // Nothing there, or a folder on the way that is not one: the write
    // itself says so.
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    const std::vector<FileId> target = ids_of(path);
    for (const fs::path& kept : rules.keep) {
        for (const FileId& id : ids_of(kept)) {
            if (std::find(target.begin(), target.end(), id) != target.end()) {
                return shown + " is the log " + utf8_from_path(kept) + ", which is never replaced";
            }
        }
    }
    // The rename replaces a link itself; what it leads to is left alone.
    if (S_ISLNK(st.st_mode)) return std::nullopt;
    if (!S_ISREG(st.st_mode)) return shown + " is " + special_kind(st.st_mode);
    if (st.st_size == 0) return std::nullopt;
    auto unreadable = [&shown](int code) {
        return shown + " cannot be read to tell what it holds (" + error_text(code) + ")";
    };
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    struct stat opened {};
    std::array<char, HEAD_BYTES> head{};
    ssize_t got = -1;
    int code = 0;
    if (fstat(fd, &opened) != 0) {
        code = errno;
    } else if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        code = EAGAIN;  // replaced meanwhile
    } else {
        do {
            got = read(fd, head.data(), head.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) code = errno;
    }
    close(fd);
    if (code != 0) return unreadable(code);
    if (rules.replaceable(std::string_view(head.data(), static_cast<size_t>(got)))) {
        return std::nullopt;
    }
    return shown + " holds something other than " + rules.replaceable_kind +
           ", which is never replaced";
}

#endif

}  // namespace

bool looks_like_report_page(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    if (head.substr(0, 15) != "<!DOCTYPE html>") return false;
    // This version's mark, and the title every earlier version's template
    // carried in its head.
    return head.find("<meta name=\"generator\" content=\"tamsel_54 report\">") !=
               std::string_view::npos ||
           head.find("<title>솔가람 기록 보고서</title>") != std::string_view::npos;
}

std::optional<std::string> report_target_problem(const fs::path& path, const TargetRules& rules) {
    if (path.empty()) return std::string("the name given is empty and names no file");
    const std::string shown = utf8_from_path(path);
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") {
        return "'" + shown + "' names a folder, not a file";
    }
    return target_state_problem(path, shown, rules);
}

std::optional<WriteProblem> write_file_whole(const fs::path& path, const std::string& text,
                                             const TargetRules& rules) {
    if (auto problem = report_target_problem(path, rules)) {
        return WriteProblem{std::move(*problem), true};
    }
    const std::string shown = utf8_from_path(path);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    auto failed = [&shown](const std::string& cause) {
        return WriteProblem{shown + " cannot be written (" + cause + ")", false};
    };
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        return failed(utf8_from_path(folder) + " is not a folder");
    }
    const std::vector<fs::path> made = missing_folders(folder);
    // A write that fails leaves no folder it made behind (the deepest
    // first; a folder someone else filled meanwhile stays).
    auto undo_folders = [&made] {
        std::error_code ignored;
        for (const fs::path& dir : made) fs::remove(dir, ignored);
    };
    fs::create_directories(folder, ec);
    if (ec) {
        undo_folders();
        return failed(utf8_from_path(folder) + ": " + ec.message());
    }
    // Asked again with the page written, just before the rename, so that
    // what came to the name meanwhile is not replaced unseen either.
    std::optional<WriteProblem> refused;
    auto still_allowed = [&] {
        if (auto problem = report_target_problem(path, rules)) {
            refused = WriteProblem{std::move(*problem), true};
            return false;
        }
        return true;
    };

#if defined(_WIN32)
    fs::path part;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD code = ERROR_FILE_EXISTS;
    for (int tries = 0; tries < NAME_TRIES && file == INVALID_HANDLE_VALUE; ++tries) {
        part = part_name(path);
        file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            code = GetLastError();
            if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        undo_folders();
        return failed(error_text(code));
    }
    bool written = write_all(file, text, code);
    if (written && !FlushFileBuffers(file)) {
        code = GetLastError();
        written = false;
    }
    CloseHandle(file);
    if (written && !still_allowed()) written = false;
    if (written && !MoveFileExW(part.c_str(), path.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        written = false;
    }
    if (!written) {
        DeleteFileW(part.c_str());
        undo_folders();
        if (refused) return refused;
        return failed(error_text(code));
    }
    return std::nullopt;
#else
    // Made new, never opened if anything is there already: O_EXCL with
    // O_CREAT fails on a link or a FIFO at the name instead of following or
    // waiting on it.
    fs::path part;
    int fd = -1;
    int code = EEXIST;
    for (int tries = 0; tries < NAME_TRIES && fd < 0; ++tries) {
        part = part_name(path);
        fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0666);
        if (fd < 0) {
            code = errno;
            if (code != EEXIST) break;
        }
    }
    if (fd < 0) {
        undo_folders();
        return failed(error_text(code));
    }
    code = write_all(fd, text);
    if (code == 0 && fsync(fd) != 0) code = errno;
    if (close(fd) != 0 && code == 0) code = errno;
    const bool allowed = code == 0 && still_allowed();
    if (allowed && std::rename(part.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0 || !allowed) {
        unlink(part.c_str());
        undo_folders();
        if (refused) return refused;
        return failed(error_text(code));
    }
    return std::nullopt;
#endif
}
