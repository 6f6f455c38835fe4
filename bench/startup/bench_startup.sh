#!/usr/bin/env bash
# Start-up time of the configurator: from launching the program to its start menu shown
# (the start form waits one second on purpose before the start sequence).
# Usage: bench/startup/bench_startup.sh [runs] [program]
#   runs     number of measured starts (default 10), after one warm-up start
#   program  the ZeKV510 to measure (default: a Release build in build-run/, built when missing)
# The program runs offscreen with a private data folder; each start is ended as a session end.
set -euo pipefail
cd "$(dirname "$0")/../.."

RUNS=${1:-10}
PROGRAM=${2:-build-run/bin/ZeKV510}
if [ ! -x "$PROGRAM" ]; then
  cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF >/dev/null
  cmake --build build-run --parallel 4 >/dev/null
fi

HOME_DIR=$(mktemp -d)
RUNTIME_DIR=$(mktemp -d)
chmod 700 "$RUNTIME_DIR"
trap 'rm -rf "$HOME_DIR" "$RUNTIME_DIR"' EXIT
export ZEKV510_HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QT_LOGGING_RULES="kv.startup.info=true"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One start: prints the milliseconds from launch to the start menu shown.
measure() {
  local start shown="" line
  start=$(now_ms)
  coproc APP { exec "$PROGRAM" 2>&1; }
  local pid=$APP_PID
  while IFS= read -r -t 20 line <&"${APP[0]}"; do
    if [[ "$line" == *"window shown: frmStartMenu"* ]]; then
      shown=$(now_ms)
      break
    fi
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$shown" ] || { echo "start menu not shown" >&2; return 1; }
  echo $(( shown - start ))
}

measure >/dev/null # warm-up: first start installs and signs the program INI
results=()
for _ in $(seq "$RUNS"); do
  results+=("$(measure)")
done
sorted=($(printf '%s\n' "${results[@]}" | sort -n))
n=${#sorted[@]}
echo "start-up to start menu shown, $n runs (ms): min ${sorted[0]}  median ${sorted[$((n / 2))]}  max ${sorted[$((n - 1))]}"
echo "of which the start form's timer: 1000 ms"
