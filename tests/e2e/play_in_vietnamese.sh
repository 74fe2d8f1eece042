#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A child on a Vietnamese desktop (LANG=vi_VN.UTF-8), end to end with the real game (its e2e
# build) in a 1600 × 1000 window, clicked with xdotool at the canvas' coordinates doubled:
# "Chơi không cần tài khoản" → name → the panda → the pet's name → home → the quiz. The game asks
# the backend for the catalogue in Vietnamese and shows it; the player and the pet are stored
# exactly as in English (the stage stays "Newborn"). Screenshots go to the output folder.
#
# usage: play_in_vietnamese.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
# Needs an X display (scripts/test runs ctest under xvfb-run); skipped (77) without one.
set -euo pipefail

game=$1 server=$2 source=$3 authority=$4 out=$5
source "$(dirname "$0")/e2e_session.sh"
# Only the game's locale: the tools of this script keep theirs.
game_binary=$game
game="$work/game-vi"
printf '#!/bin/sh\nexec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=vi_VN.UTF-8 "%s" "$@"\n' "$game_binary" >"$game"
chmod +x "$game"

start_game
# The start route fetches the catalogue, then fades the welcome screen in.
for _ in $(seq 1 300); do
  grep -q 'Gấu trúc lớn' "$work/game.log" && break
  sleep 0.1
done
grep -q 'Gấu trúc lớn' "$work/game.log" || fail "the catalogue did not arrive in Vietnamese"
settle 01-welcome

tap_settled 400 351 02-play-without-account # "Chơi không cần tài khoản"
enter_text 400 331 "Mai Anh"
tap_settled 400 473 03-choose-animal # "Xong!"
tap_settled 110 235 04-pet-name # the panda
enter_text 400 275 "Tre"
tap 400 370 0.3 # "Xong!"
wait_stored StorageType.MyPet || fail "the pet was not stored"
home_shot 05-home || fail "the home screen is not showing"
grep -q '"fullName":"Mai Anh"' <<<"$(stored StorageType.User)" || fail "stored user: $(stored StorageType.User)"
pet=$(stored StorageType.MyPet)
grep -q '"animalId":"panda"' <<<"$pet" && grep -q '"stage":"Newborn"' <<<"$pet" || fail "stored pet: $pet"

tap_settled 700 430 06-quiz-start # "Trò chơi"
tap_settled 400 280 07-quiz-question # the start button
tap 450 176 # the first answer row, right or wrong
shot 08-quiz-answered
echo "e2e: passed"
