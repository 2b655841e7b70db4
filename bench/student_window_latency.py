#!/usr/bin/env python3
"""Latency of a student's program against the whole program, the page
"Simulador" as the plant: the built velanto runs with --placa-virtual
--programa-alumno (Qt's offscreen platform, or the display in $DISPLAY with
--display), and this script is the program on the published device. Each
round writes a motor command (up and down in turn, so the page starts the
device and the motor picture each time) and then, in a write of its own as a
client library sends it, a pin state query; the time is from the command's
write to the query's answer. Prints key=value lines:
window_write_to_report_{median,p99,max}_ms.
Usage: student_window_latency.py VELANTO [--rounds N] [--display]"""
import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import termios
import time
import tty


def read_until(fd, wanted, pending, deadline):
    while True:
        at = pending.find(wanted)
        if at >= 0:
            del pending[: at + len(wanted)]
            return True
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            pending.extend(os.read(fd, 4096))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("velanto")
    parser.add_argument("--rounds", type=int, default=400)
    parser.add_argument("--display", action="store_true")
    args = parser.parse_args()
    runtime = tempfile.mkdtemp()
    os.chmod(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    if not args.display:
        env["QT_QPA_PLATFORM"] = "offscreen"
    log = open(os.path.join(runtime, "velanto.log"), "w+")
    program = subprocess.Popen(
        [args.velanto, "--placa-virtual", "--programa-alumno"], env=env,
        stdout=log, stderr=subprocess.STDOUT)
    try:
        device = os.path.join(runtime, "velanto", "placa")
        for _ in range(200):
            if os.path.exists(device):
                break
            time.sleep(0.05)
        time.sleep(1.0)  # the window up
        fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd, termios.TCSANOW)  # TCSAFLUSH would drop the greeting
        pending = bytearray()
        if not read_until(fd, b"\xf7", pending, time.monotonic() + 5):
            log.seek(0)
            sys.exit("no greeting; the program said:\n" + log.read())
        os.write(fd, bytes([0xF4, 2, 1, 0xF4, 3, 1, 0xF4, 4, 1, 0xF4, 5, 1]))
        query = bytes([0xF0, 0x6D, 3, 0xF7])
        times = []
        for n in range(args.rounds):
            up = n % 2 == 0
            command = bytes([0x90, 0x28 if up else 0x14, 0x00])  # D1+D3 up, D0+D2 down
            answer = bytes([0xF0, 0x6E, 3, 1, 1 if up else 0, 0xF7])
            t0 = time.perf_counter()
            os.write(fd, command)
            os.write(fd, query)
            if not read_until(fd, answer, pending, time.monotonic() + 5):
                sys.exit("no answer in round %d" % n)
            times.append((time.perf_counter() - t0) * 1000)
            time.sleep(0.003 + 0.017 * (n % 7) / 7)  # not in step with a tick
        os.close(fd)
    finally:
        program.terminate()
        program.wait()
    times.sort()
    print("window_write_to_report_median_ms=%.2f" % statistics.median(times))
    print("window_write_to_report_p99_ms=%.2f" % times[int(len(times) * 0.99) - 1])
    print("window_write_to_report_max_ms=%.2f" % times[-1])


if __name__ == "__main__":
    main()
