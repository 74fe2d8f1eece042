#!/usr/bin/env bash
# The outreach screens as a player reaches them: a stored player without account and a panda
# start on the home screen of the real game (its e2e build, 1600 × 1000, clicked with xdotool at
# the canvas' coordinates doubled); About, Information, Donate (and its thanks), Email us and the
# videos open and close; a tap on a video card opens the web view helper, which must show the
# local watch page of that video. Screenshots go to the output folder.
#
# usage: outreach_screens.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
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

mkdir -p "$work/server/tls"
cp "$authority/tls/ca.crt" "$authority/tls/ca.key" "$work/server/tls/"
"$source/scripts/make-local-cert" "$work/server"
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
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A player without account and a panda, as the game stores them.
store_dir="$XDG_DATA_HOME/brackenfold/brackenfold"
mkdir -p "$store_dir"
sqlite3 "$store_dir/brackenfold.sqlite" <<'SQL'
CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT);
INSERT INTO entries VALUES ('StorageType.User', '{"id":null,"fullName":"Mai Anh","token":null,"coin":0}');
INSERT INTO entries VALUES ('StorageType.MyPet', '{"animalId":"panda","name":"Bamboo","age":4,"stage":"Teenager","accessories":[],"accessoriesBind":[]}');
SQL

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

tap() {
  xdotool mousemove --window "$window" $(($1 * 2)) $(($2 * 2)) click 1
  sleep "${3:-2}"
}
shot() {
  import -window root -crop 1600x1000+0+0 +repage "$out/$1.png"
}

sleep 12 # the start route fetches the catalogue, then the home screen and its pet picture
shot 00-home

# Places on the home canvas: Information, Donate, Email us (left column), About, videos (right).
tap 72 207 3
shot 01-information
tap 774 24
tap 64 311 3
shot 02-donate
tap 400 275 1 # the first donation button
shot 03-donate-thanks
sleep 4 # the thanks close themselves after 3 s
tap 64 415 3
shot 04-email
tap 775 25
tap 748 155 3
shot 05-about
tap 774 24
tap 749 288 8 # the videos: the cards fetch their titles and thumbnails
shot 06-videos
tap 200 170 15 # the first card's picture: the web view helper starts
grep -q "web view: showing https://localhost:$port/watch?v=pandaBamboo (Panda's Bamboo Feast)" "$work/game.log" \
  || fail "the web view does not show the watch page"
sleep 3
import -window root "$out/07-web-view.png"
echo "e2e: passed"
