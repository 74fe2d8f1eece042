// SPDX-License-Identifier: MIT
// Observable values, later observation, the controller registry and the state controllers.
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include "get_controller/my_pets_controller.h"
#include "get_controller/user_controller.h"
#include "platform/controller_registry.h"
#include "platform/observable.h"
#include "platform/observe_later.h"

// Exercises the observable value, its delayed variant, the controller registry and two controllers
// built on them. Most tests subscribe a lambda that records what it receives, drive the value
// through set, edit or notify, then compare the record with the expected sequence. Notification
// happens inside the call, so those checks follow directly; only delayed observation needs the
// event loop to turn first. The registry is shared state and is emptied after each test.
class TestValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so a controller registered by
    // one test cannot be found by the next, even when a check failed halfway.
    void cleanup() { ControllerRegistry::clear(); }

    void notificationRules_data()
    {
        QTest::addColumn<QString>("steps"); // s<n>: set(n), e<n>: edit to n then notify
        QTest::addColumn<QString>("seen");
        QTest::newRow("first set equal to the initial value notifies") << "s0" << "0";
        QTest::newRow("equal set after it does not") << "s0 s0" << "0";
        QTest::newRow("changes notify") << "s1 s2 s2 s1" << "1 2 1";
        QTest::newRow("in-place change notifies even when equal") << "s1 e1 e1" << "1 1 1";
        QTest::newRow("in-place change counts as the first set") << "e0 s0" << "0";
    }
    // Plays the steps on a value that starts at 0 and records each notification. For "s1 e1 e1"
    // the set changes 0 to 1 and notifies, then both edits write 1 again and notify all the same,
    // giving "1 1 1".
    void notificationRules()
    {
        QFETCH(QString, steps);
        QFETCH(QString, seen);
        Observable<int> value(0);
        QStringList notified;
        // The subscription must stay in a named variable: it ends with its handle, and a discarded
        // one would record nothing.
        Subscription subscription =
            value.subscribe([&](const int& v) { notified << QString::number(v); });
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            const int number = step.mid(1).toInt();
            if (step.startsWith(QLatin1Char('s'))) {
                value.set(number);
            } else {
                // Writing through edit() does not tell the observers by itself, so every edit is
                // paired with notify(). If edit() notified too, the expected "1 1 1" would hold
                // more entries.
                value.edit() = number;
                value.notify();
            }
        }
        QCOMPARE(notified.join(QLatin1Char(' ')), seen);
    }

    void observersRunWithinTheSetInSubscriptionOrder()
    {
        Observable<std::string> name;
        std::vector<std::string> calls;
        Subscription a = name.subscribe([&](const std::string& v) { calls.push_back("a:" + v); });
        Subscription b = name.subscribe([&](const std::string& v) { calls.push_back("b:" + v); });
        Subscription c = name.subscribe([&](const std::string& v) { calls.push_back("c:" + v); });
        name.set("Mochi");
        // Compared straight after set() with no event loop in between, which proves the three
        // calls ran synchronously, in the order of subscribing.
        QCOMPARE(calls, (std::vector<std::string>{"a:Mochi", "b:Mochi", "c:Mochi"}));
    }

    void unsubscribingDuringANotification()
    {
        Observable<int> value;
        std::vector<std::string> calls;
        // Declared before the lambdas because the first one captures handles that are filled in
        // later. They come after the observable and so are destroyed before it.
        Subscription first, second, third, added;
        first = value.subscribe([&](const int&) {
            calls.push_back("first");
            first.unsubscribe(); // itself
            third.unsubscribe(); // one that has not run yet
            added = value.subscribe([&](const int&) { calls.push_back("added"); });
        });
        second = value.subscribe([&](const int&) { calls.push_back("second"); });
        third = value.subscribe([&](const int&) { calls.push_back("third"); });
        value.set(1);
        // The third observer was removed before its turn and is skipped. The one added during the
        // notification is not called for this value either; it has to wait for the next.
        QCOMPARE(calls, (std::vector<std::string>{"first", "second"}));
        calls.clear();
        value.set(2);
        // The second round shows the settled list: first and third are gone, second keeps its
        // place and added follows it, which leaves two observers.
        QCOMPARE(calls, (std::vector<std::string>{"second", "added"}));
        QCOMPARE(value.observerCount(), std::size_t(2));
    }

    void subscriptionsEndWithTheirOwnerAndOutliveTheObservable()
    {
        int calls = 0;
        auto value = std::make_unique<Observable<int>>();
        {
            Subscription scoped = value->subscribe([&](const int&) { ++calls; });
            value->set(1);
        }
        // The scoped handle is gone by now, so this set must not reach the counter, which stays at
        // 1 from the set inside the block.
        value->set(2);
        QCOMPARE(calls, 1);
        // The ended subscription is really taken off the list, not merely silenced.
        QCOMPARE(value->observerCount(), std::size_t(0));

        Subscription outliving = value->subscribe([&](const int&) { ++calls; });
        Subscription moved = std::move(outliving);
        // Moving hands the subscription over: the source becomes inactive, so only one handle can
        // end it.
        QVERIFY(!outliving.active());
        QVERIFY(moved.active());
        // Destroying the observable first must reach the surviving handle, which then reports
        // itself inactive instead of pointing at a dead object.
        value.reset();
        QVERIFY(!moved.active());
        moved.unsubscribe(); // harmless once the observable is gone
    }

    // The first observer deletes the observable while its set() is still on the call stack. The
    // rest of the notification therefore cannot depend on members of the destroyed object, and the
    // second observer must still receive 7.
    void anObserverMayDestroyTheObservable()
    {
        auto value = std::make_unique<Observable<int>>();
        int later = 0;
        Subscription destroyer = value->subscribe([&](const int&) { value.reset(); });
        Subscription after = value->subscribe([&](const int& v) { later = v; });
        value->set(7);
        QVERIFY(!value);
        QCOMPARE(later, 7); // the notification in progress still completes
    }

    void laterObservationCoalescesAndEndsWithItsContext()
    {
        Observable<int> coins;
        auto context = std::make_unique<QObject>();
        std::vector<int> redraws;
        // No handle is kept here: the context object decides how long the observation lasts.
        observeLater(coins, context.get(), [&](const int& v) { redraws.push_back(v); });

        coins.set(5);
        coins.set(10);
        QVERIFY(redraws.empty()); // not within the set: after the current event
        // Lets the event loop run so that the queued call is delivered. The sets to 5 and 10 share
        // one redraw, which sees the latest value, 10.
        QTest::qWait(0);
        QCOMPARE(redraws, std::vector<int>{10});

        // Queues a redraw for 15 and destroys the context before the loop runs, so 15 never
        // arrives. The later set to 20 finds no observer at all.
        coins.set(15);
        context.reset(); // a queued redraw dies with its screen
        QTest::qWait(0);
        coins.set(20);
        QTest::qWait(0);
        QCOMPARE(redraws, std::vector<int>{10});
        QCOMPARE(coins.observerCount(), std::size_t(0));
    }

    void registryKeepsOneInstancePerType()
    {
        QCOMPARE(ControllerRegistry::find<UserController>(), nullptr);
        auto older = std::make_shared<UserController>(bf::User{.fullName = "Older"});
        auto newer = std::make_shared<UserController>(bf::User{.fullName = "Newer"});
        auto pet = std::make_shared<MyPetsController>(bf::MyPets{});
        // The pet goes in between the two users to show that replacing the user leaves another
        // type's entry alone. The local shared pointers keep all three alive, so the raw pointers
        // compared below stay valid.
        ControllerRegistry::put(older);
        ControllerRegistry::put(pet);
        ControllerRegistry::put(newer);
        QCOMPARE(ControllerRegistry::find<UserController>(), newer.get());
        QCOMPARE(ControllerRegistry::find<MyPetsController>(), pet.get());

        // A closing screen drops only its own registration.
        ControllerRegistry::remove(older.get());
        QCOMPARE(ControllerRegistry::find<UserController>(), newer.get());
        ControllerRegistry::remove(newer.get());
        QCOMPARE(ControllerRegistry::find<UserController>(), nullptr);

        // Removal by type needs no instance, unlike the calls above, which drop the entry only if
        // it is still the given object.
        ControllerRegistry::remove<MyPetsController>();
        QCOMPARE(ControllerRegistry::find<MyPetsController>(), nullptr);
        // Registered again so that clear() has an entry to drop.
        ControllerRegistry::put(pet);
        ControllerRegistry::clear();
        QCOMPARE(ControllerRegistry::find<MyPetsController>(), nullptr);
    }

    void controllersChangeTheirOneRecordInPlace()
    {
        const bf::MyPets given{.animalId = "panda",
                               .name = "Mochi",
                               .age = 4,
                               .stage = "Newborn",
                               .accessories = {{"glasses1"}, {"hairclip2"}},
                               .accessoriesBind = {{"glasses1"}},
                               .id = "p1"};
        MyPetsController controller(bf::MyPets{});
        // The address is kept to prove that updates write into the same record, so a pointer taken
        // by a screen stays good after updateDisplay().
        const bf::MyPets* held = &controller.pet.value();
        int notifications = 0;
        Subscription watch = controller.pet.subscribe([&](const bf::MyPets&) { ++notifications; });

        controller.updateDisplay(given);
        controller.updateDisplay(given); // unchanged, still notifies
        QCOMPARE(notifications, 2);
        QCOMPARE(controller.pet.value(), given);
        QCOMPARE(&controller.pet.value(), held);

        UserController user(bf::User{.id = "u1", .fullName = "Lan", .token = "t", .coin = 15});
        // Only the name is given, so the id "u1", the token and the 15 coins must fall back to
        // their defaults. A caller who wants to keep a field has to pass it along.
        user.updateDisplay(bf::User{.fullName = "Minh"}); // absent fields are copied too
        QCOMPARE(user.user.value(), (bf::User{.fullName = "Minh"}));
    }
};

// The guiless main supplies the event loop that qWait needs without requiring a display.
QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
