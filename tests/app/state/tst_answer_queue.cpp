// SPDX-License-Identifier: MIT
// The class report's queue against a test double of the backend: batches, retries after a failed
// send, a restart with a full queue, the bound, and no answer acknowledged twice.
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QDateTime>
#include <QPromise>
#include <QUuid>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "await_future.h"
#include "functions/answer_id.h"
#include "functions/answer_queue.h"
#include "functions/answer_store.h"

using namespace std::chrono_literals;

namespace {

// Runs the real queue and its SQLite store against BackendDouble, which stands in for the network.
// An added answer is kept in memory and in the file; after a short gathering time the current
// account's answers go to the double in batches, and the reply decides whether they are removed or
// tried again. init gives each test its own folder, and makeQueue opens the same file each time,
// so a second queue within a test acts as a restart. The short waits leave room for two doublings,
// 40 to 80 to 160 ms, before the cap.
const AnswerQueueTiming kQuick{.gather = 20ms, .firstRetry = 40ms, .longestRetry = 160ms};

// The backend's quiz/answers route as the queue sees it: records each batch and answers it as the
// test says (acknowledge, fail, or hold the answer back).
class BackendDouble {
public:
    // Acknowledge completes the future with a count and Fail with an exception; Hold leaves it
    // pending until the test finishes the promise itself.
    enum class Reply { Acknowledge, Fail, Hold };

    // The returned function keeps a pointer to this object, so the double has to outlive the
    // queue. The tests declare it first, and locals are destroyed in reverse order.
    AnswerQueue::Send sender()
    {
        return [this](const std::vector<bf::QuizAnswer>& batch) {
            std::vector<std::string> ids;
            for (const bf::QuizAnswer& answer : batch)
                ids.push_back(answer.id);
            // Recorded before the reply is chosen, so failed and held sends count as batches too.
            batches.push_back(ids);
            // QPromise can only be moved, so a shared pointer lets both this function and `held`
            // refer to it. A promise destroyed before it is finished would cancel its future.
            auto promise = std::make_shared<QPromise<std::optional<std::int64_t>>>();
            promise->start();
            // Scripted replies are used up first, one for each batch, then the fallback applies.
            // With four Fail entries and the default fallback, the fifth batch is acknowledged.
            const Reply reply = replies.empty() ? fallback : replies.front();
            if (!replies.empty())
                replies.pop_front();
            if (reply == Reply::Hold) {
                held.push_back(promise);
            } else {
                if (reply == Reply::Acknowledge) {
                    for (const std::string& id : ids)
                        acknowledged.push_back(id);
                    promise->addResult(std::optional<std::int64_t>(std::int64_t(ids.size())));
                } else {
                    promise->setException(QException());
                }
                // Both outcomes need finish(); without it the future would never count as
                // finished. Here it is complete before the queue receives it, while a held one
                // completes later.
                promise->finish();
            }
            return promise->future();
        };
    }

    std::deque<Reply> replies;
    Reply fallback = Reply::Acknowledge;
    // One entry per send, so a retry appears again with its ids.
    std::vector<std::vector<std::string>> batches;
    // A list and not a set: an id acknowledged twice stays visible as a duplicate. Batches that a
    // test completes by hand through `held` are not entered here.
    std::vector<std::string> acknowledged;
    std::vector<std::shared_ptr<QPromise<std::optional<std::int64_t>>>> held;
};

// The same number gives the same answer, so tests can rebuild an id instead of keeping it. For n =
// 9: id "answer-9", question "panda/Newborn/2" as 9 % 7 = 2, wrong because 9 is odd, and a time of
// 1800000009.
bf::QuizAnswer answerNumber(int n)
{
    return bf::QuizAnswer{.id = "answer-" + std::to_string(n), .question = "panda/Newborn/" + std::to_string(n % 7),
                          .right = n % 2 == 0, .at = 1'800'000'000 + n};
}

// Both ends are included: idsFrom(0, 4) gives five ids.
std::vector<std::string> idsFrom(int first, int last)
{
    std::vector<std::string> ids;
    for (int n = first; n <= last; ++n)
        ids.push_back(answerNumber(n).id);
    return ids;
}

// Reads the answers back through the store in the order it loads them, so a comparison checks the
// order as well as the contents.
std::vector<std::string> storedIds(AnswerStore& store)
{
    std::vector<std::string> ids;
    for (const QueuedAnswer& each : awaitResult(store.load()))
        ids.push_back(each.answer.id);
    return ids;
}

} // namespace

class TestAnswerQueue : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString storePath() const { return m_dir->filePath(QStringLiteral("brackenfold-answers.sqlite")); }

    // Returns only once the stored answers have been read, which lets a test rely on size() at
    // once after a restart. A queue that never loads ends the whole run through qFatal.
    std::unique_ptr<AnswerQueue> makeQueue(BackendDouble& backend)
    {
        auto queue = std::make_unique<AnswerQueue>(std::make_unique<AnswerStore>(storePath()), backend.sender(), kQuick);
        if (!QTest::qWaitFor([&] { return queue->loaded(); }, 5000))
            qFatal("the stored answers were never read");
        return queue;
    }

private Q_SLOTS:
    // Runs for each data row as well. Replacing the old QTemporaryDir deletes its folder, so no
    // row finds answers left by another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void theStoreFileLiesBesideTheLocalStore()
    {
        // The name gains "-answers" before its extension and the folder stays the same.
        QCOMPARE(AnswerStore::besideStore(QStringLiteral("/home/mai/.local/share/brackenfold/brackenfold.sqlite")),
                 QStringLiteral("/home/mai/.local/share/brackenfold/brackenfold-answers.sqlite"));
    }

    void answersGoInOrderedBatchesOfAtMostAHundred_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("a few answers travel together") << 3 << QList<int>{3};
        QTest::newRow("exactly one batch") << 100 << QList<int>{100};
        QTest::newRow("one more than a batch") << 101 << QList<int>{100, 1};
        // 250 = 100 + 100 + 50: full batches go first and the remainder last.
        QTest::newRow("a long offline game") << 250 << QList<int>{100, 100, 50};
    }

    void answersGoInOrderedBatchesOfAtMostAHundred()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, sizes);
        BackendDouble backend;
        auto queue = makeQueue(backend);
        queue->setAccount("mai");
        for (int n = 0; n < count; ++n)
            queue->add("mai", answerNumber(n));
        QCOMPARE(queue->size(), std::size_t(count)); // nothing is sent on the quiz's own turn
        // The event loop has not run since the first add, so no timer can have fired, however many
        // answers were added.
        QVERIFY(backend.batches.empty());

        QTRY_COMPARE(queue->size(), std::size_t(0));
        QList<int> sent;
        for (const auto& batch : backend.batches)
            sent.append(int(batch.size()));
        QCOMPARE(sent, sizes);
        // Compares the ids across all batches, so a gap, a repeat or a swap at a batch's edge
        // would show, which the sizes alone would miss.
        QCOMPARE(backend.acknowledged, idsFrom(0, count - 1));
        // Acknowledged answers must leave the file too; otherwise a restart would send them again.
        QVERIFY(storedIds(*queue->store()).empty());
    }

    void onlyTheCurrentAccountsAnswersAreSent()
    {
        BackendDouble backend;
        auto queue = makeQueue(backend);
        queue->add("an", answerNumber(0));
        queue->add("mai", answerNumber(1));
        queue->add("an", answerNumber(2));
        // Five times the 20 ms gathering time, long enough for a send that should not happen to
        // show up.
        QTest::qWait(100);
        QVERIFY2(backend.batches.empty(), "no account in a class: nothing goes out");

        queue->setAccount("an");
        // Choosing the account is enough to send what was already waiting. Answers 0 and 2 go in
        // their order, and answer 1, of the other account, is passed over and stays queued.
        QTRY_COMPARE(backend.acknowledged, (std::vector<std::string>{answerNumber(0).id, answerNumber(2).id}));
        QCOMPARE(queue->size(), std::size_t(1));

        // Forgetting an account drops its unsent answers from memory and from the file without
        // sending them.
        queue->forgetAccount("mai");
        QCOMPARE(queue->size(), std::size_t(0));
        QVERIFY(storedIds(*queue->store()).empty());
    }

    void aFailedSendIsRetriedWithTheSameIdsAndALongerWait()
    {
        BackendDouble backend;
        // Four failures, then the fallback acknowledges the fifth send.
        backend.replies = {BackendDouble::Reply::Fail, BackendDouble::Reply::Fail, BackendDouble::Reply::Fail,
                           BackendDouble::Reply::Fail};
        auto queue = makeQueue(backend);
        queue->setAccount("mai");
        for (int n = 0; n < 5; ++n)
            queue->add("mai", answerNumber(n));

        QTRY_COMPARE(backend.batches.size(), std::size_t(1));
        QCOMPARE(queue->size(), std::size_t(5)); // a failure removes nothing
        QCOMPARE(queue->retryDelay(), 40ms);
        QTRY_COMPARE(backend.batches.size(), std::size_t(2));
        // The delay is the wait before the next try and doubles with each failure: 40, 80, 160,
        // and then 160 again where doubling would give 320.
        QCOMPARE(queue->retryDelay(), 80ms);
        // An answer given while the next try waits goes along with it.
        queue->add("mai", answerNumber(5));
        QTRY_COMPARE(backend.batches.size(), std::size_t(3));
        QCOMPARE(queue->retryDelay(), 160ms);
        QTRY_COMPARE(backend.batches.size(), std::size_t(4));
        QCOMPARE(queue->retryDelay(), 160ms); // the longest wait caps it

        // Gathering and the four waits add up to 20 + 40 + 80 + 160 + 160 = 460 ms, well inside
        // the limit.
        QTRY_COMPARE_WITH_TIMEOUT(queue->size(), std::size_t(0), 2000);
        QCOMPARE(backend.batches[0], idsFrom(0, 4));
        // The retry carries the very ids of the first try, so the answers keep their identity over
        // repeated sends.
        QCOMPARE(backend.batches[1], idsFrom(0, 4));
        QCOMPARE(backend.batches.back(), idsFrom(0, 5));
        QCOMPARE(backend.acknowledged, idsFrom(0, 5));
        QCOMPARE(queue->retryDelay(), 40ms); // success starts the waits again
    }

    void aRestartSendsWhatAnEarlierRunLeft()
    {
        {
            // The first run answers offline: every send fails; then the game is closed.
            BackendDouble offline;
            offline.fallback = BackendDouble::Reply::Fail;
            auto queue = makeQueue(offline);
            queue->setAccount("mai");
            for (int n = 0; n < 230; ++n)
                queue->add("mai", answerNumber(n));
            // Waits for at least one failed send, so the restart below covers answers that had
            // already been tried and not just ones never sent.
            QTRY_VERIFY(!offline.batches.empty());
            QVERIFY(offline.acknowledged.empty());
        }
        BackendDouble online;
        auto queue = makeQueue(online);
        // Checked before an account is set: all 230 come from the file, none lost by the failed
        // send or by closing the queue.
        QCOMPARE(queue->size(), std::size_t(230));
        queue->setAccount("mai");
        QTRY_COMPARE(queue->size(), std::size_t(0));
        // 230 answers make batches of 100, 100 and 30.
        QCOMPARE(online.batches.size(), std::size_t(3));
        QCOMPARE(online.acknowledged, idsFrom(0, 229));
        QVERIFY(storedIds(*queue->store()).empty());
    }

    void pastTheBoundTheOldestAreDropped()
    {
        // No account is set in this test, so nothing is sent and the bound alone can shrink the
        // queue.
        const int count = int(AnswerQueue::kBound) + 25;
        {
            BackendDouble backend;
            auto queue = makeQueue(backend);
            for (int n = 0; n < count; ++n)
                queue->add("mai", answerNumber(n));
            QCOMPARE(queue->size(), AnswerQueue::kBound);
            // With 25 too many, answers 0 to 24 are gone and 25 is now the oldest.
            QCOMPARE(queue->answers().front().answer.id, answerNumber(25).id);
            QCOMPARE(queue->answers().back().answer.id, answerNumber(count - 1).id);
            // Lets the pending writes finish before the queue is destroyed; the long limit allows
            // for a write load as large as the bound.
            awaitDone(queue->store()->settled(), 30000);
        }
        // A separate store on the same file shows that the dropped answers have left the disk too,
        // not only the queue's memory.
        AnswerStore store(storePath());
        QCOMPARE(storedIds(store), idsFrom(25, count - 1));
    }

    void noAnswerIsAcknowledgedTwice()
    {
        // Answers keep coming while batches are out, some fail and some are held back: every
        // answer is acknowledged exactly once, in the order given.
        BackendDouble backend;
        // The fixed seed repeats the same replies, group sizes and pauses in each run, though not
        // the exact timing.
        QRandomGenerator random(32);
        auto queue = makeQueue(backend);
        queue->setAccount("mai");
        int given = 0;
        while (given < 400) {
            backend.replies.push_back(random.bounded(3) == 0 ? BackendDouble::Reply::Fail
                                                              : BackendDouble::Reply::Acknowledge);
            // The upper limit is exclusive, so a round adds 1 to 39 answers. The last round starts
            // at 399 at most, so the total lies between 400 and 438.
            for (int i = int(random.bounded(1, 40)); i > 0; --i)
                queue->add("mai", answerNumber(given++));
            // Pauses of 0 to 59 ms fall on both sides of the 20 ms gathering time and the 40 ms
            // first retry, so answers arrive before, during and after those waits.
            QTest::qWait(int(random.bounded(0, 60)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(queue->size(), std::size_t(0), 10000);
        // One comparison catches a lost, repeated or reordered answer.
        QCOMPARE(backend.acknowledged, idsFrom(0, given - 1));

        // A batch in flight holds its answers; those given meanwhile wait for the next one.
        backend.replies.clear();
        backend.fallback = BackendDouble::Reply::Hold;
        queue->add("mai", answerNumber(given));
        QTRY_COMPARE(backend.held.size(), std::size_t(1));
        queue->add("mai", answerNumber(given + 1));
        QTest::qWait(100);
        // Still one after five gathering times: the queue sends no second batch while the first is
        // out.
        QCOMPARE(backend.held.size(), std::size_t(1));
        // Changed before the held batch is finished, because its completion lets the next send
        // begin, and that one must not be held as well.
        backend.fallback = BackendDouble::Reply::Acknowledge;
        backend.held.front()->addResult(std::optional<std::int64_t>(1));
        backend.held.front()->finish();
        QTRY_COMPARE(queue->size(), std::size_t(0));
        // Looks at the batches, since the one finished by hand is missing from `acknowledged`. The
        // last batch carries only the later answer, so the first was not sent again.
        QCOMPARE(backend.batches.back(), (std::vector<std::string>{answerNumber(given + 1).id}));
    }

    // The server keeps a child's answers in id order: a later millisecond's id sorts after, as
    // text too, and ids of one millisecond still differ.
    void answerIdsAreUuidsThatGrowWithTime()
    {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1'797'000'000'123, Qt::UTC);
        const QString first = timeOrderedAnswerId(moment);
        const QString same = timeOrderedAnswerId(moment);
        // One millisecond more turns the leading digits from f27b into f27c, so the time part
        // alone decides the order, whatever follows it.
        const QString later = timeOrderedAnswerId(moment.addMSecs(1));
        const QUuid uuid(first);
        QVERIFY(!uuid.isNull());
        QCOMPARE(uuid.variant(), QUuid::DCE);
        // 1,797,000,000,123 ms in hex, then the version (Qt 6.4 reads no version past 5).
        QVERIFY(first.startsWith(QStringLiteral("01a2658b-f27b-7")));
        // 32 hexadecimal digits and 4 hyphens, without the braces that QUuid adds by default.
        QCOMPARE(first.size(), 36);
        QVERIFY(first != same);
        // Plain text comparison works because the time comes first at a fixed width. Between the
        // two ids of one millisecond only a difference is required, not an order.
        QVERIFY(later > first && later > same);
    }
};

// No window is needed, but the queue's timers and futures need the event loop that a core
// application brings.
QTEST_GUILESS_MAIN(TestAnswerQueue)
#include "tst_answer_queue.moc"
