#!/usr/bin/env python3
"""Writes a JPEG scan bomb: a progressive JPEG of one grey component whose first DC scan comes
again and again, each time with no data. A decoder that reads every scan goes over every block of
the picture for each, so a few megabytes cost seconds of CPU. The game's decoders stop it at their
scan limit (docs/reliability.md). tests/support/feed_server.cpp (scanBombJpeg) builds the same.

  tools/bench/scan_bomb.py OUT [--side 1024] [--scans 400000]   # 4 MiB: the bench's bomb
  tools/bench/scan_bomb.py OUT --side 64 --scans 300             # 3 KB: the fuzz seed
"""
import argparse
import struct


def scan_bomb(side, scans):
    seg = lambda marker, body: bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body
    out = b"\xFF\xD8"
    out += seg(0xDB, b"\x00" + b"\x01" * 64)                               # quantisation: all 1
    out += seg(0xC2, b"\x08" + struct.pack(">HH", side, side) + b"\x01\x01\x11\x00")  # progressive, grey
    out += seg(0xC4, b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00")            # a DC table of one code
    out += seg(0xDA, b"\x01\x01\x00\x00\x00\x00") * scans                   # the same empty DC scan
    return out + b"\xFF\xD9"


if __name__ == "__main__":
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("out")
    p.add_argument("--side", type=int, default=1024)
    p.add_argument("--scans", type=int, default=400000)
    a = p.parse_args()
    with open(a.out, "wb") as f:
        f.write(scan_bomb(a.side, a.scans))
