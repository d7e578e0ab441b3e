#!/usr/bin/python3
"""A small HTTP(S) server for the download tests; prints its port, then serves ROOT until killed.

usage: config_http_server.py ROOT [CERT KEY]
  /slow/...     waits 10 s before answering
  /endless      streams data without a length until the client leaves
  /redirect     302 to /markwarden.json
  anything else a file under ROOT, or 404
"""
import functools
import http.server
import ssl
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/slow/"):
            time.sleep(10)
        if self.path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"x" * 65536)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                return
        if self.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/markwarden.json")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # clients that leave early (size cap, time limit) are part of the tests


def main():
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = Server(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    if len(sys.argv) == 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
