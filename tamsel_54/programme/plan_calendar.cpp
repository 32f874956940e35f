/*
 * Builds the text of a calendar file from a training plan and recognises such a file again.
 * plan_calendar_text() takes the planned days from course_dates() and booster_date(), collects the
 * events and has add_event() write their properties. Text is escaped by calendar_text_value()
 * before calendar_folded_line() folds it: escaping adds octets, so the fold has to measure the
 * escaped line. Sessions actually played don't enter here.
 */
#include "plan_calendar.h"

#include <vector>

namespace {

using namespace std::chrono;

// In the order of the plan's days, Monday first, so that one index serves both.
constexpr std::string_view BYDAY_NAMES[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
// Calendars keep the events they imported by UID: the same plan imported
// again replaces its events instead of doubling them.
constexpr std::string_view UID_DOMAIN = "@tamsel54.local";

std::string two_digits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// "20261221".
std::string compact_date(PlanDate date) {
    std::string text = plan_date_text(date);
    std::erase(text, '-');
    return text;
}

// Floating local time ("20261221T100000"): the session is at ten wherever
// the calendar is, as the game keeps it.
std::string local_start(PlanDate date, int time_of_day) {
    // `time_of_day` counts minutes from midnight: 870 splits into 14 and 30 and gives "T143000".
    return compact_date(date) + "T" + two_digits(time_of_day / 60) + two_digits(time_of_day % 60) +
           "00";
}

std::string utc_stamp(sys_seconds when) {
    // Rounds down to midnight UTC, so the remainder is from 0 up to 24 hours, also for times
    // before 1970.
    const PlanDate date = floor<days>(when);
    const hh_mm_ss clock{when - date};
    return compact_date(date) + "T" + two_digits(static_cast<int>(clock.hours().count())) +
           two_digits(static_cast<int>(clock.minutes().count())) +
           two_digits(static_cast<int>(clock.seconds().count())) + "Z";
}

// "석 달", "1년": how long after the course a booster comes.
std::string after_words(int months) {
    if (months == 3) return "석 달";
    if (months % 12 == 0) return std::to_string(months / 12) + "년";
    return std::to_string(months) + "개월";
}

struct CalendarEvent {
    std::string uid;
    PlanDate start;
    std::string rule;  // an RRULE's value, or empty
    std::string summary;
    std::string description;
    std::string reminder;
};

void add_line(std::string& out, std::string_view line) {
    out += calendar_folded_line(line);
}

// Takes the event's texts unescaped and escapes summary, description and reminder here. The rule
// goes out as it is, because its semicolons and commas separate its parts.
void add_event(std::string& out, const CalendarEvent& event, const TrainingPlan& plan,
               const std::string& stamp) {
    add_line(out, "BEGIN:VEVENT");
    add_line(out, "UID:" + event.uid);
    add_line(out, "DTSTAMP:" + stamp);
    add_line(out, "DTSTART:" + local_start(event.start, plan.time_of_day));
    add_line(out, "DURATION:PT" + std::to_string(plan.minutes) + "M");
    if (!event.rule.empty()) add_line(out, "RRULE:" + event.rule);
    add_line(out, "SUMMARY:" + calendar_text_value(event.summary));
    add_line(out, "DESCRIPTION:" + calendar_text_value(event.description));
    add_line(out, "BEGIN:VALARM");
    add_line(out, "ACTION:DISPLAY");
    add_line(out, "TRIGGER:-PT10M");
    add_line(out, "DESCRIPTION:" + calendar_text_value(event.reminder));
    add_line(out, "END:VALARM");
    add_line(out, "END:VEVENT");
}

}  // namespace

std::string calendar_text_value(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // The backslash is handled in the same pass as the others; a later pass of its own would
        // double the backslashes just added.
        if (c == '\\' || c == ';' || c == ',') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c != '\r') {
            escaped += c;
        }
    }
    return escaped;
}

std::string calendar_folded_line(std::string_view line) {
    constexpr size_t LINE_OCTETS = 75;
    std::string folded;
    // A continuation's leading space counts among its octets.
    size_t room = LINE_OCTETS;
    while (line.size() > room) {
        // `cut` is where the next line starts, moved back while it points at a UTF-8 continuation
        // byte (10xxxxxx). After "SUMMARY:", three-octet Korean syllables start at offsets 8, 11
        // and so on to 74, so the cut moves from 75 to 74.
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        folded.append(line.substr(0, cut));
        folded += "\r\n ";
        line.remove_prefix(cut);
        room = LINE_OCTETS - 1;
    }
    folded.append(line);
    folded += "\r\n";
    return folded;
}

std::optional<std::string> plan_calendar_text(const TrainingPlan& plan, PlanDate begun_if_none,
                                              sys_seconds stamped) {
    TrainingPlan laid_out = plan;
    if (!laid_out.running()) laid_out.begun = plan_date_text(begun_if_none);
    const std::vector<PlanDate> course = course_dates(laid_out);
    // Also covers the uses below of course.front(), course.back() and the parsed start date:
    // course_dates() is empty when `begun` can't be read.
    if (course.empty()) return std::nullopt;

    std::string byday;
    for (size_t i = 0; i < laid_out.days.size(); ++i) {
        if (!laid_out.days[i]) continue;
        if (!byday.empty()) byday += ',';
        byday += BYDAY_NAMES[i];
    }
    // The UIDs rest on the start date, not on `stamped`, so a later export of a plan with the same
    // start gives the same ones.
    const std::string uid_start = "plan-" + compact_date(*plan_date_from_text(laid_out.begun));
    const std::string length = std::to_string(laid_out.minutes) + "분쯤";
    const std::string open_game = "솔가람을 열고 \"오늘의 훈련\"을 눌러 주세요.";

    std::vector<CalendarEvent> events;
    // The course's first day is one of its weekdays, so the rule's count
    // gives exactly the course's days.
    events.push_back({uid_start + "-course" + std::string(UID_DOMAIN), course.front(),
                      "FREQ=WEEKLY;BYDAY=" + byday + ";COUNT=" + std::to_string(course.size()),
                      "기억력 훈련",
                      open_game + "\n한 번에 " + length + ", 모두 " +
                          std::to_string(course.size()) + "번 합니다.",
                      "10분 뒤에 기억력 훈련을 할 시간입니다."});
    for (int i = 0; i < BOOSTER_COUNT; ++i) {
        const std::string after = after_words(BOOSTER_MONTHS[i]);
        events.push_back({uid_start + "-booster-" + std::to_string(i + 1) + std::string(UID_DOMAIN),
                          booster_date(course.back(), BOOSTER_MONTHS[i]), "",
                          "기억력 복습 훈련 (" + after + " 뒤)",
                          after + " 전에 마친 훈련을 한 번 더 합니다.\n" + open_game + " " +
                              length + " 걸립니다.",
                          "10분 뒤에 기억력 복습 훈련을 할 시간입니다."});
    }

    std::string out;
    add_line(out, "BEGIN:VCALENDAR");
    add_line(out, "VERSION:2.0");
    add_line(out, "PRODID:" + std::string(PLAN_CALENDAR_PRODID));
    add_line(out, "CALSCALE:GREGORIAN");
    add_line(out, "METHOD:PUBLISH");
    const std::string stamp = utc_stamp(stamped);
    for (const CalendarEvent& event : events) add_event(out, event, laid_out, stamp);
    add_line(out, "END:VCALENDAR");
    return out;
}

bool looks_like_plan_calendar(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    // PRODID has to fill a whole line, so a longer value that merely contains the id is no match.
    // `head` must therefore reach past that line's CRLF.
    return head.starts_with("BEGIN:VCALENDAR\r\n") &&
           head.find("\r\nPRODID:" + std::string(PLAN_CALENDAR_PRODID) + "\r\n") !=
               std::string_view::npos;
}
