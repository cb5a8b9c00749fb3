#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan in build-asan/ and runs every test there.
# Any report of either sanitizer fails the run, also one from a process a test started (the client,
# the stand-in service) whose test still passed. AddressSanitizer's reports go to files. UBSan's go
# to the standard error of their process (GCC's UBSan beside ASan writes no files): a test's own and
# the stand-in service's reach CTest's log, which is searched, and a process UBSan stops ends with
# status 86, which the tests that start the client check. Both kinds are shown at the end. Extra
# arguments go to the CMake configure step. Installs what is missing of scripts/packages.txt, as
# ./test does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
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
# A process stopped by UBSan ends with a status of its own, so that a test expecting the client's
# own failure status (1, 2) does not take it for that.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
# The secret-store tests get a keyring of their own, made unlocked for this run.
keyrings=$(mktemp -d)
trap 'rm -rf "$keyrings"' EXIT
status=0
XDG_DATA_HOME="$keyrings" dbus-run-session -- bash -c '
  echo -n ci-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --test-dir "$0" --output-on-failure --parallel "$1"' "$build" "$jobs" || status=$?
found=0
if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports:"
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  found=1
fi
# Every test's whole output, also of the tests that passed.
log="$build/Testing/Temporary/LastTest.log"
if [ -f "$log" ] && grep -q ': runtime error: ' "$log"; then
  echo "UBSan reports (from $log):"
  grep -A 12 ': runtime error: ' "$log"
  found=1
fi
[ "$found" -eq 0 ] || exit 1
exit "$status"
