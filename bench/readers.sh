#!/usr/bin/env bash
# How the readers a teacher uses take a record an hour long, written by the
# program's own VCD writer (bench_hour_record): sigrok-cli (the library
# under PulseView) and PulseView itself, on a private Xvfb display. For
# each file: its size and PulseView's samples, sigrok-cli's time and peak
# memory to read it all, and PulseView's time until the file is loaded (the
# moment its CPU time stops growing for 3 s) and its peak memory, beside
# PulseView with a file of 10 s (what PulseView costs by itself).
#   bench/readers.sh            (builds build-bench/ like scripts/bench.sh)
# The screenshots stay in build-bench/readers/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-packages.sh cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev \
  libx11-dev xvfb xauth imagemagick time sigrok-cli pulseview
[ -f build-bench/CMakeCache.txt ] || cmake -S bench -B build-bench -G Ninja >/dev/null
cmake --build build-bench -j"$(nproc)" --target bench_hour_record >/dev/null
out=build-bench/readers
rm -rf "$out"
mkdir -p "$out"
# shellcheck source=/dev/null
source scripts/private-display.sh  # from the root, where the script now is
start_private_display 120

record=build-bench/bin/bench_hour_record
"$record" "$out/ten-seconds.vcd" --seconds 10 >/dev/null
"$record" "$out/lesson-hour.vcd" >/dev/null
"$record" "$out/busy-hour.vcd" --busy >/dev/null
# The issue's case in the old unit (1 us): 208 s, for comparison.
"$record" "$out/old-unit-208s.vcd" --seconds 208 --unit-us >/dev/null

# PulseView on a file: "seconds cpu_seconds peak_kb" once it is loaded.
pulseview_open() {
  local file=$1 shot=$2 start pid tick cpu last=-1 changed now
  tick=$(getconf CLK_TCK)
  start=$(date +%s.%N)
  DISPLAY=":$display" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
    pulseview -c -D -I vcd -i "$file" >/dev/null 2>&1 &
  pid=$!
  changed=$start
  while kill -0 "$pid" 2>/dev/null; do
    read -r -a stat <"/proc/$pid/stat"
    cpu=$((stat[13] + stat[14]))
    now=$(date +%s.%N)
    if [ "$cpu" != "$last" ]; then
      last=$cpu
      changed=$now
    fi
    if (($(echo "$now - $changed > 3" | bc))); then break; fi
    sleep 0.05
  done
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  DISPLAY=":$display" import -window root "$shot" 2>/dev/null || true
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  echo "$(echo "$changed - $start" | bc) $(echo "scale=2; $last / $tick" | bc) $peak"
}

echo "| file | size | samples (sigrok) | sigrok-cli: read it all | PulseView: loaded | PulseView: CPU | PulseView: peak memory |"
echo "|---|---|---|---|---|---|---|"
for name in ten-seconds lesson-hour busy-hour old-unit-208s; do
  file=$out/$name.vcd
  size=$(du -h "$file" | cut -f1)
  samples=$(sigrok-cli -I vcd -i "$file" --show 2>/dev/null | awk -F': ' '/Logic sample count/ {print $2}')
  /usr/bin/time -o "$runtime/time" -f "%e %M" sigrok-cli -I vcd -i "$file" -O null >/dev/null 2>&1
  read -r sigrok_s sigrok_kb <"$runtime/time"
  read -r pv_s pv_cpu pv_kb < <(pulseview_open "$file" "$out/pulseview-$name.png")
  printf '| %s | %s | %s | %.1f s, %d MB | %.1f s | %s s | %d MB |\n' "$name" "$size" "$samples" \
    "$sigrok_s" $((sigrok_kb / 1024)) "$pv_s" "$pv_cpu" $((pv_kb / 1024))
done
echo "Load average (1, 5, 15 min) at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores."
