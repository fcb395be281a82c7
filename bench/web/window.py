#!/usr/bin/env python3
"""The native window's figures, to set beside the page's (bench/README.md), under Xvfb:
  process start to the title at the first key wait (the {Dump} the script asks for there),
  10 runs; key press (XTest) to the window's pixels changed, 200 keys at a prompt; CPU time of
  the program idle at that prompt for 10 s.
Usage: bench/web/window.py [build/quadrivox]   (starts its own Xvfb on display :71)"""

import ctypes
import os
import statistics
import subprocess
import sys
import time

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/quadrivox"
DISPLAY = ":71"


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def environment():
    env = dict(os.environ, DISPLAY=DISPLAY)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def start_to_title(runs=10):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        p = subprocess.Popen([PROGRAM, "--display=window", "--scale=1", "--keys={Dump}"],
                             stdout=subprocess.PIPE, env=environment())
        for _ in range(30):
            p.stdout.readline()
        times.append((time.perf_counter() - start) * 1000)
        p.kill()
        p.wait()
    return times


def find_window(display, root):
    r, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(parent), ctypes.byref(children),
                   ctypes.byref(n))
    for i in range(n.value):
        w = children[i]
        x, y = ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        x11.XGetGeometry(display, w, ctypes.byref(r), ctypes.byref(x), ctypes.byref(y),
                         ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                         ctypes.byref(depth))
        if (width.value, height.value) == (640, 480):
            return w
    return None


def grab(display, window, top=0, rows=480):
    image = x11.XGetImage(display, window, 0, top, 640, rows, 0xFFFFFFFF, 2)
    data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * rows)
    x11.XDestroyImage(image)
    return data


def press(display, name):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        starts = start_to_title()
        print(f"process start to title at the first key wait, ms: median "
              f"{statistics.median(starts):.1f}, all {' '.join(f'{t:.1f}' for t in starts)}")

        program = subprocess.Popen([PROGRAM, "--display=window", "--scale=1", "--keys=\n3\n1\n"],
                                   env=environment())
        display = x11.XOpenDisplay(DISPLAY.encode())
        root = x11.XDefaultRootWindow(display)
        window = None
        for _ in range(100):
            window = find_window(display, root)
            if window:
                break
            time.sleep(0.05)
        time.sleep(1)
        # The rows that a typed key changes: the prompt's row.
        before = grab(display, window)
        press(display, "1")
        line = 640 * 4
        changed = []
        for _ in range(100):
            time.sleep(0.05)
            after = grab(display, window)
            changed = [y for y in range(480)
                       if before[y * line:(y + 1) * line] != after[y * line:(y + 1) * line]]
            if changed:
                break
        if not changed:
            raise SystemExit("the window did not change after the first key")
        top, rows = min(changed), max(changed) - min(changed) + 1
        press(display, "BackSpace")
        time.sleep(0.3)
        latencies = []
        for i in range(200):
            shown = grab(display, window, top, rows)
            start = time.perf_counter()
            press(display, str(i % 10) if i % 2 == 0 else "BackSpace")
            while grab(display, window, top, rows) == shown:
                if time.perf_counter() - start > 5:
                    raise SystemExit("the window did not change after a key")
            latencies.append((time.perf_counter() - start) * 1000)
            time.sleep(0.01)
        latencies.sort()
        print(f"key press to window updated, ms ({len(latencies)} keys): median "
              f"{statistics.median(latencies):.2f}, p90 {latencies[int(0.9 * len(latencies))]:.2f}, "
              f"max {latencies[-1]:.2f}")
        time.sleep(2)
        before_cpu, start = cpu_seconds(program.pid), time.perf_counter()
        time.sleep(10)
        used, seconds = cpu_seconds(program.pid) - before_cpu, time.perf_counter() - start
        print(f"idle at a prompt for {seconds:.1f} s: CPU {100 * used / seconds:.3f} %")
        program.kill()
        program.wait()
    finally:
        xvfb.kill()
        xvfb.wait()


main()
