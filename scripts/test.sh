#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-links
BUILD_DIR=${KV_TEST_BUILD_DIR:-build}
# CMake and Ninja see the sources and the build folder through paths they can read back.
kv_build_paths test.sh "$BUILD_DIR" || exit 1

scripts/setup-deps

mkdir -p "$BUILD_DIR"
# A folder configured through other paths is configured anew.
FRESH=()
kv_configured_elsewhere "$BUILD" "$SOURCE" && FRESH=(--fresh)
# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer: memory faults fail a test.
# Line tables only (-g1): sanitizer reports keep file and line, the build stays quick on 2 cores.
# Optimized (-O1), so that faults an optimizer brings out (a reused address, an uninitialised
# value) show in the same run as the sanitizers' findings. A compiler warning fails the build here
# (and so CI), not in a user's build.
cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DKV_SANITIZE=ON -DKV_BUILD_TESTS=ON -DKV_WARNINGS_AS_ERRORS=ON "${FRESH[@]}" >/dev/null
# A parallel level the caller has set (a shared machine) is kept; else every processor.
cmake --build "$BUILD" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
