#!/usr/bin/env bash
# The catalogue-wide sweep test (every device of the list on the simulator: dense, sparse and
# last-byte images read back, ID check, erase) as a speed target: the CPU seconds of the whole list
# in an optimised build of its own (tests on, windows off). Prints target|what|measured|needed|result.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/sweep
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_GUI=OFF -DBUILD_TESTING=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target test_sweep >/dev/null
# The CPU time of finished children (user and system) before and after the run.
children() { awk '{print $16 + $17}' "/proc/$$/stat"; }
before=$(children)
"$dir/tests/cli/test_sweep" --gtest_brief=1 >/dev/null && ok=1 || ok=0
ticks=$(($(children) - before))
hz=$(getconf CLK_TCK)
cpu=$(awk -v t="$ticks" -v hz="$hz" 'BEGIN { printf "%.1f", t / hz }')
result=MISSES
if [ "$ok" = 1 ] && awk -v c="$cpu" 'BEGIN { exit !(c < 60) }'; then result=holds; fi
echo "target|catalogue sweep, whole device list (CPU)|${cpu} s|under 60 s|${result}"
