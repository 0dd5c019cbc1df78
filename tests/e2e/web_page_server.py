#!/usr/bin/env python3
"""A loopback web server for the end-to-end run of the web page window.

Usage: web_page_server.py PORTFILE LOGFILE
Binds 127.0.0.1 on a port the system chooses, writes the port to PORTFILE, appends each
request line to LOGFILE, and serves an embedded video player page at /embed/video (any other
path is 404).
"""
import http.server
import sys

PAGE = b"""<!DOCTYPE html>
<html><head><title>Tolvane embedded player</title>
<style>
 body { margin: 0; background: #1d2733; font-family: sans-serif; color: #e8eef5; }
 .player { position: absolute; left: 40px; top: 30px; width: 880px; height: 495px;
           background: linear-gradient(135deg, #0e3a5c, #136f63 60%, #d9a404); border-radius: 6px; }
 .play { position: absolute; left: 400px; top: 200px; width: 0; height: 0;
         border-top: 48px solid transparent; border-bottom: 48px solid transparent;
         border-left: 80px solid rgba(255,255,255,0.9); }
 .bar { position: absolute; left: 0; right: 0; bottom: 0; height: 44px; background: rgba(0,0,0,0.55); }
 .progress { position: absolute; left: 60px; right: 20px; top: 20px; height: 4px; background: #555; }
 .done { width: 30%; height: 4px; background: #e33; }
 h1 { position: absolute; left: 60px; top: 24px; font-size: 22px; margin: 0; }
</style></head>
<body><div class="player"><h1>Tolvane: the clock tower at noon</h1><div class="play"></div>
<div class="bar"><div class="progress"><div class="done"></div></div></div></div></body></html>
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], "a") as log:
            log.write(self.requestline + "\n")
        if self.path.split("?")[0] == "/embed/video":
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(PAGE)))
            self.end_headers()
            self.wfile.write(PAGE)
        else:
            self.send_error(404)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
