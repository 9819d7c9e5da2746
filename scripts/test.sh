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
  # Each test alone on an X server of its own (some read its pixels, which
  # another test's window would cover): one server per job, handed out by
  # ctest from a resource file.
  xjobs=$(( jobs < 4 ? jobs : 4 ))
  displays=()
  servers=()
  trap 'kill "${servers[@]}" 2>/dev/null || true' EXIT
  ids=()
  for ((i = 0; i < xjobs; i++)); do
    # The server picks a free display itself and writes its number once it
    # accepts connections.
    ready=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$ready" > /dev/null 2>&1 &
    servers+=($!)
    d=
    for _ in $(seq 1 300); do
      d=$(tr -dc '0-9' < "$ready")
      [ -n "$d" ] && break
      kill -0 "${servers[-1]}" 2>/dev/null || break
      sleep 0.1
    done
    rm -f "$ready"
    if [ -z "$d" ] || ! xdpyinfo -display ":$d" > /dev/null 2>&1; then
      echo "test.sh: an X server (Xvfb) for the X tests did not come up within 30 s; the X tests were not run." >&2
      exit 1
    fi
    displays+=("$d")
    ids+=("{\"id\": \"$d\", \"slots\": 1}")
  done
  resources=$(mktemp)
  (IFS=,; echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"display\": [${ids[*]}]}]}") > "$resources"
  ctest -j "$xjobs" --resource-spec-file "$resources" --output-on-failure --label-regex xvfb || status=1
  rm -f "$resources"
fi
exit $status
