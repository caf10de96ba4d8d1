#!/usr/bin/env python3
# Times the real program beside its floors in one run and prints the figures of
# docs/performance.md. Every start-up, the program's and its floor's, goes through the same
# small C launcher (pty_launch: forkpty, the device-attributes query answered after a reply
# delay, the clock stopped when the twelfth line of the list has been read). The key figures
# come from one session of the program in a pseudo-terminal of this script; CPU times are the
# program's own (its /proc schedstat and its rusage). The modes that print run through a second
# launcher (run_launch: output to a file, the clock stopped at the end) beside their floors,
# whose output must be the program's byte for byte. Usage: perf_report.py BUILD_DIRECTORY
# [EARLIER_PROGRAM] (bench/perf_report.sh builds the release programs and passes build/release);
# an earlier build of agendor9, when given, is timed in the same runs, each figure beside the
# current one's.
import datetime
import fcntl
import json
import os
import pty
import random
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

BUILD = os.path.abspath(sys.argv[1])
PROGRAM = os.path.join(BUILD, "agendor9")
# The programs timed: the current build, and the earlier one when given.
PROGRAMS = [PROGRAM] + [os.path.abspath(p) for p in sys.argv[2:3]]
LAUNCH = os.path.join(BUILD, "bench", "pty_launch")
RUN_LAUNCH = os.path.join(BUILD, "bench", "run_launch")
STARTUP_FLOOR = os.path.join(BUILD, "bench", "startup_floor")
SAVE_FLOOR = os.path.join(BUILD, "bench", "save_floor")
PRINT_FLOOR = os.path.join(BUILD, "bench", "print_floor")
EXPORT_FLOOR = os.path.join(BUILD, "bench", "export_floor")
TERMINAL_BENCH = os.path.join(BUILD, "bench", "terminal_bench")
REPEATS = 11
FIRST_DAY = 98255  # 1 January 2070: nothing moves or expires before then
DISTINCT_DAYS = 1500  # the first notes fall on days of their own, the rest 300 to a day
NOTES_PER_DAY = 300
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
DAY_NAMES = ["DOM", "LUN", "MAR", "MIE", "JUE", "VIE", "SAB"]
TEXTS = ["Boda de Ana y Luis", "Dentista", "Cumple de la abuela Rosa", "Pagar el seguro",
         "Aniversario", "Cena con los vecinos del quinto", "ITV del coche"]

DOWN, UP, INS, F10 = b"\x1b[B", b"\x1b[A", b"\x1b[2~", b"\x1b[21~"
PGUP, PGDN, CTRL_PGUP, CTRL_PGDN, CTRL_HOME = (b"\x1b[5~", b"\x1b[6~", b"\x1b[5;5~",
                                               b"\x1b[6;5~", b"\x1b[1;5H")
ESC, CTRL_ESC, SHIFT_ESC, CTRL_ENTER = b"\x1b[27u", b"\x1b[27;5;27~", b"\x1b[27;2;27~", b"\n"
ENVIRONMENT = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "TZ": "UTC", "PATH": "/usr/bin:/bin"}


def day_of(k, first_day=FIRST_DAY):
    if k < DISTINCT_DAYS:
        return first_day + k
    return first_day + DISTINCT_DAYS + (k - DISTINCT_DAYS) // NOTES_PER_DAY


def note_text(k):
    return b"%s %d" % (TEXTS[k % len(TEXTS)].encode(), k)


def note_line(k, first_day):
    """Note k as the program writes it: dated from the first day on, texts of different
    lengths."""
    day = day_of(k, first_day)
    date = datetime.date(1801, 1, 1) + datetime.timedelta(days=day - 4)
    return b"%05dP%s %2d, %s%s\r\n" % (day, MONTHS[date.month - 1].encode(), date.day,
                                       DAY_NAMES[day % 7].encode(), note_text(k))


def notes(n, shuffled, first_day=FIRST_DAY):
    order = list(range(n))
    if shuffled:
        random.Random(9).shuffle(order)
    return order, b"".join(note_line(k, first_day) for k in order)


def top_line_text(order):
    """The text of the twelfth line of the list (or of the last note) when it first shows."""
    if not order:
        return b"nea superior"  # the key help, the last thing on the screen
    listed = sorted(range(len(order)), key=lambda i: (day_of(order[i]), i))
    return note_text(order[listed[min(11, len(order) - 1)]]) + b" "


def each(values, form="%.1f"):
    """One figure of every program timed, the current build's first."""
    return " / ".join(form % v for v in values)


def programs_named():
    return "now / before" if len(PROGRAMS) > 1 else "program"


def launch(directory, marker, command, delay_ms=0, end_keys=SHIFT_ESC, frame_file=None):
    """Milliseconds to the marker, peak resident set (kB) and milliseconds to the first query,
    through pty_launch."""
    options = ["-d", str(delay_ms), "-k", end_keys]
    if frame_file:
        options += ["-o", frame_file]
    out = subprocess.run([LAUNCH] + options + [marker] + command, cwd=directory, check=True,
                         stdout=subprocess.PIPE).stdout.split()
    return float(out[0]), int(out[1]), float(out[2])


class Program:
    """A program in an 80 x 25 pseudo-terminal of this script that answers the
    device-attributes query at once; its start is not timed here."""

    def __init__(self, program, directory):
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(directory)
            os.execve(program, [program], ENVIRONMENT)
            os.execve(PROGRAM, [PROGRAM], ENVIRONMENT)
        self.pid, self.fd = pid, fd
        self.output = b""
        self.last_byte = time.monotonic()

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            return False
        if b"\x1b[c" in chunk:
            os.write(self.fd, b"\x1b[?62;22c")
        self.output += chunk
        if chunk:
            self.last_byte = time.monotonic()
        return bool(chunk)

    def wait_for(self, text, timeout=60):
        deadline = time.monotonic() + timeout
        while text not in self.output:
            if time.monotonic() > deadline:
                raise RuntimeError("never shown: %r" % text)
            self.read(0.05)

    def settle(self, quiet):
        """Reads until no byte has come for the quiet time."""
        while self.read(quiet):
            pass

    def cpu_ns(self):
        with open("/proc/%d/schedstat" % self.pid) as f:
            return int(f.read().split()[0])

    def press(self, steps):
        """Bytes written and CPU time spent for the keys, each step's keys sent once the screen
        has settled from the step before (for the quiet time it names)."""
        before, cpu = len(self.output), self.cpu_ns()
        for keys, quiet in steps:
            os.write(self.fd, keys)
            self.settle(quiet)
        return len(self.output) - before, self.cpu_ns() - cpu

    def until_settled(self, keys, quiet=0.15):
        """Milliseconds from sending the keys to the last byte they made the program write."""
        self.settle(quiet)
        sent = time.monotonic()
        os.write(self.fd, keys)
        self.last_byte = sent
        self.settle(quiet)
        return (self.last_byte - sent) * 1000

    def end(self, keys=SHIFT_ESC):
        """Wall time from the keys to the end of the process and the program's CPU time over
        the same stretch (its rusage at the end less its schedstat before the keys: the time
        the pseudo-terminal's child spent before it started the program is in both)."""
        cpu_before = self.cpu_ns()
        asked = time.monotonic()
        os.write(self.fd, keys)
        while True:
            self.read(0.001)
            done, status, usage = os.wait4(self.pid, os.WNOHANG)
            if done:
                break
        ended = time.monotonic()
        os.close(self.fd)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("the program ended with %d" % status)
        cpu_total = (usage.ru_utime + usage.ru_stime) * 1e9
        return (ended - asked) * 1000, (cpu_total - cpu_before) / 1e6


def write_notes(path, n, shuffled, first_day=FIRST_DAY):
    """The notes file, flushed to the disk with its directory entry, as a user's file is: a
    file still waiting to be written would be written during the program's save (the rename
    that makes it the backup starts its writing, and the directory's flush waits for it)."""
    order, content = notes(n, shuffled, first_day)
    with open(path, "wb") as f:
        f.write(content)
        os.fsync(f.fileno())
    directory = os.open(os.path.dirname(path), os.O_RDONLY)
    os.fsync(directory)
    os.close(directory)
    return order, content


def start_up_table(work, data):
    """Start-up of each program and of the floor, interleaved, medians; the peaks of the
    empty file's and of the 65 535 shuffled notes' runs."""
    print("Start-up to the first complete list screen, median of %d (ms), programs and floor "
          "each started by pty_launch:" % REPEATS)
    print("| Notes | Order | File (bytes) | Reply delay | Program (%s) | Floor | Ratio | First "
          "query: program / floor |" % programs_named())
    print("|---|---|---|---|---|---|---|---|")
    frame = os.path.join(work, "frame")
    peaks, undelayed, goals = {}, {}, []
    for n, shuffled, delay in [(0, False, 0), (1000, False, 0), (1000, True, 0),
                               (65535, False, 0), (65535, True, 0), (0, False, 20),
                               (65535, True, 20)]:
        order, content = write_notes(data, n, shuffled)
        marker = top_line_text(order)
        launch(work, marker, [PROGRAM], delay, frame_file=frame)  # the floor's first frame
        floor_command = [STARTUP_FLOOR, frame] + ([data] if n else [])
        runs, floor = [[] for _ in PROGRAMS], []
        for _ in range(REPEATS):
            for program, program_runs in zip(PROGRAMS, runs):
                program_runs.append(launch(work, marker, [program], delay))
            floor.append(launch(work, marker, floor_command, delay))
        program_ms = [statistics.median(p[0] for p in r) for r in runs]
        floor_ms = statistics.median(f[0] for f in floor)
        print("| %d | %s | %d | %d ms | %s | %.1f | %s | %.1f / %.1f |" % (
            n, "shuffled" if shuffled else "sorted", len(content), delay, each(program_ms),
            floor_ms, each([p / floor_ms for p in program_ms], "%.2f"),
            statistics.median(p[2] for p in runs[0]), statistics.median(f[2] for f in floor)))
        if delay == 0:
            undelayed[n, shuffled] = program_ms[0]
        else:
            goal = max(delay, undelayed[n, shuffled]) + 2
            goals.append("%d notes: max(%d ms, %.1f ms) + 2 ms = %.1f ms, the program %.1f, "
                         "the floor %.1f" % (n, delay, undelayed[n, shuffled], goal,
                                             program_ms[0], floor_ms))
        if delay == 0 and (n == 0 or shuffled):
            peaks[n] = ([[p[1] for p in r] for r in runs], [f[1] for f in floor])
    print("(with the reply delay, the goal is the greater of the delay and the program's own "
          "start-up without it, plus 2 ms: %s)" % "; ".join(goals))
    return peaks


def down_bytes_floor():
    """The renderer's bytes for one Down on terminal_bench's full list and their floor (the
    least any renderer could send for the same two frames, scroll region and SU included)."""
    out = subprocess.run([TERMINAL_BENCH, "--benchmark_filter=BM_DownOnAFullList",
                          "--benchmark_format=json"], check=True, stdout=subprocess.PIPE).stdout
    run = json.loads(out)["benchmarks"][0]
    return run["bytes"], run["floor_bytes"]


def key_figures(program_path, work, order):
    """Bytes and CPU per key, and the calendar's wall times, of one program's session."""
    program = Program(program_path, work)
    program.wait_for(top_line_text(order))
    program.settle(0.05)
    actions = [
        ("Down", [(DOWN, 0.03)], 100),
        ("Up", [(UP, 0.03)], 100),
        ("Ins, 1225, Esc to the prompt, Ctrl-Esc (abandon)",
         [(INS, 0.05), (b"1225", 0.05)] + [(ESC, 0.05)] * 4 + [(CTRL_ESC, 0.05)], 10),
        ("F10, then Esc", [(F10, 0.4), (ESC, 0.1)], 10),
    ]
    keys = []
    for name, steps, repeats in actions:
        results = [program.press(steps) for _ in range(repeats)]
        keys.append((name, repeats, statistics.mean(r[0] for r in results),
                     statistics.mean(r[1] for r in results) / 1000))
    opened = []
    for _ in range(REPEATS):
        opened.append(program.until_settled(F10))
        program.until_settled(ESC)
    calendar = [("F10 (opening)", statistics.median(opened))]
    program.until_settled(F10)
    for name, key in [("PgUp", PGUP), ("PgDn", PGDN), ("Ctrl-PgUp", CTRL_PGUP),
                      ("Ctrl-PgDn", CTRL_PGDN), ("Ctrl-Home", CTRL_HOME)]:
        calendar.append((name, statistics.median(
            program.until_settled(key) for _ in range(REPEATS))))
    program.until_settled(ESC)
    program.end()
    return keys, calendar


def key_table(work, data):
    """Bytes and CPU per key, and the calendar's wall times, on the 65 535 shuffled notes."""
    order, _ = write_notes(data, 65535, True)
    figures = [key_figures(program, work, order) for program in PROGRAMS]
    print()
    print("Per key on the list of 65 535 notes, mean of the repeats (%s):" % programs_named())
    print("| Keys | Repeats | Bytes written | CPU time (µs) |")
    print("|---|---|---|---|")
    for i, (name, repeats, _, _) in enumerate(figures[0][0]):
        print("| %s | %d | %s | %s |" % (name, repeats, each([f[0][i][2] for f in figures], "%.0f"),
                                        each([f[0][i][3] for f in figures], "%.0f")))
    renderer, floor = down_bytes_floor()
    print("(one Down on terminal_bench's full list, whose lines differ more: the renderer %d "
          "bytes, its floor %d, ratio %.2f)" % (renderer, floor, renderer / floor))
    print()
    print("The calendar, from the key to its last byte (the complete month), median of %d (ms, "
          "%s):" % (REPEATS, programs_named()))
    print("| Key | Wall time |")
    print("|---|---|")
    for i, (name, _) in enumerate(figures[0][1]):
        print("| %s | %s |" % (name, each([f[1][i][1] for f in figures], "%.0f")))


def floor_save(work):
    """The floor's save timed as the program's: from the byte that starts it to the end of its
    process, wall and CPU (its rusage less its schedstat before the byte), in ms."""
    floor = subprocess.Popen([SAVE_FLOOR, work], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    if floor.stdout.readline() != b"ready\n":
        raise RuntimeError("save_floor did not start")
    with open("/proc/%d/schedstat" % floor.pid) as f:
        cpu_before = int(f.read().split()[0])
    asked = time.monotonic()
    floor.stdin.write(b"x")
    floor.stdin.flush()
    _, status, usage = os.wait4(floor.pid, 0)
    ended = time.monotonic()
    floor.returncode = os.waitstatus_to_exitcode(status)
    if floor.returncode != 0:
        raise RuntimeError("save_floor failed")
    cpu_total = (usage.ru_utime + usage.ru_stime) * 1e9
    return (ended - asked) * 1000, (cpu_total - cpu_before) / 1e6


def save_table(work, data):
    """Each program's save of 65 535 notes beside the floor's, taken in turns from the same
    freshly written (and flushed) file, medians."""
    runs, floor_runs = [[] for _ in PROGRAMS], []
    for _ in range(REPEATS):
        for program_path, program_runs in zip(PROGRAMS, runs):
            order, _ = write_notes(data, 65535, True)
            program = Program(program_path, work)
            program.wait_for(top_line_text(order))
            program.settle(0.05)
            program_runs.append(program.end(CTRL_ENTER))
            saved = os.path.getsize(data)
        write_notes(data, 65535, True)
        floor_runs.append(floor_save(work))
    print()
    print("Save of the 65 535 notes (%d bytes, both fsyncs), programs and floor in turns, median "
          "of %d (ms):" % (saved, REPEATS))
    print("| | Program, %s (Ctrl-Enter to the end of its process) | Floor (save_floor, its byte "
          "to the end of its process) | Ratio |" % programs_named())
    print("|---|---|---|---|")
    for i, name in ((0, "Wall"), (1, "CPU")):
        program_ms = [statistics.median(r[i] for r in program_runs) for program_runs in runs]
        floor_ms = statistics.median(r[i] for r in floor_runs)
        print("| %s | %s | %.1f | %s |" % (name, each(program_ms), floor_ms,
                                           each([p / floor_ms for p in program_ms], "%.2f")))


def megabytes(kilobytes):
    return "%.2f" % (kilobytes / 1024)


def peak_table(work, data, peaks):
    saving = [[] for _ in PROGRAMS]
    for _ in range(REPEATS):
        for program, program_peaks in zip(PROGRAMS, saving):
            # Each save writes the notes sorted: every run starts from a freshly written file.
            order, content = write_notes(data, 65535, True)
            program_peaks.append(
                launch(work, top_line_text(order), [program], end_keys=CTRL_ENTER)[1])
    print()
    print("Peak memory (maximum resident set, from the launcher's rusage; MiB), median and "
          "highest of %d runs (where the libraries land in memory moves the pages each run "
          "maps):" % REPEATS)
    print("| Run | Program (%s): median / highest | Floor: median / highest |" % programs_named())
    print("|---|---|---|")
    for name, (programs, floor) in (("empty file, start and Shift-Esc", peaks[0]),
                                    ("65 535 shuffled, start and Shift-Esc", peaks[65535])):
        print("| %s | %s | %s / %s |" % (
            name, "; ".join("%s / %s" % (megabytes(statistics.median(p)), megabytes(max(p)))
                            for p in programs),
            megabytes(statistics.median(floor)), megabytes(max(floor))))
    print("| 65 535 shuffled, start and save | %s | |" % "; ".join(
        "%s / %s" % (megabytes(statistics.median(p)), megabytes(max(p))) for p in saving))
    print("(the floor of 65 535 notes, their file's size and 8 bytes a note over the empty "
          "floor's median: %s MiB)" % megabytes(
              statistics.median(peaks[0][1]) + (len(content) + 8 * 65535) / 1024))


def run_launch(work, output, command):
    """Milliseconds, peak resident set (kB) and CPU milliseconds of one run through
    run_launch, its standard output to the file."""
    out = subprocess.run([RUN_LAUNCH, output] + command, cwd=work, check=True,
                         stdout=subprocess.PIPE).stdout.split()
    if out[3] not in (b"0", b"1"):
        raise RuntimeError("%s ended with %s" % (command, out[3].decode()))
    return float(out[0]), int(out[1]), float(out[2])


def without_stamp(output):
    """The bytes less their DTSTAMP lines, the time each export was made."""
    return b"".join(line for line in output.splitlines(True) if not line.startswith(b"DTSTAMP:"))


def printing_table(work, data, peaks):
    """The modes that print, each program beside its floor, in turns, over 65 535 shuffled
    notes dated from today on (so that today and the coming days have notes), medians; the
    floor's output must be the current program's byte for byte (the export's DTSTAMP aside)."""
    today = (datetime.datetime.now(datetime.timezone.utc).date() -
             datetime.date(1800, 12, 28)).days
    _, content = write_notes(data, 65535, True, today)
    version = subprocess.run([PROGRAM, "--version"], check=True,
                             stdout=subprocess.PIPE).stdout.split()[1].decode()
    program_out, floor_out = os.path.join(work, "program.out"), os.path.join(work, "floor.out")
    print()
    print("The modes that print, over 65 535 shuffled notes dated from today on (%d bytes), "
          "programs and floor each started by run_launch, output to a file, median of %d "
          "(%s):" % (len(content), REPEATS, programs_named()))
    print("| Mode | Output (bytes) | Wall (ms): program | floor | ratio | CPU (ms): program | "
          "floor | ratio | Peak (MiB): program | floor |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for arguments, floor_command in [
            (["--today"], [PRINT_FLOOR, "0", data]),
            (["--next", "30"], [PRINT_FLOOR, "30", data]),
            (["--export-ical"], [EXPORT_FLOOR, version, data])]:
        runs, floor = [[] for _ in PROGRAMS], []
        for _ in range(REPEATS):
            for program, program_runs in zip(PROGRAMS, runs):
                program_runs.append(run_launch(work, program_out, [program] + arguments))
                if program == PROGRAM:
                    with open(program_out, "rb") as f:
                        printed = f.read()
            floor.append(run_launch(work, floor_out, floor_command))
        with open(floor_out, "rb") as f:
            floor_printed = f.read()
        if arguments == ["--export-ical"]:
            same = without_stamp(printed) == without_stamp(floor_printed)
        else:
            same = printed == floor_printed
        if not same:
            raise RuntimeError("the floor of %s printed other bytes" % " ".join(arguments))
        cells = []
        for i in (0, 2):
            program_figures = [statistics.median(r[i] for r in program_runs)
                               for program_runs in runs]
            floor_figure = statistics.median(f[i] for f in floor)
            cells += [each(program_figures), "%.1f" % floor_figure,
                      each([p / floor_figure for p in program_figures], "%.2f")]
        cells += [each([statistics.median(r[1] for r in program_runs) / 1024
                        for program_runs in runs], "%.2f"),
                  megabytes(statistics.median(f[1] for f in floor))]
        print("| %s | %d | %s |" % (" ".join(arguments), len(printed), " | ".join(cells)))
    print("(the screens' own start on 65 535 shuffled notes of the same size: %s MiB, the "
          "median of the start-up table's runs)" % each(
              [statistics.median(p) / 1024 for p in peaks[65535][0]], "%.2f"))


def main():
    work = tempfile.mkdtemp(prefix="agendor9-perf-")
    data = os.path.join(work, "AGENDO.FIL")
    peaks = start_up_table(work, data)
    key_table(work, data)
    save_table(work, data)
    peak_table(work, data, peaks)
    printing_table(work, data, peaks)
    shutil.rmtree(work)


main()
