# Shared by the tests that run the real program under a virtual X server: sourced, not run.
# After start_session <program> [args]: $work (a fresh folder), $pid (the program), $window and its $X/$Y.

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "${0##*/}: skipped: $tool is not installed (scripts/deps.sh installs it)"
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

fail() {
  echo "${0##*/} failed: $1"
  echo "--- program output (last lines) ---"
  grep -av 'DoTheBlit\|Dest Rect\|srcRect' "$work/log" | tail -40
  if [ -n "${ZANDREL_WRITE_IMAGES:-}" ]; then screenshot failed; fi
  exit 1
}

# Waits until the program's trace holds a line matching $1 after line $3 (default 0), for $2 tenths of a second.
wait_for() {
  local from=${3:-0}
  for _ in $(seq "$2"); do
    tail -n +"$((from + 1))" "$work/log" | grep -aq -- "$1" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The trace's length now, for a later wait_for that must see a new line.
mark() { wc -l <"$work/log"; }

# With ZANDREL_WRITE_IMAGES=dir, the screen as dir/<name>.png, to look at.
screenshot() {
  [ -n "${ZANDREL_WRITE_IMAGES:-}" ] || return 0
  mkdir -p "$ZANDREL_WRITE_IMAGES"
  import -window root "$ZANDREL_WRITE_IMAGES/$1.png" 2>/dev/null
}

click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }

refresh_geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }

start_session() {
  # The server also keeps its screen in $work/screen/Xvfb_screen0 (XWD), for checks that read the picture.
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
  "$@" >"$work/log" 2>&1 &
  pid=$!
  wait_for "dialog 181 shown" 300 || fail "the logon dialog did not appear"
  window=$(xdotool search --sync --name "Zandrel 2" | head -n1)
  [ -n "$window" ] || fail "no window"
  xdotool windowfocus --sync "$window" 2>/dev/null
  refresh_geometry
  sleep 0.3
}

# Waits for dialog $1 to be shown after trace line $2 and checks that it stays up, waiting for the user.
dialog_up() {
  wait_for "dialog $1 shown" 50 "$2" || fail "dialog $1 was not shown"
  sleep 0.4
  if tail -n +"$(($2 + 1))" "$work/log" | grep -aq "dialog $1 closed"; then fail "dialog $1 closed by itself"; fi
}

# Logs a new player on through the logon dialog's New User.
log_on_new_player() {
  click 448 210           # New User
  click 353 215           # its name field
  xdotool type --delay 40 "$1"
  sleep 0.2
  click 261 274           # OK: the new player is logged on
  wait_for "Logged on: \"$1\"" 50 || fail "the new player was not logged on"
}

# Esc hands the game to the menus; then Alt and the popup's letter, and the item's letter.
menu() {
  xdotool key Escape
  sleep 0.5
  xdotool key "alt+$1"
  sleep 0.3
  xdotool key "$2"
}

# The stroke: S held with the mouse drawn well back, then pushed through in steps of $1 pixels (default 20), so
# the cue moves over several samples before it reaches the ball and the game measures a real stroke speed.
stroke() {
  xdotool keydown s
  sleep 0.3
  for _ in $(seq 8); do xdotool mousemove_relative -- 0 20; sleep 0.03; done
  sleep 0.2
  for _ in $(seq 12); do xdotool mousemove_relative -- 0 -"${1:-20}"; sleep 0.01; done
  sleep 0.1
  xdotool keyup s
}

# The shot speed the last stroke gave, from the trace after line $1.
stroke_speed() { tail -n +"$(($1 + 1))" "$work/log" | grep -a "Stroke: shot speed" | tail -n1 | awk '{print int($4)}'; }

# File, Exit, confirmed, the exit screen ended by a key: the program must end with status 0 through the game
# thread's normal shutdown.
exit_cleanly() {
  local from
  from=$(mark)
  menu f x
  dialog_up 159 "$from"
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
