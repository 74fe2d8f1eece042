#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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
source "$(dirname "$0")/e2e_session.sh"

# A player without account and a panda, as the game stores them.
mkdir -p "$(dirname "$store")"
sqlite3 "$store" <<'SQL'
CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT);
INSERT INTO entries VALUES ('StorageType.User', '{"id":null,"fullName":"Mai Anh","token":null,"coin":0}');
INSERT INTO entries VALUES ('StorageType.MyPet', '{"animalId":"panda","name":"Bamboo","age":4,"stage":"Teenager","accessories":[],"accessoriesBind":[]}');
SQL

start_game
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
