#!/usr/bin/env bash
# ./build.sh run   installs what the program needs (Debian), builds it and starts it
# ./build.sh test  installs what the tests need, builds everything and runs every test
# ./build.sh bench builds and runs the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make qt6-base-dev libsquish-dev libgl-dev)
TEST_PACKAGES=(googletest libgtest-dev)
BENCH_PACKAGES=(libbenchmark-dev zlib1g-dev)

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

jobs=$(nproc 2>/dev/null || echo 4)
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
    install "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSC4ROZ_BUILD_TESTS=ON
    cmake --build build-tests -j "$jobs"
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-tests -j "$jobs" --output-on-failure
    ;;
  bench)
    install "${PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSC4ROZ_BUILD_TESTS=OFF -DSC4ROZ_BUILD_BENCH=ON
    cmake --build build-bench -j "$jobs" --target roz_bench
    ./build-bench/bench/roz_bench "${@:2}"
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
