#!/bin/sh
# Runs a test on an X server of its own, with no window manager: the test plays one itself, or
# none. Exit status 77 (skipped) without Xvfb.
set -eu
. "$(dirname "$0")/../../../tests/script_helpers.sh"
needs Xvfb
start_xvfb
DISPLAY=$display "$@"
