#!/usr/bin/env bash
# What a later start could cost at the least: a small program of ours that only opens and reads
# every file a later start reads (whole, into one buffer it keeps; nothing parsed, inflated or
# kept), against the stub of BM_StubProcessStart (a fork and exec of /bin/true).
#
# The files are those the benchmark's last later start opened (BM_StartToFirstFrame/1 under
# strace), found in content/ by their names; the profile and the files the start writes are not
# in content/ and are left out (a few kilobytes). Both programs are forked, executed and reaped
# by a small driver (wait4), RUNS times a pair, PAIRS pairs in turn; each pair's ratio of the
# children's mean CPU time (user and kernel) and the median of the ratios are printed.
#
#   bench/start-floor.sh BENCH [PAIRS] [RUNS]
#
# SKIP, a grep -E pattern (case-insensitive), leaves out the files whose names match it: what
# the floor would be if those were read only when first needed.
set -euo pipefail
bench=$1
pairs=${2:-6}
runs=${3:-100}
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v strace >/dev/null; then
  apt-get install -y --no-install-recommends strace >/dev/null
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/start-floor.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The later starts' opens; each start is a child that reads Config.ini first.
if ! strace -f -qq -e trace=openat -o "$work/trace" "$bench" --benchmark_filter='BM_StartToFirstFrame/1/' \
  >/dev/null 2>"$work/bench.err"; then
  cat "$work/bench.err" >&2
  exit 1
fi
last=$(grep '"Config.ini"' "$work/trace" | awk '{print $1}' | tail -1)
grep "^$last " "$work/trace" | grep -v -e ENOENT -e O_DIRECTORY | sed -n 's/^[0-9]* *openat(AT_FDCWD, "\([^/"][^"]*\)".*/\1/p' |
  sort -u | while read -r name; do
  if [ -f "$root/content/$name" ]; then
    echo "$root/content/$name"
  fi
done | { if [[ -n ${SKIP:-} ]]; then grep -v -i -E "$SKIP" || true; else cat; fi; } >"$work/files"
bytes=$(xargs -d '\n' stat -c %s <"$work/files" | awk '{s += $1} END {print s}')
echo "a later start's files: $(wc -l <"$work/files") in content/, $((bytes / 1024)) KB"

cat >"$work/reader.c" <<'C'
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 21];
static char names[1 << 20];

int main(int argc, char** argv)
{
    int list = open(argv[1], O_RDONLY);
    ssize_t length = read(list, names, sizeof names - 1);
    close(list);
    if (length <= 0)
        return 1;
    names[length] = 0;
    unsigned sum = 0;
    for (char* name = names; *name;)
    {
        char* end = strchr(name, '\n');
        *end = 0;
        int fd = open(name, O_RDONLY);
        ssize_t got;
        while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0)
            sum += (unsigned char)buffer[got - 1];
        close(fd);
        name = end + 1;
    }
    return sum == 1u ? 2 : 0;
}
C
cat >"$work/driver.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

/* driver RUNS PROGRAM [ARG]: the children's mean CPU time, ms */
int main(int argc, char** argv)
{
    int runs = atoi(argv[1]);
    double total = 0.0;
    for (int i = 0; i < runs; ++i)
    {
        pid_t child = fork();
        if (child == 0)
        {
            execv(argv[2], argv + 2);
            _exit(5);
        }
        int status = 0;
        struct rusage usage;
        if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 1;
        total += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                 usage.ru_stime.tv_usec * 1e-6;
    }
    printf("%.4f\n", total / runs * 1e3);
    return 0;
}
C
cc -O2 -o "$work/reader" "$work/reader.c"
cc -O2 -o "$work/driver" "$work/driver.c"
ratios=()
for ((pair = 1; pair <= pairs; ++pair)); do
  stub=$("$work/driver" "$runs" /bin/true)
  floor=$("$work/driver" "$runs" "$work/reader" "$work/files")
  ratio=$(python3 -c "print(f'{$floor / $stub:.2f}')")
  ratios+=("$ratio")
  echo "pair $pair: the stub $stub ms of CPU, reading the files $floor ms: $ratio times"
done
python3 -c "import statistics, sys; print('median', statistics.median(map(float, sys.argv[1:])), 'times the stub')" "${ratios[@]}"
