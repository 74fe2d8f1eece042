#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Times the teacher's class page on a school year of answers, on SQLite and on PostgreSQL.

For each store: a scratch data folder (scripts/make-local-cert) and, for PostgreSQL, a scratch
cluster (scripts/postgres-scratch, fsync on); the server started on it; a teacher made with the
server's own create-user and grant-teacher; the teacher signs in on /class/ (sign-in cookie and
CSRF field, then the session cookie) and makes a class; CHILDREN children register, sign in,
join it with its code and adopt a pet through the game's API. Then a school year of answers is
written straight into the store, since the server moves an answer's time to at most 30 days back:
DAYS days ending today, ANSWERS answers per child and day at times spread over the school day
(07:00-17:00, the server's time zone is set to UTC), questions drawn from the whole catalogue
(so every question has sums on every day, the most rows the page can read), three in four right,
with the per-child-and-day and per-question-and-day sums made from them by the same sums the
server keeps. PostgreSQL then gets VACUUM ANALYZE, as autovacuum would have done long before.

Then GET /class/ID, its children.csv and questions.csv, and one child's page (its days and last
100 answers, the one page that reads the answers themselves), RUNS times each on one keep-alive
connection, reporting the server's own time (its request log line ends in "<n> ms") and the
client's wall time, with the load average before and after.

usage: class_page_bench.py SERVER_BINARY [--store sqlite|postgres|both] [--children 40]
                           [--days 180] [--answers 50] [--runs 9] [--keep DIR]"""
import argparse, http.client, json, os, random, re, socket, sqlite3, ssl, statistics, subprocess
import sys, tempfile, time, urllib.parse, uuid

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PASSWORD = "chalk-and-board"


def load_average():
    with open("/proc/loadavg") as f:
        return " / ".join(f.read().split()[:3])


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Server:
    """brackenfold-server on a scratch data folder (and a scratch PostgreSQL cluster if asked)."""

    def __init__(self, binary, work, postgres=False, extra=()):
        self.binary, self.work = binary, work
        self.data = os.path.join(work, "data")
        subprocess.run([os.path.join(ROOT, "scripts/make-local-cert"), self.data], check=True,
                       capture_output=True)
        self.cluster = None
        self.store_args = []
        if postgres:
            self.cluster = os.path.join(work, "pg")
            self.uri = subprocess.run([os.path.join(ROOT, "scripts/postgres-scratch"), "start", self.cluster],
                                      check=True, capture_output=True, text=True).stdout.strip()
            self.store_args = ["--database", self.uri]
        self.common = [binary, "--data", self.data, "--content", os.path.join(ROOT, "server/data")] + self.store_args
        self.port = free_port()
        self.log_path = os.path.join(work, "server.log")
        self.log = open(self.log_path, "wb")
        # Days are counted in the server's time zone; the answers below are made in UTC.
        self.process = subprocess.Popen(self.common + ["--port", str(self.port), "--right-answers-per-second", "0",
                                                       "--sign-ins-per-address", "1000"] + list(extra),
                                        stdout=self.log, stderr=subprocess.STDOUT, env=dict(os.environ, TZ="UTC"))
        self.tls = ssl.create_default_context(cafile=os.path.join(self.data, "tls/ca.crt"))
        for _ in range(300):
            if b"listening on" in open(self.log_path, "rb").read():
                break
            if self.process.poll() is not None:
                raise RuntimeError("the server stopped: " + open(self.log_path).read())
            time.sleep(0.1)
        else:
            raise RuntimeError("the server did not start")

    def command(self, *arguments, stdin=None):
        return subprocess.run(self.common + list(arguments), input=stdin, check=True, capture_output=True,
                              text=True).stdout

    def connect(self):
        return http.client.HTTPSConnection("localhost", self.port, context=self.tls, timeout=60)

    def log_times(self, method, path):
        """The times, in ms, of every logged request for exactly this method and path."""
        pattern = re.compile(rf"{re.escape(method)} {re.escape(path)} \d+ ([0-9.]+) ms$")
        times = []
        with open(self.log_path, errors="replace") as f:
            for line in f:
                found = pattern.search(line.rstrip("\n"))
                if found:
                    times.append(float(found.group(1)))
        return times

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        if self.cluster:
            subprocess.run([os.path.join(ROOT, "scripts/postgres-scratch"), "stop", self.cluster], check=False)

    def sql(self, script):
        """Runs SQL on the store (psql for PostgreSQL, sqlite3 otherwise)."""
        if self.cluster:
            subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", self.uri, "-c", script],
                           check=True, capture_output=True, text=True)
        else:
            with sqlite3.connect(os.path.join(self.data, "brackenfold.sqlite3"), timeout=60) as db:
                db.executescript(script)

    def query(self, script):
        if self.cluster:
            out = subprocess.run(["psql", "-X", "-A", "-t", "-F", "\t", self.uri, "-c", script],
                                 check=True, capture_output=True, text=True).stdout
            return [line.split("\t") for line in out.splitlines() if line]
        with sqlite3.connect(os.path.join(self.data, "brackenfold.sqlite3"), timeout=60) as db:
            return [[str(v) for v in row] for row in db.execute(script)]


def call(connection, method, path, body=None, headers=None):
    connection.request(method, path, body=body, headers=headers or {})
    answer = connection.getresponse()
    return answer.status, answer, answer.read()


def api(connection, path, body, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    status, _, data = call(connection, "POST", path, json.dumps(body).encode(), headers)
    if status != 200:
        raise RuntimeError(f"POST {path}: {status} {data[:200]!r}")
    return json.loads(data)["value"]


def cookie(answer, name):
    for header in answer.headers.get_all("Set-Cookie") or []:
        if header.startswith(name + "="):
            return header.split(";", 1)[0].split("=", 1)[1]
    return None


def hidden_csrf(html):
    found = re.search(rb'name="csrf" value="([^"]+)"', html)
    if not found:
        raise RuntimeError("no CSRF field in the page")
    return found.group(1).decode()


def question_ids(connection):
    status, _, data = call(connection, "GET", "/animals")
    ids = []
    for kind in json.loads(data)["value"]:
        for level in kind["questions"]:
            ids += [q["id"] for q in level["questions"] if q.get("id")]
    if not ids:
        raise RuntimeError("the catalogue names no question")
    return ids


def teacher_session(server, connection, user="co.lan"):
    """Makes the teacher, signs in on the page; the session cookie's header and the page's CSRF."""
    server.command("create-user", user, "Cô Lan", stdin=PASSWORD + "\n")
    server.command("grant-teacher", user)
    status, answer, html = call(connection, "GET", "/class/?lang=en")
    sign_in = cookie(answer, "__Host-bf-sign-in")
    form = urllib.parse.urlencode({"username": user, "password": PASSWORD, "csrf": hidden_csrf(html)})
    status, answer, _ = call(connection, "POST", "/class/sign-in", form.encode(),
                             {"Content-Type": "application/x-www-form-urlencoded",
                              "Cookie": "__Host-bf-sign-in=" + sign_in})
    session = cookie(answer, "__Host-bf-class")
    if status != 303 or not session:
        raise RuntimeError(f"the teacher's sign-in answered {status}")
    headers = {"Cookie": "__Host-bf-class=" + session}
    status, _, html = call(connection, "GET", "/class/", headers=headers)
    return headers, hidden_csrf(html)


def make_class(server, connection, children):
    """A teacher's class with `children` children who joined it; (class id, cookie headers, tokens)."""
    headers, csrf = teacher_session(server, connection)
    form = urllib.parse.urlencode({"name": "Lớp 3A", "csrf": csrf}).encode()
    status, answer, _ = call(connection, "POST", "/class/new", form,
                             dict(headers, **{"Content-Type": "application/x-www-form-urlencoded"}))
    location = answer.getheader("Location") or ""
    if status != 303 or not location.startswith("/class/"):
        raise RuntimeError(f"making the class answered {status}")
    class_id = location.rsplit("/", 1)[1]
    status, _, html = call(connection, "GET", location, headers=headers)
    code = re.search(rb'id="join-code"[^>]*>([^<]+)<', html).group(1).decode()
    tokens = []
    status, _, data = call(connection, "GET", "/animals")
    kinds = [kind["id"] for kind in json.loads(data)["value"]]
    for number in range(children):
        user = f"child.{number:02d}"
        api(connection, "/users/register", {"username": user, "password": "pass1234",
                                            "rePassword": "pass1234", "fullName": f"Nguyễn Văn {number:02d}"})
        token = api(connection, "/users/login", {"username": user, "password": "pass1234"})["token"]
        api(connection, "/classes/join", {"code": code}, token)
        api(connection, "/pets/add", {"animalId": kinds[number % len(kinds)], "name": "Bông"}, token)
        tokens.append(token)
    return class_id, headers, tokens


SUMS = """
INSERT INTO child_days (class_id, user_id, day, rights, wrongs, last_at)
  SELECT class_id, user_id, day, SUM(is_right), SUM(1 - is_right), MAX(answered_at) FROM answers
  GROUP BY class_id, user_id, day;
INSERT INTO question_days (class_id, question, day, rights, wrongs)
  SELECT class_id, question, day, SUM(is_right), SUM(1 - is_right) FROM answers
  GROUP BY class_id, question, day;
"""


def fill_answers(server, class_id, questions, days, per_day, seed=31):
    """A school year of answers for every child of the class, with the sums the server keeps."""
    children = [row[0] for row in server.query(f"SELECT user_id FROM class_members WHERE class_id = '{class_id}'")]
    rng = random.Random(seed)
    now = int(time.time())
    today = now // 86400
    rows = []
    for child in children:
        for day in range(today - days + 1, today + 1):
            start = day * 86400 + 7 * 3600
            for _ in range(per_day):
                at = min(start + rng.randrange(10 * 3600), now - 1)
                rows.append((child, str(uuid.UUID(int=rng.getrandbits(128), version=4)), class_id,
                             rng.choice(questions), 1 if rng.random() < 0.75 else 0, at, at // 86400,
                             at + rng.randrange(1, 30)))
    started = time.monotonic()
    if server.cluster:
        copy = "".join("\t".join(map(str, row)) + "\n" for row in rows)
        subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", server.uri, "-c",
                        "COPY answers (user_id, id, class_id, question, is_right, answered_at, day, received_at) "
                        "FROM STDIN"], input=copy, check=True, capture_output=True, text=True)
        server.sql(SUMS)
        server.sql("VACUUM ANALYZE answers")
        server.sql("VACUUM ANALYZE child_days")
        server.sql("VACUUM ANALYZE question_days")
    else:
        with sqlite3.connect(os.path.join(server.data, "brackenfold.sqlite3"), timeout=60) as db:
            db.executemany("INSERT INTO answers (user_id, id, class_id, question, is_right, answered_at, day, "
                           "received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows)
            db.executescript(SUMS)
    counts = {table: server.query(f"SELECT count(*) FROM {table}")[0][0]
              for table in ("answers", "child_days", "question_days")}
    print(f"  wrote {counts['answers']} answers, {counts['child_days']} child_days and "
          f"{counts['question_days']} question_days rows in {time.monotonic() - started:.1f} s")


def time_pages(server, class_id, headers, runs):
    connection = server.connect()
    call(connection, "GET", "/health")  # the TLS handshake, outside the timed requests
    child = server.query(f"SELECT user_id FROM class_members WHERE class_id = '{class_id}' ORDER BY user_id LIMIT 1")[0][0]
    paths = [f"/class/{class_id}", f"/class/{class_id}/children.csv", f"/class/{class_id}/questions.csv",
             f"/class/{class_id}/child/{child}"]
    before = {path: len(server.log_times("GET", path)) for path in paths}
    client = {path: [] for path in paths}
    sizes = {}
    for _ in range(runs):
        for path in paths:
            started = time.perf_counter()
            status, _, body = call(connection, "GET", path, headers=headers)
            client[path].append((time.perf_counter() - started) * 1000)
            if status != 200:
                raise RuntimeError(f"GET {path}: {status}")
            sizes[path] = len(body)
    connection.close()
    time.sleep(0.2)
    for path in paths:
        logged = server.log_times("GET", path)[before[path]:]
        print(f"  GET {path.replace(class_id, 'ID').replace(child, 'CHILD')} ({sizes[path]:,} bytes), {runs} times:")
        print(f"    server (request log): {', '.join(f'{t:.1f}' for t in logged)} ms; "
              f"median {statistics.median(logged):.1f}, max {max(logged):.1f}")
        print(f"    client (wall):        {', '.join(f'{t:.1f}' for t in client[path])} ms; "
              f"median {statistics.median(client[path]):.1f}, max {max(client[path]):.1f}")


def bench(binary, store, arguments):
    work = tempfile.mkdtemp(prefix=f"class-page-bench-{store}-")
    os.chmod(work, 0o711)  # the scratch cluster's owner reaches its folder inside
    server = Server(binary, work, postgres=store == "postgres")
    try:
        connection = server.connect()
        questions = question_ids(connection)
        class_id, headers, _ = make_class(server, connection, arguments.children)
        connection.close()
        print(f"{store}: {arguments.children} children, {arguments.days} days x {arguments.answers} answers, "
              f"{len(questions)} questions in the catalogue")
        fill_answers(server, class_id, questions, arguments.days, arguments.answers)
        print(f"  load average before: {load_average()}")
        time_pages(server, class_id, headers, arguments.runs)
        print(f"  load average after:  {load_average()}")
    finally:
        server.stop()
        if arguments.keep:
            print(f"  kept {work}")
        else:
            subprocess.run(["rm", "-rf", work], check=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--store", choices=["sqlite", "postgres", "both"], default="both")
    parser.add_argument("--children", type=int, default=40)
    parser.add_argument("--days", type=int, default=180)
    parser.add_argument("--answers", type=int, default=50)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder (its server is stopped)")
    arguments = parser.parse_args()
    stores = ["sqlite", "postgres"] if arguments.store == "both" else [arguments.store]
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {arguments.binary}")
    for store in stores:
        bench(arguments.binary, store, arguments)


if __name__ == "__main__":
    main()
