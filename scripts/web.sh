#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game for the browser into build-web/ and serves
# it on this machine only: scripts/web.sh [PORT] (default 8080). build-web/site is a static
# folder that any web server can host.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
bash scripts/install-deps.sh
bash scripts/install-web-deps.sh
bash scripts/build-web.sh
echo "Twinestep in the browser: http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
