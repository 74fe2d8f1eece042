#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A batch of 20 quiz answers against one users/add-coin, with wrk, as bench/server/run-bench does.

The server (cap on right answers off, as in run-bench) on a scratch data folder, on SQLite or a
scratch PostgreSQL cluster (scripts/postgres-scratch, fsync on); a teacher's class made through
the teacher's page with 40 children in it and a school year of their answers in the store
(class_page_bench.py's set-up; --empty: one child and no answers). Then, with one child's
bearer token (--senders N: the first N children's in turn, and add_coin_many.lua for add-coin),
wrk (THREADS threads, keep-alive TLS, --latency) against users/add-coin (add_coin.lua) and
quiz/answers (answer_batch.lua: 20 new answers a request, questions from the catalogue) at 8 and
64 connections, the two alternating ROUNDS times, each run with the load average before and after
it, and what the server spent on each request of the run: CPU time (user + system, of the server
and, on PostgreSQL, of the cluster's processes) and bytes written (the server's wchar: on SQLite
its WAL and checkpoints, and the answers). Afterwards the answers the store holds are counted
against the batches wrk saw acknowledged.

usage: answer_batch_bench.py SERVER_BINARY [--store sqlite|postgres|both] [--duration 8s]
                             [--rounds 2] [--threads 2] [--batch 20] [--empty] [--senders 1]"""
import argparse, os, re, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from class_page_bench import Server, fill_answers, load_average, make_class, question_ids  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def cpu_ticks(pids):
    """User + system clock ticks of each process, by its id."""
    ticks = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks[pid] = int(fields[11]) + int(fields[12])
        except FileNotFoundError:
            pass
    return ticks


def written(pid):
    with open(f"/proc/{pid}/io") as f:
        return int(next(line for line in f if line.startswith("wchar:")).split()[1])


def store_pids(server):
    """The server and, on PostgreSQL, the cluster's postmaster and every process it started."""
    pids = [server.process.pid]
    if server.cluster:
        with open(os.path.join(server.cluster, "data/postmaster.pid")) as f:
            postmaster = int(f.readline())
        pids.append(postmaster)
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        if int(f.read().rsplit(")", 1)[1].split()[1]) == postmaster:
                            pids.append(int(entry))
                except (FileNotFoundError, ProcessLookupError):
                    pass
    return pids


def wrk(server, script, path, connections, arguments, env):
    command = ["wrk", f"-t{arguments.threads}", f"-c{connections}", f"-d{arguments.duration}", "--latency",
               "-s", os.path.join(HERE, script), f"https://localhost:{server.port}{path}"]
    before = load_average()
    ticks, bytes_out = cpu_ticks(store_pids(server)), written(server.process.pid)
    out = subprocess.run(command, check=True, capture_output=True, text=True, env=dict(os.environ, **env)).stdout
    # A database connection opened during the run spent all its time in it.
    ticks = sum(now - ticks.get(pid, 0) for pid, now in cpu_ticks(store_pids(server)).items())
    bytes_out = written(server.process.pid) - bytes_out
    after = load_average()

    def field(pattern):
        found = re.search(pattern, out, re.MULTILINE)
        return found.group(1) if found else "?"

    errors = "; ".join(line.strip() for line in out.splitlines() if "Non-2xx" in line or "Socket errors" in line)
    requests = int(field(r"(\d+) requests in"))
    return {"rps": field(r"Requests/sec:\s+([0-9.]+)"), "p50": field(r"^\s+50%\s+(\S+)"),
            "p99": field(r"^\s+99%\s+(\S+)"), "requests": requests,
            "cpu": f"{ticks * 1e6 / os.sysconf('SC_CLK_TCK') / max(requests, 1):.0f} µs",
            "written": f"{bytes_out / 1024 / max(requests, 1):.1f} KiB",
            "errors": errors, "load": f"{before} -> {after}"}


def bench(binary, store, arguments):
    work = tempfile.mkdtemp(prefix=f"answer-batch-bench-{store}-")
    os.chmod(work, 0o711)  # the scratch cluster's owner reaches its folder inside
    server = Server(binary, work, postgres=store == "postgres")
    try:
        connection = server.connect()
        questions = question_ids(connection)
        class_id, _, tokens = make_class(server, connection, 1 if arguments.empty else 40)
        connection.close()
        if not arguments.empty:
            fill_answers(server, class_id, questions, 180, 50)
        senders = tokens[:max(1, arguments.senders)]
        env = {"BENCH_TOKEN": tokens[0], "BENCH_TOKENS": " ".join(senders),
               "BENCH_QUESTIONS": " ".join(questions), "BENCH_BATCH": str(arguments.batch)}
        print(f"{store}: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, wrk -t{arguments.threads} "
              f"-d{arguments.duration}, a batch of {arguments.batch} answers, "
              + ("one child in a class, no answers before" if arguments.empty else
                 "a class of 40 with a school year of answers")
              + f", {len(senders)} {'child sends' if len(senders) == 1 else 'children send'}")
        print("| what | con | req/s | p50 | p99 | CPU / request | written / request | load average before -> after | errors |")
        print("|---|---|---|---|---|---|---|---|---|")
        batches = 0
        stored_before = int(server.query("SELECT count(*) FROM answers")[0][0])
        for connections in (8, 64):
            for round_number in range(arguments.rounds):
                runs = [("users/add-coin", "add_coin.lua" if len(senders) == 1 else "add_coin_many.lua",
                         "/users/add-coin"),
                        (f"quiz/answers x {arguments.batch}", "answer_batch.lua", "/quiz/answers")]
                if round_number % 2:
                    runs.reverse()  # neither always runs first
                for label, script, path in runs:
                    env["BENCH_RUN"] = f"c{connections}r{round_number}"
                    result = wrk(server, script, path, connections, arguments, env)
                    if script == "answer_batch.lua":
                        batches += result["requests"]
                    print(f"| {label} | {connections} | {result['rps']} | {result['p50']} | {result['p99']} | "
                          f"{result['cpu']} | {result['written']} | {result['load']} | {result['errors']} |", flush=True)
        stored = int(server.query("SELECT count(*) FROM answers")[0][0]) - stored_before
        print(f"answers stored by the runs: {stored:,}; batches wrk counted: {batches:,} (x {arguments.batch} = "
              f"{batches * arguments.batch:,}; requests still in flight at a run's end may add a few)")
    finally:
        server.stop()
        subprocess.run(["rm", "-rf", work], check=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--store", choices=["sqlite", "postgres", "both"], default="sqlite")
    parser.add_argument("--duration", default="8s")
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--batch", type=int, default=20)
    parser.add_argument("--senders", type=int, default=1, help="children whose tokens take turns")
    parser.add_argument("--empty", action="store_true", help="one child and no answers in the store before")
    arguments = parser.parse_args()
    for store in (["sqlite", "postgres"] if arguments.store == "both" else [arguments.store]):
        bench(arguments.binary, store, arguments)


if __name__ == "__main__":
    main()
