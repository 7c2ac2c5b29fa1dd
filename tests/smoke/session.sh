# The real program on a virtual X server, for the smoke tests to source: start_program starts both (exit 77 where
# Xvfb or xdotool is missing), log_on_new_player logs a player on through the logon dialog, exit_program leaves
# through File, Exit and checks the clean end. The server keeps its screen in $work/screen/Xvfb_screen0 (XWD).
# The caller sets name (its name in messages) before sourcing.

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$name skipped: $tool is not installed (scripts/deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb=
pid=
cleanup() {
  if [ -n "$pid" ]; then  # a program that fails to end on the signal must not outlive its X server
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

count() { grep -ac "$1" "$work/log"; }
wait_for() {  # text, tenths of a second, how many times it must have been traced (1)
  for _ in $(seq "$2"); do
    [ "$(count "$1")" -ge "${3:-1}" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
fail() {
  echo "$name failed: $1"
  echo "--- program output (last lines) ---"
  grep -av 'DoTheBlit\|Dest Rect\|srcRect' "$work/log" | tail -40
  exit 1
}
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }

start_program() {  # program
  mkdir "$work/screen"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work/screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(head -n1 "$work/display")
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work
  export ZANDREL_TRACE=1 SDL_AUDIODRIVER=dummy
  # The X libraries keep what they allocate until the process ends; only the program's own faults count here.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  "$1" >"$work/log" 2>&1 &
  pid=$!
  wait_for "dialog 181 shown" 300 || fail "the logon dialog did not appear"
  window=$(xdotool search --sync --name "Zandrel 2" | head -n1)
  [ -n "$window" ] || fail "no window"
  xdotool windowfocus --sync "$window" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

log_on_new_player() {
  sleep 0.3
  click 448 210           # New User
  click 353 215           # its name field
  xdotool type --delay 40 Smoke
  sleep 0.2
  click 261 274           # OK: the new player is logged on
  wait_for 'Logged on: "Smoke"' 50 || fail "the new player was not logged on"
}

exit_program() {
  # Esc hands control to the menus once the game holds it again.
  local menus=$(count WM_ENTERMENULOOP)
  for _ in $(seq 5); do
    xdotool key Escape
    sleep 0.5
    xdotool key alt+f
    wait_for WM_ENTERMENULOOP 10 $((menus + 1)) && break
  done
  sleep 0.3
  xdotool key x           # File, Exit
  wait_for "dialog 159 shown" 50 || fail "Exit did not ask for confirmation"
  sleep 0.3
  xdotool key Return      # yes, exit
  for _ in $(seq 100); do   # the exit screen ends on a key
    kill -0 "$pid" 2>/dev/null || break
    xdotool key space 2>/dev/null
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then fail "the program did not end"; fi
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  grep -aq "WM_USER_TERM received" "$work/log" || fail "the game thread did not end through its normal shutdown"
}
