#!/usr/bin/env python3
"""CPU time per typed key of the terminal view, beside a plain ncurses program.

Both run on the slave side of an 80 x 30 pty (TERM=xterm-256color, a UTF-8 locale): the
program at a calculation's prompt (the cube volume's), and bench/plain_terminal showing the
same 80 x 30 text (the program's own dump of that screen) with the same line edited where the
program edits it. The same keys go to both, one at a time, each once the last one's output has
been written and the program is quiet: digits, then as many Backspaces, over and over. CPU time
(user and system) is read from /proc/PID/schedstat around the typed keys; output bytes are
counted. The programs take turns, run by run; medians are printed.

    bench/terminal_keys.py build/quadrivox build/bench/plain_terminal [--runs 5] [--keys 400]
"""

import argparse
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

TO_PROMPT = ["\r", "1", "\r", "2", "\r", "1", "\r"]  # title, main menu, volumes, cube
QUIET = 0.004  # output has ended when nothing more comes for this long


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


class PtyProgram:
    def __init__(self, argv):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "NO_COLOR"):
            env.pop(name, None)
        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env,
                                        start_new_session=True, close_fds=True)
        os.close(slave)
        self.bytes = 0

    def drain(self, first_wait):
        """Reads until output has come and then stopped; the number of bytes read."""
        got = 0
        wait = first_wait
        while True:
            ready, _, _ = select.select([self.master], [], [], wait)
            if not ready:
                return got
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return got
            if not chunk:
                return got
            got += len(chunk)
            wait = QUIET

    def key(self, text):
        os.write(self.master, text.encode())
        self.bytes += self.drain(2.0)

    def close(self, text=None):
        if text is not None:
            os.write(self.master, text.encode())
        try:
            self.process.wait(timeout=2)
        except subprocess.TimeoutExpired:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=5)
        os.close(self.master)


def typed_keys(count):
    keys = []
    while len(keys) < count:
        keys += list("12345678") + ["\x7f"] * 8
    return keys[:count]


def measure(program, keys):
    program.drain(0.5)
    program.bytes = 0
    before = cpu_ns(program.process.pid)
    for k in keys:
        program.key(k)
    spent = cpu_ns(program.process.pid) - before
    return spent / len(keys) / 1000.0, program.bytes / len(keys)


def prompt_screen(quadrivox):
    """The program's text at the cube volume's prompt, and the cell where typing goes."""
    script = "".join("\n" if k == "\r" else k for k in TO_PROMPT) + "{Dump}x{Dump}"
    out = subprocess.run([quadrivox, "--display=headless", "--keys=" + script],
                         capture_output=True, text=True, encoding="utf-8").stdout
    lines = out.split("\n")
    before, after = lines[:30], lines[30:60]
    for row, (a, b) in enumerate(zip(before, after)):
        if a != b:
            a = a.ljust(80)
            column = next(c for c in range(80) if a[c] != b.ljust(80)[c])
            return "\n".join(before) + "\n", row + 1, column + 1
    sys.exit("terminal_keys: typing at the prompt changed nothing on the screen")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("quadrivox")
    parser.add_argument("plain")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keys", type=int, default=400)
    args = parser.parse_args()

    text, row, column = prompt_screen(args.quadrivox)
    keys = typed_keys(args.keys)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as screen:
        screen.write(text)
        screen.flush()
        results = {"terminal view": [], "plain ncurses": []}
        for run in range(args.runs):
            program = PtyProgram([args.quadrivox, "--display=terminal"])
            program.drain(2.0)
            for k in TO_PROMPT:
                program.key(k)
            results["terminal view"].append(measure(program, keys))
            program.close()

            plain = PtyProgram([args.plain, screen.name, str(row), str(column)])
            plain.drain(2.0)
            results["plain ncurses"].append(measure(plain, keys))
            plain.close("\x04")

    print(f"{args.keys} keys typed at row {row}, column {column}; {args.runs} runs, medians")
    print(f"{'':16}{'CPU per key':>14}{'runs':>32}{'bytes per key':>16}")
    medians = {}
    for name, runs in results.items():
        cpu = [r[0] for r in runs]
        medians[name] = statistics.median(cpu)
        spread = " ".join(f"{c:.0f}" for c in cpu)
        print(f"{name:16}{medians[name]:11.1f} us{spread:>32}{statistics.median(r[1] for r in runs):16.1f}")
    print(f"ratio terminal view / plain ncurses: "
          f"{medians['terminal view'] / medians['plain ncurses']:.2f}")


if __name__ == "__main__":
    main()
