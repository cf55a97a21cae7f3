#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game for the browser into build-web/ and serves
# it on this machine only: scripts/web.sh [PORT] (default 8080). build-web/site is a static
# folder that any web server can host; serve its FILE.br / FILE.gz with Content-Encoding where
# the browser accepts them, as ports/web/serve.py does.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
bash scripts/install-deps.sh
bash scripts/install-web-deps.sh
bash scripts/build-web.sh
echo "Twinestep in the browser: http://127.0.0.1:$port/ (Ctrl-C stops the server)"
# Sends the build's precompressed files (.br, .gz) to the browsers that take them.
exec python3 ports/web/serve.py build-web/site "$port"
