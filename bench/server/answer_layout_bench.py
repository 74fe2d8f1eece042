#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a batch of 20 answers writes to SQLite's WAL, for the store's layout and for other ones.

Makes the store of class_page_bench.py (a class of 40 with a school year of answers, by the
server itself and then SQL), stops the server, and on a copy of its database per layout runs
BATCHES batches of 20 answers of one child with the statements Classes::recordEach runs, eight
batches a transaction with a savepoint each as the server's writer groups them (synchronous=FULL,
no automatic checkpoint), printing the WAL pages and the time per batch. The layouts other than
the shipped one are experiments, made on the copy only.

usage: answer_layout_bench.py SERVER_BINARY [--batches 400]"""
import argparse, os, random, shutil, sqlite3, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from class_page_bench import Server, fill_answers, make_class, question_ids  # noqa: E402

QUESTION_DAYS_BY_DAY = [
    "CREATE TABLE question_days_2 (class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE, "
    "question TEXT NOT NULL, day INTEGER NOT NULL, rights INTEGER NOT NULL, wrongs INTEGER NOT NULL, "
    "PRIMARY KEY (class_id, day, question)) WITHOUT ROWID",
    "INSERT INTO question_days_2 SELECT * FROM question_days",
    "DROP TABLE question_days",
    "ALTER TABLE question_days_2 RENAME TO question_days",
    "CREATE INDEX question_days_by_day ON question_days(day)"]
ANSWERS_IN_ARRIVAL_ORDER = [
    "CREATE TABLE answers_2 (user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE, id TEXT NOT NULL, "
    "class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE, question TEXT NOT NULL, "
    "is_right INTEGER NOT NULL, answered_at INTEGER NOT NULL, day INTEGER NOT NULL, received_at INTEGER NOT NULL, "
    "UNIQUE (user_id, id))",
    "INSERT INTO answers_2 SELECT * FROM answers ORDER BY received_at",
    "DROP TABLE answers",
    "ALTER TABLE answers_2 RENAME TO answers",
    "CREATE INDEX answers_by_child ON answers(class_id, user_id, answered_at)",
    "CREATE INDEX answers_by_day ON answers(day)"]
LAYOUTS = {
    "as shipped": [],
    "question_days keyed (class_id, day, question)": QUESTION_DAYS_BY_DAY,
    "answers without answers_by_day": ["DROP INDEX answers_by_day"],
    "answers a rowid table in arrival order, UNIQUE (user_id, id)": ANSWERS_IN_ARRIVAL_ORDER,
    "both the second and the fourth": QUESTION_DAYS_BY_DAY + ANSWERS_IN_ARRIVAL_ORDER,
}

# Classes::recordEach's statements (SQLite matches ON CONFLICT's columns to a key in any order).
INSERT_ANSWER = (
    "INSERT INTO answers (user_id, id, class_id, question, is_right, answered_at, day, received_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (user_id, id) DO NOTHING")
ADD_CHILD_DAY = (
    "INSERT INTO child_days (class_id, user_id, day, rights, wrongs, last_at) VALUES (?1, ?2, ?3, ?4, 1 - ?4, ?5) "
    "ON CONFLICT (class_id, user_id, day) DO UPDATE SET rights = child_days.rights + excluded.rights, "
    "wrongs = child_days.wrongs + excluded.wrongs, "
    "last_at = CASE WHEN excluded.last_at > child_days.last_at THEN excluded.last_at ELSE child_days.last_at END")
ADD_QUESTION_DAY = (
    "INSERT INTO question_days (class_id, question, day, rights, wrongs) VALUES (?1, ?2, ?3, ?4, 1 - ?4) "
    "ON CONFLICT (class_id, question, day) DO UPDATE SET rights = question_days.rights + excluded.rights, "
    "wrongs = question_days.wrongs + excluded.wrongs")


def run_layout(source, copy, steps, batches, per_commit=8):
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(copy + suffix):
            os.remove(copy + suffix)
    shutil.copy(source, copy)
    db = sqlite3.connect(copy, isolation_level=None)
    for step in steps:
        db.execute(step)
    for pragma in ("journal_mode=WAL", "synchronous=FULL", "foreign_keys=ON", "wal_autocheckpoint=0"):
        db.execute("PRAGMA " + pragma)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    user, class_id = db.execute("SELECT user_id, class_id FROM class_members ORDER BY user_id LIMIT 1").fetchone()
    questions = [row[0] for row in db.execute("SELECT DISTINCT question FROM question_days ORDER BY question")]
    rng = random.Random(1)
    now = int(time.time())
    day = now // 86400
    n = 0
    started = time.perf_counter()
    for _ in range(batches // per_commit):
        db.execute("BEGIN IMMEDIATE")
        for _ in range(per_commit):
            db.execute("SAVEPOINT job")
            for _ in range(20):
                n += 1
                right, question = n % 2, questions[n % len(questions)]
                db.execute(INSERT_ANSWER, (user, f"{rng.getrandbits(32):08x}-layout-{n}", class_id, question,
                                           right, now, day, now))
                db.execute(ADD_CHILD_DAY, (class_id, user, day, right, now))
                db.execute(ADD_QUESTION_DAY, (class_id, question, day, right))
            db.execute("RELEASE job")
        db.execute("COMMIT")
    elapsed = time.perf_counter() - started
    frames = db.execute("PRAGMA wal_checkpoint(PASSIVE)").fetchone()[1]
    db.close()
    done = batches // per_commit * per_commit
    return frames / done, elapsed / done * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--batches", type=int, default=400)
    arguments = parser.parse_args()
    work = tempfile.mkdtemp(prefix="answer-layout-bench-")
    server = Server(arguments.binary, work)
    try:
        connection = server.connect()
        questions = question_ids(connection)
        class_id, _, _ = make_class(server, connection, 40)
        connection.close()
        fill_answers(server, class_id, questions, 180, 50)
        server.stop()
        with open("/proc/loadavg") as f:
            print(f"load average before: {' / '.join(f.read().split()[:3])}")
        print("| layout | WAL pages per batch | time per batch |")
        print("|---|---|---|")
        source = os.path.join(server.data, "brackenfold.sqlite3")
        with sqlite3.connect(source) as db:
            db.execute("PRAGMA wal_checkpoint(TRUNCATE)")  # everything in the file that is copied
        for name, steps in LAYOUTS.items():
            pages, milliseconds = run_layout(source, os.path.join(work, "copy.sqlite3"), steps, arguments.batches)
            print(f"| {name} | {pages:.1f} | {milliseconds:.2f} ms |", flush=True)
        with open("/proc/loadavg") as f:
            print(f"load average after: {' / '.join(f.read().split()[:3])}")
    finally:
        server.stop()
        subprocess.run(["rm", "-rf", work], check=False)


if __name__ == "__main__":
    main()
