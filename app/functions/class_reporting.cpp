// SPDX-License-Identifier: MIT
#include "functions/class_reporting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QException>
#include <QPromise>

#include "api/api.h"
#include "api/services/classes_provider.h"
#include "functions/answer_id.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "functions/stored_record.h"
#include "log.h"
#include "platform/continue_for.h"

namespace {

// Hands out the pointer itself by reference, so that instance() can fill it and resetForTests()
// can empty it.
ClassReporting*& current()
{
    static ClassReporting* instance = nullptr;
    return instance;
}

// The stored entry: whose class it is, and the class (null for none).
QString entryText(const std::string& account, const std::optional<bf::SchoolClass>& joined)
{
    // For account "7" in no class the text is {"account":"7","class":null}. The account is written
    // inside because all accounts share the one SchoolClass storage key.
    bf::Json entry = bf::Json::object();
    entry["account"] = account;
    entry["class"] = joined ? joined->toJson() : bf::Json(nullptr);
    return QString::fromStdString(entry.dump());
}

// Gives the stored class only when the entry names this same account, so a class left by one
// player is never shown to the next one on the device. A missing entry, another account's entry
// and a null class all come back as none.
std::optional<bf::SchoolClass> classOfEntry(const std::optional<QString>& text, const std::string& account)
{
    if (!text)
        return std::nullopt;
    try {
        const bf::Json entry = bf::json::parse(text->toStdString());
        if (!entry.is_object() || bf::json::text(entry, "account") != account)
            return std::nullopt;
        const bf::Json* joined = bf::json::field(entry, "class");
        if (!joined || !joined->is_object())
            return std::nullopt;
        return bf::SchoolClass::fromJson(*joined);
    } catch (const bf::DecodeError&) {
        // A damaged entry counts as no class rather than an error, so refresh() still goes on to
        // ask the server.
        return std::nullopt;
    } catch (const bf::Json::exception&) {
        return std::nullopt;
    }
}

} // namespace

ClassReporting& ClassReporting::instance()
{
    if (!current()) {
        current() = new ClassReporting;
        // Gone with the application object: its store finishes its writes first.
        if (QCoreApplication* app = QCoreApplication::instance())
            current()->setParent(app);
    }
    return *current();
}

void ClassReporting::resetForTests()
{
    delete current();
    current() = nullptr;
}

ClassReporting::ClassReporting() : schoolClass(std::nullopt) {}

AnswerQueue& ClassReporting::queue()
{
    if (!m_queue) {
        // Made on first use, beside the local store in use then.
        m_queue = std::make_unique<AnswerQueue>(
            std::make_unique<AnswerStore>(AnswerStore::besideStore(LocalStorage::databasePath())),
            [](const std::vector<bf::QuizAnswer>& batch) { return API::classes().answers(batch); });
    }
    return *m_queue;
}

std::optional<std::string> ClassReporting::currentAccount()
{
    // Both a token and a non-empty id are needed: the token to send with, the id to mark whose
    // class and answers these are.
    if (!Global::user || !Global::user->hasToken() || !Global::user->id || Global::user->id->empty())
        return std::nullopt;
    return Global::user->id;
}

void ClassReporting::hold(const std::string& account, const std::optional<bf::SchoolClass>& joined)
{
    // The class shown and the account the queue works for change together here. In no class the
    // queue gets no account, even though the player is signed in.
    schoolClass.set(joined);
    queue().setAccount(joined ? std::optional<std::string>(account) : std::nullopt);
}

QFuture<std::optional<bool>> ClassReporting::store(const std::string& account,
                                                   const std::optional<bf::SchoolClass>& joined)
{
    return LocalStorage::setData(StorageType::SchoolClass, entryText(account, joined));
}

void ClassReporting::refresh()
{
    // This id is carried through both waits below and compared with the account signed in at that
    // moment, since the player can change while storage or the server is answering.
    const std::optional<std::string> account = currentAccount();
    if (!account) {
        signedOut();
        return;
    }
    continueFor(this, LocalStorage::getData(StorageType::SchoolClass),
                [this, account = *account](const std::optional<QString>& text) {
                    // Stops before the server is asked: a request sent now would carry the new
                    // player's token but be handled as the old player's.
                    if (currentAccount() != account)
                        return;
                    // The stored class takes effect before the request goes out, so answers given
                    // while it is pending, or with no network, are already recorded.
                    hold(account, classOfEntry(text, account));
                    continueFor(
                        this, API::classes().mine(),
                        [this, account](const std::optional<bf::SchoolClass>& joined) {
                            // An answer for a player who has signed out or changed account meanwhile
                            // is nobody's business now.
                            if (currentAccount() != account)
                                return;
                            // An empty answer is the server saying there is no class. A failed
                            // request takes the other callback instead and leaves the class and
                            // the waiting answers alone.
                            if (!joined)
                                // Removed from the class, or the class is gone: nobody would
                                // record the answers still waiting.
                                queue().forgetAccount(account);
                            hold(account, joined);
                            // Storing "no class" matters as much as storing one: otherwise the
                            // next start would bring back the old class until the server answered.
                            store(account, joined);
                        },
                        [] { bf::logLine("The player's class could not be fetched; the stored one stays"); });
                });
}

void ClassReporting::signedOut()
{
    // Only the value in memory is cleared. The stored entry stays, so the same account signing in
    // again finds its class even offline.
    schoolClass.set(std::nullopt);
    // Nothing to stop when nothing was ever queued: a player without account never opens the store.
    if (m_queue)
        m_queue->setAccount(std::nullopt);
}

QFuture<void> ClassReporting::join(const QString& code)
{
    const std::optional<std::string> account = currentAccount();
    if (!account)
        return QtFuture::makeExceptionalFuture(QException());
    // Shared because a QPromise can only be moved, while both the success and the failure callback
    // need it.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // Spaces around a typed code are dropped, so " AB12 " is sent as "AB12".
    continueFor(
        this, API::classes().join(code.trimmed().toStdString()),
        [this, done, account = *account](const std::optional<bf::SchoolClass>& joined) {
            // A reply without a class fails the future just as a failed request does, and leaves
            // the current class untouched.
            if (!joined) {
                done->setException(QException());
            } else if (currentAccount() == account) {
                // When the account changed meanwhile this is skipped, yet the future still
                // succeeds: the join itself went through for the earlier player.
                hold(account, joined);
                store(account, joined);
            }
            done->finish();
        },
        [done] {
            // The exception is set before finish(), because a finished promise takes no further
            // result.
            done->setException(QException());
            done->finish();
        });
    return done->future();
}

QFuture<void> ClassReporting::leave()
{
    const std::optional<std::string> account = currentAccount();
    if (!account)
        return QtFuture::makeExceptionalFuture(QException());
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    continueFor(
        this, API::classes().leave(),
        [this, done, account = *account](const std::optional<bf::Json>&) {
            // Done for the account that left, whoever is signed in by now: its waiting answers
            // have no class to go to. The held and stored class below change only if that account
            // is still the current one.
            queue().forgetAccount(account);
            if (currentAccount() == account) {
                hold(account, std::nullopt);
                store(account, std::nullopt);
            }
            done->finish();
        },
        [done] {
            done->setException(QException());
            done->finish();
        });
    return done->future();
}

void ClassReporting::recordAnswer(const bf::QuestionsBean& question, bool right)
{
    // Runs on each quiz answer, so the cheap checks come first and a player in no class never
    // causes the queue to be created.
    if (!schoolClass.value() || question.id.empty())
        return;
    const std::optional<std::string> account = currentAccount();
    if (!account)
        return;
    // Read once so the id and the time of the answer come from the same instant. The time keeps
    // whole seconds only: 12.9 s after the epoch is recorded as 12.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    queue().add(*account, bf::QuizAnswer{.id = timeOrderedAnswerId(now).toStdString(),
                                         .question = question.id,
                                         .right = right,
                                         .at = now.toSecsSinceEpoch()});
}
