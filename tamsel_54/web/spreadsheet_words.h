// The logs' spreadsheet copies ("엑셀용") in words a person reads: Korean
// column names, and Korean for the logs' codes (a status, an outcome, the
// input, yes or no, why a level was chosen), time stamps as a spreadsheet
// program takes them. The logs themselves keep their English names and
// codes, which every reader of them reads; only the copies made for people
// are put into words. The desktop writes its copies with these tables and
// the page's script is handed them in its facts, so that both make a log's
// copy byte for byte the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The copy's heading of a log's column; the column's own name for a column
// this version does not know (a later version's).
std::string spreadsheet_column_name(std::string_view column);

// One value of `column` in the copy: its words when it is one of the
// column's codes, a time stamp with a space for its "T", else as written.
std::string spreadsheet_value(std::string_view column, std::string_view value);

// A header's names, and a row's values under the columns `columns` names
// (position by position; a value past the last column stays as written).
std::vector<std::string> spreadsheet_header(const std::vector<std::string>& columns);
std::vector<std::string> spreadsheet_fields(const std::vector<std::string>& columns,
                                            const std::vector<std::string>& fields);

// {"columns": {column: heading}, "values": {column: {code: words}},
//  "stamps": [the columns holding time stamps]}, for the page's facts.
std::string spreadsheet_words_json();
