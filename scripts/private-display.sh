# Sourced by the benchmark scripts: a private folder for XDG_RUNTIME_DIR
# (`runtime`) and an Xvfb display of our own (`display`), the first free one
# from the number given, both removed when the script ends. -noreset keeps
# the server from restarting between the programs it serves.
start_private_display() {
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  display=$1
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$runtime"' EXIT
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
}
