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

skip() {
  echo "fuzz_smoke: skipped: $*"
  exit 77
}

if grep -q '^VELD_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  skip "the sanitizer build; the plain build runs the harnesses"
fi
command -v clang++ >/dev/null && command -v clang >/dev/null || skip "clang++ is not installed"

work="$build_dir/fuzz-smoke"
rm -rf "$work"
mkdir -p "$work"
probe_source='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! echo "$probe_source" | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$work/probe" 2>"$work/probe.log"; then
  skip "clang++ cannot link libFuzzer (install the libclang-rt-N-dev of clang N; scripts/setup does): $(head -n 1 "$work/probe.log")"
fi

exec bash "$source_dir/scripts/fuzz" "$seconds_per_harness" --build-dir "$build_dir/fuzz-build" --work "$work/runs" \
  --parallel 2
