# Sourced by the scripts that may run the program without a display: the `started` list
# of the processes they start, stopped by process id when the script ends (or earlier,
# with stop_started), and a private virtual display, whose server goes in that list.
started=()
stop_started() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  started=()
}
trap stop_started EXIT

start_private_display() {  # WIDTHxHEIGHT
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  read -r -u "$fd" number
  export DISPLAY=":$number"
}
