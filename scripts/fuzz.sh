#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan in build-fuzz and runs one of them.
#
#   bash scripts/fuzz.sh                 build every target, list them
#   bash scripts/fuzz.sh TARGET [SECONDS] build, seed and run TARGET (60 s by default)
#
# Each target's corpus lives in build-fuzz/corpus/TARGET, seeded from the
# project's own files; crashes land in build-fuzz/crashes/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${QUILLON_FUZZ_BUILD:-build-fuzz}
# A relative build folder is taken from the checkout.
case $build in
  /*) ;;
  *) build=$root/$build ;;
esac
targets=(fuzz_container fuzz_memini fuzz_vehicle_database fuzz_config_records fuzz_firmware
  fuzz_settings fuzz_injectors fuzz_translator fuzz_brand_choice fuzz_wisp_replies
  fuzz_live_packets fuzz_load_configuration)

command -v clang++ >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang
mkdir -p "$build"
jobs=${QUILLON_FUZZ_JOBS:-3}
# Two runs started together build one after the other. Every target runs
# under AddressSanitizer and UndefinedBehaviorSanitizer.
(
  flock 9
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLON_FUZZ=ON -DQUILLON_SANITIZE=ON -DQUILLON_TESTS=OFF -DQUILLON_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target "${targets[@]}" zorcrypt quillon_data
) 9>"$build/.build.lock"

if [ $# -eq 0 ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
target=$1
seconds=${2:-60}
bin="$build/bin/$target"
[ -x "$bin" ] || { echo "no such target: $target" >&2; exit 2; }
corpus="$build/corpus/$target"
crashes="$build/crashes/$target"
mkdir -p "$corpus" "$crashes"

# Seeds: the project's own files of the kind the target reads.
options=()
decipher_into() {  # folder of containers -> deciphered copies in the corpus
  for f in "$@"; do
    [ -f "$f" ] && "$build/bin/zorcrypt" decipher "$f" "$corpus/seed-$(basename "$f").txt" >/dev/null 2>&1 || true
  done
}
case $target in
  fuzz_container)
    cp -f "$build"/outside/baseset/default*.fdn "$build"/data/*.fdn "$corpus"/ 2>/dev/null || true ;;
  fuzz_memini)
    cp -f tests/storage/data/sample.ini data/*.txt "$corpus"/ ;;
  fuzz_vehicle_database)
    cp -f data/Vehicles.txt "$corpus"/ ;;
  fuzz_config_records)
    decipher_into "$build"/outside/baseset/default1.fdn "$build"/outside/baseset/default2.fdn \
      "$build"/outside/vehset/vehicle*.fdn ;;
  fuzz_load_configuration)
    # Each run loads a whole file into every variable and the unit; the
    # shipped configurations are cut into files of 40 records each (with
    # their section), which keeps a run short.
    decipher_into "$build"/outside/baseset/default1.fdn "$build"/outside/baseset/default2.fdn \
      "$build"/outside/vehset/vehicle*.fdn
    for f in "$corpus"/seed-*.txt; do
      [ -f "$f" ] || continue
      section=$(head -n 1 "$f")
      tail -n +2 "$f" | split -l 40 - "$f.part-"
      for part in "$f".part-*; do
        { printf '%s\r\n' "${section%$'\r'}"; cat "$part"; } > "$part.tmp" && mv "$part.tmp" "$part"
      done
      rm -f "$f"
    done
    # Whole files and the damaged shapes a loader must refuse before it
    # writes anything: cut at a line end and inside a record, without the
    # time axis or the rows of the extra injections, with a falling axis,
    # without the axes of the corrections, with gas temperatures that rise.
    whole="$corpus/shape-whole.txt"
    "$build/bin/zorcrypt" decipher "$build"/outside/baseset/default1.fdn "$whole" >/dev/null 2>&1 || true
    if [ -s "$whole" ]; then
      time_axis='F7476223-CCE2-4FED-9896-89BAC8501C3D'
      rows_axis='F7476223-CCE2-4FED-1284-55BAF8502A3D'
      head -n 150 "$whole" > "$corpus/shape-cut-at-line.txt"
      head -c 10000 "$whole" > "$corpus/shape-cut-in-record.txt"
      grep -v "^$time_axis=" "$whole" > "$corpus/shape-no-time-axis.txt"
      grep -v "^$rows_axis=" "$whole" > "$corpus/shape-no-rows-axis.txt"
      awk -v key="$time_axis" 'index($0, key "=") == 1 {
          sub(/\r$/, ""); n = split($0, f, " "); line = f[1]
          for (i = 2; i <= 5; i++) line = line " " f[i]
          for (i = n; i > 5; i--) line = line " " f[i]
          print line "\r"; next } { print }' "$whole" > "$corpus/shape-falling-axis.txt"
      # Without the temperature and pressure axes of the corrections, and
      # with the gas temperatures the wrong way round.
      grep -v -e '^461CE542-255A-4027-9CE9-0C5288C7F004=' -e '^BA753B98-5E79-4907-BB55-FB6B5CAD7C54=' \
        -e '^6E1871B7-0F77-4AB0-A4FA-9F67EB8A8942=' -e '^1A1871BA-1A22-4AB0-A4FA-9F61EB2A1942=' "$whole" \
        > "$corpus/shape-no-correction-axes.txt"
      awk -v key='BA753B98-5E79-4907-BB55-FB6B5CAD7C54' 'index($0, key "=") == 1 {
          sub(/\r$/, ""); n = split($0, f, " "); line = f[1]
          for (i = 2; i <= 5; i++) line = line " " f[i]
          for (i = n; i > 5; i--) line = line " " f[i]
          print line "\r"; next } { print }' "$whole" > "$corpus/shape-rising-gas-temperatures.txt"
      # With the rpm axis ending past its two-byte cells, and with the rpm
      # axis twice, the second time the wrong way round.
      rpm_axis='8B2C82EF-40F2-43D2-9907-E55A53ED7CC3'
      sed -E "s/^($rpm_axis=.*) [0-9A-F]+(\r?)\$/\1 10000\2/" "$whole" > "$corpus/shape-rpm-axis-past-cell.txt"
      { cat "$whole"; awk -v key="$rpm_axis" 'index($0, key "=") == 1 {
          sub(/\r$/, ""); n = split($0, f, " "); line = f[1]
          for (i = 2; i <= 5; i++) line = line " " f[i]
          for (i = n; i > 5; i--) line = line " " f[i]
          print line "\r" }' "$whole"; } > "$corpus/shape-rpm-axis-twice.txt"
    fi
    options+=(-max_len=65536) ;;
  fuzz_firmware)
    # A packed image's text, good and in the shapes of damage a copy or a
    # transfer gives (cut short, a bad checksum, a bad digit, a cut record).
    cp -f tests/firmware/data/program.s19 fuzz/firmware/seeds/*.s19 "$corpus"/ ;;
  fuzz_settings)
    cp -f tests/storage/data/sample.ini "$corpus"/
    printf '[General]\nComPort=3\nLanguage=1\nWinMode=3\nPersData="ABC"\nUseStandardFolder=Yes\nLoadIndex=-1\n' \
      > "$corpus/seed-settings.conf" ;;
  fuzz_injectors)
    # One file per brand: a first line whose byte picks the brand row, its
    # section and the injector sections it names.
    awk -v out="$corpus/seed-pers" '
      /^\[/ { name = substr($0, 2, index($0, "]") - 2); order[++n] = name }
      name != "" { body[name] = body[name] $0 "\n" }
      END {
        for (i = 1; i <= n; ++i) {
          if (order[i] !~ /^Pers/) continue
          file = out "-" order[i]; printf "%c\n%s", substr(order[i], 5) + 1, body[order[i]] > file
          split(body[order[i]], lines, "\n")
          for (k in lines) if (lines[k] ~ /^Inj[0-9]+=/) {
            section = substr(lines[k], index(lines[k], "=") + 1); sub(/\|.*/, "", section)
            printf "%s", body[section] > file
          }
          close(file)
        }
      }' data/Injectors.txt
    options+=(-max_len=4096) ;;
  fuzz_translator)
    # Two languages of 12 texts each, taken from the shipped tables.
    { printf '\x02\x05'; awk -F'\t' '$1 < 12 { printf "%s%c", $2, 0 }' outside/languages/texts/en.tsv;
      awk -F'\t' '$1 < 12 { printf "%s%c", $2, 0 }' outside/languages/texts/it.tsv; } > "$corpus/seed-texts" ;;
  fuzz_brand_choice)
    cp -f README.md "$corpus/seed-autorun.inf" ;;
  fuzz_wisp_replies)
    printf '\x00\x00\x64\x04\x10\x20' > "$corpus/seed-signal"
    printf '\x80\x03\xf0\xef\x01\x64\x06\x01\x02\x03\x04' > "$corpus/seed-request" ;;
  fuzz_live_packets)
    { printf '\x00\x38\x00\x00\x00'; head -c 56 /dev/zero | tr '\0' '\100'; } > "$corpus/seed-packet1"
    { printf '\x01\x40\x00\x00\x00'; head -c 64 /dev/zero | tr '\0' '\003'; } > "$corpus/seed-packet3" ;;
esac

cd "$build"
# The same leak options as the tests (see cmake/QuillonHelpers.cmake).
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "./bin/$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 "${options[@]}" \
  -artifact_prefix="$build/crashes/$target/" "corpus/$target"
