#!/bin/sh
# Runs in a tmux pane for the terminal view's end-to-end tests: records the terminal modes
# before and after one run of the program, its process id and its exit status, all in the
# directory given first; the rest of the arguments are the command. The pane then stays open
# so that the test can look at what the program left on it. Signals that dump core are sent
# on purpose: no core files.
dir=$1
shift
ulimit -c 0
stty -a >"$dir/before"
sh -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" "$@"
status=$?
stty -a >"$dir/after"
echo "$status" >"$dir/status.part"
mv "$dir/status.part" "$dir/status"
exec sleep 600
