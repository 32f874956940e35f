"""The calendar file `tamsel_54 --plan-calendar FILE` writes, read with a
real calendar parser (python3-icalendar) and the course's weekly rule
expanded by dateutil: its sessions must be the days the program computes
(printed by the helper plan_calendar_dates), its boosters, durations and
reminders as planned, its lines CRLF and at most 75 octets. Then: the same
command replaces its own calendar, refuses a log or any file that is not a
calendar of this game (leaving it as it was), and refuses a missing value.

    python3 check_plan_calendar.py GAME PLAN_CALENDAR_DATES WORK_DIR
"""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import icalendar
from dateutil.rrule import rrulestr

REPO = Path(__file__).resolve().parent.parent
TRIALS_LOG = REPO / "tests/fixtures/report/three_sessions/tamsel_54_time_based_prospective_trials.csv"


def fail(message):
    sys.exit(f"check_plan_calendar: {message}")


def run(game, *args, env):
    return subprocess.run([game, *args], capture_output=True, env=env, timeout=60, check=False)


def check_lines(data):
    if not data.endswith(b"\r\n"):
        fail("the file does not end in CRLF")
    for number, line in enumerate(data[:-2].split(b"\r\n"), 1):
        if b"\n" in line or b"\r" in line:
            fail(f"line {number} has a line break that is not CRLF: {line!r}")
        if len(line) > 75:
            fail(f"line {number} is {len(line)} octets long: {line!r}")
        # Each physical line decodes alone: no fold split a character.
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            fail(f"line {number} splits a UTF-8 sequence: {line!r}")


def expected_days(helper, begun, env):
    done = subprocess.run([helper, begun], capture_output=True, text=True, env=env, timeout=60,
                          check=False)
    if done.returncode != 0:
        fail(f"plan_calendar_dates {begun} gave {done.returncode}: {done.stderr}")
    facts = {"course": [], "booster": []}
    for line in done.stdout.splitlines():
        name, value = line.split(" ", 1)
        if name in facts:
            facts[name].append(datetime.date.fromisoformat(value))
        else:
            facts[name] = int(value)
    return facts


def check_calendar(data, helper, env):
    calendar = icalendar.Calendar.from_ical(data)
    for name, value in [("VERSION", "2.0"), ("CALSCALE", "GREGORIAN"), ("METHOD", "PUBLISH")]:
        if str(calendar.get(name)) != value:
            fail(f"{name} is {calendar.get(name)!r}, not {value}")
    if "tamsel_54" not in str(calendar.get("PRODID")):
        fail(f"PRODID {calendar.get('PRODID')!r} does not name the game")
    events = calendar.walk("VEVENT")
    courses = [event for event in events if "RRULE" in event]
    boosters = sorted((event for event in events if "RRULE" not in event),
                      key=lambda event: event.decoded("DTSTART"))
    if len(courses) != 1 or len(boosters) != 2:
        fail(f"{len(courses)} repeating and {len(boosters)} single events, expected 1 and 2")
    course = courses[0]
    found = re.fullmatch(r"plan-(\d{4})(\d\d)(\d\d)-course@tamsel54\.local", str(course["UID"]))
    if not found:
        fail(f"the course's UID {course['UID']!r} does not name the day the plan was begun")
    facts = expected_days(helper, "-".join(found.groups()), env)
    at = datetime.time(facts["time_of_day"] // 60, facts["time_of_day"] % 60)

    start = course.decoded("DTSTART")
    if start.tzinfo is not None:
        fail(f"the course starts at {start}, not in floating local time")
    # DTSTART is always the first session to a calendar, whether or not the
    # rule names its weekday; dateutil passes over one the rule does not name,
    # so it is held to the course's first day here.
    if start.date() != facts["course"][0]:
        fail(f"the course starts on {start}, not on its first session {facts['course'][0]}")
    rule = course["RRULE"].to_ical().decode()
    sessions = list(rrulestr(rule, dtstart=start))
    if [day.date() for day in sessions] != facts["course"]:
        fail(f"RRULE {rule} from {start} gives {[str(day) for day in sessions]}, "
             f"the program's course is {[str(day) for day in facts['course']]}")
    if any(day.time() != at for day in sessions):
        fail(f"a session of the course is not at {at}")
    if [event.decoded("DTSTART") for event in boosters] != [
            datetime.datetime.combine(day, at) for day in facts["booster"]]:
        fail(f"the boosters are on {[str(e.decoded('DTSTART')) for e in boosters]}, "
             f"expected {[str(day) for day in facts['booster']]} at {at}")

    uids = set()
    for event in [course, *boosters]:
        uids.add(str(event["UID"]))
        if event.decoded("DURATION") != datetime.timedelta(minutes=facts["minutes"]):
            fail(f"{event['UID']} lasts {event.decoded('DURATION')}, not {facts['minutes']} minutes")
        stamp = event.decoded("DTSTAMP")
        if stamp.utcoffset() != datetime.timedelta(0):
            fail(f"{event['UID']}'s DTSTAMP {stamp} is not in UTC")
        description = str(event["DESCRIPTION"])
        if "오늘의 훈련" not in description or "\n" not in description:
            fail(f"{event['UID']}'s description, unescaped, is {description!r}")
        if not str(event["SUMMARY"]).startswith("기억력"):
            fail(f"{event['UID']}'s summary is {event['SUMMARY']!r}")
        alarms = event.walk("VALARM")
        if (len(alarms) != 1 or str(alarms[0]["ACTION"]) != "DISPLAY"
                or alarms[0].decoded("TRIGGER") != -datetime.timedelta(minutes=10)
                or not str(alarms[0].get("DESCRIPTION", ""))):
            fail(f"{event['UID']}'s reminder is not one shown ten minutes before")
    if len(uids) != 3:
        fail(f"the events' UIDs are not distinct: {uids}")


def main():
    game, helper, work = sys.argv[1:4]
    Path(work).mkdir(parents=True, exist_ok=True)
    run_dir = Path(tempfile.mkdtemp(prefix="run-", dir=work)).resolve()
    # The player's data folder (where settings may be found) is the run's own.
    env = dict(os.environ, XDG_DATA_HOME=str(run_dir / "data"))

    out = run_dir / "plan calendar.ics"
    for attempt in ("written", "replaced"):
        done = run(game, "--plan-calendar", str(out), env=env)
        if done.returncode != 0 or done.stdout.decode() != f"{out}\n":
            fail(f"--plan-calendar ({attempt}) gave {done.returncode}, printed "
                 f"{done.stdout!r}, said {done.stderr.decode()!r}")
        data = out.read_bytes()
        check_lines(data)
        check_calendar(data, helper, env)

    foreign = run_dir / "family.ics"
    foreign.write_bytes(b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Someone//Theirs//EN\r\n"
                        b"END:VCALENDAR\r\n")
    log = run_dir / TRIALS_LOG.name
    shutil.copyfile(TRIALS_LOG, log)
    for target in (log, foreign):
        before = target.read_bytes()
        done = run(game, "--plan-calendar", str(target), env=env)
        if done.returncode != 2 or done.stdout or b"(--plan-calendar)" not in done.stderr:
            fail(f"--plan-calendar {target.name} gave {done.returncode}, printed {done.stdout!r}, "
                 f"said {done.stderr.decode()!r}; expected a refusal")
        if target.read_bytes() != before:
            fail(f"a refused --plan-calendar changed {target.name}")
    left = sorted(path.name for path in run_dir.iterdir() if path.name != "data")
    if left != sorted([out.name, foreign.name, log.name]):
        fail(f"the writes left {left} behind")

    for args in (["--plan-calendar"], ["--plan-calendar", str(out), "--report"]):
        done = run(game, *args, env=env)
        if done.returncode != 2:
            fail(f"{args} gave {done.returncode}, expected 2 (a usage error)")
    shutil.rmtree(run_dir)
    print("check_plan_calendar: the calendar matches the course and boosters; refusals hold")


if __name__ == "__main__":
    main()
