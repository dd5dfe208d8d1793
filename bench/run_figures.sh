#!/usr/bin/env bash
# The figures of the benchmark goals, for the README's benchmark section.
#
#   bench/run_figures.sh [runs]
#
# Builds the benchmarks (Release, in build-bench or $SC4ROZ_BENCH_BUILD), then
# runs every goal benchmark `runs` times (default 5), each run in a process
# of its own, the goals taken in turn so that a change in the machine's load
# falls on all of them alike. Prints the load average before and after, the
# summary line of every run, and per goal the least, median and largest of
# its figure with the bound and how many runs met it. Run it on a quiet
# machine: a figure taken beside other work says little (every summary line
# gives the load average of its moment and the cores the work kept busy).
#
# The goal benchmarks are those of GOALS in roz_bench, any benchmark of
# roz_bench whose name holds "PeakMemory", and the program
# bench/roz_memory_peak when the build has one; each prints summary lines
# "SUMMARY <goal> <figure>=<value> goal<=<bound> MET|NOT-MET ...".
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
build=${SC4ROZ_BENCH_BUILD:-build-bench}
GOALS=(BM_MakeDatThroughTheWindow BM_TextureStage256Planes BM_IntakeOverPlainWrite BM_TrimOverFloor)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSC4ROZ_BUILD_TESTS=OFF -DSC4ROZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${SC4ROZ_JOBS:-$(nproc)}" >/dev/null
export QT_QPA_PLATFORM=offscreen

bench="$build/bench/roz_bench"
while read -r name; do
  [[ "$name" == *PeakMemory* ]] && GOALS+=("$name")
done < <("$bench" --benchmark_list_tests | sed 's|/.*||' | sort -u)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

# Runs one goal program; its summary lines go to the list, all it printed
# to its own log (shown when it fails).
run_one() {  # log-name command...
  local log="$work/$1.log"
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "FAILED: $*" >&2
    tail -n 20 "$log" >&2
  fi
  grep '^SUMMARY ' "$log" | tee -a "$work/summaries" || true
}

echo "load average before: $(loadavg)"
for ((i = 1; i <= runs; ++i)); do
  echo "== run $i of $runs"
  for goal in "${GOALS[@]}"; do
    run_one "$goal.$i" "$bench" --benchmark_filter="^${goal}(/|$)"
  done
  if [ -x "$build/bench/roz_memory_peak" ]; then
    run_one "memory_peak.$i" "$build/bench/roz_memory_peak"
  fi
done
echo "load average after: $(loadavg)"

echo
echo "== per goal over $runs runs: figure min / median / max, bound, runs that met it"
[ -s "$work/summaries" ] || exit 1
awk '
  {
    name = $2
    split($3, kv, "=")
    if (!(name in figure)) order[++goals] = name
    figure[name] = kv[1]
    bound[name] = $4
    values[name, ++count[name]] = kv[2] + 0
    if ($5 == "MET") met[name]++
  }
  END {
    for (g = 1; g <= goals; ++g) {
      name = order[g]
      n = count[name]
      # insertion sort of the values
      for (i = 1; i <= n; ++i) v[i] = values[name, i]
      for (i = 2; i <= n; ++i) {
        x = v[i]
        for (j = i - 1; j >= 1 && v[j] > x; --j) v[j + 1] = v[j]
        v[j + 1] = x
      }
      med = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf "%-28s %s %.3f / %.3f / %.3f  %s  met %d of %d\n", name, figure[name], v[1], med, v[n], bound[name], met[name] + 0, n
    }
  }' "$work/summaries"
