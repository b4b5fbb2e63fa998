#!/bin/sh
# Runs one compile of the script bindings while holding one of this machine's heavy-compile slots,
# so that every build tree on the machine (ASan, TSan, fuzz, other checkouts) shares one memory
# bound: each of these compiles takes up to 3 GB. Usage: heavy-slot.sh SLOTS COMMAND...
slots="$1"
shift
dir="${TMPDIR:-/tmp}/gamehost-heavy-slots"
mkdir -p "$dir"
while :; do
  i=1
  while [ "$i" -le "$slots" ]; do
    # The lock belongs to the open file, which the compiler inherits through exec: the slot is
    # given back when the compile ends, however it ends.
    exec 9>"$dir/$i"
    if flock -n 9; then
      exec "$@"
    fi
    exec 9>&-
    i=$((i + 1))
  done
  sleep 1
done
