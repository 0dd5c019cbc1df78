#!/usr/bin/env python3
"""Logs every connection attempt of a network namespace: a TUN interface that the namespace's
default routes (IPv4 and IPv6) lead to, whose packets are read here and written to the log as
"<protocol> <address> <port>" lines (each packet: a TCP SYN, a UDP datagram, anything else),
and a server on 127.0.0.1 port 4 (where the loopback build sends what it was not given)
that logs the request line of each HTTP request it takes ("loopback <request line>") and closes.

Usage: net_logger.py <interface> <log file> <ready file>"""
import fcntl
import os
import socket
import struct
import sys
import threading

TUNSETIFF = 0x400454CA
IFF_TUN = 0x0001
IFF_NO_PI = 0x1000

name, log_path, ready_path = sys.argv[1:4]
log = open(log_path, "a", buffering=1)
lock = threading.Lock()


def note(line):
    with lock:
        log.write(line + "\n")


def packets(tun):
    while True:
        p = os.read(tun, 65536)
        if not p:
            return
        version = p[0] >> 4
        if version == 4:
            proto, dst = p[9], socket.inet_ntop(socket.AF_INET, p[16:20])
            body = p[(p[0] & 0x0F) * 4:]
        elif version == 6:
            proto, dst = p[6], socket.inet_ntop(socket.AF_INET6, p[24:40])
            body = p[40:]
        else:
            continue
        # IPv6 router and neighbour chatter of the interface itself is not the program's.
        if proto == 58 or dst.startswith("ff02:"):
            continue
        kind = {6: "tcp", 17: "udp"}.get(proto, "ip%d" % proto)
        port = struct.unpack("!H", body[2:4])[0] if proto in (6, 17) and len(body) >= 4 else 0
        note("%s %s %d" % (kind, dst, port))


def loopback():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 4))
    server.listen(16)
    while True:
        conn, _ = server.accept()
        conn.settimeout(5)
        try:
            data = b""
            while b"\r\n" not in data and len(data) < 8192:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
            note("loopback " + data.split(b"\r\n", 1)[0].decode("latin-1"))
            conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        except OSError:
            pass
        finally:
            conn.close()


tun = os.open("/dev/net/tun", os.O_RDWR)
fcntl.ioctl(tun, TUNSETIFF, struct.pack("16sH", name.encode(), IFF_TUN | IFF_NO_PI))
threading.Thread(target=loopback, daemon=True).start()
open(ready_path, "w").write("ready\n")
packets(tun)
