# Sourced by the scripts that may run the program without a display: the `started` list
# of the processes they start, stopped by process id when the script ends (or earlier,
# with stop_started), and a private virtual display, whose server goes in that list.
started=()
stop_started() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  started=()
}
trap stop_started EXIT

# Xvfb writes the display's number on a pipe that only Xvfb holds open for writing, so
# that the read ends as soon as Xvfb does, started or not.
start_private_display() {  # WIDTHxHEIGHT
  local folder number
  folder=$(mktemp -d)
  mkfifo "$folder/display"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
  started+=($!)
  if ! read -r -t 30 number <"$folder/display" || [ -z "$number" ]; then
    rm -r "$folder"
    echo "Xvfb did not start a display ${1}" >&2
    return 1
  fi
  rm -r "$folder"
  export DISPLAY=":$number"
}
