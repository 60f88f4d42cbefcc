#!/usr/bin/env bash
# End to end from the Debian package: unpacks the .deb into a throw-away
# folder (nothing is installed on the machine) and starts the program from it
# as an ordinary user whose home is a fresh folder, on an X server of its own.
# The user defines a component, ends the program and starts it again: the
# component is still there, in that user's ~/.local/share/solvexa/, and the
# program folder is left as it was unpacked. While it runs, every file the
# program has mapped (libraries, Qt plugins, fonts) must come from a package
# that the .deb's Depends reach, and every package it names directly must be
# among them: the package depends on exactly what the program loads.
# Run as root, the program runs under a user id of its own (setpriv); run as
# an ordinary user, it runs as that user with the unpacked program folder
# made read-only, as an installed one is for them.
# Usage: package_program_test.sh PACKAGE_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
deb=$(ls "$1"/solvexa_*.deb)
work=$(mktemp -d /tmp/solvexa-e2e-package.XXXXXX)
xvfb_pid=""
program_pid=""
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool dpkg-deb setpriv; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done

chmod 755 "$work"
dpkg-deb -x "$deb" "$work/root"
# The Python module's package beside it (checked below).
dpkg-deb -x "$(ls "$1"/python3-solvexa_*.deb)" "$work/root"
program_dir=$work/root/usr/lib/solvexa
home=$work/home
mkdir -m 700 "$home" "$work/runtime"

if [[ $(id -u) -eq 0 ]]; then
  # A user id that no account has, so that the user owns nothing but its home.
  uid=23456
  while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
  chown "$uid:$uid" "$home" "$work/runtime"
  as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
else
  chmod -R a-w "$program_dir"
  as_user=()
fi
before=$(ls -la "$program_dir")
run_as_user() {
  "${as_user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$DISPLAY" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
# The same in place of the calling (background) shell, so that $! is the
# program's own process.
exec_as_user() {
  exec "${as_user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$DISPLAY" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

start_x_server "$work/xvfb.log" || fail "no X server could be started"

# The Python module of python3-solvexa, for Debian's interpreter: it computes, and finds the programs' structure module.
site=$work/root/usr/lib/python3/dist-packages
python_out=$(run_as_user PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$site" /usr/bin/python3 -c '
import solvexa
print(solvexa.__file__)
print(solvexa.assign("CCO"))
print(repr(float(solvexa.gamma(298.15, ["1,2;2,6;", "10,5;12,1;"], [0.5, 0.5])[0])))' 2>&1) ||
  fail "the packaged Python module does not work: $python_out"
[[ "$python_out" == "$site/solvexa/__init__.py"$'\n'"1,1;2,1;15,1;"$'\n'"1.1037128225724584" ]] ||
  fail "the packaged Python module gives: $python_out"

database=$home/.local/share/solvexa/DATABASE.SVX
name="Packaged ethane"

wait_window() {  # TITLE: the id of the visible window of that title, or fail
  local id=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "the window \"$1\" did not appear"
}
wait_gone() {  # TITLE
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window \"$1\" did not close"
}
start_program() {  # LOG
  exec_as_user "$work/root/usr/bin/solvexa" >"$work/$1" 2>&1 &
  program_pid=$!
  window=$(wait_window Solvexa)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Seven toolbar buttons of one width fill the window's width less 80 twips.
  button=$(( (WIDTH * 15 - 80) / 7 / 15 ))
}
click_button() {  # INDEX of the toolbar button, 0 = Calculate
  xdotool mousemove --window "$window" $(( button * $1 + button / 2 )) 20 click 1
}
end_program() {
  click_button 6  # Exit
  for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "Exit did not end the program"
  wait "$program_pid" || fail "the program ended with status $?"
  program_pid=""
}

# First start: the user's database is made, empty.
start_program first.log
[[ -f "$database" ]] || fail "no database created in ~/.local/share/solvexa"
[[ $(od -An -tx1 "$database" | tr -d ' \n') == 0000 ]] || fail "the new database is not empty"
[[ $(stat -c %u "$database") == "${uid:-$(id -u)}" ]] || fail "the database does not belong to the user"

# What the running program has loaded, against what the package depends on.
check_dependencies() {
  local direct loaded missing unused
  direct=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g' | sort -u)
  # Every installed package reachable from Depends (alternatives all taken)
  # or essential (which no package needs to name), from one listing of the
  # installed packages' own dependencies.
  reachable=$(
    { echo "$direct" | sed 's/^/@ /'; dpkg-query -W -f='${Package} ${Essential} ${Depends},${Pre-Depends}\n'; } |
    awk '$1 == "@" { queue[$2] = 1; next }
         { if ($2 == "yes") queue[$1] = 1
           deps = $0; sub(/^[^ ]+ [^ ]* /, "", deps); gsub(/\([^)]*\)|:any| /, "", deps); gsub(/\|/, ",", deps)
           depends[$1] = deps }
         END {
           while (length(queue)) {
             for (p in queue) { delete queue[p]; if (p in seen) continue; seen[p] = 1
               n = split(depends[p], d, ","); for (i = 1; i <= n; i++) if (d[i] != "") queue[d[i]] = 1 }
           }
           for (p in seen) print p
         }' | sort -u)
  # dpkg knows the files of merged-/usr packages by their old paths (/lib/...).
  mapfile -t files < <(awk '$6 ~ /^\// { print $6 }' "/proc/$program_pid/maps" | grep -v "^$work/" |
    sort -u | sed 'p; s|^/usr/|/|')
  loaded=$( (dpkg -S "${files[@]}" 2>/dev/null || true) | sed 's/: .*//; s/:[a-z0-9]*//g; s/, /\n/g' | sort -u)
  [[ -n "$loaded" ]] || fail "no mapped file of the running program belongs to a package"
  # The structure module (and with it RDKit) is loaded only when a molecule
  # is read; the libraries it needs count as loaded.
  local module=$program_dir/modules/libsolvexa-structure.so
  if [[ -f "$module" ]]; then
    # (ldd names them by either path of merged /usr: ask dpkg for both.)
    mapfile -t files < <(ldd "$module" | awk '$3 ~ /^\// { print $3 }' | sort -u |
      sed 's|^/usr/|/|; p; s|^/|/usr/|')
    loaded=$( { echo "$loaded"; (dpkg -S "${files[@]}" 2>/dev/null || true) |
      sed 's/: .*//; s/:[a-z0-9]*//g; s/, /\n/g'; } | sort -u)
  fi
  missing=$(comm -23 <(echo "$loaded") <(echo "$reachable"))
  [[ -z "$missing" ]] || fail "the program loads files of packages it does not depend on: $missing"
  unused=$(comm -23 <(echo "$direct") <(echo "$loaded"))
  [[ -z "$unused" ]] || fail "the package depends on packages the program does not load: $unused"
}
check_dependencies

# Define: the name step, then the first subgroup (CH3) with count 1.
click_button 3
step1=$(wait_window "UNIFAC Component Builder - Step 1 of 2")
xdotool windowfocus --sync "$step1" 2>/dev/null || true
xdotool type --delay 20 "$name"
xdotool key Return
step2=$(wait_window "UNIFAC Component Builder - Step 2 of 2")
xdotool windowfocus --sync "$step2" 2>/dev/null || true
xdotool key Home space Return
wait_gone "UNIFAC Component Builder - Step 2 of 2"
for _ in $(seq 300); do grep -q "$name" "$database" && break; sleep 0.1; done
grep -q "$name" "$database" || fail "Define did not store \"$name\" in $database"
end_program

# Second start: the component is still there, for the window program and
# for the calculator, which reads the same database by default.
start_program second.log
grep -q "$name" "$database" || fail "\"$name\" is gone after the restart"
end_program
run_as_user "$work/root/usr/bin/solvexa-calc" 298.15 "$name" 1 >"$work/calc.log" 2>&1 \
  || fail "solvexa-calc does not find \"$name\""
grep -q "^$name	1	1$" "$work/calc.log" || fail "solvexa-calc printed $(cat "$work/calc.log")"
# The calculator finds its structure module in the package.
run_as_user "$work/root/usr/bin/solvexa-calc" --assign CCO >"$work/assign.log" 2>&1 \
  || fail "solvexa-calc --assign failed"
grep -q "^CCO	1,1;2,1;15,1;$" "$work/assign.log" || fail "solvexa-calc --assign printed $(cat "$work/assign.log")"

[[ $(ls -la "$program_dir") == "$before" ]] || fail "the program folder was changed"
echo "1 passed, 0 failed"
