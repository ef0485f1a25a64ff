#!/usr/bin/env python3
"""Prints bench/run's table from the Google Benchmark JSON files in a results folder.

usage: table.py RESULTS_DIR REPETITIONS
"""
import json
import os
import statistics
import sys

from machine import cpu_model


def load(folder):
    medians = {}
    for name in os.listdir(folder):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(folder, name)) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("aggregate_name") != "median":
                continue
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
            medians[b["run_name"]] = b["cpu_time"] * scale
    return medians


def seconds(value):
    if value is None:
        return "—"
    if value >= 1e-3:
        return f"{value * 1e3:.3g} ms"
    if value >= 1e-6:
        return f"{value * 1e6:.3g} µs"
    return f"{value * 1e9:.3g} ns"


def main():
    if len(sys.argv) == 2 and sys.argv[1] in ("--help", "-h"):
        print(__doc__.strip())
        return 0
    if len(sys.argv) != 3:
        print("table.py: want RESULTS_DIR REPETITIONS (see --help)", file=sys.stderr)
        return 2
    folder, repetitions = sys.argv[1], sys.argv[2]
    m = load(folder)
    rows = []

    # kind "limit": figure below the limit; "cost": figure / peer at most the goal;
    # "speed": peer / figure at least the goal.
    def row(what, figure, peer, kind, goal, peer_name=""):
        f, p = m.get(figure) if figure else None, m.get(peer) if peer else None
        ratio = met = None
        if kind == "limit":
            met = f is not None and f < goal
            goal_text = f"< {seconds(goal)}"
            ratio = f / p if f is not None and p else None
        elif f is not None and p:
            ratio = f / p if kind == "cost" else p / f
            met = ratio <= goal if kind == "cost" else ratio >= goal
            goal_text = f"{'≤' if kind == 'cost' else '≥'} {goal:g}×"
        else:
            goal_text = f"{'≤' if kind == 'cost' else '≥'} {goal:g}×"
        rows.append((what, seconds(f), f"{seconds(p)} {peer_name}".strip(),
                     "—" if ratio is None else f"{ratio:.2f}×", goal_text,
                     "?" if met is None else ("yes" if met else "NO")))

    for screen in ("640x480", "1920x1080", "3840x2160"):
        row(f"frame, sample world, screen {screen}", f"BM_Frame/{screen}", f"BM_FrameWholeBuffer/{screen}",
            "limit", 0.4e-3, "(whole buffer, every object)")
    for screen in ("640x480", "3840x2160"):
        # The walking frame with the check whether it changed, as the loop now runs it.
        row(f"frame with the change check, walking, {screen}", f"BM_FrameWithChangeCheck/{screen}",
            f"BM_Frame/{screen}", "cost", 1.1, "(no check)")
        # A still world: the update and the check, the frame not drawn, beside drawing it.
        row(f"still frame skipped, {screen}", f"BM_StillFrameSkipped/{screen}", f"BM_StillFrameDrawn/{screen}",
            "limit", 50e-6, "(drawn)")
    # A converted 256² Tiled map with a tree on a third of its tiles: the trees standing up
    # (dynamic, depth-sorted with the figures) beside the same trees drawn flat as ground.
    row("frame, 256² Tiled forest, trees standing, 640×480", "BM_Frame/forest-standing/640x480",
        "BM_Frame/forest-flat/640x480", "limit", 0.4e-3, "(trees flat)")
    row("Map::Load, 256² Tiled forest, trees standing", "BM_LoadMap/forest-standing", "BM_LoadMap/forest-flat",
        "limit", 5e-3, "(trees flat)")
    # The same forest with its left half a plateau one level up (blocks, lifted grass and lifted
    # trees, all dynamic): beside the forest whose trees stand.
    row("frame, 256² Tiled forest, half raised a level, 640×480", "BM_Frame/levels/640x480",
        "BM_Frame/forest-standing/640x480", "limit", 0.4e-3, "(flat forest)")
    row("Map::Load, 256² Tiled forest, half raised a level", "BM_LoadMap/levels", "BM_LoadMap/forest-standing",
        "limit", 5e-3, "(flat forest)")
    # The same forest with animated ponds on a fifth of its ground: looping map objects.
    row("frame, 256² Tiled forest, animated ponds, 640×480", "BM_Frame/forest-animated/640x480",
        "BM_Frame/forest-standing/640x480", "limit", 0.4e-3, "(no ponds)")
    row("Map::Load, 256² Tiled forest, animated ponds", "BM_LoadMap/forest-animated", "BM_LoadMap/forest-standing",
        "limit", 5e-3, "(no ponds)")
    row("Map::Draw, 1024² map vs 64², 1024×768", "BM_MapDraw/1024", "BM_MapDraw/64", "cost", 1.25, "(64² map)")
    row("ColorFill 1920×1080 vs memset", "BM_ColorFill/1920x1080", "BM_Memset/1920x1080", "cost", 1.1, "(memset)")
    for depth in (32, 16):
        for w, h in ((64, 96), (256, 384)):
            row(f"BlitFrame {depth}-bit {w}×{h} vs SDL RLE key", f"BM_BlitFrame/{depth}/{w}/{h}",
                f"BM_SdlColorKeyRle/{depth}/{w}/{h}", "speed", 1.0, "(SDL RLE)")
    for depth in (32, 16):
        for w, h in ((64, 96), (256, 384)):
            row(f"BlitFrameFlagged {depth}-bit {w}×{h} vs SDL ARGB blend", f"BM_BlitFrameFlagged/{depth}/{w}/{h}",
                f"BM_SdlAlphaBlend/{depth}/{w}/{h}", "speed", 2.0, "(SDL blend)")
    for case in ("open", "maze", "unreachable"):
        row(f"FindPath, {case}, 41×41 window vs plain BFS", f"BM_FindPath/{case}", f"BM_PlainBfs/{case}", "cost",
            1.25, "(BFS)")
    row("LoadSprite, format 0, 32-bit vs read", "BM_LoadSprite/0/32", "BM_ReadFile/0", "speed", 0.5, "(read)")
    row("LoadSprite, format 1, 32-bit vs read", "BM_LoadSprite/1/32", "BM_ReadFile/1", "speed", 0.5, "(read)")
    row("SpriteList::Load, 2000 entries vs read", "BM_SpriteListLoad", "BM_ReadWhole/list", "speed", 0.5, "(read)")
    row("Map::Load, 256² map vs read", "BM_MapLoad", "BM_ReadWhole/map", "speed", 0.5, "(read)")

    cpu = wall = None
    path = os.path.join(folder, "startup.txt")
    if os.path.exists(path):
        with open(path) as f:
            samples = [[float(v) for v in line.split()] for line in f if len(line.split()) == 3]
        if samples:
            wall = statistics.median(s[0] for s in samples)
            cpu = statistics.median(s[1] + s[2] for s in samples)
    rows.append(("start-up to first presented frame (whole process)", seconds(cpu),
                 f"{seconds(wall)} (wall)", "—", "< 30 ms", "?" if cpu is None else ("yes" if cpu < 30e-3 else "NO")))

    header = ("what", "figure", "peer", "ratio", "goal", "met?")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    print(f"CPU: {cpu_model()}, {os.cpu_count()} CPUs; {repetitions} repetitions, medians of CPU time"
          " (start-up: whole runs, user + system time)")
    print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print("| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
