#!/usr/bin/env bash
# The comparison race: TORCS 1.3.x (Debian's package "torcs", a racing simulator of its own,
# installed here when missing and used for this comparison only) runs a 20-car race of its own
# robots (berniw and inferno, ten each) over 10 laps of its "forza" circuit in results-only
# mode, with its files in a temporary home.
#
# What is timed is the racing phase, as BM_Race times ours: from the race's first update (its
# loading, the robots' track analysis and the grid done) to the race's end, when the last
# classified car has finished. A small preloaded library of ours (built here with cc) reads
# the process's CPU clock when TORCS's race engine first calls ReUpdate and when it calls
# ReRaceEnd. The simulated time is the last classified car's race time from TORCS's results
# (the race runs until that car finishes; the two seconds TORCS simulates before its start are
# not counted). The whole process's CPU time, start-up included, and its peak resident memory
# are printed beside it.
#
#   bench/torcs-race.sh                         # one TORCS race
#   bench/torcs-race.sh PAIRS BENCH [CARS [RACE]]
#                                               # PAIRS pairs in turn: TORCS's race, then
#                                               # BENCH's RACE/CARS (BM_Race/21 by default;
#                                               # BM_RaceHalfRate for the player-file option
#                                               # "Half Rate"); each pair's ratio of simulated
#                                               # seconds per CPU second and the median of the
#                                               # ratios
set -euo pipefail
pairs=${1:-0}
bench=${2:-}
cars=${3:-21}
race=${4:-BM_Race}
if ! command -v /usr/games/torcs >/dev/null; then
  apt-get install -y --no-install-recommends torcs >/dev/null
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/torcs-race.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/phase.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double started = -1.0;

static double CpuSeconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

/* int ReUpdate(void) */
int _Z8ReUpdatev(void)
{
    static int (*next)(void);
    if (!next)
        next = (int (*)(void))dlsym(RTLD_NEXT, "_Z8ReUpdatev");
    if (started < 0.0)
        started = CpuSeconds();
    return next();
}

/* int ReRaceEnd(void) */
int _Z9ReRaceEndv(void)
{
    static int (*next)(void);
    if (!next)
        next = (int (*)(void))dlsym(RTLD_NEXT, "_Z9ReRaceEndv");
    const char* name = getenv("TORCS_PHASE_FILE");
    FILE* out = name ? fopen(name, "w") : NULL;
    if (out)
    {
        fprintf(out, "%.6f %.6f\n", started, CpuSeconds());
        fclose(out);
    }
    return next();
}
C
cc -O2 -shared -fPIC -o "$work/phase.so" "$work/phase.c" -ldl
drivers=""
n=1
for module in berniw inferno; do
  for index in 0 1 2 3 4 5 6 7 8 9; do
    drivers+="    <section name=\"$n\"><attnum name=\"idx\" val=\"$index\"/><attstr name=\"module\" val=\"$module\"/></section>"$'\n'
    n=$((n + 1))
  done
done
cat >"$work/race.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE params SYSTEM "params.dtd">
<params name="Quick Race" type="param" mode="mw">
  <section name="Header">
    <attstr name="name" val="Quick Race"/>
    <attstr name="description" val="Quick Race"/>
    <attnum name="priority" val="10"/>
  </section>
  <section name="Tracks">
    <attnum name="maximum number" val="1"/>
    <section name="1">
      <attstr name="name" val="forza"/>
      <attstr name="category" val="road"/>
    </section>
  </section>
  <section name="Races">
    <section name="1">
      <attstr name="name" val="Quick Race"/>
    </section>
  </section>
  <section name="Quick Race">
    <attnum name="distance" val="0"/>
    <attstr name="type" val="race"/>
    <attstr name="starting order" val="drivers list"/>
    <attstr name="restart" val="yes"/>
    <attstr name="display mode" val="results only"/>
    <attnum name="laps" val="10"/>
  </section>
  <section name="Drivers">
    <attnum name="maximum number" val="40"/>
$drivers  </section>
</params>
XML

# One TORCS race; prints its line and leaves its racing phase's simulated seconds per CPU
# second in $work/torcs_pace.
torcs_race() {
  rm -rf "$work/home" "$work/phase"
  mkdir -p "$work/home"
  HOME="$work/home" TORCS_PHASE_FILE="$work/phase" LD_PRELOAD="$work/phase.so" \
    /usr/bin/time -f "%U %S %M" -o "$work/cpu" /usr/games/torcs -r "$work/race.xml" >"$work/out" 2>&1
  python3 - "$work" <<'PY'
import glob, re, sys
work = sys.argv[1]
user, system, peak = map(float, open(f"{work}/cpu").read().split()[-3:])
started, ended = map(float, open(f"{work}/phase").read().split())
results = open(glob.glob(f"{work}/home/.torcs/results/race/*.xml")[0]).read()
rank = results[results.index('<section name="Rank">'):]
last = max(float(t) for t in re.findall(r'<attnum name="time" val="([0-9.]+)"/>', rank))
leader = float(re.findall(r'Sim Time: *([0-9.]+)', open(f"{work}/out").read())[-1])
phase = ended - started
pace = last / phase
print(f"TORCS 20 cars, 10 laps: racing phase {last:.1f} simulated s (the leader's {leader:.1f}) in {phase:.2f} CPU s: "
      f"{pace:.1f} simulated s per CPU s; start-up {started:.2f} CPU s, the whole process {user + system:.2f} CPU s, "
      f"peak resident {peak / 1024:.1f} MB")
open(f"{work}/torcs_pace", "w").write(f"{pace}\n")
PY
}

# One RACE/CARS of BENCH; prints its line and leaves its simulated seconds per CPU second
# in $work/our_pace.
our_race() {
  "$bench" --benchmark_filter="^$race/$cars/" --benchmark_out="$work/race.json" \
    --benchmark_out_format=json >/dev/null 2>&1
  python3 - "$work" "$race" <<'PY'
import json, sys
work, race = sys.argv[1:3]
run = json.load(open(f"{work}/race.json"))["benchmarks"][0]
print(f"{race}/{int(run['cars'])}: racing phase {run['sim_s']:.1f} simulated s (finished {int(run['finished'])}): "
      f"{run['sim_per_cpu']:.1f} simulated s per CPU s")
open(f"{work}/our_pace", "w").write(f"{run['sim_per_cpu']}\n")
PY
}

uptime
if [[ $pairs == 0 ]]; then
  torcs_race
  exit 0
fi
ratios=()
for ((pair = 1; pair <= pairs; pair++)); do
  torcs_race
  our_race
  ratio=$(python3 -c "print(f'{float(open(\"$work/our_pace\").read()) / float(open(\"$work/torcs_pace\").read()):.2f}')")
  echo "pair $pair: $ratio times TORCS's pace; $(uptime | sed 's/.*load/load/')"
  ratios+=("$ratio")
done
python3 -c "import statistics, sys; r = list(map(float, sys.argv[1:])); print(f'median of {len(r)} pairs: {statistics.median(r):.2f} times TORCS\'s pace ({min(r):.2f} to {max(r):.2f})')" "${ratios[@]}"
