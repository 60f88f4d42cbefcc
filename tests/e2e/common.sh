# shellcheck shell=bash
# Sourced by the end-to-end tests.

# start_x_server LOG starts Xvfb on the first display number from 90 on that
# no running server holds, waits until it accepts clients, and sets DISPLAY
# and xvfb_pid (the caller's cleanup ends that process). Tests that start at
# the same moment never share a server: Xvfb takes the display's lock file
# or ends, and it names its display on -displayfd only once it listens.
# Returns 1 when no display could be had.
start_x_server() {
  local log=$1 ready="$1.display" n
  for n in $(seq 90 190); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    : >"$ready"
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -displayfd 3 3>"$ready" >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 300); do
      [[ -s "$ready" ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break  # that display was taken after all
      sleep 0.1
    done
    if [[ -s "$ready" ]]; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  return 1
}

# install_program BUILD PREFIX installs the build into a fresh PREFIX, and
# leaves the build's record of the user's own install (install_manifest.txt)
# as it was.
install_program() {
  local manifest="$1/install_manifest.txt" saved="$2.manifest" status=0
  rm -f "$saved"
  [[ -f "$manifest" ]] && cp "$manifest" "$saved"
  cmake --install "$1" --prefix "$2" >/dev/null || status=$?
  if [[ -f "$saved" ]]; then mv "$saved" "$manifest"; else rm -f "$manifest"; fi
  return "$status"
}

# fail MESSAGE... reports a failed test with the logs the test wrote in
# $work (each non-empty *.log) and ends it.
fail() {
  echo "FAIL: $*"
  local log
  for log in "$work"/*.log; do
    [[ -s "$log" ]] && { echo "--- $log"; cat "$log"; }
  done
  echo "0 passed, 1 failed"
  exit 1
}
