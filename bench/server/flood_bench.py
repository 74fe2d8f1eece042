#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures brackenfold-server against floods, on loopback addresses only and bounded in count
and time:

- peak resident memory under one request for a clip with ~2,700 ranges (`bytes=0-,0-,...`);
- peak resident memory under 128 simultaneous logins of unknown names (from 4 addresses);
- memory and a newcomer's `GET /animals` time behind 10,000 idle TCP connections spread over
  127.0.x.y, and behind one address holding its whole share of connections;
- with `--postgres`, the time from SIGTERM to exit while another client holds the row that a
  coin write waits on.

Prints the load average beside the figures: ratios on a loaded machine mean little.

Usage: bench/server/flood_bench.py [BUILD_DIR] [--postgres]   (default build/release)
"""
import json
import os
import pathlib
import re
import resource
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
BUILD = pathlib.Path(ARGS[0] if ARGS else ROOT / "build/release")
SERVER = BUILD / "server/brackenfold-server"
POSTGRES = "--postgres" in sys.argv
HOST = "127.0.0.1"
MIB = 1024 * 1024


def load():
    return open("/proc/loadavg").read().split()[0]


class Server:
    def __init__(self, folder, extra=()):
        data = pathlib.Path(folder) / "data"
        if not data.exists():
            subprocess.run([ROOT / "scripts/make-local-cert", data], check=True,
                           stdout=subprocess.DEVNULL)
        self.process = subprocess.Popen(
            [SERVER, "--data", data, "--address", HOST, "--port", "0",
             "--right-answers-per-second", "0", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        for line in self.process.stdout:
            match = re.search(r"listening on https://[^:]+:(\d+)/", line)
            if match:
                self.port = int(match.group(1))
                break
        else:
            raise RuntimeError("the server did not start")
        threading.Thread(target=lambda: [None for _ in self.process.stdout], daemon=True).start()
        self.tls = ssl.create_default_context(cafile=str(data / "tls/ca.crt"))

    def status(self, field):
        text = pathlib.Path(f"/proc/{self.process.pid}/status").read_text()
        return int(re.search(field + r":\s+(\d+) kB", text).group(1)) / 1024

    def reset_peak(self):
        pathlib.Path(f"/proc/{self.process.pid}/clear_refs").write_text("5")

    def request(self, method, path, body=None, headers=(), source=None, timeout=60):
        raw = socket.create_connection((HOST, self.port), timeout=timeout,
                                       source_address=(source, 0) if source else None)
        connection = self.tls.wrap_socket(raw, server_hostname="localhost")
        payload = json.dumps(body).encode() if body is not None else b""
        head = f"{method} {path} HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n"
        head += "".join(f"{k}: {v}\r\n" for k, v in headers)
        if body is not None:
            head += f"Content-Type: application/json\r\nContent-Length: {len(payload)}\r\n"
        connection.sendall(head.encode() + b"\r\n" + payload)
        answer = b""
        try:
            while chunk := connection.recv(65536):
                answer += chunk
        except (ConnectionError, ssl.SSLError):
            pass
        connection.close()
        return int(answer[9:12]) if answer.startswith(b"HTTP/1.1 ") else 0, len(answer)

    def stop(self):
        started = time.monotonic()
        self.process.terminate()
        self.process.wait(timeout=30)
        return time.monotonic() - started


def timed(function):
    started = time.monotonic()
    result = function()
    return result, (time.monotonic() - started) * 1000


def multi_range(server):
    ranges = "bytes=" + ",".join(["0-"] * 2700)
    idle = server.status("VmRSS")
    server.reset_peak()
    (status, size), ms = timed(lambda: server.request("GET", "/videos/pandaBamboo.webm",
                                                     headers=[("Range", ranges)]))
    peak = server.status("VmHWM")
    print(f"| one request of 2,700 ranges ({len(ranges)} B) | idle {idle:.1f} MiB, peak {peak:.1f} MiB "
          f"(+{peak - idle:.1f}) | {status}, {size} B in {ms:.0f} ms |")


def logins(server):
    idle = server.status("VmRSS")
    server.reset_peak()
    statuses = {}
    lock = threading.Lock()

    def login(i):
        status, _ = server.request("POST", "/users/login",
                                   {"username": f"nobody{i}", "password": "guess"},
                                   source=f"127.0.4.{1 + i % 4}")
        with lock:
            statuses[status] = statuses.get(status, 0) + 1

    threads = [threading.Thread(target=login, args=(i,)) for i in range(128)]
    started = time.monotonic()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    seconds = time.monotonic() - started
    peak = server.status("VmHWM")
    print(f"| 128 simultaneous logins | idle {idle:.1f} MiB, peak {peak:.1f} MiB (+{peak - idle:.1f}) "
          f"| {dict(sorted(statuses.items()))} in {seconds:.1f} s |")


def idle_crowd(server, count, addresses):
    """Opens `count` TCP connections that never speak, from `addresses`; measures memory and a
    newcomer's /animals while they are all open (the server closes them 5 s after they came)."""
    server.status("VmRSS")
    before = server.status("VmRSS")
    sockets = []
    started = time.monotonic()
    for i in range(count):
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        s.bind((addresses[i % len(addresses)], 0))
        s.setblocking(False)
        try:
            s.connect((HOST, server.port))
        except BlockingIOError:
            pass
        sockets.append(s)
    opened = time.monotonic() - started
    time.sleep(0.3)  # accepted by now
    rss = server.status("VmRSS")
    samples = []
    for _ in range(5):
        (status, _), ms = timed(lambda: server.request("GET", "/animals", source="127.0.0.1"))
        samples.append((ms, status))
    alive = sum(1 for s in sockets if _open(s))
    for s in sockets:
        s.close()
    samples.sort()
    return before, rss, opened, samples, alive


def _open(s):
    try:
        return s.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) != b""
    except BlockingIOError:
        return True
    except OSError:
        return False


def crowds(server):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    spread = [f"127.0.{a}.{b}" for a in range(10, 50) for b in range(1, 251)]
    before, rss, opened, samples, alive = idle_crowd(server, 10000, spread)
    print(f"| 10,000 idle connections over {len(spread)} addresses (opened in {opened:.1f} s) "
          f"| {before:.1f} → {rss:.1f} MiB (+{rss - before:.1f}) | newcomer /animals: median "
          f"{samples[2][0]:.1f} ms, max {samples[-1][0]:.1f} ms, statuses {[s for _, s in samples]}; "
          f"{alive} still open after |")
    time.sleep(6)  # the server has closed them all
    before, rss, opened, samples, alive = idle_crowd(server, 300, ["127.0.0.5"])
    print(f"| one address holding its share (300 tries, cap 256) | {before:.1f} → {rss:.1f} MiB "
          f"| newcomer /animals: median {samples[2][0]:.1f} ms, max {samples[-1][0]:.1f} ms; "
          f"{alive} of 300 open |")


def held_row(folder):
    cluster = pathlib.Path(folder) / "pg"
    uri = subprocess.run([ROOT / "scripts/postgres-scratch", "start", cluster, "--fast"],
                         check=True, capture_output=True, text=True).stdout.strip()
    try:
        subprocess.run(["psql", uri, "-qc", "CREATE DATABASE flood"], check=True)
        database = uri.replace("/postgres?", "/flood?")
        server = Server(folder, ["--database", database])
        server.request("POST", "/users/register", {"username": "held", "password": "pass1234",
                                                   "rePassword": "pass1234", "fullName": "Held"})
        token_answer = subprocess.run(
            ["curl", "-s", "--cacert", f"{folder}/data/tls/ca.crt", f"https://localhost:{server.port}/users/login",
             "-H", "Content-Type: application/json", "-d", '{"username":"held","password":"pass1234"}'],
            capture_output=True, text=True).stdout
        token = json.loads(token_answer)["value"]["token"]
        holder = subprocess.Popen(["psql", database, "-q", "-o", "/dev/null"], stdin=subprocess.PIPE, text=True)
        holder.stdin.write("BEGIN; SELECT coin FROM users WHERE username = 'held' FOR UPDATE;\n")
        holder.stdin.flush()
        time.sleep(0.5)
        waiting = [threading.Thread(target=server.request, daemon=True,
                                    args=("POST", "/users/add-coin", {}, [("Authorization", f"Bearer {token}")]))
                   for _ in range(4)]
        for thread in waiting:
            thread.start()
        time.sleep(1)
        seconds = server.stop()
        holder.stdin.write("ROLLBACK;\n\\q\n")
        holder.stdin.close()
        holder.wait(timeout=30)
        print(f"| SIGTERM while 4 coin writes wait on a held PostgreSQL row | — | exit after {seconds:.2f} s, "
              f"status {server.process.returncode} |")
    finally:
        subprocess.run([ROOT / "scripts/postgres-scratch", "stop", cluster], check=False)


def main():
    if not SERVER.exists():
        sys.exit(f"no {SERVER}: build the Release target brackenfold-server first")
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o711)
        print(f"load average before: {load()}")
        print("| what | memory | answer |")
        print("|---|---|---|")
        server = Server(folder)
        try:
            multi_range(server)
            logins(server)
            crowds(server)
        finally:
            server.stop()
        if POSTGRES:
            held_row(folder)
        print(f"load average after: {load()}")


if __name__ == "__main__":
    main()
