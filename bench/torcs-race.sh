#!/usr/bin/env bash
# The comparison race: TORCS 1.3.x (Debian's package "torcs", a racing simulator of its own,
# installed here when missing and used for this comparison only) runs a 20-car race of its own
# robots (berniw and inferno, ten each) over 10 laps of its "forza" circuit in results-only
# mode, with its files in a temporary home. Prints the simulated race time, the CPU time and
# simulated seconds per CPU second, with the load it ran under; bench/README.md sets it beside
# BM_Race/21's sim_per_cpu.
set -euo pipefail
if ! command -v /usr/games/torcs >/dev/null; then
  apt-get install -y --no-install-recommends torcs >/dev/null
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/torcs-race.XXXXXX")
trap 'rm -rf "$work"' EXIT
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
mkdir -p "$work/home"
uptime
HOME="$work/home" /usr/bin/time -f "%U %S" -o "$work/cpu" /usr/games/torcs -r "$work/race.xml" >"$work/out" 2>&1
simulated=$(grep -o 'Sim Time: *[0-9.]*' "$work/out" | tail -1 | grep -o '[0-9.]*$')
read -r user system <"$work/cpu"
python3 - "$simulated" "$user" "$system" <<'PY'
import sys
simulated, user, system = map(float, sys.argv[1:])
cpu = user + system
print(f"TORCS 20 cars, 10 laps: {simulated:.1f} simulated s in {cpu:.2f} CPU s: {simulated / cpu:.1f} simulated s per CPU s")
PY
