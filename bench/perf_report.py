#!/usr/bin/env python3
# Times the real program in a pseudo-terminal and prints the figures of docs/performance.md:
# start-up to the first complete list screen (0, 1 000 and 65 535 notes, sorted and shuffled)
# beside the floor of reading and sorting the same file, bytes and CPU per key, peak memory and
# the save of 65 535 notes. Usage: perf_report.py PROGRAM (bench/perf_report.sh builds it).
import datetime
import fcntl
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

PROGRAM = os.path.abspath(sys.argv[1])
REPEATS = 5
FIRST_DAY = 98255  # 1 January 2070: nothing moves or expires before then
DISTINCT_DAYS = 1500  # the first notes fall on days of their own, the rest 300 to a day
NOTES_PER_DAY = 300
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
DAY_NAMES = ["DOM", "LUN", "MAR", "MIE", "JUE", "VIE", "SAB"]
TEXTS = ["Boda de Ana y Luis", "Dentista", "Cumple de la abuela Rosa", "Pagar el seguro",
         "Aniversario", "Cena con los vecinos del quinto", "ITV del coche"]

DOWN, UP, INS, F10 = b"\x1b[B", b"\x1b[A", b"\x1b[2~", b"\x1b[21~"
ESC, CTRL_ESC, SHIFT_ESC, CTRL_ENTER = b"\x1b[27u", b"\x1b[27;5;27~", b"\x1b[27;2;27~", b"\n"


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


class Program:
    """The program in an 80 x 25 pseudo-terminal that answers the device-attributes query."""

    def __init__(self, directory, peak_memory_file=None):
        """With peak_memory_file, GNU time runs the program and writes its peak resident set
        there (in kB): the pseudo-terminal's own child is a copy of this script until it
        starts the program, and would count this script's memory."""
        command = [PROGRAM]
        if peak_memory_file:
            command = ["/usr/bin/time", "-o", peak_memory_file, "-f", "%M"] + command
        self.started = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(directory)
            os.execve(command[0], command, {"TERM": "xterm-256color", "LANG": "C.UTF-8",
                                            "TZ": "UTC", "PATH": "/usr/bin:/bin"})
        self.pid, self.fd = pid, fd
        self.output = b""
        self.timed = peak_memory_file is not None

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
        return bool(chunk)

    def wait_for(self, text, timeout=60):
        deadline = time.monotonic() + timeout
        while text not in self.output:
            if time.monotonic() > deadline:
                raise RuntimeError("never shown: %r" % text)
            self.read(0.05)
        return time.monotonic()

    def settle(self, quiet):
        """Reads until no byte has come for the quiet time."""
        while self.read(quiet):
            pass

    def program_pid(self):
        if not self.timed:
            return self.pid
        with open("/proc/%d/task/%d/children" % (self.pid, self.pid)) as f:
            return int(f.read().split()[0])

    def cpu_ns(self):
        with open("/proc/%d/schedstat" % self.program_pid()) as f:
            return int(f.read().split()[0])

    def press(self, steps):
        """Bytes written and CPU time spent for the keys, each step's keys sent once the screen
        has settled from the step before (for the quiet time it names)."""
        before, cpu = len(self.output), self.cpu_ns()
        for keys, quiet in steps:
            os.write(self.fd, keys)
            self.settle(quiet)
        return len(self.output) - before, self.cpu_ns() - cpu

    def end(self, keys=SHIFT_ESC):
        os.write(self.fd, keys)
        while True:
            self.read(0.05)
            done, status, usage = os.wait4(self.pid, os.WNOHANG)
            if done:
                break
        os.close(self.fd)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("the program ended with %d" % status)
        return time.monotonic(), usage


def floor_ms(path):
    """Reading the file and sorting it in memory by date, stably, in one process."""
    started = time.monotonic()
    subprocess.run(["sort", "--stable", "--parallel=1", "-k1.1,1.5", path],
                   stdout=subprocess.DEVNULL, env={"LC_ALL": "C"}, check=True)
    return (time.monotonic() - started) * 1000


def start_up(directory, marker):
    program = Program(directory)
    shown = program.wait_for(marker)
    program.settle(0.02)
    program.end()
    return (shown - program.started) * 1000


def main():
    work = tempfile.mkdtemp(prefix="agendor9-perf-")
    data = os.path.join(work, "AGENDO.FIL")
    print("Start-up to the first complete list screen, median of %d (ms):" % REPEATS)
    print("| Notes | Order | File | Program | Floor (read + sort) | Ratio |")
    print("|---|---|---|---|---|---|")
    for n in (0, 1000, 65535):
        for shuffled in (False, True):
            if n == 0 and shuffled:
                continue
            order, content = notes(n, shuffled)
            with open(data, "wb") as f:
                f.write(content)
            marker = top_line_text(order)  # before the clock starts: it takes a while
            program = statistics.median(start_up(work, marker) for _ in range(REPEATS))
            floor = statistics.median(floor_ms(data) for _ in range(REPEATS))
            print("| %d | %s | %d bytes | %.1f | %.1f | %.1f |" % (
                n, "shuffled" if shuffled else "sorted", len(content), program, floor,
                program / floor))

    # Keys on the list of 65 535 shuffled notes; then its peak memory and its save.
    order, content = notes(65535, True)
    with open(data, "wb") as f:
        f.write(content)
    marker = top_line_text(order)
    peak_file = os.path.join(work, "peak")
    program = Program(work, peak_file)
    program.wait_for(marker)
    program.settle(0.05)
    print()
    print("Per key on the list of 65 535 notes, mean of the repeats:")
    print("| Keys | Repeats | Bytes written | CPU time (µs) |")
    print("|---|---|---|---|")
    # The calendar opens in five steps of one timer period (55 ms) each: it settles slowly.
    actions = [
        ("Down", [(DOWN, 0.03)], 100),
        ("Up", [(UP, 0.03)], 100),
        ("Ins, 1225, Esc to the prompt, Ctrl-Esc (abandon)",
         [(INS, 0.05), (b"1225", 0.05)] + [(ESC, 0.05)] * 4 + [(CTRL_ESC, 0.05)], 10),
        ("F10, then Esc", [(F10, 0.2), (ESC, 0.1)], 10),
    ]
    for name, steps, repeats in actions:
        results = [program.press(steps) for _ in range(repeats)]
        print("| %s | %d | %.0f | %.0f |" % (name, repeats,
                                              statistics.mean(r[0] for r in results),
                                              statistics.mean(r[1] for r in results) / 1000))
    cpu_before_save = program.cpu_ns()
    asked = time.monotonic()
    ended, usage = program.end(CTRL_ENTER)
    cpu_total = (usage.ru_utime + usage.ru_stime) * 1e9  # GNU time's own CPU is a few µs
    with open(peak_file) as f:
        peak_kb = int(f.read().split()[-1])
    saved = os.path.getsize(data)
    print()
    print("Peak memory (maximum resident set) of that run, load, keys and save: %.1f MB"
          % (peak_kb / 1024))
    print("Save of the 65 535 notes (%d bytes), Ctrl-Enter to the end of the process: "
          "%.1f ms wall, %.1f ms CPU" % (saved, (ended - asked) * 1000,
                                         (cpu_total - cpu_before_save) / 1e6))
    shutil.rmtree(work)


main()
