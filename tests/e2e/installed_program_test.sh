#!/usr/bin/env bash
# End to end: installs the program into a fresh prefix, starts the installed
# window program on its own X server, finds its window "Solvexa", starts a
# second copy that must end at once and bring the first forward as the active
# window (the one with the keyboard focus), and ends the
# first through the toolbar's Exit button.
# Usage: installed_program_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=$1
work=$(mktemp -d /tmp/solvexa-e2e.XXXXXX)
xvfb_pid=""
first_pid=""
cleanup() {
  [[ -n "$first_pid" ]] && kill "$first_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool xmessage xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done

prefix="$work/prefix"
install_program "$build" "$prefix" || fail "the build could not be installed"
program="$prefix/bin/solvexa"
[[ -L "$program" && -x "$program" ]] || fail "no solvexa link in $prefix/bin"
[[ -f "$prefix/share/applications/solvexa.desktop" ]] || fail "no desktop entry installed"

start_x_server "$work/xvfb.log" || fail "no X server could be started"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

"$program" >"$work/first.log" 2>&1 &
first_pid=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Solvexa$' 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || fail "the window \"Solvexa\" did not appear"
[[ -f "$prefix/lib/solvexa/DATABASE.SVX" ]] || fail "no database created beside the program"

# Cover the window with another one, then start a second copy: it must end
# at once and the first copy's window must come out on top. (xwininfo lists
# the top-level windows from the top of the stack down.)
xmessage -geometry 900x700+0+0 "covering window" >/dev/null 2>&1 &
cover_pid=$!
top_window() { xwininfo -root -children | grep -E '^ +0x[0-9a-f]+ "' | head -n 1 | awk '{print $1}'; }
for _ in $(seq 300); do [[ $(top_window) != $(printf '0x%x' "$window") ]] && break; sleep 0.1; done
[[ $(top_window) != $(printf '0x%x' "$window") ]] || fail "the covering window did not come up"
# The covering window takes the keyboard focus, as a click into it would.
cover=$(xdotool search --sync --onlyvisible --class Xmessage | head -n 1)
xdotool windowfocus --sync "$cover" || fail "the covering window did not take the focus"
[[ $(xdotool getwindowfocus) == "$cover" ]] || fail "the focus is not in the covering window"
start=$(date +%s%N)
timeout 15 "$program" >"$work/second.log" 2>&1 || fail "the second copy did not end by itself"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
(( elapsed_ms < 8000 )) || fail "the second copy took ${elapsed_ms} ms to end"
kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended"
count=$(xdotool search --onlyvisible --name '^Solvexa$' | wc -l)
(( count == 1 )) || fail "$count windows named Solvexa after the second copy"
for _ in $(seq 300); do [[ $(top_window) == $(printf '0x%x' "$window") ]] && break; sleep 0.1; done
[[ $(top_window) == $(printf '0x%x' "$window") ]] || fail "the first copy was not brought forward"
for _ in $(seq 300); do [[ $(xdotool getwindowfocus) == "$window" ]] && break; sleep 0.1; done
[[ $(xdotool getwindowfocus) == "$window" ]] ||
  fail "the first copy is not the active window (the focus is in $(xdotool getwindowfocus), not $window)"
kill "$cover_pid" 2>/dev/null || true

# Exit is the last of the seven toolbar buttons, all of one width, which
# together fill the window's width less 80 twips (15 twips a pixel).
eval "$(xdotool getwindowgeometry --shell "$window")"
button=$(( (WIDTH * 15 - 80) / 7 / 15 ))
xdotool mousemove --window "$window" $(( button * 13 / 2 )) 20 click 1
for _ in $(seq 300); do kill -0 "$first_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$first_pid" 2>/dev/null; then fail "Exit did not end the program"; fi
wait "$first_pid" || fail "the program ended with status $?"
first_pid=""
echo "1 passed, 0 failed"
