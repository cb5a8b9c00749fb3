#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan in build-asan/ and runs every test there.
# Any report of either sanitizer fails the run, also one from a process a test started (the client,
# the stand-in service) whose test still passed: reports go to files, which are shown at the end.
# Extra arguments go to the CMake configure step. Expects the packages ./test installs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" "${generator[@]}" -DSANITIZE=ON "${launcher[@]}" "$@" >/dev/null
jobs=${JOBS:-$(nproc)}
cmake --build "$build" --parallel "$jobs"

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
# The secret-store tests get a keyring of their own, made unlocked for this run.
keyrings=$(mktemp -d)
trap 'rm -rf "$keyrings"' EXIT
status=0
XDG_DATA_HOME="$keyrings" dbus-run-session -- bash -c '
  echo -n ci-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --test-dir "$0" --output-on-failure --parallel "$1"' "$build" "$jobs" || status=$?
if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports:"
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  exit 1
fi
exit "$status"
