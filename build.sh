#!/usr/bin/env bash
# ./build.sh run   installs what the program needs (Debian), builds it and starts it
# ./build.sh test  installs what the tests need, builds everything and runs every test,
#                  then the sanitizer build (its own folder) runs every test again and
#                  each fuzz target runs a short while from its starting inputs;
#                  the run ends with one line per stage and a last line
#                  "N passed, N failed" over all of them
# ./build.sh quick the normal build and every test only (no sanitizers, no fuzzing)
# ./build.sh fuzz [seconds]  the sanitizer build, then each fuzz target for that long
#                  (default 600); what it finds lands in build-asan/fuzz-findings
# ./build.sh bench builds and runs the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make qt6-base-dev libsquish-dev libgl-dev)
# desktop-file-utils: the install test validates the desktop entry.
TEST_PACKAGES=(googletest libgtest-dev desktop-file-utils)
BENCH_PACKAGES=(libbenchmark-dev zlib1g-dev)
# The sanitizer build and libFuzzer come with clang; its runtime libraries
# (libclang-rt-<version>-dev) are looked up once clang is there.
SANITIZER_PACKAGES=(clang)
FUZZ_TARGETS=(fuzz_tga fuzz_bmp fuzz_qfs fuzz_dbpf fuzz_model_package fuzz_anim_inf fuzz_exemplar_lines fuzz_names)

install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

jobs=${SC4ROZ_JOBS:-$(nproc 2>/dev/null || echo 4)}

install_sanitizers() {
  install "${SANITIZER_PACKAGES[@]}"
  local version
  version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)
  if apt-cache show "libclang-rt-${version}-dev" >/dev/null 2>&1; then
    install "libclang-rt-${version}-dev"
  fi
}

# The verdict of every stage, said again at the very end of the run (also
# when a stage stops it), with a last line over all of them.
STAGE_LINES=()
ALL_STAGES_RAN=0
ALL_PASSED=0
ALL_FAILED=0
record_stage() {  # name passed failed
  STAGE_LINES+=("$1: $2 passed, $3 failed")
  ALL_PASSED=$((ALL_PASSED + $2))
  ALL_FAILED=$((ALL_FAILED + $3))
}
print_summary() {
  local rc=$?
  [ ${#STAGE_LINES[@]} -gt 0 ] || [ "$rc" -ne 0 ] || return 0
  echo
  echo "== summary"
  local line
  for line in "${STAGE_LINES[@]}"; do echo "$line"; done
  [ "$rc" -eq 0 ] || [ "$ALL_STAGES_RAN" -eq 1 ] ||
    echo "stopped early (exit status $rc): the stages after the last one above did not run"
  echo "$ALL_PASSED passed, $ALL_FAILED failed"
}

# Runs every test of a build folder; the stage's counts come from CTest's
# own verdict line. A failing test does not stop the run: the later stages
# still run, and the run's exit status says it failed.
TESTS_FAILED=0
ctest_stage() {  # name build-folder [environment...]
  local name=$1 dir=$2 log
  shift 2
  log="$dir/ctest-summary.log"
  local rc=0
  env "$@" QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" -j "$jobs" --output-on-failure 2>&1 | tee "$log" || rc=$?
  local verdict failed total
  verdict=$(grep -oE '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1 || true)
  if [ -z "$verdict" ]; then
    record_stage "$name" 0 1
    TESTS_FAILED=1
    return 0
  fi
  failed=${verdict%% *}
  total=${verdict##* }
  record_stage "$name" $((total - failed)) "$failed"
  [ "$rc" -eq 0 ] && [ "$failed" -eq 0 ] || TESTS_FAILED=1
}

normal_tests() {
  # The benchmarks are built (not run) with the tests, so that a change of
  # the code they drive cannot leave them broken unnoticed.
  install "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
  cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSC4ROZ_BUILD_TESTS=ON -DSC4ROZ_BUILD_BENCH=ON
  cmake --build build-tests -j "$jobs"
  ctest_stage "tests" build-tests
}

# Everything again with AddressSanitizer and UndefinedBehaviorSanitizer, in
# its own folder; a finding ends the test with its report.
sanitizer_build() {
  install "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  install_sanitizers
  # -O1 and line tables only: the sanitizers' reports keep their file and
  # line, the build takes markedly less time.
  CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSC4ROZ_BUILD_TESTS=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DSC4ROZ_SANITIZE=ON -DSC4ROZ_BUILD_FUZZ=ON
  cmake --build build-asan -j "$jobs"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

sanitizer_tests() {
  # Tests that ask for more memory than any machine has expect the refusal a
  # plain allocator gives, not the sanitizer's abort.
  ctest_stage "tests with sanitizers" build-asan ASAN_OPTIONS="$ASAN_OPTIONS:allocator_may_return_null=1"
}

# Each fuzz target from its starting inputs in fuzz/corpus/<reader> (never
# written to: new inputs go to a work folder) for the given seconds.
run_fuzzers() {
  local seconds=$1 out=build-asan/fuzz-findings passed=0 failed=0
  mkdir -p "$out"
  for t in "${FUZZ_TARGETS[@]}"; do
    local work="build-asan/fuzz-work/$t"
    mkdir -p "$work"
    echo "== $t, ${seconds}s"
    local rc=0
    "build-asan/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/$t-" -print_final_stats=1 "$work" "fuzz/corpus/${t#fuzz_}" >"$out/$t.log" 2>&1 || rc=$?
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|Done)' "$out/$t.log" || true
    if [ "$rc" -ne 0 ]; then
      tail -n 40 "$out/$t.log" >&2
      echo "fuzz target $t found a fault: its input is in $out" >&2
      failed=$((failed + 1))
    else
      passed=$((passed + 1))
    fi
  done
  record_stage "fuzz targets (${seconds} s each)" "$passed" "$failed"
  [ "$failed" -eq 0 ]
}
case "${1:-run}" in
  run)
    # xdg-utils: the desktop's opener, which shows the manual from Help.
    install "${PACKAGES[@]}" xdg-utils
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSC4ROZ_BUILD_TESTS=OFF
    cmake --build build -j "$jobs" --target sc4roz sc4roz-fakebat
    # Without GMAXLOC the program starts on a demo folder inside the build
    # folder, with the stand-in BAT in place of gmax.
    [ -n "${GMAXLOC:-}" ] || exec tools/demo_folder.sh build/demo build/sc4roz-fakebat ./build/sc4roz
    exec ./build/sc4roz
    ;;
  test)
    trap print_summary EXIT
    normal_tests
    sanitizer_build
    sanitizer_tests
    fuzz_rc=0
    run_fuzzers "${SC4ROZ_FUZZ_SECONDS:-20}" || fuzz_rc=1
    ALL_STAGES_RAN=1
    [ "$TESTS_FAILED" -eq 0 ] && [ "$fuzz_rc" -eq 0 ]
    ;;
  quick)
    trap print_summary EXIT
    normal_tests
    ALL_STAGES_RAN=1
    [ "$TESTS_FAILED" -eq 0 ]
    ;;
  fuzz)
    sanitizer_build
    run_fuzzers "${2:-600}"
    ;;
  bench)
    install "${PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSC4ROZ_BUILD_TESTS=OFF -DSC4ROZ_BUILD_BENCH=ON
    cmake --build build-bench -j "$jobs" --target roz_bench
    ./build-bench/bench/roz_bench "${@:2}"
    ;;
  *)
    echo "usage: $0 run|test|quick|fuzz [seconds]|bench" >&2
    exit 2
    ;;
esac
