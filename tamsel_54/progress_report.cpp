#include "progress_report.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "../csv_log_file.h"
#include "game.h"
#include "platform_utils.h"
#include "trial_log.h"
#include "web_dom_overlay.h"

namespace fs = std::filesystem;

// The page's parts, compiled in (see the CMake file).
extern const unsigned char report_template[];
extern const std::size_t report_template_size;
extern const unsigned char report_style[];
extern const std::size_t report_style_size;
extern const unsigned char report_script[];
extern const std::size_t report_script_size;
extern const unsigned char chart_script[];
extern const std::size_t chart_script_size;
extern const unsigned char chart_style[];
extern const std::size_t chart_style_size;

namespace {

std::string_view embedded(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

void replace_once(std::string& text, std::string_view mark, const std::string& with) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), with);
}

// The file's bytes; nothing when it does not exist. Throws with a reason a
// person can read when it exists but cannot be read.
std::optional<std::string> read_log(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    if (!fs::is_regular_file(path, ec)) {
        throw std::runtime_error(utf8_from_path(path) + " is not a file");
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open()) {
        throw std::runtime_error(utf8_from_path(path) + " cannot be read");
    }
    return text;
}

// Written beside, then renamed over: a page half written is never left under
// the report's name.
bool write_whole(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            fs::remove(part, ec);
            error = utf8_from_path(path) + " cannot be written";
            return false;
        }
    }
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        error = utf8_from_path(path) + " cannot be written: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

std::string script_json_string(std::string_view utf8) {
    // json_string gives pure ASCII, so these three bytes only ever stand for
    // themselves.
    const std::string json = json_string(utf8);
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '>') {
            out += "\\u003e";
        } else if (c == '&') {
            out += "\\u0026";
        } else {
            out += c;
        }
    }
    return out;
}

std::string progress_report_html(const ReportSources& sources, const std::string& generated_at) {
    std::string page(embedded(report_template, report_template_size));
    std::string styles = "<style>\n";
    styles += embedded(chart_style, chart_style_size);
    styles += "\n</style>\n<style>\n";
    styles += embedded(report_style, report_style_size);
    styles += "\n</style>";
    auto text_or_null = [](const std::optional<std::string>& text) {
        return text ? script_json_string(*text) : std::string("null");
    };
    const std::string data =
        "<script type=\"application/json\" id=\"report-data\">{\"sessions\": " +
        text_or_null(sources.sessions) + ", \"trials\": " + text_or_null(sources.trials) +
        ", \"generated_at\": " + script_json_string(generated_at) + "}</script>";
    std::string scripts = "<script>\n";
    scripts += embedded(chart_script, chart_script_size);
    scripts += "\n</script>\n<script>\n";
    scripts += embedded(report_script, report_script_size);
    scripts += "\n</script>";
    replace_once(page, "<!--@STYLES@-->", styles);
    replace_once(page, "<!--@DATA@-->", data);
    replace_once(page, "<!--@SCRIPTS@-->", scripts);
    return page;
}

int run_report(const ReportOptions& options) {
    // The game's own folder, unless its log went to the player's data
    // folder (an installed copy in a folder the player may not write).
    const std::string game_key(Game::SESSION_NAME);
    const std::string sessions_file = session_log_file_name(game_key);
    std::string dir = options.logs_dir.value_or(session_log_directory());
    const std::string fallback = session_log_fallback_directory();
    std::error_code ec;
    if (!options.logs_dir && !fallback.empty() &&
        !fs::exists(path_from_utf8(dir) / sessions_file, ec) &&
        fs::exists(path_from_utf8(fallback) / sessions_file, ec)) {
        dir = fallback;
    }
    const fs::path folder = path_from_utf8(dir);

    ReportSources sources;
    try {
        sources.sessions = read_log(folder / sessions_file);
        sources.trials = read_log(folder / trial_log_file_name(game_key));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamsel_54: the report was not made: %s\n", error.what());
        return 1;
    }
    const std::string page =
        progress_report_html(sources, format_local_timestamp(std::chrono::system_clock::now()));

    fs::path out = options.out ? path_from_utf8(*options.out) : folder / "report.html";
    std::string error;
    bool written = write_whole(out, page, error);
    if (!written && !options.out && !fallback.empty() && dir != fallback) {
        // The logs' folder is read-only: the player's own folder takes it.
        out = path_from_utf8(fallback) / "report.html";
        written = write_whole(out, page, error);
    }
    if (!written) {
        std::fprintf(stderr, "tamsel_54: the report was not made: %s\n", error.c_str());
        return 1;
    }
    const std::string shown = utf8_from_path(fs::absolute(out, ec));
    std::printf("%s\n", shown.c_str());
    std::fflush(stdout);
    if (options.open && !open_in_browser(shown)) {
        std::fprintf(stderr,
                     "tamsel_54: no web browser could be started; open the report yourself\n");
    }
    return 0;
}
