#!/usr/bin/env python3
"""web_page_world.py DATA STAGE LIMIT_BYTES

Copies the world of the data folder DATA into the empty folder STAGE, for scripts/web-page.sh:
SpriteList.txt, map_01.map and the sprite files the list names, and nothing else: a page is
public, and the folder may hold the user's private files (.env, .git, Tiled sources). A name
in the list that is absolute, passes through a dot-named file or folder (".." included), leads
out of the folder through a link, or is no regular file is left out with one line on stderr,
as the browser's client could not read it either. The world larger than LIMIT_BYTES, or a
folder without its list or map, is refused with one line and exit code 1.
"""
import os
import re
import stat
import sys

# The client reads at most this much of a sprite list, and names of at most 1023 bytes.
LIST_MAX_BYTES = 64 << 20
NAME_MAX_BYTES = 1023


def fail(message):
    print("web-page.sh: " + message, file=sys.stderr)
    sys.exit(1)


def world_file(root, name):
    """The real path of `name` in the folder `root`, or (None, why) when it is no file of it."""
    if name.startswith("/"):
        return None, "an absolute name"
    if any(part.startswith(".") for part in name.split("/") if part):
        return None, "a dot-named file or folder"
    resolved = os.path.realpath(os.path.join(root, name))
    if os.path.commonpath([resolved, root]) != root:
        return None, "a link out of the folder"
    try:
        status = os.stat(resolved)
    except OSError as error:
        return None, error.strerror
    if not stat.S_ISREG(status.st_mode):
        return None, "not a regular file"
    return resolved, status.st_size


def listed_names(data):
    """The file names the sprite list names, as the client reads them: a count, then pairs of
    an id and a name, separated by any blanks."""
    tokens = data.split()
    if not tokens:
        return []
    match = re.match(rb"[+-]?[0-9]+", tokens[0])
    count = int(match.group(0)) if match else 0
    names = []
    for i in range(max(0, min(count, (len(tokens) - 1) // 2))):
        names.append(os.fsdecode(tokens[2 + 2 * i][:NAME_MAX_BYTES]))
    return names


def main():
    if len(sys.argv) != 4:
        fail("usage: web_page_world.py DATA STAGE LIMIT_BYTES")
    root = os.path.realpath(sys.argv[1])
    stage = sys.argv[2]
    limit = int(sys.argv[3])

    files = {}
    for name in ("SpriteList.txt", "map_01.map"):
        path, size = world_file(root, name)
        if path is None:
            fail("%s/%s: %s; not a data folder" % (sys.argv[1], name, size))
        files[name] = (path, size)
    if files["SpriteList.txt"][1] > LIST_MAX_BYTES:
        fail("%s/SpriteList.txt: larger than the client reads (%d MiB)" % (sys.argv[1], LIST_MAX_BYTES >> 20))
    with open(files["SpriteList.txt"][0], "rb") as listing:
        names = listed_names(listing.read(LIST_MAX_BYTES))
    for name in names:
        if name in files:
            continue
        path, size = world_file(root, name)
        if path is None:
            print("web-page.sh: %r in SpriteList.txt is left out: %s" % (name, size), file=sys.stderr)
            continue
        files[name] = (path, size)

    total = sum(size for _, size in files.values())
    if total > limit:
        fail("the world is %d MiB, more than the %d MiB a page takes" % ((total + (1 << 20) - 1) >> 20, limit >> 20))
    for name, (path, size) in files.items():
        target = os.path.join(stage, os.path.normpath(name))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # No more than the size that was counted, should the file grow meanwhile.
        with open(path, "rb") as source, open(target, "xb") as copy:
            left = size
            while left > 0:
                block = source.read(min(left, 1 << 20))
                if not block:
                    break
                copy.write(block)
                left -= len(block)


if __name__ == "__main__":
    main()
