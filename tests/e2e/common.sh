# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts: what each needs before it starts the program.

# Exits with the skip code when one of the tools is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# Runs the calling script again on a virtual display of its own, large enough for the
# designed window. Call it with the script's own "$0" "$@".
run_on_own_display() {
    if [ -z "${VANTORI_E2E_DISPLAY:-}" ]; then
        VANTORI_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
    fi
}

# Makes $work, a working folder that goes at exit, and stops a program left in $pid.
# Call it after run_on_own_display, whose exec would leave the folder behind.
start_work() {
    work=$(mktemp -d)
    pid=
    trap cleanup EXIT
}
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    exit 1
}
