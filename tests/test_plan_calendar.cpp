// The training plan's calendar file: its events for plans of several shapes,
// its lines as the format wants them (escaped, folded, CRLF), and what a new
// file may replace. tests/check_plan_calendar.py reads the command's file
// with a real calendar parser.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "plan_calendar.h"

namespace {

using namespace std::chrono;

// The parts should form a real date: a day past the month's end rolls over quietly, 31 November
// becoming 1 December.
PlanDate date(int y, unsigned m, unsigned d) {
    return sys_days{year{y} / month{m} / day{d}};
}

// A fixed moment in UTC, expected below as 20261220T024507Z. Its single-digit hour and second also
// show that the fields are padded with zeros.
const sys_seconds STAMP = sys_days{year{2026} / 12 / 20} + hours{2} + minutes{45} + seconds{7};

// The file's content lines, unfolded.
std::vector<std::string> content_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        // ADD_FAILURE rather than a fatal assertion, which cannot be used in a function that
        // returns a value. The lines read so far are still returned.
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CRLF at the end of the file";
            break;
        }
        const std::string line = text.substr(at, end - at);
        // A line that starts with a space continues the one before, without that space: "abc" and
        // then " def" give "abcdef". On the very first line there is nothing to join, so it is
        // kept as it is.
        if (!line.empty() && line[0] == ' ' && !lines.empty()) {
            lines.back() += line.substr(1);
        } else {
            lines.push_back(line);
        }
        at = end + 2;
    }
    return lines;
}

// Each VEVENT's properties by name (the alarm's are under "VALARM:").
std::vector<std::map<std::string, std::string>> events_of(const std::string& text) {
    std::vector<std::map<std::string, std::string>> events;
    // An event and its alarm both have a DESCRIPTION. The prefix keeps the alarm's from
    // overwriting the event's in the same map.
    std::string prefix;
    for (const std::string& line : content_lines(text)) {
        if (line == "BEGIN:VEVENT") events.emplace_back();
        if (line == "BEGIN:VALARM") prefix = "VALARM:";
        if (line == "END:VALARM") prefix.clear();
        // Split at the first colon, so a value may hold colons of its own. Parameters before the
        // colon would stay in the key, so a lookup of plain DTSTART also shows that it has none.
        const size_t colon = line.find(':');
        // Header lines before the first event belong to no map and are skipped, as are the BEGIN
        // and END lines, once they have had their effect above.
        if (events.empty() || colon == std::string::npos || line.starts_with("BEGIN:") ||
            line.starts_with("END:")) {
            continue;
        }
        events.back()[prefix + line.substr(0, colon)] = line.substr(colon + 1);
    }
    return events;
}

// A plan and what its calendar should say. begun_if_none counts just for a plan without a begin
// date, and boosters holds the start three months after the course's last session, then the one a
// year after it.
struct PlanCase {
    const char* name;
    TrainingPlan plan;
    PlanDate begun_if_none;
    const char* course_start;
    const char* rule;
    const char* duration;
    const char* uid_start;
    const char* boosters[2];
};

// The days run from Monday to Sunday, so {0, 1, 0, 0, 0, 0, 1} is Tuesday and Sunday. The time is
// in minutes from midnight: 14 * 60 + 30 = 870 is 14:30.
TrainingPlan plan_of(std::string begun, std::array<bool, 7> days, int time, int weeks, int length) {
    TrainingPlan plan;
    plan.begun = std::move(begun);
    plan.days = days;
    plan.time_of_day = time;
    plan.weeks = weeks;
    plan.minutes = length;
    return plan;
}

}  // namespace

TEST(PlanCalendar, OneRepeatingCourseEventAndOneEventPerBooster) {
    // COUNT is the days in a week times the weeks: Tuesday and Sunday for 2 weeks give 4 sessions,
    // on 21, 23, 28 and 30 November 2027. Three months on there is no 30 February, so the booster
    // falls on the 29th.
    const PlanCase cases[] = {
        // Not begun: laid out from a Sunday, the course starts on the Monday.
        {"the default plan, not begun",
         TrainingPlan{},
         date(2026, 12, 20),
         "20261221T100000",
         "FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=12",
         "PT15M",
         "plan-20261220",
         {"20270415T100000", "20280115T100000"}},
        // The course ends on 30 November: three months on is the end of a
        // February, a leap year's here.
        {"Tuesday and Sunday from a Sunday",
         plan_of("2027-11-21", {0, 1, 0, 0, 0, 0, 1}, 14 * 60 + 30, 2, 30),
         date(2026, 12, 20),
         "20271121T143000",
         "FREQ=WEEKLY;BYDAY=TU,SU;COUNT=4",
         "PT30M",
         "plan-20271121",
         {"20280229T143000", "20281130T143000"}},
        {"a course ending on 30 November 2026",
         plan_of("2026-11-04", {1, 0, 1, 0, 1, 0, 0}, 6 * 60, 4, 60),
         date(2030, 1, 1),
         "20261104T060000",
         "FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=12",
         "PT60M",
         "plan-20261104",
         {"20270228T060000", "20271130T060000"}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> text = plan_calendar_text(c.plan, c.begun_if_none, STAMP);
        ASSERT_TRUE(text);
        // Compared as one run of text, so the order of the header lines and their CRLF endings
        // count too.
        EXPECT_TRUE(text->starts_with(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:" + std::string(PLAN_CALENDAR_PRODID) +
            "\r\nCALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n"))
            << *text;
        EXPECT_TRUE(text->ends_with("END:VEVENT\r\nEND:VCALENDAR\r\n"));
        const auto events = events_of(*text);
        // The course and two boosters. Fatal, because the events are indexed below.
        ASSERT_EQ(events.size(), 3u) << *text;
        EXPECT_EQ(events[0].at("DTSTART"), c.course_start);
        EXPECT_EQ(events[0].at("RRULE"), c.rule);
        // The UID carries the day the plan began, not that of the first session: the default plan
        // has 20261220 here but starts on the 21st.
        EXPECT_EQ(events[0].at("UID"), std::string(c.uid_start) + "-course@tamsel54.local");
        EXPECT_EQ(events[0].at("SUMMARY"), "기억력 훈련");
        EXPECT_EQ(events[1].at("SUMMARY"), "기억력 복습 훈련 (석 달 뒤)");
        EXPECT_EQ(events[2].at("SUMMARY"), "기억력 복습 훈련 (1년 뒤)");
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const auto& event = events[i];
            if (i > 0) {
                EXPECT_EQ(event.at("DTSTART"), c.boosters[i - 1]);
                EXPECT_EQ(event.at("UID"), std::string(c.uid_start) + "-booster-" +
                                               std::to_string(i) + "@tamsel54.local");
                EXPECT_FALSE(event.contains("RRULE"));
            }
            // The stamp ends in Z for UTC, whereas the start times have neither Z nor a time zone.
            // A calendar reads those as local time, so ten o'clock stays ten o'clock wherever it
            // is opened.
            EXPECT_EQ(event.at("DTSTAMP"), "20261220T024507Z");
            EXPECT_EQ(event.at("DURATION"), c.duration);
            EXPECT_NE(event.at("DESCRIPTION").find("\"오늘의 훈련\"을 눌러 주세요."),
                      std::string::npos);
            EXPECT_EQ(event.at("VALARM:ACTION"), "DISPLAY");
            // Ten minutes before the start: a session at 10:00 is announced at 09:50.
            EXPECT_EQ(event.at("VALARM:TRIGGER"), "-PT10M");
            EXPECT_FALSE(event.at("VALARM:DESCRIPTION").empty());
        }
    }
}

TEST(PlanCalendar, APlanWithoutADayHasNoCalendar) {
    TrainingPlan plan;
    // The other fields keep their defaults, which do give a calendar in the test above, so the
    // missing days alone account for the empty result.
    plan.days.fill(false);
    EXPECT_FALSE(plan_calendar_text(plan, date(2026, 12, 20), STAMP));
}

TEST(PlanCalendar, TextValuesAreEscaped) {
    // Comma, semicolon and backslash gain a backslash, and a line break becomes a backslash and an
    // n, whether it was LF or CRLF. The backslashes are doubled here for C++ as well.
    const std::pair<const char*, const char*> cases[] = {
        {"기억력 훈련", "기억력 훈련"},
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"첫 줄\n둘째 줄\r\n셋째", "첫 줄\\n둘째 줄\\n셋째"},
    };
    for (const auto& [plain, escaped] : cases) EXPECT_EQ(calendar_text_value(plain), escaped);
}

// Folded anywhere a line passes 75 octets, never inside a character, and
// unfolded back to the line itself.
TEST(PlanCalendar, LongLinesFoldAt75OctetsBetweenCharacters) {
    // The character takes three octets in UTF-8, so the 75-octet limit often falls inside one:
    // after its leading space a continued piece has room for 74 octets, which is 24 whole
    // characters and two octets left over.
    std::string hangul;
    for (int i = 0; i < 60; ++i) hangul += "훈";
    // Lengths 75 and 76 sit on either side of the limit: the first must stay whole, the second
    // must fold.
    const std::string lines[] = {std::string(75, 'a'), std::string(76, 'a'), std::string(300, 'b'),
                                 "DESCRIPTION:" + hangul, "SUMMARY:x" + hangul};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const std::string folded = calendar_folded_line(line);
        const std::vector<std::string> unfolded = content_lines(folded);
        ASSERT_EQ(unfolded.size(), 1u);
        EXPECT_EQ(unfolded[0], line);
        size_t at = 0;
        size_t pieces = 0;
        while (at < folded.size()) {
            const size_t end = folded.find("\r\n", at);
            // Fatal, because adding 2 to npos would wrap round to 1 and the loop would go on from
            // there.
            ASSERT_NE(end, std::string::npos);
            EXPECT_LE(end - at, 75u);
            // A piece after the first begins with the folding space, which counts towards the 75
            // octets but is not part of the text.
            const size_t text_at = at + (pieces > 0 ? 1 : 0);
            if (text_at < end) {
                // In UTF-8 the octets after a character's first have 10 as their top bits. A piece
                // starting with 0xED passes, as the mask leaves 0xC0, while one starting with 0x9B
                // leaves 0x80 and fails.
                EXPECT_NE(static_cast<unsigned char>(folded[text_at]) & 0xC0, 0x80)
                    << "a piece starts inside a character";
            }
            at = end + 2;
            ++pieces;
        }
        EXPECT_EQ(pieces > 1, line.size() > 75);
    }
}

TEST(PlanCalendar, ReplacesOnlyACalendarOfItsOwn) {
    const std::string own = *plan_calendar_text(TrainingPlan{}, date(2026, 12, 20), STAMP);
    EXPECT_TRUE(looks_like_plan_calendar(own));
    // The same file with a UTF-8 byte order mark in front still counts as the plan's own.
    EXPECT_TRUE(looks_like_plan_calendar("\xEF\xBB\xBF" + own));
    // This one is a calendar too, with the same first lines, so it is the PRODID that has to tell
    // them apart.
    EXPECT_FALSE(looks_like_plan_calendar(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Someone else//Their calendar//EN\r\n"));
    EXPECT_FALSE(looks_like_plan_calendar("session_id,started_at,level\r\n"));
    EXPECT_FALSE(looks_like_plan_calendar(""));
}
