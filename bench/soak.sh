#!/usr/bin/env bash
# Soak: one instance of the program under Xvfb plays scripted games of 9-Ball (six strokes each, then a new game)
# for the given number of seconds; progress (games, shots, resident memory) goes to <logdir>/progress and the
# program's trace to <logdir>/log. Built with ZANDREL_SANITIZE=ON, sanitizer reports go to <logdir>/asan.*.
# Usage: soak.sh <program> <seconds> <logdir>
set -u
program=$1; seconds=$2; out=$3
mkdir -p "$out"; work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work
export ZANDREL_TRACE=1 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0:log_path=$out/asan
"$program" >"$out/log" 2>&1 &
pid=$!
wait_for() { for _ in $(seq "$2"); do grep -aq "$1" "$out/log" && return 0; kill -0 "$pid" 2>/dev/null || return 1; sleep 0.1; done; return 1; }
count() { grep -ac "$1" "$out/log"; }
wait_for "dialog 181 shown" 600 || { echo "no logon"; exit 1; }
window=$(xdotool search --sync --name "Zandrel 2" | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$window")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }
sleep 0.5; click 448 210; click 353 215; xdotool type --delay 40 Soak; sleep 0.2; click 261 274
wait_for 'Logged on: "Soak"' 100 || { echo "no log on"; exit 1; }
start=$(date +%s); games=0; shots=0
while [ $(( $(date +%s) - start )) -lt "$seconds" ] && kill -0 "$pid" 2>/dev/null; do
  xdotool key Escape; sleep 0.5; xdotool key alt+f; sleep 0.3; xdotool key n
  before=$(count "dialog 154 shown")
  for _ in $(seq 30); do [ "$(count 'dialog 154 shown')" -gt "$before" ] && break; sleep 0.1; done
  closed=$(count "dialog 154 closed")
  sleep 0.3; xdotool key Return; sleep 1
  # A match under way asks first whether to cancel it: yes.
  if [ "$(count 'dialog 154 closed')" -eq "$closed" ]; then xdotool key Return; sleep 0.5; fi
  sleep 1.5; games=$((games + 1))
  for s in $(seq 6); do
    stopped=$(count "Balls stopped")
    xdotool mousemove_relative -- $(( (RANDOM % 60) - 30 )) 0; sleep 0.2
    xdotool keydown s; sleep 0.3
    for _ in $(seq 8); do xdotool mousemove_relative -- 0 20; sleep 0.03; done
    sleep 0.2
    for _ in $(seq 12); do xdotool mousemove_relative -- 0 -$(( 15 + RANDOM % 15 )); sleep 0.01; done
    sleep 0.1; xdotool keyup s
    for _ in $(seq 300); do [ "$(count 'Balls stopped')" -gt "$stopped" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    [ "$(count 'Balls stopped')" -gt "$stopped" ] && shots=$((shots + 1))
    sleep 1.5
  done
  grep -v "DoTheBlit\|Dest Rect\|srcRect" "$out/log" | tail -c 2000000 > "$out/log.tail" 2>/dev/null
  echo "$(date +%T) games=$games shots=$shots rss=$(grep VmRSS /proc/$pid/status 2>/dev/null | awk '{print $2}')kB" >> "$out/progress"
done
alive=no; kill -0 "$pid" 2>/dev/null && alive=yes
echo "end: alive=$alive games=$games shots=$shots" >> "$out/progress"
xdotool key Escape; sleep 0.5; xdotool key alt+f; sleep 0.3; xdotool key x; sleep 1; xdotool key Return
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; xdotool key space 2>/dev/null; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && { echo "did not exit" >> "$out/progress"; kill -9 "$pid"; }
wait "$pid"; echo "exit status $?" >> "$out/progress"
kill "$xvfb"; rm -rf "$work"
