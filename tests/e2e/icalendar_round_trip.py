#!/usr/bin/env python3
"""--export-ical read back by a real iCalendar library (Debian's python3-icalendar), and imported
into the real calendar programs of Debian where they are installed.

The built program exports small notes files on fixed dates (faketime); every field of every
event is compared with what the notes say (its display alarm at 09:00 of its day too, or none
with --no-alarms), the octets of the file are checked against RFC 5545
(CR LF, lines of at most 75 octets folded between UTF-8 characters), and a UID is shown to stay
the same from one export to the next. IcalendarInClients imports an export into khal and
calcurse and reads it with libical (the parser of Evolution and GNOME Calendar) and
python3-icalendar, and compares the days each shows for every note, 29 February included; each
is skipped, naming its package, where it is not installed.
Usage: icalendar_round_trip.py PROGRAM FAKETIME_LIBRARY [TEST_CLASS]
(faketime's library is preloaded by the environment, without the faketime wrapper, whose
shared memory a killed run leaves behind for a later process of the same id to trip over).
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import icalendar

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "agendor9"
FAKETIME_LIBRARY = (sys.argv.pop(1) if len(sys.argv) > 1 else
                    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1")


def day_number(year, month, day):
    """The program's day number: days since 28 December 1800."""
    return (datetime.date(year, month, day) - datetime.date(1800, 12, 28)).days


def note(date, kind, text, comment=""):
    """One line of AGENDO.FIL in code page 437, as the program writes it."""
    record = f"{day_number(*date):5d}{kind}DIC 30, MIE{text:<38}{comment}".rstrip()
    return record.encode("cp437") + b"\r\n"


LONG_TEXT = "ñ" * 38   # 76 octets in UTF-8: folded, and never inside a character
LONG_COMMENT = "é" * 38
NOTES = [
    note((2024, 2, 29), "P", "Bisiesto"),
    note((2025, 12, 25), "P", "Navidad, cena; casa \\ familia", "Con ñ: niños, primos; tíos\\"),
    note((2026, 12, 29), "S", "Ayer, una vez"),  # a past one-time note: left out
    note((2026, 12, 31), "S", "Fin de año"),
    note((2027, 1, 6), " ", "Reyes", "sin tipo: permanente"),
    note((2027, 5, 1), "P", LONG_TEXT, LONG_COMMENT),
    note((2027, 5, 1), "P", "Dos iguales"),
    note((2027, 5, 1), "P", "Dos iguales"),
    b"fecha rota\r\n",
]
# (first day, yearly rule, summary, description) of each event, in the file's date order.
YEARLY = {"FREQ": ["YEARLY"]}
LEAP_DAY = {"FREQ": ["YEARLY"], "BYYEARDAY": [60]}
EVENTS = [
    (datetime.date(2024, 2, 29), LEAP_DAY, "Bisiesto", None),
    (datetime.date(2025, 12, 25), YEARLY, "Navidad, cena; casa \\ familia",
     "Con ñ: niños, primos; tíos\\"),
    (datetime.date(2026, 12, 31), None, "Fin de año", None),
    (datetime.date(2027, 1, 6), YEARLY, "Reyes", "sin tipo: permanente"),
    (datetime.date(2027, 5, 1), YEARLY, LONG_TEXT, LONG_COMMENT),
    (datetime.date(2027, 5, 1), YEARLY, "Dos iguales", None),
    (datetime.date(2027, 5, 1), YEARLY, "Dos iguales", None),
]


def export(directory, when, options=()):
    """The program's export of the notes in the directory at the fake time."""
    environment = dict(os.environ, TZ="UTC", FAKETIME_DONT_FAKE_MONOTONIC="1",
                       LD_PRELOAD=FAKETIME_LIBRARY, FAKETIME="@" + when)
    # faketime's library loads before the address sanitizer's in the sanitizer build.
    environment["ASAN_OPTIONS"] = ":".join(
        filter(None, ["verify_asan_link_order=0", os.environ.get("ASAN_OPTIONS")]))
    return subprocess.run([PROGRAM, "-C", directory, "--export-ical", *options],
                          stdin=subprocess.DEVNULL, capture_output=True, env=environment,
                          check=False, timeout=60)


class IcalendarExport(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory(prefix="agendor9-ical-")
        self.addCleanup(self.directory.cleanup)
        self.data_file = os.path.join(self.directory.name, "AGENDO.FIL")

    def write(self, lines):
        with open(self.data_file, "wb") as out:
            out.write(b"".join(lines))

    def run_export(self, when="2026-12-30 10:00:00", options=()):
        run = export(self.directory.name, when, options)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run

    def assertStampedAt(self, event, start):
        """DTSTAMP is the time of the export in UTC: faketime's clock starts at the time given
        and runs on, so a slow run (the sanitizer build) is stamped a little later."""
        stamp = event["DTSTAMP"].dt
        self.assertEqual(stamp.utcoffset(), datetime.timedelta(0))
        late = stamp.replace(tzinfo=None) - start
        self.assertTrue(datetime.timedelta(0) <= late < datetime.timedelta(minutes=1), stamp)

    def test_every_field_read_back(self):
        self.write(NOTES)
        run = self.run_export()
        self.assertEqual(run.stderr.decode(),
                         "agendor9: a note without a valid date is left out: fecha rota\n")
        calendar = icalendar.Calendar.from_ical(run.stdout)
        self.assertEqual(str(calendar["VERSION"]), "2.0")
        self.assertTrue(str(calendar["PRODID"]).startswith("-//the agendor9 authors//agendor9 "))
        events = calendar.walk("VEVENT")
        found = []
        for event in events:
            start = event["DTSTART"]
            self.assertEqual(start.params.get("VALUE"), "DATE")
            self.assertIs(type(start.dt), datetime.date)
            rule = event.get("RRULE")
            description = event.get("DESCRIPTION")
            found.append((start.dt, dict(rule) if rule is not None else None,
                          str(event["SUMMARY"]),
                          str(description) if description is not None else None))
            self.assertStampedAt(event, datetime.datetime(2026, 12, 30, 10, 0))
            self.assertAlarmAtNine(event)
            self.assertEqual(sorted(event.keys()), sorted(
                ["UID", "DTSTAMP", "DTSTART", "SUMMARY"] + (["RRULE"] if rule else []) +
                (["DESCRIPTION"] if description is not None else [])))
        self.assertEqual(found, EVENTS)
        uids = [str(event["UID"]) for event in events]
        self.assertEqual(len(set(uids)), len(uids), uids)
        # Read only: the file as it was, nothing beside it.
        with open(self.data_file, "rb") as data:
            self.assertEqual(data.read(), b"".join(NOTES))
        self.assertEqual(os.listdir(self.directory.name), ["AGENDO.FIL"])

    def assertAlarmAtNine(self, event):
        """One display alarm, nine hours after the start of the all-day event, that tells the
        note's text."""
        alarms = event.walk("VALARM")
        self.assertEqual(len(alarms), 1)
        alarm = alarms[0]
        self.assertEqual(str(alarm["ACTION"]), "DISPLAY")
        trigger = alarm["TRIGGER"]
        self.assertEqual(trigger.dt, datetime.timedelta(hours=9))
        self.assertEqual(trigger.params.get("RELATED", "START"), "START")
        self.assertEqual(str(alarm["DESCRIPTION"]), str(event["SUMMARY"]))
        self.assertEqual(sorted(alarm.keys()), ["ACTION", "DESCRIPTION", "TRIGGER"])

    def test_no_alarms(self):
        self.write(NOTES)
        out = self.run_export(options=["--no-alarms"]).stdout
        events = icalendar.Calendar.from_ical(out).walk("VEVENT")
        self.assertEqual(len(events), len(EVENTS))
        for event in events:
            self.assertEqual(event.walk("VALARM"), [])
        self.assertNotIn(b"VALARM", out)

    def test_octets_as_the_rfc_says(self):
        self.write(NOTES)
        out = self.run_export().stdout
        self.assertTrue(out.endswith(b"\r\n"))
        lines = out.split(b"\r\n")[:-1]
        for line in lines:
            self.assertLessEqual(len(line), 75, line)
            self.assertNotIn(b"\n", line)
            self.assertNotIn(b"\r", line)
            line.decode("utf-8")  # a fold never cuts a character
        folded = [line for line in lines if line.startswith(b" ")]
        self.assertGreaterEqual(len(folded), 2, "the long text and comment are folded")
        self.assertIn(b"SUMMARY:Navidad\\, cena\\; casa \\\\ familia\r\n", out)
        self.assertIn(b"RRULE:FREQ=YEARLY;BYYEARDAY=60\r\n", out)
        self.assertIn(b"BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Bisiesto\r\n"
                      b"TRIGGER:PT9H\r\nEND:VALARM\r\nEND:VEVENT\r\n", out)

    def test_uid_stays_from_one_export_to_the_next(self):
        self.write(NOTES)
        first = icalendar.Calendar.from_ical(self.run_export().stdout).walk("VEVENT")
        # As a later save leaves the file: a permanent note moved to its next day, a past
        # one-time note gone, the lines in another order; the export made at another time.
        later = NOTES[:1] + [note((2027, 12, 25), "P", "Navidad, cena; casa \\ familia",
                                  "Con ñ: niños, primos; tíos\\")] + NOTES[3:]
        self.write(list(reversed(later)))
        second = icalendar.Calendar.from_ical(
            self.run_export("2026-12-31 18:30:00").stdout).walk("VEVENT")
        self.assertEqual(sorted(str(event["UID"]) for event in first),
                         sorted(str(event["UID"]) for event in second))
        self.assertStampedAt(second[0], datetime.datetime(2026, 12, 31, 18, 30))

    def test_no_notes_give_an_empty_calendar(self):
        for lines in ([], None):
            with self.subTest(file="empty" if lines is not None else "missing"):
                if lines is None:
                    os.remove(self.data_file)
                else:
                    self.write(lines)
                calendar = icalendar.Calendar.from_ical(self.run_export().stdout)
                self.assertEqual(calendar.walk("VEVENT"), [])
        self.assertEqual(os.listdir(self.directory.name), [])


# The notes the calendar programs import, and the days from 2027 to 2032 on which each must
# show: 29 February on day 60 of the year, which is 1 March in a common year, as the list shows
# it. calcurse reads no BYYEARDAY: it shows that note in the leap years only.
CLIENT_NOTES = [
    note((2028, 2, 29), "P", "Bisiesto"),
    note((2027, 12, 25), "P", "Navidad, cena; casa", "Con ñ"),
    note((2027, 6, 15), "S", "Una vez"),
]
FIRST_YEAR, LAST_YEAR = 2027, 2032
LEAP_DAYS = [datetime.date(2028, 2, 29), datetime.date(2029, 3, 1), datetime.date(2030, 3, 1),
             datetime.date(2031, 3, 1), datetime.date(2032, 2, 29)]
CLIENT_DAYS = sorted(
    [(day, "Bisiesto") for day in LEAP_DAYS] +
    [(datetime.date(year, 12, 25), "Navidad, cena; casa")
     for year in range(FIRST_YEAR, LAST_YEAR + 1)] +
    [(datetime.date(2027, 6, 15), "Una vez")])
LEAP_YEARS_ONLY = [entry for entry in CLIENT_DAYS
                   if entry[1] != "Bisiesto" or entry[0].month == 2]


def within_years(days):
    return sorted(entry for entry in days if FIRST_YEAR <= entry[0].year <= LAST_YEAR)


def expand(start, rule_text, occurrences_until):
    """The days of a rule as dateutil (python3-icalendar's own companion) expands it."""
    from dateutil import rrule
    days = rrule.rrulestr(rule_text, dtstart=datetime.datetime.combine(start, datetime.time()))
    return [day.date() for day in days.between(
        datetime.datetime.combine(start, datetime.time()), occurrences_until, inc=True)]


class IcalendarInClients(unittest.TestCase):
    """One export, imported whole by each calendar program and shown on the right days."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory(prefix="agendor9-clients-")
        self.addCleanup(self.directory.cleanup)
        self.root = self.directory.name
        notes = os.path.join(self.root, "notas")
        os.mkdir(notes)
        with open(os.path.join(notes, "AGENDO.FIL"), "wb") as out:
            out.write(b"".join(CLIENT_NOTES))
        run = export(notes, "2026-12-30 10:00:00")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.ics = os.path.join(self.root, "agendor9.ics")
        with open(self.ics, "wb") as out:
            out.write(run.stdout)
        self.assertIn(b"RRULE:FREQ=YEARLY;BYYEARDAY=60\r\n", run.stdout)
        # The programs' own files go into the test's directory, never the user's.
        self.environment = dict(os.environ, HOME=self.root, TZ="UTC",
                                XDG_CONFIG_HOME=os.path.join(self.root, "config"),
                                XDG_DATA_HOME=os.path.join(self.root, "data"),
                                XDG_CACHE_HOME=os.path.join(self.root, "cache"))
        for name in ("LD_PRELOAD", "FAKETIME"):
            self.environment.pop(name, None)

    def run_client(self, command):
        run = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                             env=self.environment, check=False, timeout=120, cwd=self.root)
        self.assertEqual(run.returncode, 0, (command, run.stdout, run.stderr))
        return run.stdout.decode("utf-8")

    def test_khal_imports_the_whole_file(self):
        if not shutil.which("khal"):
            self.skipTest("khal is not installed (Debian package khal)")
        vdir = os.path.join(self.root, "khal-notas")
        os.mkdir(vdir)
        config = os.path.join(self.root, "khal.conf")
        with open(config, "w", encoding="utf-8") as out:
            out.write("[calendars]\n[[notas]]\npath = " + vdir + "\n"
                      "[locale]\ndefault_timezone = UTC\nlocal_timezone = UTC\n"
                      "dateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                      "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                      "timeformat = %H:%M\n"
                      "[sqlite]\npath = " + os.path.join(self.root, "khal.db") + "\n")
        self.run_client(["khal", "-c", config, "import", "--batch", "-a", "notas", self.ics])
        # One file a note in the calendar's directory: none was refused.
        self.assertEqual(len(os.listdir(vdir)), len(CLIENT_NOTES))
        listing = self.run_client(["khal", "-c", config, "list", "--day-format", "",
                                   "--format", "{start-date} {title}",
                                   f"{FIRST_YEAR}-01-01", f"{LAST_YEAR + 1}-01-01"])
        shown = []
        for line in filter(None, listing.splitlines()):
            day, title = line.split(" ", 1)
            shown.append((datetime.date.fromisoformat(day), title))
        self.assertEqual(within_years(shown), CLIENT_DAYS)

    def test_calcurse_imports_every_note(self):
        if not shutil.which("calcurse"):
            self.skipTest("calcurse is not installed (Debian package calcurse)")
        data = os.path.join(self.root, "calcurse")
        os.mkdir(data)
        report = self.run_client(["calcurse", "-D", data, "-i", self.ics])
        self.assertIn("0 skipped", report)
        listing = self.run_client(["calcurse", "-D", data, "--input-datefmt", "4", "-Q",
                                   "--from", f"{FIRST_YEAR}-01-01", "--to",
                                   f"{LAST_YEAR}-12-31", "--format-recur-event", "%m\n",
                                   "--format-event", "%m\n"])
        shown = []
        day = None
        for line in filter(None, listing.splitlines()):
            if line.endswith(":"):
                day = datetime.datetime.strptime(line[:-1], "%m/%d/%y").date()
            else:
                shown.append((day, line.strip()))
        self.assertEqual(within_years(shown), LEAP_YEARS_ONLY)

    def test_libical_reads_and_expands_every_note(self):
        try:
            import gi
            gi.require_version("ICalGLib", "3.0")
            from gi.repository import ICalGLib
        except (ImportError, ValueError):
            self.skipTest("libical's bindings are not installed "
                          "(Debian packages python3-gi and gir1.2-ical-3.0)")
        with open(self.ics, encoding="utf-8") as text:
            calendar = ICalGLib.Component.new_from_string(text.read())
        self.assertIsNotNone(calendar)
        shown = []
        kind = ICalGLib.ComponentKind.VEVENT_COMPONENT
        event = calendar.get_first_component(kind)
        while event is not None:
            start = event.get_dtstart()
            self.assertTrue(start.is_date())
            rule = event.get_first_property(ICalGLib.PropertyKind.RRULE_PROPERTY)
            days = [start]
            if rule is not None:
                occurrences = ICalGLib.RecurIterator.new(rule.get_rrule(), start)
                days = []
                while True:
                    day = occurrences.next()
                    if day is None or day.is_null_time() or day.get_year() > LAST_YEAR:
                        break
                    days.append(day)
            for day in days:
                shown.append((datetime.date(day.get_year(), day.get_month(), day.get_day()),
                              event.get_summary()))
            event = calendar.get_next_component(kind)
        self.assertEqual(within_years(shown), CLIENT_DAYS)

    def test_python_icalendar_reads_and_expands_every_note(self):
        with open(self.ics, "rb") as data:
            calendar = icalendar.Calendar.from_ical(data.read())
        until = datetime.datetime(LAST_YEAR, 12, 31)
        shown = []
        for event in calendar.walk("VEVENT"):
            start = event["DTSTART"].dt
            rule = event.get("RRULE")
            days = [start] if rule is None else expand(start, rule.to_ical().decode(), until)
            shown += [(day, str(event["SUMMARY"])) for day in days]
        self.assertEqual(within_years(shown), CLIENT_DAYS)


if __name__ == "__main__":
    unittest.main()
