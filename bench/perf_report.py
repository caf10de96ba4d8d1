#!/usr/bin/env python3
# Times the real program beside its floors in one run and prints the figures of
# docs/performance.md. Every start-up, the program's and its floor's, goes through the same
# small C launcher (pty_launch: forkpty, the device-attributes query answered after a reply
# delay, the clock stopped when the twelfth line of the list has been read). The key figures
# come from one session of the program in a pseudo-terminal of this script; CPU times are the
# program's own (its /proc schedstat and its rusage). Usage: perf_report.py BUILD_DIRECTORY
# (bench/perf_report.sh builds the release programs and passes build/release).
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
LAUNCH = os.path.join(BUILD, "bench", "pty_launch")
STARTUP_FLOOR = os.path.join(BUILD, "bench", "startup_floor")
SAVE_FLOOR = os.path.join(BUILD, "bench", "save_floor")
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


def day_of(k):
    if k < DISTINCT_DAYS:
        return FIRST_DAY + k
    return FIRST_DAY + DISTINCT_DAYS + (k - DISTINCT_DAYS) // NOTES_PER_DAY


def note_text(k):
    return b"%s %d" % (TEXTS[k % len(TEXTS)].encode(), k)


def note_line(k):
    """Note k as the program writes it: dated in 2070, texts of different lengths."""
    day = day_of(k)
    date = datetime.date(1801, 1, 1) + datetime.timedelta(days=day - 4)
    return b"%05dP%s %2d, %s%s\r\n" % (day, MONTHS[date.month - 1].encode(), date.day,
                                       DAY_NAMES[day % 7].encode(), note_text(k))


def notes(n, shuffled):
    order = list(range(n))
    if shuffled:
        random.Random(9).shuffle(order)
    return order, b"".join(note_line(k) for k in order)


def top_line_text(order):
    """The text of the twelfth line of the list (or of the last note) when it first shows."""
    if not order:
        return b"nea superior"  # the key help, the last thing on the screen
    listed = sorted(range(len(order)), key=lambda i: (day_of(order[i]), i))
    return note_text(order[listed[min(11, len(order) - 1)]]) + b" "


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
    """The program in an 80 x 25 pseudo-terminal of this script that answers the
    device-attributes query at once; its start is not timed here."""

    def __init__(self, directory):
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(directory)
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


def write_notes(path, n, shuffled):
    """The notes file, flushed to the disk with its directory entry, as a user's file is: a
    file still waiting to be written would be written during the program's save (the rename
    that makes it the backup starts its writing, and the directory's flush waits for it)."""
    order, content = notes(n, shuffled)
    with open(path, "wb") as f:
        f.write(content)
        os.fsync(f.fileno())
    directory = os.open(os.path.dirname(path), os.O_RDONLY)
    os.fsync(directory)
    os.close(directory)
    return order, content


def start_up_table(work, data):
    """Start-up of the program and of its floor, interleaved, medians; the peaks of the
    empty file's and of the 65 535 shuffled notes' runs."""
    print("Start-up to the first complete list screen, median of %d (ms), program and floor "
          "each started by pty_launch:" % REPEATS)
    print("| Notes | Order | File (bytes) | Reply delay | Program | Floor | Ratio | First query: "
          "program / floor |")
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
        program, floor = [], []
        for _ in range(REPEATS):
            program.append(launch(work, marker, [PROGRAM], delay))
            floor.append(launch(work, marker, floor_command, delay))
        program_ms = statistics.median(p[0] for p in program)
        floor_ms = statistics.median(f[0] for f in floor)
        print("| %d | %s | %d | %d ms | %.1f | %.1f | %.2f | %.1f / %.1f |" % (
            n, "shuffled" if shuffled else "sorted", len(content), delay, program_ms,
            floor_ms, program_ms / floor_ms, statistics.median(p[2] for p in program),
            statistics.median(f[2] for f in floor)))
        if delay == 0:
            undelayed[n, shuffled] = program_ms
        else:
            goal = max(delay, undelayed[n, shuffled]) + 2
            goals.append("%d notes: max(%d ms, %.1f ms) + 2 ms = %.1f ms, the program %.1f, "
                         "the floor %.1f" % (n, delay, undelayed[n, shuffled], goal, program_ms,
                                             floor_ms))
        if delay == 0 and (n == 0 or shuffled):
            peaks[n] = ([p[1] for p in program], [f[1] for f in floor])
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


def key_table(work, data):
    """Bytes and CPU per key, and the calendar's wall times, on the 65 535 shuffled notes."""
    order, _ = write_notes(data, 65535, True)
    program = Program(work)
    program.wait_for(top_line_text(order))
    program.settle(0.05)
    print()
    print("Per key on the list of 65 535 notes, mean of the repeats:")
    print("| Keys | Repeats | Bytes written | CPU time (µs) |")
    print("|---|---|---|---|")
    actions = [
        ("Down", [(DOWN, 0.03)], 100),
        ("Up", [(UP, 0.03)], 100),
        ("Ins, 1225, Esc to the prompt, Ctrl-Esc (abandon)",
         [(INS, 0.05), (b"1225", 0.05)] + [(ESC, 0.05)] * 4 + [(CTRL_ESC, 0.05)], 10),
        ("F10, then Esc", [(F10, 0.4), (ESC, 0.1)], 10),
    ]
    for name, steps, repeats in actions:
        results = [program.press(steps) for _ in range(repeats)]
        print("| %s | %d | %.0f | %.0f |" % (name, repeats,
                                              statistics.mean(r[0] for r in results),
                                              statistics.mean(r[1] for r in results) / 1000))
    renderer, floor = down_bytes_floor()
    print("(one Down on terminal_bench's full list, whose lines differ more: the renderer %d "
          "bytes, its floor %d, ratio %.2f)" % (renderer, floor, renderer / floor))
    print()
    print("The calendar, from the key to its last byte (the complete month), median of %d (ms):"
          % REPEATS)
    print("| Key | Wall time |")
    print("|---|---|")
    opened = []
    for _ in range(REPEATS):
        opened.append(program.until_settled(F10))
        program.until_settled(ESC)
    print("| F10 (opening) | %.0f |" % statistics.median(opened))
    program.until_settled(F10)
    for name, key in [("PgUp", PGUP), ("PgDn", PGDN), ("Ctrl-PgUp", CTRL_PGUP),
                      ("Ctrl-PgDn", CTRL_PGDN), ("Ctrl-Home", CTRL_HOME)]:
        print("| %s | %.0f |" % (name, statistics.median(
            program.until_settled(key) for _ in range(REPEATS))))
    program.until_settled(ESC)
    program.end()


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
    """The program's save of 65 535 notes beside the floor's, taken in turns from the same
    freshly written (and flushed) file, medians."""
    program_runs, floor_runs = [], []
    for _ in range(REPEATS):
        order, _ = write_notes(data, 65535, True)
        program = Program(work)
        program.wait_for(top_line_text(order))
        program.settle(0.05)
        program_runs.append(program.end(CTRL_ENTER))
        saved = os.path.getsize(data)
        write_notes(data, 65535, True)
        floor_runs.append(floor_save(work))
    print()
    print("Save of the 65 535 notes (%d bytes, both fsyncs), program and floor in turns, median of "
          "%d (ms):" % (saved, REPEATS))
    print("| | Program (Ctrl-Enter to the end of its process) | Floor (save_floor, its byte to "
          "the end of its process) | Ratio |")
    print("|---|---|---|---|")
    for i, name in ((0, "Wall"), (1, "CPU")):
        program_ms = statistics.median(r[i] for r in program_runs)
        floor_ms = statistics.median(r[i] for r in floor_runs)
        print("| %s | %.1f | %.1f | %.2f |" % (name, program_ms, floor_ms, program_ms / floor_ms))


def megabytes(kilobytes):
    return "%.2f" % (kilobytes / 1024)


def peak_table(work, data, peaks):
    saving = []
    for _ in range(REPEATS):
        # Each save writes the notes sorted: every run starts from a freshly written file.
        order, content = write_notes(data, 65535, True)
        saving.append(launch(work, top_line_text(order), [PROGRAM], end_keys=CTRL_ENTER)[1])
    print()
    print("Peak memory (maximum resident set, from pty_launch's rusage; MiB), median and highest "
          "of %d runs (where the libraries land in memory moves the pages each run maps):"
          % REPEATS)
    print("| Run | Program: median / highest | Floor: median / highest |")
    print("|---|---|---|")
    for name, (program, floor) in (("empty file, start and Shift-Esc", peaks[0]),
                                   ("65 535 shuffled, start and Shift-Esc", peaks[65535])):
        print("| %s | %s / %s | %s / %s |" % (
            name, megabytes(statistics.median(program)), megabytes(max(program)),
            megabytes(statistics.median(floor)), megabytes(max(floor))))
    print("| 65 535 shuffled, start and save | %s / %s | |" % (
        megabytes(statistics.median(saving)), megabytes(max(saving))))
    print("(the floor of 65 535 notes, their file's size and 8 bytes a note over the empty "
          "floor's median: %s MiB)" % megabytes(
              statistics.median(peaks[0][1]) + (len(content) + 8 * 65535) / 1024))


def main():
    work = tempfile.mkdtemp(prefix="agendor9-perf-")
    data = os.path.join(work, "AGENDO.FIL")
    peaks = start_up_table(work, data)
    key_table(work, data)
    save_table(work, data)
    peak_table(work, data, peaks)
    shutil.rmtree(work)


main()
