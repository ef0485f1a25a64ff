#!/usr/bin/env python3
"""Time from a save of a Tiled map to the window's first picture of it, for `isowalk --watch`.

reload.py CLIENT FIXTURE_DIR [--side N] [--saves 20]: copies the Tiled fixture (its folder and
the shared tilesets beside it) into a scratch folder, makes its map N x N (default: as it is),
starts the client on it with --watch and ISOWALK_PRESENT_LOG under the DISPLAY given, then saves
the map SAVES times the way Tiled does (a temporary file renamed over the map), its ground
tiles alternating between two patterns. Each save's time (CLOCK_MONOTONIC) is matched with the
first presented frame after it that changed most of the window (the present log's rows), once
the client said it reloaded. Prints the median and the slowest.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def make_map(source, side, flip):
    text = open(source).read()
    head, rest = text.split('<layer id="1" name="ground"', 1)
    _, tail = rest.split('</layer>', 1)
    if side is None:
        width, height = 6, 5
    else:
        width = height = side
        head = head.replace('width="6" height="5"', 'width="%d" height="%d"' % (side, side), 1)
        # The collision layer and the objects stay in the map's first tiles.
        tail = tail.replace('<layer id="2" name="collision" width="6" height="5"',
                            '<layer id="2" name="collision" width="%d" height="%d"' % (side, side))
        rows = ['0,' * side for _ in range(side)]
        collision = '\n'.join(rows)[:-1]
        start, end = tail.split('<data encoding="csv">', 1)
        _, after = end.split('</data>', 1)
        tail = start + '<data encoding="csv">\n' + collision + '\n</data>' + after
    tiles = (2, 1) if flip else (1, 2)
    rows = []
    for y in range(height):
        rows.append(','.join(str(tiles[(x + y) % 2]) for x in range(width)))
    ground = ('<layer id="1" name="ground" width="%d" height="%d">\n  <data encoding="csv">\n' % (width, height) +
              ',\n'.join(rows) + '\n</data>\n </layer>')
    return head + ground + tail


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('client')
    parser.add_argument('fixture')
    parser.add_argument('--side', type=int)
    parser.add_argument('--saves', type=int, default=20)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix='reload-bench-')
    try:
        maps = os.path.join(work, 'maps')
        shutil.copytree(args.fixture, os.path.join(maps, 'fixture'))
        shutil.copytree(os.path.join(args.fixture, '..', 'shared'), os.path.join(maps, 'shared'))
        source = os.path.join(maps, 'fixture', 'map.tmx')
        versions = [make_map(source, args.side, flip) for flip in (False, True)]
        target = os.path.join(maps, 'fixture', 'play.tmx')
        open(target, 'w').write(versions[0])
        log = os.path.join(work, 'present.log')
        out = open(os.path.join(work, 'client.log'), 'w+')
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, 'cache'), ISOWALK_PRESENT_LOG=log)
        client = subprocess.Popen([args.client, '--scale', '1', '--watch', target], stdout=out,
                                  stderr=subprocess.STDOUT, env=env, cwd=work)

        def reloads():
            out.flush()
            return open(out.name).read().count('reloaded the world')

        time.sleep(3)
        saves = []
        for i in range(args.saves):
            count = reloads()
            temporary = target + '.saving'
            open(temporary, 'w').write(versions[(i + 1) % 2])
            saved = time.monotonic_ns()
            os.rename(temporary, target)
            deadline = time.monotonic() + 10
            while reloads() == count and time.monotonic() < deadline:
                time.sleep(0.005)
            saves.append(saved)
            time.sleep(0.3)
        client.send_signal(signal.SIGTERM)
        client.wait(timeout=20)
        frames = []
        for line in open(log):
            micros, first, last = (int(v) for v in line.split())
            frames.append((micros * 1000, first, last))
        latencies = []
        for saved in saves:
            shown = next((t for t, first, last in frames if t > saved and first >= 0 and last - first >= 100), None)
            if shown is not None:
                latencies.append((shown - saved) / 1e6)
        if len(latencies) != len(saves):
            print('only %d of %d saves were seen' % (len(latencies), len(saves)), file=sys.stderr)
        print('%s saves, map %s: median %.0f ms, slowest %.0f ms' %
              (len(latencies), '%dx%d' % (args.side, args.side) if args.side else 'fixture',
               statistics.median(latencies), max(latencies)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
