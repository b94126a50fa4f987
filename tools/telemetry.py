#!/usr/bin/env python3
"""Prints the game's shared-memory telemetry once per second.

The game publishes the car on screen in a 180-byte POSIX shared-memory block, /dev/shm/qvf2
by default (the game's "telemetry=" word names another). The block has no lap distance: given
the track's AI file, the reader works it out from the car's position along the main path's
waypoints, as the game's AI database does. Standard library only.

    tools/telemetry.py [--name /qvf2] [--count N] [--interval SECONDS] [--aiw FILE]
"""
import argparse
import math
import mmap
import os
import re
import struct
import sys
import time

SIZE = 180
# (name, offset, struct format) of the fields, little-endian.
FIELDS = [
    ("engine speed rad/s", 24, "<f"),
    ("rev limit rad/s", 28, "<f"),
    ("fuel pressure kPa", 32, "<f"),
    ("fuel l", 36, "<f"),
    ("fuel capacity l", 40, "<f"),
    ("water temp C", 44, "<f"),
    ("oil temp C", 48, "<f"),
    ("oil pressure kPa", 52, "<f"),
    ("speed m/s", 56, "<f"),
    ("session laps", 60, "<i"),
    ("laps completed", 64, "<i"),
    ("best lap s", 68, "<f"),
    ("last lap s", 72, "<f"),
    ("current lap s", 76, "<f"),
    ("place", 80, "<i"),
    ("cars", 84, "<i"),
    ("gear", 88, "<i"),
    ("stop-go penalties", 140, "<i"),
]


def block_path(name):
    """The /dev/shm file of a shared-memory name such as /qvf2."""
    if not name.startswith("/") or "/" in name[1:] or len(name) < 2:
        raise ValueError("a shared-memory name is '/' and a name without further '/'")
    return "/dev/shm" + name


class LapPath:
    """The main path of an AI file: each waypoint's position, lap distance and neighbours."""

    _VECTOR = re.compile(r"\(([^)]*)\)")

    def __init__(self, text):
        self.lap_length = 0.0
        # [position, lap distance, prev index, next index, branch id] per waypoint, file order.
        self.points = []
        for line in text.splitlines():
            key, _, value = line.partition("=")
            key = key.strip()
            if key == "lap_length":
                self.lap_length = float(value)
            elif key == "wp_pos":
                self.points.append([self._vector(value, 3), 0.0, -1, -1, 0])
            elif not self.points:
                continue
            elif key == "wp_score":
                self.points[-1][1] = self._vector(value, 2)[1]
            elif key == "wp_branchID":
                self.points[-1][4] = int(value)
            elif key == "wp_ptrs":
                prev, nxt = self._vector(value, 3)[:2]
                self.points[-1][2:4] = int(prev), int(nxt)
        self.main = [i for i, p in enumerate(self.points) if p[4] == 0]
        if self.lap_length <= 0.0 or not self.main:
            raise ValueError("no main path with a lap length")

    @classmethod
    def _vector(cls, value, count):
        match = cls._VECTOR.search(value)
        numbers = [float(x) for x in match.group(1).split(",")] if match else []
        if len(numbers) != count:
            raise ValueError(f"expected {count} numbers in {value.strip()}")
        return numbers

    def _point(self, index):
        return self.points[index] if 0 <= index < len(self.points) else None

    def lap_distance(self, pos):
        """Distance along the lap of the nearest main-path waypoint's projection, 0 .. lap length."""
        w = min((self.points[i] for i in self.main), key=lambda p: sum((a - b) ** 2 for a, b in zip(pos, p[0])))
        prev, nxt = self._point(w[2]), self._point(w[3])
        s = w[1]
        if prev and nxt:
            a = [n - p for n, p in zip(nxt[0], prev[0])]
            length = math.sqrt(sum(x * x for x in a))
            if length > 0.0:
                s += sum((p - q) * x / length for p, q, x in zip(pos, w[0], a))
        return s % self.lap_length


def read_fields(data):
    values = {label: struct.unpack_from(fmt, data, offset)[0] for label, offset, fmt in FIELDS}
    values["tyre temps C"] = list(struct.unpack_from("<12f", data, 92))
    values["position m"] = list(struct.unpack_from("<3f", data, 144))
    values["rotation rad/s"] = list(struct.unpack_from("<3f", data, 168))
    return values


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--name", default="/qvf2", help="shared-memory name (default /qvf2)")
    parser.add_argument("--count", type=int, default=0, help="lines to print; 0 runs until interrupted")
    parser.add_argument("--interval", type=float, default=1.0, help="seconds between lines")
    parser.add_argument("--aiw", help="the track's AI file, to show the lap distance")
    args = parser.parse_args(argv)
    try:
        path_of_lap = None
        if args.aiw:
            with open(args.aiw, encoding="latin-1") as f:
                path_of_lap = LapPath(f.read())
        path = block_path(args.name)
        with open(path, "rb") as f:
            if os.fstat(f.fileno()).st_size < SIZE:
                print(f"{path} is not a telemetry block", file=sys.stderr)
                return 1
            with mmap.mmap(f.fileno(), SIZE, access=mmap.ACCESS_READ) as data:
                printed = 0
                while args.count == 0 or printed < args.count:
                    if printed:
                        time.sleep(args.interval)
                    values = read_fields(data)
                    if path_of_lap:
                        values["lap distance m"] = path_of_lap.lap_distance(values["position m"])
                    print("; ".join(f"{k}={v:.4g}" if isinstance(v, float) else f"{k}={v}" for k, v in values.items()
                                    if not isinstance(v, list))
                          + "; " + "; ".join(f"{k}=" + ",".join(f"{x:.4g}" for x in v)
                                              for k, v in values.items() if isinstance(v, list)),
                          flush=True)
                    printed += 1
    except (OSError, ValueError) as error:
        print(f"no telemetry: {error}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
