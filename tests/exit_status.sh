#!/bin/bash
# A normal close of the dialog ends the program with status 0.
set -u
source "$(dirname "$0")/dialog_run.sh"
start_dialog "$1"
close_dialog
