#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a batch of 20 answers writes to SQLite's WAL, for the store's layout and for other ones.

Makes the store of class_page_bench.py (a class of 40 with a school year of answers, by the
server itself and then SQL), stops the server, and on a copy of its database per layout runs
BATCHES batches of 20 answers of one child with the statements Classes::recordEach runs, one or
eight batches a transaction with a savepoint each as the server's writer groups them
(synchronous=FULL, temporary files in memory, no automatic checkpoint), printing the WAL pages
and the time per batch: the shipped layout with the game's time-ordered answer ids and with
random ones, and the layout before it (schema 3, made on the copy only) with its statements.

usage: answer_layout_bench.py SERVER_BINARY [--batches 400] [--per-commit 1 8]"""
import argparse, os, random, shutil, sqlite3, subprocess, sys, tempfile, time, uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from class_page_bench import Server, fill_answers, make_class, question_ids  # noqa: E402

# The layout before schema 4, made on the copy: answers keyed by child and id, a child's index,
# question sums keyed by question before day.
SCHEMA_3 = [
    "CREATE TABLE answers_3 (user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE, id TEXT NOT NULL, "
    "class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE, question TEXT NOT NULL, "
    "is_right INTEGER NOT NULL, answered_at INTEGER NOT NULL, day INTEGER NOT NULL, received_at INTEGER NOT NULL, "
    "PRIMARY KEY (user_id, id)) WITHOUT ROWID",
    "INSERT INTO answers_3 SELECT user_id, id, class_id, question, is_right, answered_at, day, received_at "
    "FROM answers",
    "DROP TABLE answers",
    "ALTER TABLE answers_3 RENAME TO answers",
    "CREATE INDEX answers_by_child ON answers(class_id, user_id, answered_at)",
    "CREATE INDEX answers_by_day ON answers(day)",
    "CREATE TABLE question_days_3 (class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE, "
    "question TEXT NOT NULL, day INTEGER NOT NULL, rights INTEGER NOT NULL, wrongs INTEGER NOT NULL, "
    "PRIMARY KEY (class_id, question, day)) WITHOUT ROWID",
    "INSERT INTO question_days_3 SELECT class_id, question, day, rights, wrongs FROM question_days",
    "DROP TABLE question_days",
    "ALTER TABLE question_days_3 RENAME TO question_days",
    "CREATE INDEX question_days_by_day ON question_days(day)"]
# name: (steps on the copy, ids that grow with time, the sums once per batch)
LAYOUTS = {
    "as shipped, the game's time-ordered ids": ([], True, True),
    "as shipped, random ids (a game before it)": ([], False, True),
    "schema 3 with its statements, random ids": (SCHEMA_3, False, False),
}

# Classes::recordEach's statements (SQLite matches ON CONFLICT's columns to a key in any order);
# with `summed`, the sums once per batch as it adds them, otherwise once per answer as schema 3's
# server did.
INSERT_ANSWER = (
    "INSERT INTO answers (user_id, id, class_id, question, is_right, answered_at, day, received_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (user_id, id) DO NOTHING")
ADD_CHILD_DAY = (
    "INSERT INTO child_days (class_id, user_id, day, rights, wrongs, last_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT (class_id, user_id, day) DO UPDATE SET rights = child_days.rights + excluded.rights, "
    "wrongs = child_days.wrongs + excluded.wrongs, "
    "last_at = CASE WHEN excluded.last_at > child_days.last_at THEN excluded.last_at ELSE child_days.last_at END")
ADD_QUESTION_DAY = (
    "INSERT INTO question_days (class_id, question, day, rights, wrongs) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (class_id, question, day) DO UPDATE SET rights = question_days.rights + excluded.rights, "
    "wrongs = question_days.wrongs + excluded.wrongs")


def run_layout(source, copy, layout, batches, per_commit):
    steps, ordered, summed = layout
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(copy + suffix):
            os.remove(copy + suffix)
    shutil.copy(source, copy)
    db = sqlite3.connect(copy, isolation_level=None)
    for step in steps:
        db.execute(step)
    for pragma in ("journal_mode=WAL", "synchronous=FULL", "foreign_keys=ON", "temp_store=MEMORY",
                   "wal_autocheckpoint=0"):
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
            sums = {}
            for _ in range(20):
                n += 1
                right, question = n % 2, questions[n % len(questions)]
                # A UUID of version 7 starts with the time in milliseconds; one of version 4 is random.
                answer_id = f"{now * 1000 + n:012x}-7{rng.getrandbits(12):03x}" if ordered else str(
                    uuid.UUID(int=rng.getrandbits(128), version=4))
                db.execute(INSERT_ANSWER, (user, answer_id, class_id, question, right, now, day, now))
                if summed:
                    rights, wrongs = sums.get(question, (0, 0))
                    sums[question] = (rights + right, wrongs + 1 - right)
                else:
                    db.execute(ADD_CHILD_DAY, (class_id, user, day, right, 1 - right, now))
                    db.execute(ADD_QUESTION_DAY, (class_id, question, day, right, 1 - right))
            if summed:
                db.execute(ADD_CHILD_DAY, (class_id, user, day, sum(r for r, _ in sums.values()),
                                           sum(w for _, w in sums.values()), now))
                for question, (rights, wrongs) in sorted(sums.items()):
                    db.execute(ADD_QUESTION_DAY, (class_id, question, day, rights, wrongs))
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
    parser.add_argument("--per-commit", type=int, nargs="+", default=[1, 8],
                        help="batches in one commit (the server's writer commits whatever is waiting)")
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
        print("| layout | batches a commit | WAL pages per batch | time per batch |")
        print("|---|---|---|---|")
        source = os.path.join(server.data, "brackenfold.sqlite3")
        with sqlite3.connect(source) as db:
            db.execute("PRAGMA wal_checkpoint(TRUNCATE)")  # everything in the file that is copied
        for name, layout in LAYOUTS.items():
            for per_commit in arguments.per_commit:
                pages, milliseconds = run_layout(source, os.path.join(work, "copy.sqlite3"), layout,
                                                 arguments.batches, per_commit)
                print(f"| {name} | {per_commit} | {pages:.1f} | {milliseconds:.2f} ms |", flush=True)
        with open("/proc/loadavg") as f:
            print(f"load average after: {' / '.join(f.read().split()[:3])}")
    finally:
        server.stop()
        subprocess.run(["rm", "-rf", work], check=False)


if __name__ == "__main__":
    main()
