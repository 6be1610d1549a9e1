# Sourced by the scripts that need a screen where there is none: starts Xvfb with a window manager
# and sets DISPLAY; both end with the calling script.
#   source tools/virtualdisplay.sh && virtual_display_start
# Afterwards $DISPLAY names the virtual display. virtual_display_stop is installed as the EXIT trap,
# together with the commands in $virtual_display_on_exit (for example killing the program).

virtual_display_xvfb=
virtual_display_wm=
virtual_display_on_exit=

virtual_display_stop() {
  eval "${virtual_display_on_exit:-true}" || true
  [[ -n "$virtual_display_wm" ]] && kill "$virtual_display_wm" 2>/dev/null || true
  [[ -n "$virtual_display_xvfb" ]] && kill "$virtual_display_xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}

virtual_display_start() {
  command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing: run tools/bootstrap.sh" >&2; return 1; }
  local display=99
  while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
  Xvfb ":$display" -noreset -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  virtual_display_xvfb=$!
  trap virtual_display_stop EXIT
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
  [[ -e /tmp/.X11-unix/X$display ]] || { echo "The virtual display did not start" >&2; return 1; }
  export DISPLAY=":$display"
  export QT_QPA_PLATFORM=xcb
  # A window manager, so that windows are framed, maximised and activated as on a desktop.
  if command -v openbox >/dev/null 2>&1; then
    openbox >/dev/null 2>&1 &
    virtual_display_wm=$!
    sleep 0.5
  fi
}
