#!/usr/bin/env python3
"""Start-up of a program's window under Xvfb, runs of several programs interleaved.

For each run: a fresh Xvfb (not timed), then the program is started and this script watches
the X server for the program's window: the time until it is mapped, and until it first shows
a pixel that is not black. A second after that, the process's peak memory (VmHWM), threads and
mapped shared libraries are read from /proc, and whether any OpenGL, Mesa or LLVM library is
among them; with --idle=SECONDS, also how often the process (all its threads) went to sleep of
its own accord over that many seconds after (voluntary_ctxt_switches: each is one wake-up). The programs take turns, so a slower moment of a shared machine falls on all of
them alike; the medians are printed. The environment is the caller's, DISPLAY aside (no
WAYLAND_DISPLAY, no audio driver forced: what a user on an X desktop gets); --sdl-audio=dummy
forces SDL's silent audio driver on every program.

    bench/window_start.py --runs 7 -- build/bench/xlib_window -- build/quadrivox --display=window
"""

import argparse
import ctypes
import ctypes.util
import os
import re
import signal
import statistics
import subprocess
import sys
import time

X = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                         ctypes.POINTER(ctypes.c_uint)]
X.XFree.argtypes = [ctypes.c_void_p]
X.XCloseDisplay.argtypes = [ctypes.c_void_p]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


X.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                   ctypes.POINTER(XWindowAttributes)]
X.XDestroyImage = None  # a macro: the image's own destroy function is called instead
IS_VIEWABLE = 2
ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda d, e: 0)  # a window may go away between two requests
X.XSetErrorHandler(ignore_errors)

GL_LIBRARY = re.compile(r"libGL|libEGL|libGLX|libgallium|_dri\.so|libLLVM|libglapi|mesa", re.I)


def viewable_windows(display, window, found):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not X.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(count)):
        return
    ids = [children[i] for i in range(count.value)]
    if children:
        X.XFree(children)
    for child in ids:
        a = XWindowAttributes()
        if X.XGetWindowAttributes(display, child, ctypes.byref(a)) and \
                a.map_state == IS_VIEWABLE and a.width >= 320 and a.height >= 200 and \
                a.c_class == 1:  # InputOutput
            found.append((child, a.width, a.height))
        viewable_windows(display, child, found)


def shows_something(display, window, width, height):
    image = X.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, ZPIXMAP)
    if not image:
        return False
    img = XImage.from_address(image)
    size = img.bytes_per_line * img.height
    data = ctypes.string_at(img.data, size)
    # The image owns its data: free both through Xlib (XDestroyImage is a macro).
    X.XFree(img.data)
    X.XFree(image)
    return data.count(0) != size


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp"], pass_fds=[write_end],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def proc_figures(pid):
    status = open(f"/proc/{pid}/status").read()
    hwm = int(re.search(r"VmHWM:\s+(\d+)", status).group(1))
    threads = int(re.search(r"Threads:\s+(\d+)", status).group(1))
    libraries = set()
    for line in open(f"/proc/{pid}/maps"):
        parts = line.split()
        if len(parts) >= 6 and ".so" in os.path.basename(parts[5]):
            libraries.add(parts[5])
    gl = sorted(l for l in libraries if GL_LIBRARY.search(os.path.basename(l)))
    return hwm, threads, len(libraries), gl


def voluntary_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        status = open(f"/proc/{pid}/task/{task}/status").read()
        total += int(re.search(r"^voluntary_ctxt_switches:\s+(\d+)", status, re.M).group(1))
    return total


def one_run(command, environment, idle):
    xvfb, name = start_xvfb()
    display = None
    for _ in range(200):
        display = X.XOpenDisplay(name.encode())
        if display:
            break
        time.sleep(0.01)
    root = X.XDefaultRootWindow(display)
    env = dict(os.environ, DISPLAY=name, **environment)
    env.pop("WAYLAND_DISPLAY", None)
    start = time.monotonic()
    program = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               cwd="/tmp")
    mapped = frame = None
    deadline = start + 20
    while time.monotonic() < deadline and frame is None:
        found = []
        viewable_windows(display, root, found)
        now = time.monotonic()
        if found and mapped is None:
            mapped = now - start
        for window, width, height in found:
            if shows_something(display, window, width, height):
                frame = time.monotonic() - start
                break
        if program.poll() is not None:
            break
        time.sleep(0.0005)
    time.sleep(1)
    figures = proc_figures(program.pid) if program.poll() is None else (0, 0, 0, [])
    wakeups = None
    if idle and program.poll() is None:
        before = voluntary_switches(program.pid)
        time.sleep(idle)
        wakeups = voluntary_switches(program.pid) - before
    program.send_signal(signal.SIGKILL)
    program.wait()
    X.XCloseDisplay(display)
    xvfb.terminate()
    xvfb.wait()
    return mapped, frame, figures, wakeups


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--sdl-audio", metavar="DRIVER",
                        help="SDL_AUDIODRIVER for every program (default: not set)")
    parser.add_argument("--idle", type=float, default=0, metavar="SECONDS",
                        help="count the wake-ups over this long after the first frame")
    parser.add_argument("commands", nargs=argparse.REMAINDER,
                        help="-- COMMAND... [-- COMMAND...]")
    args = parser.parse_args()
    commands, current = [], None
    for word in args.commands:
        if word == "--":
            current = []
            commands.append(current)
        elif current is not None:
            # Run from /tmp (where DOSBox writes nothing of ours): paths made absolute first.
            current.append(os.path.abspath(word) if not current and "/" in word else word)
    if not commands:
        parser.error("give the programs to compare, each after --")
    environment = {"SDL_AUDIODRIVER": args.sdl_audio} if args.sdl_audio else {}
    results = {i: [] for i in range(len(commands))}
    for run in range(args.runs):
        order = list(range(len(commands)))
        if run % 2:
            order.reverse()
        for i in order:
            results[i].append(one_run(commands[i], environment, args.idle))
    for i, command in enumerate(commands):
        rows = results[i]
        mapped = [r[0] * 1000 for r in rows if r[0] is not None]
        frame = [r[1] * 1000 for r in rows if r[1] is not None]
        hwm = [r[2][0] for r in rows]
        threads = [r[2][1] for r in rows]
        libraries = [r[2][2] for r in rows]
        gl = sorted({l for r in rows for l in r[2][3]})
        print(" ".join(command))
        print(f"  mapped      ms: median {statistics.median(mapped):.1f}  "
              f"all {' '.join(f'{m:.1f}' for m in mapped)}")
        print(f"  first frame ms: median {statistics.median(frame):.1f}  "
              f"all {' '.join(f'{f:.1f}' for f in frame)}")
        print(f"  peak memory: median {statistics.median(hwm) / 1024:.1f} MiB "
              f"({int(statistics.median(hwm))} KiB); threads {statistics.median(threads):g}; "
              f"shared libraries {statistics.median(libraries):g}")
        print(f"  GL/Mesa/LLVM libraries mapped: {', '.join(gl) if gl else 'none'}")
        wakeups = [r[3] for r in rows if r[3] is not None]
        if wakeups:
            print(f"  wake-ups in {args.idle:g} s idle: {' '.join(str(w) for w in wakeups)}")


if __name__ == "__main__":
    main()
