#!/usr/bin/env bash
# The administrator, end to end, as scripts/play sets one up: an account made and granted with the
# server's operator commands, its id given to the game. In a 1600 × 1000 window, clicked and typed
# into with xdotool at the canvas' coordinates doubled: log in → the saola → home → shop (buy, put
# on, buy) → placement editor → the saola's adult step-3 picture → glasses → dragged 15 to the
# right → saved. Checks that the backend's catalogue holds the moved placement. Screenshots go
# to the output folder, some also at 1000 × 625.
#
# usage: shop_editor.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
# Needs an X display (scripts/test runs ctest under xvfb-run); skipped (77) without one.
set -euo pipefail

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

# The backend: a fresh data folder whose server certificate comes from the test CA.
mkdir -p "$work/server/tls"
cp "$authority/tls/ca.crt" "$authority/tls/ca.key" "$work/server/tls/"
"$source/scripts/make-local-cert" "$work/server"
# The local administrator, as scripts/play makes it.
run_server() { "$server" --data "$work/server" --content "$source/server/data" "$@"; }
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
admin_id=$(run_server create-user admin Administrator <<<"$password") || fail "create-user failed"
run_server grant-admin admin >/dev/null || fail "grant-admin failed"
"$server" --data "$work/server" --content "$source/server/data" --address 127.0.0.1 --port 0 \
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

export BRACKENFOLD_E2E_BACKEND="https://localhost:$port/"
export BRACKENFOLD_E2E_ADMIN="$admin_id"
backend() {
  curl -s --cacert "$authority/tls/ca.crt" "$@"
}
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

# A click at canvas point (x, y): window pixels are canvas units doubled.
tap() {
  xdotool mousemove --window "$window" $(($1 * 2)) $(($2 * 2)) click 1
  sleep 2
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


# The administrator's saola and 20 coins, on the backend.
token=$(backend -H 'Content-Type: application/json' -d "{\"username\":\"admin\",\"password\":\"$password\"}" \
  "${BRACKENFOLD_E2E_BACKEND}users/login" | jq -r '.value.token')
[ -n "$token" ] && [ "$token" != null ] || fail "the administrator could not log in on the backend"
post() {
  backend -H 'Content-Type: application/json' -H "Authorization: Bearer $token" -d "$2" "${BRACKENFOLD_E2E_BACKEND}$1" >/dev/null
}
post pets/add '{"animalId":"saola","name":"Sao"}'
for _ in 1 2 3 4; do post users/add-coin '{"coin":5}'; done

# A shot at 1000 × 625 too, the window then set back.
small_shot() {
  xdotool windowsize --sync "$window" 1000 625
  sleep 2
  import -window root -crop 1000x625+0+0 +repage "$out/$1.png"
  xdotool windowsize --sync "$window" 1600 1000
  sleep 2
}
# Picks the entry starting with `text` from the drop-down at canvas point (x, y).
choose() {
  tap "$1" "$2"
  xdotool type --delay 80 "$3"
  xdotool key Return
  sleep 2
}
placement() {
  backend "${BRACKENFOLD_E2E_BACKEND}animals" \
    | jq -r '.value[] | select(.id == "saola") | .accessories[]
             | select(.accessory_id == "glass_1.png" and .animal_stage == 3 and .animal_stage_grow == 3)
             | "\(.x) \(.y) \(.width)"'
}

start_game
sleep 10
tap 340 283 # "Log in"
enter_text 173 225 admin
enter_text 576 340 "$password"
tap 734 446 # "Okay!"
sleep 6
tap 657 403 # the saola: its pet exists, so home
sleep 8
shot 10-home
on_home 10-home || fail "the administrator did not reach the home screen"

tap 57 112 # the shop
sleep 3
tap 515 92 # glasses: bought
tap 515 92 # put on
tap 615 92 # a hair clip: bought
sleep 3
shot 11-shop
small_shot 11-shop-1000x625

read -r x y width <<<"$(placement)"
[ -n "$x" ] || fail "the backend has no placement of the glasses on the adult saola"
tap 597 35 # the editor
sleep 3
choose 370 116 Sa  # the animal
choose 322 150 A   # the stage: Adult
choose 416 150 9   # the growth step
tap 515 92 # glasses
sleep 3
shot 12-editor-before-drag
# The glasses' middle on the preview (left 10, bottom 10 above the canvas' bottom, 250 wide).
height=$(awk -v w="$width" 'BEGIN { print w * 80 / 200 }')
from_x=$(awk -v x="$x" -v w="$width" 'BEGIN { printf "%d", (10 + x + w / 2) * 2 }')
from_y=$(awk -v y="$y" -v h="$height" 'BEGIN { printf "%d", (240 + y + h / 2) * 2 }')
xdotool mousemove --window "$window" "$from_x" "$from_y" mousedown 1
for step in 6 12 18 24 30; do
  xdotool mousemove --window "$window" $((from_x + step)) "$from_y"
  sleep 0.2
done
xdotool mouseup 1
sleep 1
tap 448 240 # save
sleep 4
shot 13-editor
small_shot 13-editor-1000x625

read -r moved_x moved_y _ <<<"$(placement)"
echo "e2e: glasses on the adult saola: x $x → $moved_x, y $y → $moved_y"
awk -v a="$moved_x" -v b="$x" 'BEGIN { d = a - b - 15; exit !(d < 0.01 && d > -0.01) }' \
  || fail "the saved x is $moved_x, not $x + 15"
[ "$moved_y" = "$y" ] || fail "the saved y moved: $moved_y"

tap 770 30 # close the editor
sleep 2
tap 770 30 # close the shop
sleep 3
shot 14-home-wearing
small_shot 14-home-wearing-1000x625
echo "e2e: passed"
