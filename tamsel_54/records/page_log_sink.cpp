#include "page_log_sink.h"

LogWritten PageLogSink::write(const LogRows& log) {
    if (headed_.insert(log.file_name).second) store_.store_header(log.file_name, log.header);
    LogWritten written;
    while (written.taken < log.rows.size() &&
           store_.append_row(log.file_name, log.rows[written.taken])) {
        ++written.taken;
    }
    // The page is told of the rows it has not taken, and once more when
    // they have all gone in, so that its warning goes away.
    const bool unsaved = written.taken < log.rows.size();
    if (unsaved || reported_.count(log.file_name) != 0) {
        std::string rows;
        for (std::size_t i = written.taken; i < log.rows.size(); ++i) rows += log.rows[i];
        store_.report_unsaved(log.file_name, rows);
    }
    if (unsaved) {
        reported_.insert(log.file_name);
        written.error = "the page did not take the row";
    } else {
        reported_.erase(log.file_name);
    }
    return written;
}
