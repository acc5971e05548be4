# Starting and closing the real program under a display, for the shell tests that drive it.

# Starts the program ($1) and waits for its dialog: sets pid and window.
start_dialog() {
    "$1" & pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zaldorin$' | head -1)
    if [ -z "$window" ]; then
        echo "the dialog did not appear"; kill $pid; exit 1
    fi
}

# Escape closes the dialog; the test ends with the program's exit status. The window goes at
# once, the program ends when the lexicon it was reading is in: seconds on a busy machine.
close_dialog() {
    xdotool windowfocus --sync "$window" key Escape
    for _ in $(seq 600); do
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
}
