#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures brackenfold-server against hostile clients on 127.0.0.1 only: the server's resident
memory while one client sends 400 MiB (chunked, with a Content-Length, as endless header lines)
or a gzip body that unpacks to 60 MB, against idle; how many wrong passwords of a burst of 40
simultaneous logins get checked; and how fast a normal request is answered while 64 clients
trickle header lines.

Usage: bench/server/hostile_clients.py [BUILD_DIR]   (default build/srv-rel; Release server)
"""
import gzip
import json
import os
import pathlib
import re
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build/srv-rel")
SERVER = BUILD / "server/brackenfold-server"
HOST = "127.0.0.1"
MIB = 1024 * 1024
GZIP_BOMB = gzip.compress(b" " * (60 * 1000 * 1000), compresslevel=9)


class Server:
    def __init__(self, folder):
        data = pathlib.Path(folder) / "data"
        subprocess.run([ROOT / "scripts/make-local-cert", data], check=True)
        self.process = subprocess.Popen([SERVER, "--data", data, "--address", HOST, "--port", "0"],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        deadline = time.time() + 30
        for line in self.process.stdout:
            match = re.search(r"listening on https://[^:]+:(\d+)/", line)
            if match:
                self.port = int(match.group(1))
                break
            if time.time() > deadline:
                raise RuntimeError("the server did not start")
        # Keep reading the log, so the server never blocks on a full pipe.
        threading.Thread(target=lambda: [None for _ in self.process.stdout], daemon=True).start()
        self.tls = ssl.create_default_context(cafile=str(data / "tls/ca.crt"))
        self.tls.check_hostname = False

    def rss_kib(self):
        status = pathlib.Path(f"/proc/{self.process.pid}/status").read_text()
        return int(re.search(r"VmRSS:\s+(\d+) kB", status).group(1))

    def connect(self):
        raw = socket.create_connection((HOST, self.port), timeout=30)
        return self.tls.wrap_socket(raw, server_hostname="localhost")

    def call(self, method, path, body=None, token=None):
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(f"https://{HOST}:{self.port}{path}", data=data,
                                         headers=headers, method=method)
        try:
            with urllib.request.urlopen(request, context=self.tls, timeout=60) as answer:
                return answer.status, json.loads(answer.read())
        except urllib.error.HTTPError as error:
            return error.code, None

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def peak_memory_while_sending(server, head, piece, total_bytes):
    """Resident memory while one client sends `head`, then `piece` after `piece` up to total_bytes
    (or until the server ends the connection): idle and peak KiB, bytes sent, the answer's status."""
    server.call("GET", "/animals")
    idle = server.rss_kib()
    peak = idle
    sent = 0
    sampling = True

    def sample():
        nonlocal peak
        while sampling:
            peak = max(peak, server.rss_kib())
            time.sleep(0.01)

    sampler = threading.Thread(target=sample)
    sampler.start()
    started = time.time()
    connection = server.connect()
    answer = b""
    try:
        connection.sendall(head)
        while sent < total_bytes and time.time() - started < 120:
            connection.sendall(piece)
            sent += len(piece)
    except OSError:
        pass  # the server ended the connection
    try:
        connection.settimeout(2)
        answer = connection.recv(200)
    except OSError:
        pass
    connection.close()
    time.sleep(0.5)
    sampling = False
    sampler.join()
    status = answer.split(b"\r\n", 1)[0].decode(errors="replace") or "(no answer: connection ended)"
    return idle, peak, sent, status


def report_memory(label, result):
    idle, peak, sent, status = result
    print(f"{label}: idle RSS {idle / 1024:.1f} MiB, peak {peak / 1024:.1f} MiB "
          f"(+{(peak - idle) / 1024:.1f} MiB); the client sent {sent / MIB:.1f} MiB; answer: {status}")


def login_burst(server, guesses):
    server.call("POST", "/users/register", {"username": "burst", "password": "right-one",
                                            "fullName": "Burst", "rePassword": "right-one"})
    statuses = []
    lock = threading.Lock()
    start = threading.Barrier(guesses)

    def guess(i):
        start.wait()
        status, _ = server.call("POST", "/users/login",
                                {"username": "BURST" if i % 2 else "burst", "password": f"wrong-{i}"})
        with lock:
            statuses.append(status)

    threads = [threading.Thread(target=guess, args=(i,)) for i in range(guesses)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    right, _ = server.call("POST", "/users/login", {"username": "burst", "password": "right-one"})
    return statuses.count(401), statuses.count(429), right


def trickling_clients(server, count, requests):
    tricklers = []
    for _ in range(count):
        connection = server.connect()
        connection.sendall(b"POST /users/login HTTP/1.1\r\nHost: localhost\r\n")
        tricklers.append(connection)
    opened = time.time()
    trickling = True

    def trickle():
        line = 0
        while trickling:
            for connection in tricklers:
                try:
                    connection.sendall(b"X-Slow-%d: 1\r\n" % line)
                except OSError:
                    pass
            line += 1
            for _ in range(20):
                if trickling:
                    time.sleep(0.1)

    thread = threading.Thread(target=trickle)
    thread.start()
    times = []
    for _ in range(requests):
        started = time.time()
        status, _ = server.call("GET", "/animals")
        times.append((time.time() - started) * 1000)
        assert status == 200
        time.sleep(0.25)
    # How long the server lets a trickler stay.
    cut = []
    for connection in tricklers:
        connection.settimeout(max(0.1, 30 - (time.time() - opened)))
        try:
            while connection.recv(100):
                pass
        except OSError:
            pass
        cut.append(time.time() - opened)
    trickling = False
    thread.join()
    return times, max(cut)


def main():
    if not SERVER.exists():
        sys.exit(f"no {SERVER}: build the Release server there first")
    with tempfile.TemporaryDirectory() as folder:
        server = Server(folder)
        try:
            login = b"POST /users/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
            chunk = b"%x\r\n" % (64 * 1024) + b" " * (64 * 1024) + b"\r\n"
            report_memory("chunked upload of 400 MiB", peak_memory_while_sending(
                server, login + b"Transfer-Encoding: chunked\r\n\r\n", chunk, 400 * MIB))
            report_memory("400 MiB with a Content-Length", peak_memory_while_sending(
                server, login + b"Content-Length: %d\r\n\r\n" % (400 * MIB), b" " * 65536, 400 * MIB))
            report_memory("gzip body (60 MB unpacked)", peak_memory_while_sending(
                server, login + b"Content-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(GZIP_BOMB),
                GZIP_BOMB, len(GZIP_BOMB)))
            report_memory("endless header lines, 400 MiB", peak_memory_while_sending(
                server, login, b"X-Filler: " + b"x" * 8000 + b"\r\n", 400 * MIB))
            checked, refused, right = login_burst(server, 40)
            print(f"burst of 40 wrong passwords: {checked} checked (401), {refused} refused unchecked (429); "
                  f"the right password afterwards: {right}")
            times, cut = trickling_clients(server, 64, 20)
            print(f"GET /animals under 64 trickling clients, 20 requests: median {statistics.median(times):.1f} ms, "
                  f"max {max(times):.1f} ms; last trickler cut off after {cut:.1f} s")
        finally:
            server.stop()


if __name__ == "__main__":
    main()
