#!/usr/bin/env python3
"""Per-pair ratios of an interleaved comparison run.

    build/bench/bench/chicane_bench --benchmark_filter='^(BM_A|BM_B)$' \\
        --benchmark_repetitions=8 --benchmark_enable_random_interleaving=true \\
        --benchmark_out=run.json --benchmark_out_format=json
    bench/pair-ratios.py run.json BM_A BM_B [FIELD]

Pairs the k-th repetition of BM_A with the k-th of BM_B (the reference) and prints each pair's
ratio of FIELD (cpu_time by default; any counter of both benchmarks may be named), the median of
the ratios and their range. A benchmark's name is matched with its arguments and options, so
"BM_XmlParser" finds "BM_XmlParser/min_time:2.000".
"""
import json
import statistics
import sys


def runs(benchmarks, name, field):
    chosen = [b for b in benchmarks if b.get("run_type", "iteration") == "iteration" and
              (b["run_name"] == name or b["run_name"].split("/")[0] == name or b["run_name"].startswith(name + "/"))]
    chosen.sort(key=lambda b: b.get("repetition_index", 0))
    return [float(b[field]) for b in chosen]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    path, name, reference = sys.argv[1:4]
    field = sys.argv[4] if len(sys.argv) > 4 else "cpu_time"
    benchmarks = json.load(open(path))["benchmarks"]
    mine, theirs = runs(benchmarks, name, field), runs(benchmarks, reference, field)
    if not mine or len(mine) != len(theirs):
        sys.exit(f"{name}: {len(mine)} runs, {reference}: {len(theirs)}: no pairs")
    ratios = [a / b for a, b in zip(mine, theirs)]
    for k, (a, b, r) in enumerate(zip(mine, theirs, ratios)):
        print(f"pair {k + 1}: {a:.4g} / {b:.4g} = {r:.3f}")
    print(f"{name} / {reference} ({field}): median {statistics.median(ratios):.3f} of {len(ratios)} pairs, "
          f"{min(ratios):.3f} to {max(ratios):.3f}; medians {statistics.median(mine):.4g} and {statistics.median(theirs):.4g}")


if __name__ == "__main__":
    main()
