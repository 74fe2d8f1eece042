# SPDX-License-Identifier: MIT
# What the end-to-end scripts share, sourced after they have set game, server, source,
# authority and out: skipped (77) without an X display; a temporary folder removed on exit with
# the game and the backend; the backend on a free port with a certificate from the test CA; the
# game's folders inside the temporary one; starting and stopping the game in a 1600 × 1000
# window, clicking, typing, taking screenshots and reading the local store.
#
# Arguments of every scenario: GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR.
game=$1 server=$2 source=$3 authority=$4 out=$5
if [ -z "${DISPLAY:-}" ]; then
  echo "e2e: no X display; skipped" >&2
  exit 77
fi
mkdir -p "$out"
work=$(mktemp -d)
server_pid='' game_pid=''
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "e2e: $*" >&2
  [ -f "$work/game.log" ] && tail -n 40 "$work/game.log" >&2
  exit 1
}

# The backend: a fresh data folder whose server certificate comes from the test CA. It serves
# the game's content, or the script's own where the script defines prepare_content, which fills
# the folder it is given (its catalogue/ already made).
mkdir -p "$work/server/tls"
cp "$authority/tls/ca.crt" "$authority/tls/ca.key" "$work/server/tls/"
"$source/scripts/make-local-cert" "$work/server"
content="$source/server/data"
if declare -F prepare_content >/dev/null; then
  content="$work/content"
  mkdir -p "$content/catalogue"
  prepare_content "$content"
fi
"$server" --data "$work/server" --content "$content" --address 127.0.0.1 --port 0 \
  >"$work/server.log" 2>&1 &
server_pid=$!
port=''
for _ in $(seq 1 200); do
  port=$(sed -n 's|.*listening on https://[^:]*:\([0-9]*\)/.*|\1|p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || fail "the backend did not start: $(cat "$work/server.log")"
  sleep 0.1
done
[ -n "$port" ] || fail "the backend did not report its port"
# A scenario may make accounts with the operator commands once the backend has made its database.
if declare -F after_backend >/dev/null; then after_backend; fi

export BRACKENFOLD_E2E_BACKEND="https://localhost:$port/"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
store="$XDG_DATA_HOME/brackenfold/brackenfold/brackenfold.sqlite"

window=''
start_game() {
  "$game" >>"$work/game.log" 2>&1 &
  game_pid=$!
  window=''
  for _ in $(seq 1 300); do
    window=$(xdotool search --onlyvisible --name '^BRACKENFOLD$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended at start-up"
    sleep 0.1
  done
  [ -n "$window" ] || fail "the game's window did not appear"
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" 1600 1000
  xdotool windowactivate "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null || true
}
stop_game() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=''
}

# A click at canvas point (x, y), then a pause (2 s unless given): window pixels are canvas
# units doubled.
tap() {
  xdotool mousemove --window "$window" $(($1 * 2)) $(($2 * 2)) click 1
  sleep "${3:-2}"
}
# Opens the input sheet at canvas point (x, y), types the text and closes it with Enter.
enter_text() {
  tap "$1" "$2"
  sleep 1
  xdotool type --delay 40 "$3"
  xdotool key Return
  sleep 2
}
shot() {
  import -window root -crop 1600x1000+0+0 +repage "$out/$1.png"
}
# How many of the window's pixels differ between two shots, a little colour noise allowed
# (compare prints large counts in exponent form).
differing_shot_pixels() {
  compare -metric AE -fuzz 2% "$out/$1.png" "$out/$2.png" null: 2>&1 | awk '{ printf "%d\n", $1 }' || true
}
# A new screen differs from the one before almost everywhere; one that has finished fading in
# differs from its previous shot only where something moves (a butterfly's wings, a caret).
new_screen_pixels=800000 still_screen_pixels=80000
# Waits (up to 30 s) until the screen stands still, keeping its last shot as NAME.
settle() {
  shot "$1-previous"
  for _ in $(seq 1 60); do
    sleep 0.5
    shot "$1"
    if [ "$(differing_shot_pixels "$1-previous" "$1")" -lt "$still_screen_pixels" ]; then
      rm -f "$out/$1-previous.png"
      return 0
    fi
    cp "$out/$1.png" "$out/$1-previous.png"
  done
  fail "the screen did not settle for $1"
}
# Clicks canvas point (x, y), then waits (up to 30 s) for the next screen to appear and stand
# still, keeping its shot as NAME: the next step never acts on a screen that is not there yet or
# still fading in, however slow the machine.
tap_settled() {
  local x=$1 y=$2 name=$3
  shot "$name-before"
  tap "$x" "$y" 0.3
  for _ in $(seq 1 60); do
    shot "$name"
    if [ "$(differing_shot_pixels "$name-before" "$name")" -gt "$new_screen_pixels" ]; then
      rm -f "$out/$name-before.png"
      settle "$name"
      return 0
    fi
    sleep 0.5
  done
  fail "no new screen after the click at ($x, $y) that should show $name"
}
# The colour of window pixel (x, y) of a screenshot, as "r,g,b".
pixel() {
  convert "$out/$1.png" -format "%[fx:int(255*u.p{$2,$3}.r)],%[fx:int(255*u.p{$2,$3}.g)],%[fx:int(255*u.p{$2,$3}.b)]" info:
}
stored() {
  sqlite3 "$store" "SELECT value FROM entries WHERE key = '$1'"
}
# Waits until a stored key holds something.
wait_stored() {
  for _ in $(seq 1 200); do
    [ -f "$store" ] && [ -n "$(stored "$1" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}
# The home screen shows when the Game button's yellow is where it belongs (canvas 700, 430).
on_home() {
  local colour r g b
  colour=$(pixel "$1" 1400 860)
  IFS=, read -r r g b <<<"$colour"
  echo "e2e: $1 at the Game button: $colour"
  [ "$r" -gt 220 ] && [ "$g" -gt 170 ] && [ "$b" -lt 120 ]
}
# Waits until the home screen has faded in (up to 20 s), then takes the shot.
home_shot() {
  for _ in $(seq 1 40); do
    shot "$1"
    on_home "$1" >/dev/null && return 0
    sleep 0.5
  done
  on_home "$1"
}
