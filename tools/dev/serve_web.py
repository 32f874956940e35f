#!/usr/bin/env python3
"""Serves the browser build as a real web host should.

Usage: serve_web.py FOLDER [--port N] [--bind ADDRESS]

- A file compressed ahead of time beside the original (NAME.br, NAME.gz) is
  sent in its place when the browser accepts that encoding, with the
  original's type and `Content-Encoding`; `Vary: Accept-Encoding` tells
  caches that the answer depends on it.
- The wasm file goes out as `application/wasm`, so the browser compiles it
  while it downloads.
- The page (`index.html`, `/`) and the service worker (`sw.js`) are never
  kept (`no-store`), so a new deploy is always seen; every other file may be
  kept but is checked with the server first (`no-cache`), because its name
  does not change from one version to the next.

Port 0 picks a free port; the address served is printed on the first line.
"""

import argparse
import email.utils
import http.server
import mimetypes
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".html": "text/html; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".md": "text/markdown; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
}

NEVER_KEPT = {"index.html", "sw.js"}

# Best first: Brotli is smaller than gzip for the same file.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q > 0)."""
    accepted = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        quality = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            accepted.add(name.strip().lower())
    return accepted


class Handler(http.server.SimpleHTTPRequestHandler):
    server_version = "tamsel-web"
    # Connections kept open between requests, and small writes sent at once
    # (without this, each response can wait on the peer's delayed ACK).
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def _file_for(self):
        """The file the request names, or None when it names none."""
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        return path if os.path.isfile(path) else None

    def send_head(self):
        path = self._file_for()
        if path is None:
            self.send_error(404, "File not found")
            return None
        name = os.path.basename(path)
        content_type = TYPES.get(
            os.path.splitext(name)[1].lower(),
            mimetypes.guess_type(name)[0] or "application/octet-stream",
        )
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        encoding = None
        for coding, suffix in ENCODINGS:
            if coding in accepted and os.path.isfile(path + suffix):
                path, encoding = path + suffix, coding
                break
        try:
            body = open(path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(body.fileno())
        etag = '"%x-%x%s"' % (int(stat.st_mtime), stat.st_size, "-" + encoding if encoding else "")
        if self.headers.get("If-None-Match") == etag and name not in NEVER_KEPT:
            body.close()
            self.send_response(304)
            self._common_headers(name, etag)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self._common_headers(name, etag)
        self.end_headers()
        return body

    def _common_headers(self, name, etag):
        self.send_header("Vary", "Accept-Encoding")
        if name in NEVER_KEPT:
            self.send_header("Cache-Control", "no-store")
        else:
            self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", etag)

    def translate_path(self, path):
        # The standard mapping, limited to the served folder (it already
        # drops "..", and this keeps it that way if that ever changes).
        path = urllib.parse.unquote(path.split("?", 1)[0].split("#", 1)[0])
        parts = [p for p in posixpath.normpath(path).split("/") if p not in ("", ".", "..")]
        return os.path.join(self.directory, *parts)

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        if os.environ.get("SERVE_WEB_QUIET") != "1":
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a connection mid-answer (a page left, a
        # preload no longer wanted) is no fault of the server's.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8054)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    if not os.path.isdir(folder):
        sys.exit("serve_web.py: no folder %s" % folder)

    def handler(*a, **kw):
        return Handler(*a, directory=folder, **kw)

    server = Server((args.bind, args.port), handler)
    host, port = server.server_address[:2]
    print("Serving %s on http://%s:%d/ (Ctrl-C stops)" % (folder, host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
