#!/usr/bin/env python3
"""--export-ical read back by a real iCalendar library (Debian's python3-icalendar).

The built program exports small notes files on fixed dates (faketime); every field of every
event is compared with what the notes say (its display alarm at 09:00 of its day too, or none
with --no-alarms), the octets of the file are checked against RFC 5545
(CR LF, lines of at most 75 octets folded between UTF-8 characters), and a UID is shown to stay
the same from one export to the next. Usage: icalendar_round_trip.py PROGRAM FAKETIME_LIBRARY
(faketime's library is preloaded by the environment, without the faketime wrapper, whose
shared memory a killed run leaves behind for a later process of the same id to trip over).
"""
import datetime
import os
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
LEAP_DAY = {"RSCALE": ["GREGORIAN"], "FREQ": ["YEARLY"], "SKIP": ["FORWARD"]}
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
        self.assertIn(b"RRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD\r\n", out)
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


if __name__ == "__main__":
    unittest.main()
