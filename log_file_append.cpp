#include "log_file_append.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "log_file_faults.h"

namespace {

AppendFault append_fault = nullptr;

// No header the games write comes near this; a first line longer than this
// is asked about as far as it goes.
constexpr std::size_t HEADER_READ_LIMIT = 64 * 1024;

// Asks `try_lock` until it ends the waiting or the deadline passes: at first
// often (another game holds the lock for a moment only), then less often.
// `try_lock` gives false only while someone else holds the lock; it notes any
// other failure itself and gives true, which ends the waiting.
template <class TryLock>
bool lock_before(std::chrono::steady_clock::time_point deadline, TryLock try_lock) {
    std::chrono::milliseconds pause(1);
    for (;;) {
        if (try_lock()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

}  // namespace

void set_append_fault_for_tests(AppendFault fault) {
    append_fault = fault;
}

std::string_view first_line_of(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    return head.substr(0, head.find_first_of("\r\n"));
}

std::string log_rows_prefix(unsigned long long existing, char last_byte,
                            const std::string& header) {
    if (existing == 0) return header;
    return last_byte == '\n' ? std::string() : std::string("\r\n");
}

#if defined(_WIN32)

std::string windows_error_text(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = "error " + std::to_string(code);
    if (length > 0 && text != nullptr) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                             nullptr, nullptr);
        std::string utf8(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr,
                            nullptr);
        while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == '.'))
            utf8.pop_back();
        if (!utf8.empty()) result = utf8;
    }
    LocalFree(text);
    return result;
}

namespace {

struct Handle {
    HANDLE value = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
};

bool write_all(HANDLE file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(file, text.data() + done, chunk, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

}  // namespace

AppendResult append_log_rows(const std::filesystem::path& path, const std::string& header,
                             const std::string& rows,
                             std::chrono::steady_clock::time_point lock_deadline,
                             const HeaderCheck& accepts) {
    // A reparse point (a link) at the name is opened as itself, not followed.
    Handle file;
    file.value =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file.value == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return {false, windows_error_text(code),
                code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.value) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.value, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return {false, "the log is not a regular file"};
    }
    DWORD lock_error = 0;
    const bool locked = lock_before(lock_deadline, [&] {
        OVERLAPPED whole{};
        lock_error = LockFileEx(file.value, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                MAXDWORD, MAXDWORD, &whole)
                         ? 0
                         : GetLastError();
        return lock_error != ERROR_LOCK_VIOLATION && lock_error != ERROR_IO_PENDING;
    });
    if (!locked) return {false, LOG_LOCKED_ERROR};
    if (lock_error != 0) return {false, windows_error_text(lock_error)};
    struct Unlock {
        HANDLE file;
        ~Unlock() {
            OVERLAPPED all{};
            UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &all);
        }
    } unlock{file.value};

    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.value, &size)) return {false, windows_error_text(GetLastError())};
    char last = '\n';
    if (size.QuadPart > 0) {
        OVERLAPPED at{};
        const unsigned long long offset = static_cast<unsigned long long>(size.QuadPart) - 1;
        at.Offset = static_cast<DWORD>(offset & 0xffffffffu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(file.value, &last, 1, &got, &at) || got != 1) {
            return {false, windows_error_text(GetLastError())};
        }
        if (accepts) {
            std::string head(
                static_cast<size_t>(std::min<unsigned long long>(
                    static_cast<unsigned long long>(size.QuadPart), HEADER_READ_LIMIT)),
                '\0');
            OVERLAPPED start{};
            DWORD read = 0;
            if (!ReadFile(file.value, head.data(), static_cast<DWORD>(head.size()), &read,
                          &start)) {
                return {false, windows_error_text(GetLastError())};
            }
            head.resize(read);
            if (!accepts(first_line_of(head))) return {false, {}, false, true};
        }
    }
    const std::string text =
        log_rows_prefix(static_cast<unsigned long long>(size.QuadPart), last, header) + rows;
    LARGE_INTEGER end{};
    end.QuadPart = size.QuadPart;
    if (!SetFilePointerEx(file.value, end, nullptr, FILE_BEGIN)) {
        return {false, windows_error_text(GetLastError())};
    }
    bool written = false;
    DWORD code = 0;
    if (append_fault != nullptr && append_fault()) {
        write_all(file.value, text.substr(0, text.size() / 2));
        code = ERROR_DISK_FULL;
    } else {
        written = write_all(file.value, text) && FlushFileBuffers(file.value);
        if (!written) code = GetLastError();
    }
    if (!written) {
        // Take back whatever part reached the file, under the same lock.
        SetFilePointerEx(file.value, end, nullptr, FILE_BEGIN);
        SetEndOfFile(file.value);
        return {false, windows_error_text(code)};
    }
    return {true, {}};
}

#else

namespace {

struct Descriptor {
    int value = -1;
    ~Descriptor() {
        if (value >= 0) close(value);
    }
};

std::string errno_text(int code) {
    return code != 0 ? std::strerror(code) : "the file cannot be written";
}

}  // namespace

int write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(wrote);
    }
    return 0;
}

AppendResult append_log_rows(const std::filesystem::path& path, const std::string& header,
                             const std::string& rows,
                             std::chrono::steady_clock::time_point lock_deadline,
                             const HeaderCheck& accepts) {
    // No link at the name is followed and no special file is waited on: a
    // FIFO would block the game at every session end.
    Descriptor file;
    file.value =
        open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (file.value < 0) {
        const int code = errno;
        if (code == ELOOP) return {false, "the log is a symbolic link"};
        return {false, errno_text(code), code == EACCES || code == EPERM || code == EROFS};
    }
    struct stat info {};
    if (fstat(file.value, &info) != 0) return {false, errno_text(errno)};
    if (!S_ISREG(info.st_mode)) return {false, "the log is not a regular file"};
    int lock_error = 0;
    const bool locked = lock_before(lock_deadline, [&] {
        do {
            lock_error = flock(file.value, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        } while (lock_error == EINTR);
        return lock_error != EWOULDBLOCK;
    });
    if (!locked) return {false, LOG_LOCKED_ERROR};
    if (lock_error != 0) return {false, errno_text(lock_error)};
    // The size is read under the lock: another game may have appended since
    // the file was opened.
    if (fstat(file.value, &info) != 0) return {false, errno_text(errno)};
    const off_t old_size = info.st_size;
    char last = '\n';
    if (old_size > 0 && pread(file.value, &last, 1, old_size - 1) != 1) {
        return {false, errno_text(errno)};
    }
    if (old_size > 0 && accepts) {
        std::string head(
            static_cast<size_t>(std::min<off_t>(old_size, static_cast<off_t>(HEADER_READ_LIMIT))),
            '\0');
        ssize_t got = 0;
        do {
            got = pread(file.value, head.data(), head.size(), 0);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return {false, errno_text(errno)};
        head.resize(static_cast<size_t>(got));
        if (!accepts(first_line_of(head))) return {false, {}, false, true};
    }
    const std::string text =
        log_rows_prefix(static_cast<unsigned long long>(old_size), last, header) + rows;
    int code = 0;
    if (append_fault != nullptr && append_fault()) {
        write_all(file.value, text.substr(0, text.size() / 2));
        code = ENOSPC;
    } else {
        code = write_all(file.value, text);
    }
    if (code != 0) {
        // Take back whatever part reached the file. Through the descriptor,
        // under the lock: nobody else's row can have come after it.
        if (ftruncate(file.value, old_size) != 0) {
            return {false, errno_text(code) + "; the part written could not be taken back"};
        }
        return {false, errno_text(code)};
    }
    // The lock goes with the descriptor.
    return {true, {}};
}

#endif
