#!/usr/bin/env bash
# The program's processor use while nothing moves, as a measured run: the release build on a
# fresh copy of the sample content, in one of these states, its CPU time (every thread's,
# user and system, from /proc) taken over SECONDS after WARMUP seconds:
#
#   menu     the main menu (no auto-launch)
#   testday  a test day ("skipoptions"), the player's car in its garage
#   paused   the same test day paused with the P key (in a window only: the key goes through
#            the X server)
#
# In a window (the default) the program runs on a virtual X display (Xvfb) and draws through
# Mesa's software renderer (llvmpipe), whose threads are the program's own; the X server's
# time is given beside it. "headless" runs it without a display (the null device), silent as
# a headless run is; CHICANE_IDLE_SOUND=1 gives the run a settings file that asks for sound
# there too ("HeadlessSound = 1"). The sound device is OpenAL Soft's null back end either way.
#
#   bench/idle-cpu.sh STATE [window|headless] [SECONDS] [WARMUP]
#
# Prints the share of one core the program used (and the X server's), with the load.
set -euo pipefail
state=${1:?menu, testday or paused}
where=${2:-window}
seconds=${3:-20}
warmup=${4:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHICANE_TESTS=OFF >/dev/null
cmake --build "$build" --target chicane >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/chicane-idle.XXXXXX")
game=""
xvfb=""
# The program closes through its window's close path on SIGTERM: it goes before its display.
cleanup() {
  if [[ -n $game ]]; then
    kill "$game" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.2; done
    kill -9 "$game" 2>/dev/null || true
  fi
  [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r --preserve=timestamps "$root/content/." "$work/"
arguments=()
if [[ $state != menu ]]; then
  arguments=(skipoptions)
  mkdir -p "$work/UserData/Demo"
  cat >"$work/UserData/Demo/Demo.PLR" <<'EOF'
Track File="GAMEDATA\Locations\Eastmoor\2006_Eastmoor.trk"
Settings Type="1"
EOF
fi

# CPU seconds of a process, its threads' included.
cpu_of() {
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"
}

# The run's own settings file, in its copy: the user's stays as it is.
mkdir -p "$work/config/chicane"
: >"$work/config/chicane/settings"
if [[ ${CHICANE_IDLE_SOUND:-0} == 1 ]]; then
  echo "HeadlessSound = 1" >"$work/config/chicane/settings"
fi
display_env=(XDG_CONFIG_HOME="$work/config")
if [[ $where == window ]]; then
  display=:$((200 + RANDOM % 50))
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  display_env+=(DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe)
else
  display_env=(-u DISPLAY -u WAYLAND_DISPLAY "${display_env[@]}")
fi
(cd "$work" && exec env "${display_env[@]}" ALSOFT_DRIVERS=null "$build/chicane" "${arguments[@]}") \
  >"$work/run.log" 2>&1 &
game=$!
sleep "$warmup"
if [[ $state == paused ]]; then
  [[ $where == window ]] || { echo "paused: in a window only" >&2; exit 2; }
  DISPLAY=$display xdotool key --delay 50 p
  sleep 2
fi
kill -0 "$game" 2>/dev/null || { echo "the program ended early:" >&2; tail -5 "$work/run.log" >&2; exit 1; }
start=$(date +%s.%N)
game0=$(cpu_of "$game")
x0=0
[[ $where == window ]] && x0=$(cpu_of "$xvfb")
sleep "$seconds"
end=$(date +%s.%N)
game1=$(cpu_of "$game")
x1=0
[[ $where == window ]] && x1=$(cpu_of "$xvfb")
python3 - "$state" "$where" "$start" "$end" "$game0" "$game1" "$x0" "$x1" "$(uptime | sed 's/.*load/load/')" <<'PY'
import sys
state, where = sys.argv[1:3]
start, end, g0, g1, x0, x1 = map(float, sys.argv[3:9])
wall = end - start
line = f"{state}, {where}: the program {100 * (g1 - g0) / wall:.1f} % of a core over {wall:.0f} s"
if where == "window":
    line += f", the X server {100 * (x1 - x0) / wall:.1f} %"
print(f"{line}; {sys.argv[9]}")
PY
