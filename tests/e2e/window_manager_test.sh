#!/usr/bin/env bash
# End to end under a window manager (openbox, which honours _NET_ACTIVE_WINDOW
# and prevents focus stealing): installs the program into a fresh prefix and
# starts it on an X server of its own. A second copy must make the first
# copy's window the active one, for the window manager (_NET_ACTIVE_WINDOW,
# top of the stacking order) and for the keyboard (the input focus):
#  - when another program's window covers it and the user has just clicked
#    into that other window;
#  - when it is minimised.
# Usage: window_manager_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=$1
work=$(mktemp -d /tmp/solvexa-e2e-wm.XXXXXX)
xvfb_pid=""
wm_pid=""
first_pid=""
cover_pid=""
cleanup() {
  for pid in "$first_pid" "$cover_pid" "$wm_pid" "$xvfb_pid"; do
    if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb openbox xdotool xmessage xprop xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done

install_program "$build" "$work/prefix" || fail "the build could not be installed"
program="$work/prefix/bin/solvexa"
start_x_server "$work/xvfb.log" || fail "no X server could be started"
# A home of its own, so that the window manager runs with its defaults.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME QT_QPA_PLATFORM
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!

# until TRIES COMMAND...: whether COMMAND holds within TRIES tenths of a second.
until_holds() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_holds 300 manager_runs || fail "the window manager did not start"

active() { xdotool getactivewindow 2>/dev/null || true; }
focused() { xdotool getwindowfocus 2>/dev/null || true; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# The window on top, of those the window manager manages and shows (a
# minimised one keeps its place in the stacking order).
top() {
  local list ids k
  list=$(xprop -root -notype _NET_CLIENT_LIST_STACKING 2>/dev/null | sed -n 's/.*# //p' | tr -d ,)
  read -ra ids <<<"$list"
  for ((k = ${#ids[@]} - 1; k >= 0; k--)); do
    viewable "${ids[k]}" && { printf '%d\n' "${ids[k]}"; return; }
  done
}
# The window in front and in use: active, with the focus, on top, shown.
in_front() { [[ $(active) == "$1" && $(focused) == "$1" && $(top) == "$1" ]] && viewable "$1"; }
state() { echo "active $(active), focus $(focused), on top $(top)"; }

"$program" >"$work/first.log" 2>&1 &
first_pid=$!
find_window() {
  window=$(xdotool search --onlyvisible --name '^Solvexa$' 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]]
}
until_holds 300 find_window || fail "the window \"Solvexa\" did not appear"
until_holds 300 in_front "$window" || fail "the new window is not in front: $(state)"

second_copy() {  # CASE: starts a second copy, which must end at once
  timeout 15 "$program" >"$work/second.log" 2>&1 || fail "$1: the second copy did not end by itself"
  kill -0 "$first_pid" 2>/dev/null || fail "$1: the first copy ended"
  local count
  count=$(xdotool search --onlyvisible --name '^Solvexa$' | wc -l)
  (( count == 1 )) || fail "$1: $count windows named Solvexa after the second copy"
}

# Covered, and the user works in the covering window: a click into it, as
# the user would before starting the program again.
xmessage -geometry 900x700+0+0 "covering window" >/dev/null 2>&1 &
cover_pid=$!
find_cover() {
  cover=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n 1 || true)
  [[ -n "$cover" ]]
}
until_holds 300 find_cover || fail "the covering window did not appear"
until_holds 300 in_front "$cover" || fail "the covering window is not in front: $(state)"
xdotool mousemove --window "$cover" 20 20 click 1
second_copy "covered"
until_holds 300 in_front "$window" ||
  fail "covered: the first copy's window $window is not in front: $(state)"

# Minimised: the covering window has the focus, the first copy is an icon.
xdotool windowminimize --sync "$window"
viewable "$window" && fail "the first copy's window was not minimised"
until_holds 300 in_front "$cover" || fail "the covering window is not in front: $(state)"
second_copy "minimised"
until_holds 300 in_front "$window" ||
  fail "minimised: the first copy's window $window is not in front: $(state)"

kill "$first_pid"
wait "$first_pid" 2>/dev/null || true
first_pid=""
echo "1 passed, 0 failed"
