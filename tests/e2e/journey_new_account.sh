#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A new player with an account, end to end, as a child would play: the real game (its e2e build)
# in a 1600 × 1000 window, clicked and typed into with xdotool at the canvas' coordinates
# doubled, against its own backend. Registers, adopts a panda and names it, answers until it is
# a teenager with 50 coins, buys and puts on the glasses and sees them at home, opens the
# information screen and its video, switches the music on and off, opens the profile, joins the
# class a teacher made on the server's class page (with the code the page shows) and logs out.
# Then logs in again and finds the same pet, age, stage, coins and glasses, from the backend, and
# the class; answers three questions, which reach the teacher's table of the class.
# Screenshots of each step go to the output folder.
#
# usage: journey_new_account.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
# Needs an X display (scripts/test runs ctest under xvfb-run); skipped (77) without one.
set -euo pipefail

game=$1 server=$2 source=$3 authority=$4 out=$5
source "$(dirname "$0")/journey_steps.sh"
teacher_password="chalk-$RANDOM-board"
# The teacher: an account with the teacher right, made by the operator.
after_backend() {
  run_server() { "$server" --data "$work/server" --content "$content" "$@"; }
  run_server create-user co.hoa "Nguyễn Thị Hoa" <<<"$teacher_password" >/dev/null || fail "create-user failed"
  run_server grant-teacher co.hoa >/dev/null || fail "grant-teacher failed"
}
source "$(dirname "$0")/e2e_session.sh"

backend() {
  curl -s --cacert "$authority/tls/ca.crt" "$@"
}
# The signed-in player's pet of the panda, as the backend holds it.
backend_pet() {
  local token
  token=$(stored StorageType.User | jq -r '.token')
  backend -H "Authorization: Bearer $token" "${BRACKENFOLD_E2E_BACKEND}pets?animal_id=panda" | jq -c '.value'
}
# Logs in from the welcome screen; the next screen's shot is named by the second argument.
log_in() {
  tap_settled 340 283 "$1-login" # "Log in"
  enter_text 173 225 mai.anh
  enter_text 576 340 "$password"
  tap_settled 734 446 "$2" # "Okay!"
}
password="Bamboo-$RANDOM-forest"

# The teacher's page, as a browser without JavaScript uses it: sign in, make a class, read its code.
jar="$work/teacher.cookies"
page() {
  backend -b "$jar" -c "$jar" "$@"
}
form_token() {
  page "${BRACKENFOLD_E2E_BACKEND}class/" | sed -n 's/.*name="csrf" value="\([^"]*\)".*/\1/p' | head -n 1
}
make_class() {
  local token status
  token=$(form_token)
  status=$(page -o /dev/null -w '%{http_code}' --data-urlencode "csrf=$token" --data-urlencode "username=co.hoa" \
    --data-urlencode "password=$teacher_password" --data-urlencode "lang=en" "${BRACKENFOLD_E2E_BACKEND}class/sign-in")
  [ "$status" = 303 ] || fail "the teacher could not sign in to the class page ($status)"
  token=$(form_token)
  class_page=$(page -o /dev/null -w '%{redirect_url}' --data-urlencode "csrf=$token" --data-urlencode "name=Lớp 4A" \
    "${BRACKENFOLD_E2E_BACKEND}class/new")
  [ -n "$class_page" ] || fail "the teacher could not make a class"
  class_code=$(page "$class_page" | sed -n 's/.*id="join-code">\([^<]*\)<.*/\1/p')
  [ -n "$class_code" ] || fail "the class page shows no join code"
}
# "right wrong" in all of the child named $1, from the class's table as the teacher exports it.
class_answers() {
  page "$class_page/children.csv" | python3 -c '
import csv, sys
rows = list(csv.reader(sys.stdin.read().lstrip("\ufeff").splitlines()))
print(next((f"{row[7]} {row[8]}" for row in rows[1:] if row[0] == sys.argv[1]), "none"))' "$1"
}

start_game
sleep 8 # the start route fetches the catalogue, then shows the welcome screen
settle 01-welcome

tap_settled 400 215 02-make-account-empty # "Make new account"
enter_text 180 378 "Mai Anh"        # the display name
enter_text 515 126 mai.anh          # the login name
enter_text 538 240 "$password"      # the password
enter_text 579 355 "$password"      # once more
shot 02-make-account
tap_settled 738 445 03-choose-animal # "Okay!": registered, signed in, then the animal choice
grep -q '"token":"' <<<"$(stored StorageType.User)" || fail "the new account is not signed in: $(stored StorageType.User)"

adopt_panda 04
[ "$(stored StorageType.ActiveAnimal)" = panda ] || fail "the active animal is not the panda"
[ "$(backend_pet | jq -r '.name + " " + .stage')" = "Bamboo Newborn" ] || fail "the backend has no newborn Bamboo: $(backend_pet)"

answer_until_teenager 05
[ "$(backend_pet | jq -r '"\(.age) \(.stage)"')" = "0 Teenager" ] || fail "the backend's pet is not a new teenager: $(backend_pet)"

buy_and_wear_glasses 06
[ "$(backend_pet | jq -c '[.accessoriesBind[].accessory_id]')" = '["glass_1.png"]' ] \
  || fail "the backend's pet does not wear the glasses: $(backend_pet)"
[ "$(differing_pixels 05-home-teenager 06-home-wearing 220 150 250 281)" -gt 200 ] \
  || fail "the home screen's pet looks the same with the glasses on"

# The information screen and its video, shown by the web view helper.
tap 72 207 3 # "Information"
shot 07-information
tap 616 335 # the video tile: the web view helper starts (WebEngine takes its time)
for _ in $(seq 1 60); do
  grep -q "web view: showing https://localhost:$port/watch?v=pandaBamboo" "$work/game.log" && break
  sleep 1
done
grep -q "web view: showing https://localhost:$port/watch?v=pandaBamboo" "$work/game.log" || fail "the web view does not show the video"
sleep 2
import -window root "$out/08-video.png"
# Closed as its window's close button would (the helper is this test's process).
for helper in $(xdotool search --onlyvisible --name '^BRACKENFOLD$'); do
  [ "$helper" = "$window" ] || kill "$(xdotool getwindowpid "$helper")" || fail "the web view's window has no process"
done
sleep 2
xdotool windowactivate "$window" 2>/dev/null || true
tap 774 24 # close the information screen

# The music in the settings: off on a first start, switched on, then off.
tap 757 40 3 # the settings
grep -q '"music":true' <<<"$(stored StorageType.Setting)" && fail "the music was on: $(stored StorageType.Setting)"
tap 220 139 # the music switch: on
grep -q '"music":true' <<<"$(stored StorageType.Setting)" || fail "the music is not on: $(stored StorageType.Setting)"
tap 220 139 # and off
shot 09-settings-music-off
grep -q '"music":false' <<<"$(stored StorageType.Setting)" || fail "the music is not off: $(stored StorageType.Setting)"

tap 527 157 3 # "Edit profile"
shot 10-profile
make_class
tap 640 376 # "My class"
shot 10-my-class-join
tap 270 268 # the code field: typed as a child reads it off the board, in small letters
sleep 1
xdotool type --delay 40 "$(tr '[:upper:]' '[:lower:]' <<<"$class_code")"
xdotool key Return
sleep 2
tap 605 268 3 # "Join"
shot 10-my-class
grep -q '"name":"Lớp 4A"' <<<"$(stored StorageType.SchoolClass)" || fail "the class is not kept: $(stored StorageType.SchoolClass)"
tap 679 82 # close the class screen: back on the profile
tap 620 422 # "Log out"
shot 11-logged-out
[ -z "$(stored StorageType.ActiveAnimal)" ] || fail "the active animal outlived the logout"
[ "$(stored StorageType.User)" = null ] || fail "the player outlived the logout: $(stored StorageType.User)"

# Back in: the backend's pet, as it was left.
log_in 12 13-choose-animal
tap 110 235 # the panda: its pet exists, so home
home_shot 14-home-after-login || fail "logging in again did not lead home"
grep -q '"coin":40' <<<"$(stored StorageType.User)" || fail "the coins are not 40 after logging in: $(stored StorageType.User)"
same_home 06-home-wearing 14-home-after-login || fail "the home screen after logging in differs"
[ "$(backend_pet | jq -c '[.name, .age, .stage, [.accessoriesBind[].accessory_id]]')" = '["Bamboo",0,"Teenager",["glass_1.png"]]' ] \
  || fail "the backend's pet changed: $(backend_pet)"
grep -q '"music":false' <<<"$(stored StorageType.Setting)" || fail "the music came back on: $(stored StorageType.Setting)"

# Three answers in the class (recalled from the server at the start route), sent in the background.
tap 700 430 # "Game"
tap 400 280 # the start button
for _ in 1 2 3; do tap 450 176; done
shot 15-quiz-in-class
tap 765 64 # the quiz card's close icon
for _ in $(seq 1 30); do
  [ "$(class_answers "Mai Anh")" = "3 0" ] && break
  sleep 1
done
[ "$(class_answers "Mai Anh")" = "3 0" ] || fail "the class's table does not show the three answers: $(class_answers "Mai Anh")"
echo "e2e: passed"
