// The training plan as a calendar file (iCalendar) that a caregiver imports
// into a phone's or a computer's calendar: the course as one event repeating
// weekly, each booster as an event of its own, each with a reminder ten
// minutes before. Made from the plan alone, so that it is the same wherever
// it is made.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "plan_schedule.h"
#include "training_plan.h"

// The file's PRODID: a file carrying it is one this game wrote.
inline constexpr std::string_view PLAN_CALENDAR_PRODID = "-//tamsel_54//Training plan//KO";

// The whole file, every line ending CRLF. A plan not begun yet is laid out
// as if begun on `begun_if_none`, so that the calendar can be imported
// before the first session. `stamped` is when the file is made (each
// event's DTSTAMP). Nothing for a plan without a session (no day chosen).
std::optional<std::string> plan_calendar_text(const TrainingPlan& plan, PlanDate begun_if_none,
                                              std::chrono::sys_seconds stamped);

// Whether `head` (a file's first bytes) is the start of a calendar this game
// wrote: what a new one may replace.
bool looks_like_plan_calendar(std::string_view head);

// A TEXT value with its backslashes, semicolons, commas and line breaks
// escaped.
std::string calendar_text_value(std::string_view text);
// A content line folded into lines of at most 75 octets, each ending CRLF,
// a continuation starting with a space; a UTF-8 sequence is never split.
std::string calendar_folded_line(std::string_view line);
