#!/usr/bin/env bash
# ./build.sh run   installs what the program needs (Debian), builds it and starts it
# ./build.sh test  installs what the tests need, builds everything and runs every test,
#                  then the sanitizer build (its own folder) runs every test again and
#                  each fuzz target runs a short while from its starting inputs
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

normal_tests() {
  install "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSC4ROZ_BUILD_TESTS=ON
  cmake --build build-tests -j "$jobs"
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-tests -j "$jobs" --output-on-failure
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
  ASAN_OPTIONS="$ASAN_OPTIONS:allocator_may_return_null=1" \
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan -j "$jobs" --output-on-failure
}

# Each fuzz target from its starting inputs in fuzz/corpus/<reader> (never
# written to: new inputs go to a work folder) for the given seconds.
run_fuzzers() {
  local seconds=$1 out=build-asan/fuzz-findings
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
      return 1
    fi
  done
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
    normal_tests
    sanitizer_build
    sanitizer_tests
    run_fuzzers "${SC4ROZ_FUZZ_SECONDS:-20}"
    ;;
  quick)
    normal_tests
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
