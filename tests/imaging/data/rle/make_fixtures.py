#!/usr/bin/env python3
# Writes the run-length BMP fixtures of this folder: two made by ImageMagick from a drawing
# (8-bit only: it writes no 4-bit runs, no deltas, no absolute runs) and the hand-made rest.
# Run it here; the files are committed.
import struct
import subprocess

# ImageMagick encodes each row's padding too, so at a width that is not a multiple of 4 its
# runs leave the row: the reader must clip them.
for name, size in (("im_rle8.bmp", "64x40"), ("im_rle8_odd.bmp", "37x23")):
    subprocess.run(["convert", "-size", size, "gradient:red-blue", "-fill", "white", "-draw", "circle 18,12 26,12",
                    "-fill", "yellow", "-draw", "rectangle 2,30 20,34", "-colors", "200", "-compress", "RLE",
                    "BMP3:" + name], check=True)

PALETTE = [0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF,
           0x808080, 0x400000, 0x004000, 0x000040, 0x404000, 0x004040, 0x400040, 0x404040]


def bmp(name, width, height, bits, stream):
    colours = PALETTE if bits == 4 else PALETTE + [(i * 0x010305) & 0xFFFFFF for i in range(16, 256)]
    palette = b"".join(struct.pack("<BBBB", c & 255, c >> 8 & 255, c >> 16, 0) for c in colours)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 1 if bits == 8 else 2, len(stream), 2835, 2835,
                       len(colours), 0)
    with open(name, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(stream), 0, 0, offset) + info + palette + bytes(stream))


EOL, EOB = [0, 0], [0, 1]
def delta(dx, dy): return [0, 2, dx, dy]


# Whole rows of runs and absolute runs, odd lengths included (padded to 16 bits).
bmp("rle8_absolute.bmp", 9, 3, 8,
    [4, 1, 0, 5, 2, 3, 4, 5, 6, 0] + EOL +
    [0, 3, 7, 8, 9, 0, 6, 200] + EOL +
    [0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0] + EOL + EOB)
bmp("rle4_absolute.bmp", 7, 3, 4,
    [7, 0x12] + EOL +
    [0, 3, 0x34, 0x50, 4, 0x67] + EOL +
    [0, 5, 0x9A, 0xBC, 0xD0, 0, 2, 0xEF] + EOL + EOB)
# Deltas, an early end of line and an early end of bitmap: skipped pixels are entry 0.
bmp("rle8_delta.bmp", 6, 5, 8,
    [3, 1, 0, 3, 2, 3, 4, 0] + EOL +
    [2, 5] + EOL +
    [1, 6] + delta(2, 1) + [2, 7] + delta(0, 1) + [1, 8] + EOB)
bmp("rle4_delta.bmp", 8, 4, 4,
    [3, 0x12] + delta(2, 0) + [3, 0x34] + EOL +
    delta(5, 1) + [0, 3, 0x56, 0x70] + EOL +
    [2, 0x99] + EOB)
# What leaves the picture is clipped: a run longer than the row, an absolute run past the
# right edge, a delta past the top, a stream cut off in the middle of an absolute run.
bmp("rle8_clipped.bmp", 5, 4, 8,
    [200, 1] + [2, 2] + EOL +
    [3, 3, 0, 4, 4, 5, 6, 7] + EOL +
    delta(250, 0) + [3, 9] + delta(1, 200) + [5, 4] + EOL)
bmp("rle4_cut.bmp", 6, 3, 4,
    [6, 0x12] + EOL + [0, 9, 0x34, 0x56])
