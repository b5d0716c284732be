#!/usr/bin/env python3
"""HTTPS test server for the online update tests (loopback only).

Usage: update_server.py FOLDER CERT KEY

Serves https://127.0.0.1:<port>, writing the port to FOLDER/port once it listens.
Answers come from FOLDER/routes.json, read afresh for every request:

  { "<METHOD> <path>": ROUTE, ... }
  ROUTE: { "status": 200, "body": "text" | "file": "path",
           "length": N          announce N bytes (default: the real size),
           "close_after": N     send N bytes, then close the connection,
           "stall_after": N     send N bytes, then send nothing more (until the client goes),
           "by_key": { "<app_key>": ROUTE } }   for POST: the route of the body's app_key

Every request is appended to FOLDER/requests.jsonl: method, path, the header lines as
they came, and the body in hex. The server ends when its standard input closes, and
after ten minutes in any case.
"""
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

FOLDER, CERT, KEY = sys.argv[1], sys.argv[2], sys.argv[3]
LOCK = threading.Lock()


class Tee:
    """Keeps the lines read through it (the raw request head)."""

    def __init__(self, stream):
        self.stream = stream
        self.lines = []

    def readline(self, *args):
        line = self.stream.readline(*args)
        self.lines.append(line)
        return line

    def read(self, *args):
        return self.stream.read(*args)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def parse_request(self):
        tee = Tee(self.rfile)
        self.rfile = tee
        try:
            return super().parse_request()
        finally:
            self.rfile = tee.stream
            self.head_lines = [l.decode("latin-1").rstrip("\r\n") for l in tee.lines]

    def do_GET(self):
        self.answer(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        self.answer(self.rfile.read(length) if length else b"")

    def do_HEAD(self):
        self.answer(b"")

    def answer(self, body):
        with LOCK:
            with open(os.path.join(FOLDER, "requests.jsonl"), "a") as log:
                log.write(json.dumps({"method": self.command, "path": self.path,
                                      "headers": [l for l in self.head_lines if l],
                                      "body": body.hex()}) + "\n")
        try:
            with open(os.path.join(FOLDER, "routes.json")) as f:
                routes = json.load(f)
        except (OSError, ValueError):
            routes = {}
        route = routes.get(self.command + " " + urllib.parse.urlsplit(self.path).path)
        if route is None:
            self.send_error(404)
            return
        if "by_key" in route:
            form = urllib.parse.parse_qs(body.rstrip(b"\0").decode("latin-1"))
            route = route["by_key"].get(form.get("app_key", [""])[0])
            if route is None:
                self.send_error(404)
                return
        if "file" in route:
            with open(route["file"], "rb") as f:
                data = f.read()
        else:
            data = route.get("body", "").encode("utf-8")
        self.send_response(route.get("status", 200))
        self.send_header("Content-Type", route.get("type", "application/octet-stream"))
        if route.get("length", len(data)) is not None:
            self.send_header("Content-Length", str(route.get("length", len(data))))
        self.end_headers()
        if self.command == "HEAD":
            return
        if "close_after" in route:
            self.wfile.write(data[:route["close_after"]])
            self.wfile.flush()
            self.close_connection = True
            return
        if "stall_after" in route:
            self.wfile.write(data[:route["stall_after"]])
            self.wfile.flush()
            deadline = time.time() + 60
            self.connection.settimeout(0.2)
            while time.time() < deadline:  # until the client hangs up
                try:
                    if self.connection.recv(1) == b"":
                        break
                except ssl.SSLWantReadError:
                    continue
                except OSError as e:
                    if "timed out" in str(e):
                        continue
                    break
            return
        self.wfile.write(data)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERT, KEY)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(os.path.join(FOLDER, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(os.path.join(FOLDER, "port.tmp"), os.path.join(FOLDER, "port"))
    # Ends with the test (standard input closes) or after ten minutes.
    watcher = threading.Thread(target=sys.stdin.read, daemon=True)
    watcher.start()
    watcher.join(600)
    server.shutdown()


if __name__ == "__main__":
    main()
