#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into an empty prefix, checks the desktop entry and the metainfo, then
# starts the installed program for a user with an empty home on a virtual X display: it
# must show the default list from ~/Documents/Vantori, keep its options in ~/.config and
# write nothing under the prefix. A second start opens a list named on the command line.
# Usage: installed_start.sh <cmake> <build folder>
set -euo pipefail

cmake=$1
build=$2
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
require_tools xvfb-run xdotool desktop-file-validate appstreamcli
run_on_own_display "$0" "$@"
start_work

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "install failed"$'\n'"$(cat "$work/install.log")"
for f in bin/vantori share/vantori/Stocks1.Stk share/vantori/sources/yahoo.json \
         share/applications/org.vantori.Vantori.desktop \
         share/metainfo/org.vantori.Vantori.metainfo.xml share/mime/packages/org.vantori.Vantori.xml \
         share/icons/hicolor/scalable/apps/org.vantori.Vantori.svg \
         share/icons/hicolor/48x48/apps/org.vantori.Vantori.png share/man/man1/vantori.1.gz; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
[ ! -e "$prefix/share/vantori/icons" ] || fail "the compiled-in icons were installed as data"
desktop-file-validate "$prefix/share/applications/org.vantori.Vantori.desktop" ||
    fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.vantori.Vantori.metainfo.xml" >"$work/as.log" 2>&1 ||
    fail "appstreamcli rejects the metainfo"$'\n'"$(cat "$work/as.log")"

home=$work/home
mkdir -p "$home" "$work/run" "$work/elsewhere"
chmod 700 "$work/run"
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

# Starts the installed program with the given arguments, waits for the caption, closes with F12.
run() { # wanted caption, arguments...
    local wanted=$1
    shift
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_DOCUMENTS_DIR HOME="$home" XDG_RUNTIME_DIR="$work/run" \
        QT_QPA_PLATFORM=xcb "$prefix/bin/vantori" "$@" >"$work/out.log" 2>&1 &
    pid=$!
    local window title
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Vantori" | head -n 1) ||
        fail "no Vantori window appeared"$'\n'"$(cat "$work/out.log")"
    title=$(xdotool getwindowname "$window")
    [ "$title" = "$wanted" ] || fail "window title is '$title', not '$wanted'"
    xdotool windowfocus --sync "$window"
    xdotool key F12
    timeout 30 tail --pid="$pid" -f /dev/null || fail "the program did not end after F12"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"$'\n'"$(cat "$work/out.log")"
}

lists=$home/Documents/Vantori
run "Vantori - $lists/Stocks1.Stk"
cmp -s "$lists/Stocks1.Stk" "$prefix/share/vantori/Stocks1.Stk" || fail "the default list was not copied"
options=$home/.config/Vantori/Options.Ini
[ -f "$options" ] || fail "no options file in the configuration folder: $(cd "$home" && find .)"
[ "$(sed -n 2p "$options" | tr -d '\r')" = "$lists" ] || fail "line 2 of Options.Ini is not $lists"
[ "$(snapshot)" = "$before" ] || fail "files under the prefix changed"$'\n'"$(diff <(echo "$before") <(snapshot))"

cp "$lists/Stocks1.Stk" "$work/elsewhere/Trip.Stk"
run "Vantori - $work/elsewhere/Trip.Stk" "$work/elsewhere/Trip.Stk"
[ "$(snapshot)" = "$before" ] || fail "files under the prefix changed"
echo "PASS: the installed program keeps its files in the user's folders"
