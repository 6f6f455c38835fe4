#!/usr/bin/env bash
# Sets up, builds and starts the configurator ZeKV510. Arguments go to the program.
set -euo pipefail
CALLER_DIR=$PWD
cd "$(dirname "$0")/.."

scripts/setup-deps

BUILD_DIR=${KV_RUN_BUILD_DIR:-build-run}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

if [ ! -x "$BUILD_DIR/bin/ZeKV510" ]; then
  echo "run.sh: the program ZeKV510 was not built." >&2
  exit 1
fi
PROGRAM=$(cd "$BUILD_DIR/bin" && pwd)/ZeKV510
# The scenario editor registers its class "Velmar20.Edit" in the user's component registry.
/usr/bin/python3 -c 'import ctypes, sys; sys.exit(ctypes.CDLL(sys.argv[1]).DllRegisterServer())' \
  "$(dirname "$PROGRAM")/Velmar20.so" || echo "run.sh: the scenario editor could not be registered." >&2
# The program runs in the caller's directory ("/GETVER" writes its "ver.txt" there).
cd "$CALLER_DIR"
exec "$PROGRAM" "$@"
