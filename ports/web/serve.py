#!/usr/bin/env python3
"""Serves the browser build's site on this machine only, with its precompressed files.

    python3 ports/web/serve.py SITE_DIR [PORT]     (PORT 0: any free one; the address is printed)

Beside each file the build puts FILE.br and FILE.gz; a browser that accepts one of them gets it
with Content-Encoding (brotli first), the original's type and Vary: Accept-Encoding. Every answer
says Cache-Control: no-cache with a Last-Modified date: a returning player's browser asks again
each time and gets "304 Not Modified" while the files are the same, and the page, game.js,
game.wasm and game.data (which must match each other) never mix two builds.
"""

import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".json": "application/json",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The content codings `header` (Accept-Encoding) accepts: those not given q=0."""
    codings = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        quality = params.strip()
        if quality.replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            continue
        if name:
            codings.add(name.strip().lower())
    return codings


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = "."
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p not in ("", ".", "..")]
        return os.path.join(self.site, *parts)

    def answer(self, with_body):
        file = self.resolve()
        if not os.path.isfile(file):
            self.send_error(404, "Not Found")
            return
        offered = accepted(self.headers.get("Accept-Encoding", ""))
        body_file, encoding = file, None
        for name, suffix in ENCODINGS:
            if name in offered and os.path.isfile(file + suffix):
                body_file, encoding = file + suffix, name
                break
        stat = os.stat(file)
        modified = email.utils.formatdate(int(stat.st_mtime), usegmt=True)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                unchanged = email.utils.parsedate_to_datetime(since).timestamp() >= int(stat.st_mtime)
            except (TypeError, ValueError):
                unchanged = False
            if unchanged:
                self.send_response(304)
                self.send_common(modified)
                self.end_headers()
                return
        with open(body_file, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_common(modified)
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def send_common(self, modified):
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        # A game portal's sandboxed frame has no origin of its own: its requests are
        # cross-origin, and the public files may be read from anywhere.
        self.send_header("Access-Control-Allow-Origin", "*")

    def log_message(self, format, *args):
        if os.environ.get("TWINESTEP_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main(argv):
    if len(argv) not in (2, 3):
        raise SystemExit(__doc__)
    SiteHandler.site = os.path.abspath(argv[1])
    port = int(argv[2]) if len(argv) == 3 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), SiteHandler)
    print("serving %s at http://127.0.0.1:%d/" % (SiteHandler.site, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main(sys.argv)
