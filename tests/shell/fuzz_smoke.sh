#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang in BUILD_DIR/fuzz-build
# and runs each for a few seconds from its seed corpus. Any crash, leak,
# hang, sanitizer report or failed harness check fails the test, and so does
# a single allocation of more than 256 MB: no input of a few kilobytes needs
# that. The inputs of earlier findings stand in the seed corpora, so they are
# run every time.
# Runs only in the plain build: the sanitizer build would repeat the same.
set -uo pipefail

build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)

seconds_per_harness=8
parallel=2
harnesses=(fuzz_text_file fuzz_item_texts fuzz_picture_file fuzz_image_buffer fuzz_melody fuzz_report
           fuzz_replay_script fuzz_picture_png fuzz_results_table)

skip() {
  echo "fuzz_smoke: skipped: $*"
  exit 0
}

if grep -q '^VELD_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  skip "the sanitizer build; the plain build runs the harnesses"
fi
command -v clang++ >/dev/null && command -v clang >/dev/null || skip "clang++ is not installed"

fuzz_build="$build_dir/fuzz-build"
work="$build_dir/fuzz-smoke"
rm -rf "$work"
mkdir -p "$work/tmp"

probe_source='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! echo "$probe_source" | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$work/probe" 2>"$work/probe.log"; then
  skip "clang++ cannot link libFuzzer (install the libclang-rt-N-dev of clang N; scripts/setup does): $(head -n 1 "$work/probe.log")"
fi

echo "fuzz_smoke: building the harnesses in $fuzz_build"
if ! { cmake -S "$source_dir" -B "$fuzz_build" -DVELD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELD_WITH_SDL=OFF -DVELD_WITH_TESTS=OFF &&
       cmake --build "$fuzz_build" -j2 --target veld_fuzzers; } >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "fuzz_smoke: FAILED: the harnesses do not build"
  exit 1
fi

# One harness: new inputs go to a corpus of this run's own, the seeds are
# only read; crash files land in the harness's folder.
run_harness() {
  local name=$1 dir="$work/$1"
  mkdir -p "$dir/corpus"
  (cd "$dir" && TMPDIR="$work/tmp" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     "$fuzz_build/fuzz/$name" -max_total_time=$seconds_per_harness -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=256 \
     -artifact_prefix="$dir/" -print_final_stats=1 "$dir/corpus" "$source_dir/fuzz/corpus/$name" >"$dir/log" 2>&1)
}

failed=()
pids=()
names=()
collect() {
  local i
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then failed+=("${names[$i]}"); fi
  done
  pids=()
  names=()
}
for name in "${harnesses[@]}"; do
  run_harness "$name" &
  pids+=($!)
  names+=("$name")
  if ((${#pids[@]} == parallel)); then collect; fi
done
collect

for name in "${harnesses[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log")
  echo "fuzz_smoke: $name: ${runs:-?} runs"
done
if ((${#failed[@]})); then
  for name in "${failed[@]}"; do
    echo "---- $name ($work/$name/log)"
    grep -v -e '^#[0-9]' -e '^Ошибка ввода-вывода' "$work/$name/log" | tail -n 60
    ls "$work/$name"/crash-* "$work/$name"/leak-* "$work/$name"/timeout-* "$work/$name"/oom-* 2>/dev/null
  done
  echo "fuzz_smoke: FAILED: ${failed[*]}"
  exit 1
fi
echo "fuzz_smoke: all ${#harnesses[@]} harnesses ran clean"
