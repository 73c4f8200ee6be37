# Sourced by the scripts that need a virtual X server.

# Starts Xvfb on a free display, its number passed through a file in folder;
# sets xvfb to its process id (the caller stops it) and exports DISPLAY.
# Exits with a message naming caller when the server does not start.
start_xvfb() {
  local folder=$1 caller=$2
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$folder/display" ] && break
    sleep 0.1
  done
  [ -s "$folder/display" ] || { echo "$caller: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(cat "$folder/display")
}
