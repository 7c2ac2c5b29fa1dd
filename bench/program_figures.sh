#!/usr/bin/env bash
# The running program's figures on a virtual X server of 1024x768: the time from start to the logon dialog (the
# median of several starts, each as a new user), and, in a window of 1024x768 at 16 bits, the resident memory
# while a game of 9-Ball is set up and a shot runs, and the frames per second during that shot.
# Usage: program_figures.sh <program> [starts]   (the program of a Release build; its data folder beside it)
set -u
program=$1
starts=${2:-5}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh installs it)"; exit 77; }
done

work=$(mktemp -d)
xvfb=
pid=
stop_program() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}
cleanup() {
  stop_program
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export ZANDREL_TRACE=1 SDL_AUDIODRIVER=dummy

# Each line of the program's trace with the time it arrived, in microseconds.
stamp() { while IFS= read -r line; do printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"; done; }

# Starts the program for a new user in $work/$1 (its preferences, if any, already there); the log is $work/$1/log.
launch() {
  local home=$work/$1
  mkdir -p "$home/run" "$home/config/zandrel2" && chmod 700 "$home/run"
  started=${EPOCHREALTIME/./}
  XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config HOME=$home \
    "$program" > >(stamp >"$home/log") 2>&1 &
  pid=$!
  log=$home/log
}
wait_for() {  # text, tenths of a second
  for _ in $(seq "$2"); do
    grep -saq "$1" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
fail() {
  echo "failed: $1"
  tail -20 "$log"
  exit 1
}
stamp_of() { grep -sa -m1 "$1" "$log" | cut -d' ' -f1; }

# Presses a key every 30 ms from when the window is there until the logon dialog is: each skips a splash picture.
skip_splash() {
  local window=
  until [ -n "$window" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    window=$(xdotool search --name "Zandrel 2" 2>/dev/null | head -n1)
    sleep 0.01
  done
  xdotool windowfocus "$window" 2>/dev/null
  for _ in $(seq 1000); do
    grep -saq "dialog 181 shown" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    xdotool key space 2>/dev/null
    sleep 0.03
  done
  return 1
}

# ---- Start-up: from the launch to the logon dialog, after the three splash pictures and with them skipped.
startup() {  # name, whether to skip the splash
  local times=() run
  for run in $(seq "$starts"); do
    launch "$1$run"
    if [ "$2" = skip ]; then skip_splash; fi
    wait_for "dialog 181 shown" 300 || fail "the logon dialog did not appear"
    times+=($((($(stamp_of "dialog 181 shown") - started) / 1000)))
    stop_program
  done
  sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((starts + 1) / 2))p")
}
startup start wait
echo "start to the logon dialog after the splash pictures: median $median ms over $starts starts (each: $sorted ms)"
startup skip skip
echo "start to the logon dialog, each splash picture skipped by a key: median $median ms (each: $sorted ms)"

# ---- Play in a 1024x768 window: memory while a game is set up and a shot runs, frames during the shot.
rss_peak=0
sample_rss() {
  local kb
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  [ -n "$kb" ] && [ "$kb" -gt "$rss_peak" ] && rss_peak=$kb
}
pause() {  # seconds, sampling the resident memory every tenth of a second meanwhile
  for _ in $(seq "$(awk "BEGIN {print int($1 * 10 + 0.5)}")"); do sample_rss; sleep 0.1; done
}
# The resident memory of the libraries of a software GL rasteriser, when SDL's renderer brought one in.
gl_rss() {
  awk '/^[0-9a-f]+-/ { lib = ($6 ~ /(libLLVM|_dri\.so|libgallium)/) } lib && /^Rss:/ { kb += $2 } END { print kb + 0 }' \
    "/proc/$pid/smaps"
}
play() {  # name, description
  # The preferences a first start wrote, with the window made 1024x768.
  mkdir -p "$work/$1/config/zandrel2"
  sed 's/^"Window Rect" = .*/"Window Rect" = string:"0 0 1024 768"/' "$work/start1/config/zandrel2/preferences" \
    >"$work/$1/config/zandrel2/preferences"
  rss_peak=0
  launch "$1"
  wait_for "dialog 181 shown" 300 || fail "the logon dialog did not appear"
  local window
  window=$(xdotool search --sync --name "Zandrel 2" | head -n1)
  [ -n "$window" ] || fail "no window"
  xdotool windowfocus --sync "$window" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The logon dialog sits in the middle of the window, whatever its size.
  click() { xdotool mousemove $((X + WIDTH / 2 + $1)) $((Y + HEIGHT / 2 + $2)) click 1; pause 0.4; }
  pause 0.3
  click 128 -30  # New User
  click 33 -25   # its name field
  xdotool type --delay 40 Figures
  pause 0.2
  click -59 34   # OK
  wait_for 'Logged on: "Figures"' 50 || fail "the new player was not logged on"
  xdotool key Escape
  pause 0.5
  xdotool key alt+f
  pause 0.3
  xdotool key n
  wait_for "dialog 154 shown" 50 || fail "New Game did not open the game set-up"
  pause 0.3
  xdotool key Return  # 9-Ball, practice
  pause 2
  local rss_setup=$rss_peak
  local shot_line shot_start shot_ms hwm gl attempt
  # The stroke: the cue drawn back, then pushed through. A stroke the game did not take as a shot is tried again.
  for attempt in 1 2 3; do
    xdotool keydown s
    pause 0.3
    for _ in $(seq 8); do xdotool mousemove_relative -- 0 8; sleep 0.03; done
    pause 0.2
    for _ in $(seq 6); do xdotool mousemove_relative -- 0 -25; sleep 0.01; done
    xdotool keyup s
    shot_line=$(wc -l <"$log")
    shot_start=${EPOCHREALTIME/./}
    for _ in $(seq 150); do
      grep -saq "Balls stopped" "$log" && break 2
      kill -0 "$pid" 2>/dev/null || fail "the program ended during the shot"
      pause 0.1
    done
  done
  grep -saq "Balls stopped" "$log" || fail "no stroke was taken as a shot"
  shot_ms=$((($(stamp_of "Balls stopped") - shot_start) / 1000))
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  gl=$(gl_rss)
  echo "$2:"
  echo "  resident memory in a 1024x768 window: ${rss_setup} KiB after setting up 9-Ball, ${rss_peak} KiB at most" \
    "during the shot (sampled every 0.1 s), high-water mark ${hwm} KiB; of it ${gl} KiB the GL rasteriser's libraries"
  # The once-a-second frame counts that fell within the shot.
  tail -n +"$((shot_line + 1))" "$log" |
    sed -n '/Balls stopped/q; s/^[0-9]* display: \([0-9]*\) frames handed to the window and \([0-9]*\) shown in \([0-9]*\) ms$/\1 \2 \3/p' |
    awk -v shot="$shot_ms" '{ handed += $1; shown += $2; ms += $3 }
      END { if (ms == 0) { print "  no frame counts during the shot"; exit 1 }
            printf "  frames during a shot of %d ms at 1024x768x16 windowed: %.0f per second drawn and handed to the window, %.0f per second shown (over %d ms counted)\n",
                   shot, handed * 1000 / ms, shown * 1000 / ms, ms }'
  stop_program
}
play play "with the renderer the window picks (without a GPU, SDL's software renderer)"
SDL_RENDER_DRIVER=opengl play play_gl "with OpenGL asked for (without a GPU, a software GL rasteriser)"
