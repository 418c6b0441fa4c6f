#!/usr/bin/env python3
"""python's http.server serving FOLDER on 127.0.0.1, except that a file's
bytes go out with sendfile: the kernel copies them, so the server spends
little CPU per byte and is no longer the slower side, and a client's own
cost shows in its rate (the plain http.server copies every block through
Python and sets the pace for any client). It
listens on a free port, prints "port N" and ends when its stdin closes (or
after ten minutes).

Usage: http_sendfile_peer.py FOLDER
"""
import functools
import http.server
import signal
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    def copyfile(self, source, outputfile):
        self.connection.sendfile(source)

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    signal.alarm(600)
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("port", server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
