#!/usr/bin/env python3
"""Prints the game's shared-memory telemetry once per second.

The game publishes the car on screen in a 180-byte POSIX shared-memory block, /dev/shm/qvf2
by default (the game's "telemetry=" word names another). Standard library only.

    tools/telemetry.py [--name /qvf2] [--count N] [--interval SECONDS]
"""
import argparse
import mmap
import os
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
    args = parser.parse_args(argv)
    try:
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
