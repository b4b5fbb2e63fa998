"""Writes a seed movie for movie_file_fuzzer: 2 x 1 pixels, three frames at 30/1 (the reader
checks the frame table only, so the frames need not be pictures)."""
import struct
import sys

frames = [b"ab", b"c", b"\x89PNG"]
with open(sys.argv[1], "wb") as out:
    out.write(b"GHMV" + struct.pack("<5I", 2, 1, len(frames), 30, 1))
    out.write(b"".join(struct.pack("<I", len(f)) for f in frames))
    out.write(b"".join(frames))
