#!/usr/bin/env bash
# Sets up, builds and starts the configurator ZeKV510. Arguments go to the program.
# Once set up and built, a start only lets the build bring what changed up to date: the package
# check runs again only when its list changed, the build folder is configured only once (the
# build itself reconfigures when a CMake file changes).
set -euo pipefail

# True when the program's command line holds the switch $1: the arguments joined by blanks,
# split at every "/", a part after the first "/" equal to the switch once its blanks are trimmed
# (letter case counts, as the program reads it).
has_switch() {
  local name=$1 line part
  shift
  line="$*"
  while [ "${line#*/}" != "$line" ]; do
    line=${line#*/}
    part=${line%%/*}
    part=${part#"${part%%[! ]*}"}
    part=${part%"${part##*[! ]}"}
    [ "$part" = "$name" ] && return 0
  done
  return 1
}

# A window needs a graphical session; without one Qt aborts with advice to reinstall, so say
# what to do before anything is checked or built. "/GETVER" only writes "ver.txt" and needs none.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] &&
  ! has_switch GETVER "$@"; then
  echo "run.sh: ZeKV510 needs a graphical session (a display) and none is set; \`xvfb-run -a scripts/run.sh\` runs it without one." >&2
  exit 1
fi

CALLER_DIR=$PWD
cd "$(dirname "$0")/.."
. scripts/build-links
BUILD_DIR=${KV_RUN_BUILD_DIR:-build-run}
# CMake and Ninja see the sources and the build folder through paths they can read back.
kv_build_paths run.sh "$BUILD_DIR" || exit 1

mkdir -p "$BUILD_DIR"
DEPS_STAMP="$BUILD_DIR/.setup-deps.done"
DEPS_SUM=$(cksum < scripts/setup-deps)
if [ ! -f "$DEPS_STAMP" ] || [ "$(cat "$DEPS_STAMP")" != "$DEPS_SUM" ]; then
  scripts/setup-deps
  mkdir -p "$BUILD_DIR"
  echo "$DEPS_SUM" > "$DEPS_STAMP"
fi

# A folder configured through other paths (before its checkout was reached through a link) is
# configured anew.
FRESH=()
kv_configured_elsewhere "$BUILD" "$SOURCE" && FRESH=(--fresh)
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ ${#FRESH[@]} -gt 0 ]; then
  cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF "${FRESH[@]}" >/dev/null
fi
# Only what the program and the simulator need: the program with its plug-ins, language and
# XML-definitions libraries, assets and editor databases, the registration tool, kv510-sim and
# the two probes of the README. Tests and benchmarks are built on request (README.md). Named
# targets, because the build folder is configured once and its options stay as they were.
TARGETS=(ZeKV510 kv510-register kv_resources ZeKV510_0100XML kv_language_libraries
  Velmar20 Tarsin20 kv_editor_dat kv510-sim kv_stepprobe kv_scenarioprobe)
# A parallel level the caller has set (a shared machine) is kept; else every processor.
cmake --build "$BUILD" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${TARGETS[@]}"

if [ ! -x "$BUILD_DIR/bin/ZeKV510" ]; then
  echo "run.sh: the program ZeKV510 was not built." >&2
  exit 1
fi
PROGRAM=$(cd "$BUILD_DIR/bin" && pwd)/ZeKV510
# The scenario editor and the scenario compiler must be in the user's component registry; each
# one that cannot be registered has been reported, and the program starts all the same.
scripts/register-components "$(dirname "$PROGRAM")" || true
# The program runs in the caller's directory ("/GETVER" writes its "ver.txt" there).
cd "$CALLER_DIR"
exec "$PROGRAM" "$@"
