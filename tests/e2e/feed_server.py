#!/usr/bin/env python3
"""A loopback HTTP server for the end-to-end run: serves a small news feed at /feed.xml on
127.0.0.1 and a port the system chooses, writes that port to the file given, and logs each
request line to standard error."""
import http.server
import sys

FEED = b"""<?xml version="1.0"?>
<rss version="2.0"><channel><title>Loopback News</title>
<item><title>Tower clock chimes on time</title></item>
<item><title>Radio panel opens on request</title></item>
</channel></rss>
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.split("?")[0] == "/feed.xml":
            self.send_response(200)
            self.send_header("Content-Type", "application/rss+xml")
            self.send_header("Content-Length", str(len(FEED)))
            self.end_headers()
            self.wfile.write(FEED)
        else:
            self.send_error(404)

    def log_message(self, fmt, *args):
        sys.stderr.write("request %s\n" % self.requestline)
        sys.stderr.flush()


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
