#!/usr/bin/env bash
# Runs the commands README.md gives, as written, in the order given, on a fresh clone of this
# checkout's HEAD with a scratch home folder, so every one works for a player who just cloned:
#   scripts/readme-test.sh
# Each command the README shows in a code block is either run here or named below with what
# covers it instead; a command that is neither fails the test, so the two cannot drift apart.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "readme test: $*" >&2; exit 1; }

git clone -q --no-hardlinks . "$work/clone"
mkdir -p "$work/home" "$work/xdg"
export HOME=$work/home XDG_DATA_HOME=$work/xdg SDL_AUDIODRIVER=dummy
unset TWINESTEP_DATA_DIR
cd "$work/clone"

# What a window's run gets before SIGTERM (SDL turns it into the window being closed).
window_seconds=30
# run LOG COMMAND...: the command, its output into LOG; fails with the output shown.
run() {
    local log=$1
    shift
    # Not from the loop's own input, which lists the commands.
    "$@" </dev/null >"$log" 2>&1 || { tail -30 "$log" >&2; fail "failed ($?): ${*}"; }
}

ran=0
while IFS= read -r line; do
    command=${line#    }
    log="$work/$ran.log"
    case "$command" in
        "bash scripts/play.sh")
            # Builds the game alone; it would then play until the window closed.
            run "$log" xvfb-run -a timeout 1200 bash scripts/play.sh --frames 120
            [ -x build/twinestep ] || fail "play.sh left no build/twinestep"
            # The player's game plays on the player's store; the examples below must not.
            [ -f "$XDG_DATA_HOME/twinestep/settings.sqlite" ] || fail "play.sh saved nothing"
            rm -rf "$XDG_DATA_HOME/twinestep"
            ;;
        "bash scripts/package.sh")
            run "$log" timeout 1200 bash scripts/package.sh
            ;;
        "sudo apt install ./build/"*)
            # System-wide: scripts/package-test.sh installs, plays and removes the package.
            deb=${command#sudo apt install }
            [ -f "$deb" ] || fail "$deb, which the README installs, was not made"
            ;;
        "bash scripts/phone-test.sh")
            # The test script runs it on this checkout before this test: the package it made
            # stands in for the clone's, so the example that plays from it runs as written.
            [ -f "$checkout/build/twinestep.apk" ] ||
                fail "no build/twinestep.apk: bash scripts/phone-test.sh makes it"
            mkdir -p build
            cp "$checkout/build/twinestep.apk" build/twinestep.apk
            ;;
        "bash scripts/test.sh" | "bash scripts/web.sh" | "bash scripts/bench.sh" | \
            "bash scripts/stage-report.sh "*)
            # The test script runs this one; web.sh serves what scripts/web-test.sh builds and
            # plays; the measurements take minutes and are run by hand (the test script smoke-runs
            # every benchmark).
            ;;
        "build/twinestep "*" --headless "* | "build/twinestep --headless "*)
            # shellcheck disable=SC2086
            run "$log" timeout 600 $command
            ;;
        "build/twinestep "*)
            # shellcheck disable=SC2086
            run "$log" xvfb-run -a -s "-screen 0 1024x768x24" \
                timeout -s TERM --preserve-status "$window_seconds" $command
            ;;
        *)
            fail "the README's command is neither run nor covered here: $command"
            ;;
    esac
    ran=$((ran + 1))
done < <(grep -E "^    (bash|build/twinestep|sudo|cmake|ctest|twinestep) " README.md)
[ "$ran" -gt 0 ] || fail "no commands found in README.md"

# The recording example started its own runs, and its replay reached the same store.
store() { sqlite3 "$1/settings.sqlite" "SELECT key, value FROM settings ORDER BY key"; }
[ -f session.txt ] || fail "the recording example wrote no session.txt"
played=$(sqlite3 recorded/settings.sqlite \
    "SELECT value FROM settings WHERE key = 'Twinestep_PlayCount_1'")
[ "${played:-0}" -ge 1 ] || fail "the recorded session never started a run"
[ "$(store recorded)" = "$(store replayed)" ] || fail "the replay ended on another store"
# The tutorial example left its pictures.
ls shots/*.png >/dev/null 2>&1 || fail "the tutorial example took no screenshots"
# Every example after play.sh named its own store: nothing went into the player's folder.
[ -z "$(ls -A "$XDG_DATA_HOME")" ] || fail "an example wrote into \$XDG_DATA_HOME: $(ls "$XDG_DATA_HOME")"
echo "readme test: ran the README's $ran commands on a fresh clone"
