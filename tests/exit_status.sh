#!/bin/bash
# A normal close of the dialog ends the program with status 0.
set -u
program=$1
"$program" & pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zaldorin$' | head -1)
if [ -z "$window" ]; then
    echo "the dialog did not appear"; kill $pid; exit 1
fi
xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "the program did not end after Escape"; kill $pid; exit 1
fi
wait $pid
status=$?
echo "exit status $status"
exit $status
