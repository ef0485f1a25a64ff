#!/usr/bin/env python3
"""Draws the cases' images into shared/art: flat colours, so that a converted picture shows
which tile went where. Run from this folder; the PNGs are written as 8-bit RGBA."""
import struct
import zlib
from pathlib import Path

ART = Path(__file__).resolve().parent / "shared" / "art"
CLEAR = (0, 0, 0, 0)


def rgb(value, alpha=255):
    return (value >> 16 & 255, value >> 8 & 255, value & 255, alpha)


def image(width, height, colour_at):
    return width, height, [[colour_at(x, y) for x in range(width)] for y in range(height)]


def in_diamond(x, y, centre_x=32, centre_y=16):
    return abs(x + 0.5 - centre_x) / 32 + abs(y + 0.5 - centre_y) / 16 <= 1.0


def diamond(colour):
    return image(64, 32, lambda x, y: rgb(colour) if in_diamond(x, y) else CLEAR)


def solid(width, height, colour):
    return image(width, height, lambda x, y: rgb(colour))


def ground_sheet():
    # Five diamonds, 1 px margin and 2 px spacing of opaque magenta that must never show.
    colours = [0x3C9A3C, 0xF0D020, 0xD02020, 0x2050C0, 0xF0F0F0]

    def at(x, y):
        cell_x, cell_y = x - 1, y - 1
        tile, inside_x = divmod(cell_x, 66)
        if cell_x < 0 or cell_y < 0 or cell_y >= 32 or tile >= 5 or inside_x >= 64:
            return rgb(0xFF00FF)
        return rgb(colours[tile]) if in_diamond(inside_x, cell_y) else CLEAR

    return image(1 + 5 * 64 + 4 * 2 + 1, 34, at)


def wall():
    # The diamond at the bottom pushed straight up by 64 px: a block.
    def at(x, y):
        half = 16 * (1 - abs(x + 0.5 - 32) / 32)
        return rgb(0xB03020) if 16 - half <= y + 0.5 <= 80 + half else CLEAR

    return image(64, 96, at)


def wide_blocks():
    # Four blocks of 96 x 48 with dark edges, each wider and taller than a 64 x 32 diamond, so
    # that neighbours in one layer overlap and the order they are drawn in shows.
    colours = [0xC82828, 0x28A028, 0x2828C8, 0xDCC828]

    def at(x, y):
        inside_x = x % 96
        if inside_x < 3 or y < 3 or inside_x >= 93 or y >= 45:
            return rgb(0x101010)
        return rgb(colours[x // 96])

    return image(4 * 96, 48, at)


def short_sheet():
    # One column of two diamonds: a tileset that says 2 x 2 of them holds only these.
    colours = [0x3C9A3C, 0xF0D020]
    return image(64, 64, lambda x, y: rgb(colours[y // 32]) if in_diamond(x, y % 32) else CLEAR)


def block():
    # A block one level high: its top diamond one cell up, its two sides down to the diamond below.
    def at(x, y):
        half = 16 * (1 - abs(x + 0.5 - 32) / 32)
        if in_diamond(x, y):
            return rgb(0xB89A70)
        return rgb(0x8A6A4A) if 16 - half <= y + 0.5 <= 48 + half else CLEAR

    return image(64, 64, at)


def piece(colour):
    # A grid-sized piece of a prop: opaque all over, a darker rim, so the pieces show apart.
    return image(64, 32, lambda x, y: rgb(colour if 1 <= x < 63 and 1 <= y < 31 else 0x1E4E20))


def write_png(path, picture):
    width, height, rows = picture
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


PICTURES = {
    "ground.png": ground_sheet(),
    "pillar.png": solid(20, 48, 0xC83C28),
    "dot.png": solid(1, 1, 0xC82828),
    "crate.png": solid(32, 32, 0x966432),
    "walk/grass.png": diamond(0x3C9A3C),
    "walk/outlined.png": diamond(0x5CBA5C),
    "walk/rock.png": diamond(0x808080),
    "walk/water.png": diamond(0x2050C0),
    "walk/wall.png": wall(),
    "walk/post.png": solid(16, 64, 0xE0C000),
    "walk/crate.png": diamond(0x966432),
    "walk/ice.png": diamond(0xD0F0FF),
    "walk/lava.png": diamond(0xE06010),
    "walk/sand.png": diamond(0xE0C890),
    "wide.png": wide_blocks(),
    "short_sheet.png": short_sheet(),
    "levels/block.png": block(),
    "levels/piece.png": piece(0x2E6E30),
    "levels/roof.png": piece(0xA03830),
}

if __name__ == "__main__":
    for name, picture in PICTURES.items():
        write_png(ART / name, picture)
