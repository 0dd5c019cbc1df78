#!/usr/bin/env python3
"""Plays a GPS receiver: writes GGA and RMC sentences with the current UTC time once a
second to a serial device (one end of a pseudo-terminal pair), with 8 satellites in use."""
import datetime
import functools
import sys
import time


def sentence(body: str) -> bytes:
    checksum = functools.reduce(lambda a, c: a ^ ord(c), body, 0)
    return f"${body}*{checksum:02X}\r\n".encode("ascii")


def epoch(now: datetime.datetime) -> bytes:
    hms = now.strftime("%H%M%S") + ".00"
    dmy = now.strftime("%d%m%y")
    gga = f"GPGGA,{hms},5128.3012,N,00000.5723,W,1,08,0.9,45.2,M,47.0,M,,"
    rmc = f"GPRMC,{hms},A,5128.3012,N,00000.5723,W,0.02,31.66,{dmy},,,A"
    return sentence(gga) + sentence(rmc)


def main() -> None:
    device = sys.argv[1]
    with open(device, "wb", buffering=0) as port:
        while True:
            now = datetime.datetime.now(datetime.timezone.utc)
            port.write(epoch(now))
            # Wake just after the next whole second, as a receiver reports each fix.
            time.sleep(1.0 - (time.time() % 1.0) + 0.01)


if __name__ == "__main__":
    main()
