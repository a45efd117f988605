# Sourced by the scripts that may run the program without a display: a private virtual
# display, whose server goes in the caller's `started` list of processes to stop.
start_private_display() {  # WIDTHxHEIGHT
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  read -r -u "$fd" number
  export DISPLAY=":$number"
}
