// The folder a game's logs share, and the one decision of where it is.
//
// The logs of one game live side by side: when any of them cannot be written
// in the first folder (an installed copy in a folder the player may not
// write), all of them move to the player's own data folder together, and
// whoever watches is told once. A log that stayed behind would split one
// session's records across two folders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// `dir` made absolute, links resolved as far as the path exists; empty stays
// empty.
std::string absolute_log_dir(const std::string& dir);

// What a watcher is told when the first folder is given up.
struct LogFolderMove {
    // The folder given up; empty when there never was one (an installed copy
    // with no data folder of the player's own).
    std::string from;
    // Where the logs go now; empty when there is nowhere to go.
    std::string to;
    // Why the first folder would not do, naming the path and the cause.
    std::string why;
};

class LogFolder {
  public:
    // `dir` is made absolute; an empty one means that no folder could be had.
    explicit LogFolder(std::string dir);

    const std::string& dir() const { return dir_; }
    // The file names of the logs kept here, checked together.
    const std::vector<std::string>& files() const { return files_; }
    void add_file(const std::string& file_name);

    // The second folder (empty when the system names none) and who is told
    // when the first is given up.
    void set_fallback(std::string dir, std::function<void(const LogFolderMove&)> on_move);

    // Makes the folder and checks that every log in it can be written,
    // moving to the fallback when not; false when no folder could be made.
    bool prepare();
    // The folder refused a write for `why`: the logs move to the fallback.
    // False when there is nowhere to go (the watcher is still told, once).
    bool refuse(const std::string& why);

    // Grows with every move and every change of the fallback.
    unsigned long long revision() const { return revision_; }

  private:
    std::string dir_;
    std::vector<std::string> files_;
    std::optional<std::string> fallback_;
    std::function<void(const LogFolderMove&)> on_move_;
    bool told_ = false;
    unsigned long long revision_ = 0;
};

// Why the logs `files` could not all be written in `dir`, as far as can be
// told without writing or making anything: a folder that cannot be made or
// written, or a log in it refused for want of permission. Nothing when they
// can. A link, a special file or a full disk is no reason to move a log, and
// is not named here.
std::optional<std::string> log_folder_refusal(const std::string& dir,
                                              const std::vector<std::string>& files);

// The folder the game writes to now, for a reader of the logs: `first`,
// unless it is refused (above), or holds none of `files` while `fallback`
// holds one (an earlier write was refused in a way the check cannot see).
std::string log_folder_in_use(const std::string& first, const std::string& fallback,
                              const std::vector<std::string>& files);
