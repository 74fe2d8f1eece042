#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A player without account, end to end, as a child would play: the real game (its e2e build) in a
# 1600 × 1000 window, clicked and typed into with xdotool at the canvas' coordinates doubled.
# "Play with out account" → a name → the panda → its name → home; the game started again lands
# home at once; ten right answers make the newborn a teenager with 50 coins; the glasses bought
# and put on show on the home screen. Then the game is closed and opened again: the player, the
# pet (age, stage), the coins and the worn glasses are all still there, on screen and in the
# store. Two more right answers later the player makes an account from the profile and brings the
# pet along: the backend then holds the teenager of age 2, the glasses worn and the 50 coins
# (60 earned, 10 spent), and the pet is no longer kept in the store. Screenshots of each step go
# to the output folder.
#
# usage: journey_without_account.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
# Needs an X display (scripts/test runs ctest under xvfb-run); skipped (77) without one.
set -euo pipefail

game=$1 server=$2 source=$3 authority=$4 out=$5
source "$(dirname "$0")/journey_steps.sh"
source "$(dirname "$0")/e2e_session.sh"

start_game
sleep 8 # the start route fetches the catalogue, then shows the welcome screen
settle 01-welcome

tap_settled 400 351 02-play-without-account # "Play with out account"
enter_text 400 331 "Mai Anh"
tap_settled 400 473 03-choose-animal # "Okay!"
[ -z "$(stored StorageType.User 2>/dev/null || true)" ] || fail "the player was stored before the pet was named"

adopt_panda 04
wait_stored StorageType.MyPet || fail "the pet was not stored"
user=$(stored StorageType.User)
pet=$(stored StorageType.MyPet)
echo "e2e: stored user $user"
echo "e2e: stored pet $pet"
grep -q '"fullName":"Mai Anh"' <<<"$user" || fail "stored user: $user"
grep -q '"token":null' <<<"$user" || fail "the player without account has a token: $user"
grep -q '"animalId":"panda"' <<<"$pet" || fail "stored pet: $pet"
grep -q '"name":"Bamboo"' <<<"$pet" || fail "stored pet: $pet"
grep -q '"stage":"Newborn"' <<<"$pet" || fail "stored pet: $pet"

# A new start goes straight home.
stop_game
start_game
home_shot 05-home-after-restart || fail "a restart did not land on the home screen"

answer_until_teenager 06
pet=$(stored StorageType.MyPet)
user=$(stored StorageType.User)
echo "e2e: after ten answers: $pet / $user"
grep -q '"age":0,"stage":"Teenager"' <<<"$pet" || fail "ten right answers did not make a teenager: $pet"
grep -q '"coin":50' <<<"$user" || fail "ten right answers did not earn 50 coins: $user"

buy_and_wear_glasses 07
pet=$(stored StorageType.MyPet)
user=$(stored StorageType.User)
grep -q '"accessoriesBind":\[{"accessory_id":"glass_1.png"}\]' <<<"$pet" || fail "the glasses are not worn: $pet"
grep -q '"coin":40' <<<"$user" || fail "the glasses did not cost 10 coins: $user"
[ "$(differing_pixels 06-home-teenager 07-home-wearing 220 150 250 281)" -gt 200 ] \
  || fail "the home screen's pet looks the same with the glasses on"

# Closed and opened again: everything kept, the glasses on the pet included.
stop_game
start_game
home_shot 08-home-after-reopening || fail "reopening did not land on the home screen"
[ "$(stored StorageType.MyPet)" = "$pet" ] || fail "the pet changed over a restart: $(stored StorageType.MyPet)"
[ "$(stored StorageType.User)" = "$user" ] || fail "the player changed over a restart: $(stored StorageType.User)"
same_home 07-home-wearing 08-home-after-reopening || fail "the home screen after reopening differs"
tap 700 430 # "Game"
tap 400 280 # the start button
shot 09-quiz-after-reopening
[ "$(segment 09-quiz-after-reopening 0)" = empty ] || fail "after reopening the teenager's bar is not empty"

# Twelve right answers in all, then an account made from the profile; the pet comes along.
tap 450 176 3 # the first answer row: right
tap 450 176 3
tap 765 64 # the quiz card's close icon
home_shot 10-home-age-2 || fail "closing the quiz did not go home"
grep -q '"age":2,"stage":"Teenager"' <<<"$(stored StorageType.MyPet)" || fail "twelve answers did not make a teenager of age 2: $(stored StorageType.MyPet)"
grep -q '"coin":50' <<<"$(stored StorageType.User)" || fail "the coins are not 50: $(stored StorageType.User)"
tap 757 40 3 # the settings
tap 527 157 3 # "Edit profile"
shot 11-profile
tap_settled 213 452 12-make-account # "Make a new account": logged out, then the form
password="Bamboo-$RANDOM-forest"
enter_text 180 378 "Mai Anh"        # the display name
enter_text 515 126 mai.anh          # the login name
enter_text 538 240 "$password"      # the password
enter_text 579 355 "$password"      # once more
tap_settled 738 445 13-bring-pet # "Okay!": registered, signed in, then the offer
tap 585 280 # "Bring Bamboo along"
home_shot 14-home-brought || fail "bringing the pet along did not lead home"
token=$(stored StorageType.User | jq -r '.token')
[ -n "$token" ] && [ "$token" != null ] || fail "the new account is not signed in: $(stored StorageType.User)"
backend() {
  curl -s --cacert "$authority/tls/ca.crt" -H "Authorization: Bearer $token" "${BRACKENFOLD_E2E_BACKEND}$1"
}
held=$(backend "pets?animal_id=panda" | jq -c '.value | [.name, .age, .stage, [.accessoriesBind[].accessory_id]]')
[ "$held" = '["Bamboo",2,"Teenager",["glass_1.png"]]' ] || fail "the backend does not hold the pet as it was: $held"
[ "$(backend users/me | jq -r '.value.coin')" = 50 ] || fail "the backend's coins are not 50: $(backend users/me)"
[ "$(stored StorageType.MyPet)" = null ] || [ -z "$(stored StorageType.MyPet)" ] || fail "the pet is still kept in the store: $(stored StorageType.MyPet)"
echo "e2e: passed"
