# shellcheck shell=bash
# Sourced by scripts/test-windows and its parts: Windows programs under
# wine on a virtual display.
#   wine_start DIR [WIDTHxHEIGHT]: a display of its own (1280x1024 unless
#     given) and a wine prefix in DIR/wine, with the environment every wine
#     step after it needs exported; both end when the sourcing shell exits.
#   wine_run SECONDS PROGRAM [ARGS...]: a Windows program with a time limit.

WINE_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_run() {
  local limit=$1
  shift
  PLENVIX_WINE_TIMEOUT=$limit "$WINE_SCRIPTS/wine-run" "$@" </dev/null
}

# A running wine server before anything else, its output in a file of its
# own: otherwise the first wine process starts one that holds ctest's (or
# the caller's) pipes, and they never end.
wine_server_start() {
  local log=$1
  timeout 120 wineserver -p </dev/null >>"$log" 2>&1
  wine_run 300 cmd /c exit >>"$log" 2>&1
}

wine_stop() {
  local xvfb_pid=$1
  timeout 30 wineserver -k </dev/null >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
}

wine_start() {
  local dir=$1 screen=${2:-1280x1024} xvfb_pid
  exec 3>"$dir/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  export WINEPREFIX=$dir/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  export TZ=Europe/Vienna
  # Wine reads arguments and file names in the locale's character set.
  export LC_ALL=C.UTF-8
  # shellcheck disable=SC2064  # the pid of this start, not a variable's later value
  trap "wine_stop $xvfb_pid" EXIT
  for _ in $(seq 100); do
    [ -s "$dir/xvfb.display" ] && break
    sleep 0.1
  done
  DISPLAY=:$(cat "$dir/xvfb.display")
  export DISPLAY

  mkdir -p "$WINEPREFIX"
  wine_server_start "$dir/wineserver.log"
  # The log's face, "Courier New", is Liberation Mono here; the window draws
  # its own frame and title in a desktop of wine's, as Windows would.
  wine_run 120 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v "Courier New" /d "Liberation Mono" /f >/dev/null
  wine_run 120 reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  wine_run 120 reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$screen" /f >/dev/null
  # The desktop is made when the server starts: start it again.
  timeout 60 wineserver -k </dev/null || true
  timeout 60 wineserver -w </dev/null || true
  wine_server_start "$dir/wineserver.log"
}
