#include "log_file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "log_file_append.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "utf8.h"

namespace {

// Read at a time; together with one row's limit, all the memory a read takes.
constexpr std::size_t CHUNK = 64 * 1024;

}  // namespace

#if defined(_WIN32)

LogFileReader::LogFileReader(const std::filesystem::path& path) {
    // A reparse point (a link) at the name is opened as itself, not followed;
    // a folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return;
        found_ = true;
        error_ = windows_error_text(code);
        return;
    }
    handle_ = file;
    found_ = true;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        error_ = "it is not a regular file";
    } else if (!GetFileSizeEx(file, &size)) {
        error_ = windows_error_text(GetLastError());
    } else {
        size_ = static_cast<std::uint64_t>(size.QuadPart);
    }
}

LogFileReader::~LogFileReader() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

long long LogFileReader::read_some(char* into, std::size_t length) {
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(handle_), into, static_cast<DWORD>(length), &got, nullptr)) {
        error_ = windows_error_text(GetLastError());
        return -1;
    }
    return got;
}

bool LogFileReader::seek(std::uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(static_cast<HANDLE>(handle_), to, nullptr, FILE_BEGIN)) {
        error_ = windows_error_text(GetLastError());
        return false;
    }
    return true;
}

#else

LogFileReader::LogFileReader(const std::filesystem::path& path) {
    // O_NOFOLLOW: a link at the name fails instead of being followed;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused like any file that is not regular.
    fd_ = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int code = errno;
        if (code == ENOENT) return;
        found_ = true;
        error_ = code == ELOOP ? "it is a link" : std::strerror(code);
        return;
    }
    found_ = true;
    struct stat info {};
    if (fstat(fd_, &info) != 0) {
        error_ = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error_ = "it is not a regular file";
    } else {
        size_ = static_cast<std::uint64_t>(info.st_size);
    }
}

LogFileReader::~LogFileReader() {
    if (fd_ >= 0) close(fd_);
}

long long LogFileReader::read_some(char* into, std::size_t length) {
    for (;;) {
        const ssize_t got = read(fd_, into, length);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        error_ = std::strerror(errno);
        return -1;
    }
}

bool LogFileReader::seek(std::uint64_t offset) {
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}

#endif

std::string LogFileReader::bytes_at(std::uint64_t offset, std::size_t length) {
    std::string bytes;
    if (!readable() || !seek(offset)) return bytes;
    bytes.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const long long got = read_some(bytes.data() + done, length - done);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

LogLineSplitter::LogLineSplitter(std::function<void(const LogLine&)> line, bool at_file_start,
                                 std::uint64_t offset)
    : line_(std::move(line)), at_start_(at_file_start), offset_(offset) {}

void LogLineSplitter::emit(std::string_view text, bool terminated) {
    LogLine out;
    out.too_long = too_long_ || text.size() > LOG_ROW_LIMIT;
    out.text = out.too_long ? std::string_view() : text;
    out.end = offset_;
    out.terminated = terminated;
    line_(out);
    started_.clear();
    too_long_ = false;
}

void LogLineSplitter::keep(std::string_view part) {
    if (too_long_) return;
    if (started_.size() + part.size() > LOG_ROW_LIMIT) {
        too_long_ = true;
        started_.clear();
    } else {
        started_.append(part);
    }
}

void LogLineSplitter::feed(std::string_view data) {
    std::size_t i = 0;
    if (at_start_ && !data.empty()) {
        at_start_ = false;
        if (data.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    }
    if (after_cr_ && !data.empty()) {
        after_cr_ = false;
        if (data[0] == '\n') i = std::max<std::size_t>(i, 1);
    }
    const std::uint64_t base = offset_;
    while (i < data.size()) {
        // The line's end: the first LF, or a CR before it.
        const char* rest = data.data() + i;
        const std::size_t left = data.size() - i;
        const void* lf = std::memchr(rest, '\n', left);
        const std::size_t to_lf = lf ? static_cast<const char*>(lf) - rest : left;
        const void* cr = std::memchr(rest, '\r', to_lf);
        if (lf == nullptr && cr == nullptr) {
            keep(data.substr(i));
            break;
        }
        const std::size_t stop = i + (cr ? static_cast<const char*>(cr) - rest : to_lf);
        std::size_t next = stop + 1;
        if (data[stop] == '\r') {
            if (next < data.size() && data[next] == '\n') {
                ++next;
            } else if (next == data.size()) {
                after_cr_ = true;
            }
        }
        const std::string_view piece = data.substr(i, stop - i);
        offset_ = base + next;
        if (started_.empty() && !too_long_) {
            emit(piece, true);
        } else {
            keep(piece);
            emit(started_, true);
        }
        i = next;
    }
    offset_ = base + data.size();
}

void LogLineSplitter::finish() {
    if (!started_.empty() || too_long_) emit(started_, false);
}

void for_each_log_line(std::string_view text, const std::function<void(const LogLine&)>& line) {
    LogLineSplitter splitter(line, true);
    splitter.feed(text);
    splitter.finish();
}

bool LogFileReader::read_lines(std::uint64_t from,
                               const std::function<void(const LogLine&)>& line) {
    if (!readable() || !seek(from)) return false;
    std::string chunk(CHUNK, '\0');
    LogLineSplitter splitter(line, from == 0, from);
    for (;;) {
        const long long got = read_some(chunk.data(), chunk.size());
        if (got < 0) return false;
        if (got == 0) break;
        splitter.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    splitter.finish();
    return true;
}

bool csv_line_fields(std::string_view line, std::vector<std::string>& fields) {
    std::size_t count = 0;
    if (line.find('"') == std::string_view::npos) {
        // Nearly every line: no quotes, only commas.
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            if (count == fields.size()) fields.emplace_back();
            fields[count++].assign(line.substr(start, comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        fields.resize(count);
        return true;
    }
    auto next_field = [&]() -> std::string& {
        if (count == fields.size()) fields.emplace_back();
        std::string& field = fields[count++];
        field.clear();
        return field;
    };
    std::size_t i = 0;
    for (;;) {
        std::string& field = next_field();
        if (i < line.size() && line[i] == '"') {
            // A quoted field: up to the quote that is not doubled.
            ++i;
            for (;;) {
                const std::size_t quote = line.find('"', i);
                if (quote == std::string_view::npos) return false;
                field.append(line.substr(i, quote - i));
                i = quote + 1;
                if (i < line.size() && line[i] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                break;
            }
            if (i == line.size()) break;
            if (line[i] != ',') return false;
            ++i;
            continue;
        }
        const std::size_t comma = line.find(',', i);
        const std::string_view plain =
            line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        if (plain.find('"') != std::string_view::npos) return false;
        field.append(plain);
        if (comma == std::string_view::npos) break;
        i = comma + 1;
    }
    fields.resize(count);
    return true;
}

std::string log_generation_name(const std::string& file_name, int generation) {
    if (generation <= 1) return file_name;
    const size_t dot = file_name.rfind('.');
    const size_t stem = dot == std::string::npos || dot == 0 ? file_name.size() : dot;
    return file_name.substr(0, stem) + "_" + std::to_string(generation) + file_name.substr(stem);
}

std::vector<std::filesystem::path> log_generation_paths(const std::filesystem::path& folder,
                                                        const std::string& file_name) {
    std::vector<std::filesystem::path> paths;
    for (int generation = 1;; ++generation) {
        const std::filesystem::path path =
            folder / path_from_utf8(log_generation_name(file_name, generation));
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            paths.push_back(path);
        } else if (generation > 1) {
            // The first file may be gone while a later one is there.
            break;
        }
    }
    return paths;
}
