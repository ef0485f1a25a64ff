#!/usr/bin/env python3
"""Measures the real-window client paced (the default) beside the unpaced loop (--unpaced), in
the same run, on the X display in $DISPLAY, and prints one table.

usage: pacing.py CLIENT DATA_DIR [--repetitions N] [--seconds S]

Each repetition starts the client twice per mode, modes taking turns:
  - without a present log: CPU time of the process (/proc/PID/stat, user + system, every
    thread) over S seconds standing still, then over S seconds walking (the arrow keys held,
    a quarter of the time each, round a square);
  - with ISOWALK_PRESENT_LOG: pictures a second standing still (every picture the loop hands
    to the host, shown or not: paced, the loop draws only pictures that changed); then 20
    presses of 'x',
    each at a random moment, timed from the moment the X server has the key press (XTest,
    then XSync) to the first presented frame whose HUD shows the text box's new length (rows
    70 to 105 of the program's image changed); then a burst of 200 key events (100 letters
    pressed and released, 300 window messages with the characters they type) sent at once,
    timed to the last frame that changed those rows. The client's --state at the end gives
    the frame rate the HUD shows, measured over its last half second (standing still).
The client and this script read the same monotonic clock, so their times compare directly.
Figures are medians over the repetitions (latency: over every press of every repetition).
"""
import argparse
import ctypes
import json
import os
import platform
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from machine import cpu_model  # noqa: E402

HUD_TOP, HUD_BOTTOM = 70, 105  # the text box's length, drawn twice, 16-pixel glyphs
PRESSES = 20
BURST_LETTERS = 100
CLK_TCK = os.sysconf("SC_CLK_TCK")


class XTest:
    """Key events straight into the X server, so the time a key was sent is known exactly."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("pacing.py: cannot open the X display " + os.environ.get("DISPLAY", "(unset)"))

    def code(self, name):
        return self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))

    def send(self, events):
        """events: (key name, pressed) pairs; returns the monotonic time once the server has them."""
        for name, pressed in events:
            self.xtst.XTestFakeKeyEvent(self.display, self.code(name), 1 if pressed else 0, 0)
        self.x11.XSync(self.display, 0)
        return time.monotonic()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime


def window_shown(name="Client", timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    raise SystemExit("pacing.py: no client window appeared")


class Client:
    def __init__(self, exe, data, unpaced, log=None, state=None):
        env = dict(os.environ)
        env.pop("ISOWALK_PRESENT_LOG", None)
        if log:
            env["ISOWALK_PRESENT_LOG"] = log
        args = [exe, "--scale", "1"] + (["--unpaced"] if unpaced else []) + (["--state", state] if state else [])
        self.proc = subprocess.Popen(args, cwd=data, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        try:
            window = window_shown()
        except SystemExit:
            self.proc.kill()
            self.proc.wait()
            raise
        subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
        time.sleep(2.0)  # start-up done, sprites loaded

    def stop(self):
        # SIGTERM ends the client as its close button does, so the present log is complete.
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def measure_cpu(exe, data, unpaced, seconds, xtest):
    client = Client(exe, data, unpaced)
    pid = client.proc.pid
    start = cpu_seconds(pid)
    time.sleep(seconds)
    idle = (cpu_seconds(pid) - start) / seconds
    start = cpu_seconds(pid)
    for key in ("Right", "Down", "Left", "Up"):
        xtest.send([(key, True)])
        time.sleep(seconds / 4)
        xtest.send([(key, False)])
    walk = (cpu_seconds(pid) - start) / seconds
    client.stop()
    return idle, walk


def read_log(path):
    frames = []
    with open(path) as f:
        for line in f:
            t, first, last = line.split()
            frames.append((int(t) / 1e6, int(first), int(last)))
    return frames


def hud_changed(frame):
    _, first, last = frame
    return first >= 0 and first <= HUD_BOTTOM and last >= HUD_TOP


def measure_input(exe, data, unpaced, xtest, folder):
    log = os.path.join(folder, "present.log")
    state = os.path.join(folder, "state.json")
    for old in (log, state):
        if os.path.exists(old):
            os.remove(old)
    client = Client(exe, data, unpaced, log, state)
    rate_from = time.monotonic()
    time.sleep(2.0)
    rate_to = time.monotonic()
    presses = []
    for _ in range(PRESSES):
        time.sleep(random.uniform(0.15, 0.3))
        presses.append(xtest.send([("x", True)]))
        xtest.send([("x", False)])
    time.sleep(0.5)
    letters = "bcefghijklmnopqrtuvyz"
    burst = [(letters[i % len(letters)], pressed) for i in range(BURST_LETTERS) for pressed in (True, False)]
    burst_start = time.monotonic()
    xtest.send(burst)
    time.sleep(3.0)
    burst_end = time.monotonic()
    client.stop()

    frames = read_log(log)
    rate = sum(1 for t, _, _ in frames if rate_from <= t < rate_to) / (rate_to - rate_from)
    latencies = []
    for i, sent in enumerate(presses):
        limit = presses[i + 1] if i + 1 < len(presses) else burst_start
        shown = next((t for t, a, b in frames if sent < t < limit and hud_changed((t, a, b))), None)
        if shown is not None:
            latencies.append(shown - sent)
    changes = [t for t, a, b in frames if burst_start < t < burst_end and hud_changed((t, a, b))]
    drain = (changes[-1] - burst_start) if changes else None
    try:
        with open(state) as f:
            hud = json.load(f).get("fps")
    except (OSError, ValueError):
        hud = None
    return rate, hud, latencies, drain, len(presses) - len(latencies)


def sdl_refresh_hz():
    """The refresh rate SDL reports for the first display (0: not known), as the client reads it."""
    class DisplayMode(ctypes.Structure):
        _fields_ = [("format", ctypes.c_uint32), ("w", ctypes.c_int), ("h", ctypes.c_int),
                    ("refresh_rate", ctypes.c_int), ("driverdata", ctypes.c_void_p)]
    try:
        sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    except OSError:
        return 0
    if sdl.SDL_Init(0x20) != 0:  # SDL_INIT_VIDEO
        return 0
    mode = DisplayMode()
    rate = mode.refresh_rate if sdl.SDL_GetCurrentDisplayMode(0, ctypes.byref(mode)) == 0 else 0
    sdl.SDL_Quit()
    return rate


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("client")
    parser.add_argument("data")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    a = parser.parse_args()
    if a.repetitions < 1 or a.seconds <= 0:
        parser.error("--repetitions and --seconds want positive numbers")
    xtest = XTest()
    results = {mode: {"idle": [], "walk": [], "rate": [], "hud": [], "latency": [], "drain": [], "missed": 0}
               for mode in ("paced", "unpaced")}
    with tempfile.TemporaryDirectory() as folder:
        for repetition in range(a.repetitions):
            # Modes take turns, starting with the other one each time, so load that comes and
            # goes on the machine falls on both.
            order = ("paced", "unpaced") if repetition % 2 == 0 else ("unpaced", "paced")
            for mode in order:
                print(f"repetition {repetition + 1}/{a.repetitions}: {mode}", file=sys.stderr)
                r = results[mode]
                idle, walk = measure_cpu(a.client, a.data, mode == "unpaced", a.seconds, xtest)
                r["idle"].append(idle)
                r["walk"].append(walk)
                rate, hud, latencies, drain, missed = measure_input(a.client, a.data, mode == "unpaced", xtest, folder)
                r["rate"].append(rate)
                if hud is not None:
                    r["hud"].append(hud)
                r["latency"].extend(latencies)
                if drain is not None:
                    r["drain"].append(drain)
                r["missed"] += missed

    def med(values):
        return statistics.median(values) if values else None

    p, u = results["paced"], results["unpaced"]
    reported = sdl_refresh_hz()
    hz = float(reported) if reported > 0 else 60.0  # as the client: 60 Hz when the display does not say
    interval = 1.0 / hz
    unpaced_frame = 1.0 / med(u["hud"]) if med(u["hud"]) else None
    latency_goal = interval + (unpaced_frame or 0.0)

    def pct(v):
        return "—" if v is None else f"{v * 100:.2f} %"

    def ms(v):
        return "—" if v is None else f"{v * 1e3:.1f} ms"

    def ratio(a_, b_):
        return "—" if a_ is None or not b_ else f"{a_ / b_:.2f}×"

    def num(v):
        return "—" if v is None else f"{v:.1f}"

    def met(ok):
        return "?" if ok is None else ("yes" if ok else "NO")

    rows = [
        ("idle CPU, 10 s standing still (of one core)".replace("10 s", f"{a.seconds:g} s"),
         pct(med(p["idle"])), pct(med(u["idle"])), ratio(med(p["idle"]), med(u["idle"])), "≤ 1 %",
         met(None if med(p["idle"]) is None else med(p["idle"]) <= 0.01)),
        (f"walking CPU, {a.seconds:g} s (of one core)", pct(med(p["walk"])), pct(med(u["walk"])),
         ratio(med(p["walk"]), med(u["walk"])), "—", "—"),
        ("frames a second standing still (as the HUD counts)", num(med(p["hud"])), num(med(u["hud"])),
         ratio(med(p["hud"]), med(u["hud"])), f"≈ {hz:g}",
         met(None if med(p["hud"]) is None else abs(med(p["hud"]) - hz) <= 0.1 * hz)),
        ("pictures presented a second standing still", num(med(p["rate"])), num(med(u["rate"])),
         ratio(med(p["rate"]), med(u["rate"])), "≤ 3", met(None if med(p["rate"]) is None else med(p["rate"]) <= 3)),
        (f"key press to the frame showing it, median of {len(p['latency'])}/{len(u['latency'])}",
         ms(med(p["latency"])), ms(med(u["latency"])), ratio(med(p["latency"]), med(u["latency"])),
         f"≤ {ms(latency_goal)}", met(None if med(p["latency"]) is None else med(p["latency"]) <= latency_goal)),
        ("key press to the frame showing it, slowest", ms(max(p["latency"], default=None)),
         ms(max(u["latency"], default=None)), "—", "—", "—"),
        (f"burst of {2 * BURST_LETTERS} key events drained", ms(med(p["drain"])), ms(med(u["drain"])),
         ratio(med(p["drain"]), med(u["drain"])), "≤ 1×",
         met(None if med(p["drain"]) is None or med(u["drain"]) is None else med(p["drain"]) <= med(u["drain"]))),
    ]
    head = ("measure", "paced", "unpaced", "ratio", "goal", "met")
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
    print()
    print(f"machine: {cpu_model()}, {os.cpu_count()} CPUs, {platform.system()} {platform.release()}; "
          f"repetitions: {a.repetitions}; display refresh as SDL reports it: "
          f"{f'{reported} Hz' if reported > 0 else 'not reported, so 60 Hz'}")
    print(f"latency goal: one refresh interval ({ms(interval)}) plus one unpaced frame ({ms(unpaced_frame)}); "
          f"presses not seen on a frame: paced {p['missed']}, unpaced {u['missed']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
