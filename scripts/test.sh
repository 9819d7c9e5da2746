#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QUILLON_TEST_BUILD:-build-test}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DQUILLON_SANITIZE=ON -DQUILLON_TESTS=ON -DQUILLON_BENCH=ON
cmake --build "$build" -j "$jobs"
cd "$build"
status=0
ctest -j "$jobs" --output-on-failure --label-exclude xvfb || status=1
if ctest -N -L xvfb | grep -q 'Total Tests: [1-9]'; then
  # One at a time: these tests share one X server and some read its pixels,
  # which another test's window would cover.
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j 1 --output-on-failure --label-regex xvfb || status=1
fi
exit $status
