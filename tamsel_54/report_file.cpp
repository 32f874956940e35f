/*
 * Writes a text to a path so that the old file stays in place until the new one is complete. The
 * text goes to a randomly named part file in the same folder, is flushed and closed, and is then
 * renamed over the target. A failure at any of these steps removes the part file and gives back a
 * message; success gives back nothing.
 */
#include "report_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "../log_file_append.h"
#include "../utf8.h"

namespace fs = std::filesystem;

namespace {

// A name beside `path` that nobody can have guessed beforehand.
fs::path part_name(const fs::path& path) {
    // Seeded once per process, so that each retry draws another name: report.html may become
    // report.html.0a1b2c3d.part. The suffix takes 14 characters and the terminator, which fits the
    // 16 bytes.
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

// WriteFile counts in a DWORD, so a large text goes out in pieces of at most 1 GiB: 2.5 GiB takes
// at least three calls. A call may also write less than asked, hence the advance by wrote.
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

}  // namespace

std::optional<std::string> write_file_whole(const fs::path& path, const std::string& text) {
    const std::string shown = utf8_from_path(path);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    // Checked first so that a plain file in the folder's place gets a clear message.
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        return shown + " cannot be written (" + utf8_from_path(folder) + " is not a folder)";
    }
    fs::create_directories(folder, ec);
    if (ec)
        return shown + " cannot be written (" + utf8_from_path(folder) + ": " + ec.message() + ")";
    auto failed = [&shown](const std::string& cause) {
        return shown + " cannot be written (" + cause + ")";
    };

#if defined(_WIN32)
    fs::path part;
    HANDLE file = INVALID_HANDLE_VALUE;
    // Only a name already taken leads to another try; any other error ends the loop at once and is
    // the one reported.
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
    if (file == INVALID_HANDLE_VALUE) return failed(error_text(code));
    bool written = write_all(file, text, code);
    // Flushed before the move, so that the target is not replaced by data that has yet to reach
    // the disk.
    if (written && !FlushFileBuffers(file)) {
        code = GetLastError();
        written = false;
    }
    // The file was opened without sharing, so the move would fail while this handle is open.
    CloseHandle(file);
    if (written && !MoveFileExW(part.c_str(), path.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        written = false;
    }
    if (!written) {
        DeleteFileW(part.c_str());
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
    if (fd < 0) return failed(error_text(code));
    code = write_all(fd, text);
    // From here code keeps the first error, and each later step but close needs it to be 0.
    if (code == 0 && fsync(fd) != 0) code = errno;
    // Closes even after a failed write, to release the descriptor; its own error counts too, since
    // some file systems report a lost write only here.
    if (close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && std::rename(part.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) {
        unlink(part.c_str());
        return failed(error_text(code));
    }
    return std::nullopt;
#endif
}
