#!/usr/bin/env python3
"""Serves the browser build from a folder on 127.0.0.1 with the headers a threaded page needs.

Usage: python3 web/serve.py FOLDER [PORT] [--plain]
  PORT 0 (the default is 8080) takes any free port; the first line printed says which.
  --plain leaves out the cross-origin isolation headers, as a plain static host would, so the
  page's own service worker has to add them.
"""
import functools
import http.server
import signal
import sys
from pathlib import Path

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "cross-origin",
}

# Files that decide which build runs must never come from a cache.
NEVER_CACHED = (".html", "coi-serviceworker.js", ".webmanifest")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".html": "text/html; charset=utf-8",
        ".png": "image/png",
    }

    def __init__(self, *args, isolate, **kwargs):
        self.isolate = isolate
        super().__init__(*args, **kwargs)

    def end_headers(self):
        if self.isolate:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        path = self.path.split("?", 1)[0]
        if path.endswith("/") or path.endswith(NEVER_CACHED):
            self.send_header("Cache-Control", "no-store")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.log_date_time_string(), format % args))


def parse(argv):
    plain = "--plain" in argv
    rest = [a for a in argv if a != "--plain"]
    if not 1 <= len(rest) <= 2:
        raise SystemExit(__doc__.strip())
    folder = Path(rest[0])
    if not folder.is_dir():
        raise SystemExit(f"serve.py: {folder} is not a folder")
    try:
        port = int(rest[1]) if len(rest) == 2 else 8080
    except ValueError:
        raise SystemExit(f"serve.py: the port must be a number, not {rest[1]!r}")
    if not 0 <= port <= 65535:
        raise SystemExit(f"serve.py: the port {port} is out of range")
    return folder, port, not plain


def main(argv):
    folder, port, isolate = parse(argv)
    handler = functools.partial(Handler, directory=str(folder), isolate=isolate)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        raise SystemExit(f"serve.py: cannot listen on 127.0.0.1:{port}: {error.strerror}")
    server.daemon_threads = True

    def stop(signum, frame):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    mode = "isolated" if isolate else "plain"
    print(f"Serving {folder} at http://127.0.0.1:{server.server_address[1]}/ ({mode})", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    print("Stopped", flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
