/*
 * Checks how a notification center picks, orders and ends deliveries, by counting or listing the
 * callbacks that a post sets off. An observer lasts as long as the token from addObserver, or as
 * long as a context QObject, so the tests keep tokens in local variables and drop, move or replace
 * them to end a registration. Delivery is synchronous on the posting thread, which lets the checks
 * follow straight after post. The last tests bring in further threads and an observer that throws.
 */
#include "platform/VTNotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

const QString Changed = QStringLiteral("VTTestChangedNotification");
const QString Other = QStringLiteral("VTTestOtherNotification");

// Has no QObject base, so the filter test shows that a sender need not be a QObject.
struct Sender
{
    int unused = 0;
};

// A sender seen through an interface that is not its first base.
struct Interface
{
    virtual ~Interface() = default;
};
// QObject comes first, so converting a Model pointer to Interface normally changes the address it
// holds. Comparing raw addresses would then take the two views for different senders.
struct Model : QObject, Interface
{
};

} // namespace

TEST(VTNotificationCenter, FiltersByNameAndSender)
{
    Sender a, b;
    struct Case
    {
        const char *what;
        QString observedName;
        const Sender *observedSender;
        QString postedName;
        const Sender *postedSender;
        bool delivered;
    };
    // A null name or sender widens the match on the observing side only: an observer of &a gets
    // nothing from a post with a null sender, while an observer with a null sender gets posts from
    // &b and from nobody.
    const Case cases[] = {
        {"name and sender match", Changed, &a, Changed, &a, true},
        {"other sender", Changed, &a, Changed, &b, false},
        {"posted without sender", Changed, &a, Changed, nullptr, false},
        {"other name", Changed, &a, Other, &a, false},
        {"any sender", Changed, nullptr, Changed, &b, true},
        {"any sender, posted without sender", Changed, nullptr, Changed, nullptr, true},
        {"any name", QString(), &a, Other, &a, true},
        {"any name, other sender", QString(), &a, Other, &b, false},
        {"anything", QString(), nullptr, Other, nullptr, true},
    };
    for (const Case &c : cases) {
        VTNotificationCenter center;
        int calls = 0;
        VTNotification received;
        VTObserverToken token = center.addObserver(c.observedName, c.observedSender, [&](const VTNotification &n) {
            ++calls;
            received = n;
        });
        center.post(c.postedName, c.postedSender, {{"key", 7}});
        EXPECT_EQ(calls, c.delivered ? 1 : 0) << c.what;
        if (c.delivered) {
            EXPECT_EQ(received.name(), c.postedName) << c.what;
            EXPECT_TRUE(received.object() == VTNotificationSender(c.postedSender)) << c.what;
            EXPECT_EQ(received.userInfo().value("key").toInt(), 7) << c.what;
        }
    }
}

TEST(VTNotificationCenter, SenderIsTheSameObjectThroughAnyOfItsBases)
{
    VTNotificationCenter center;
    auto model = std::make_shared<Model>();
    const Interface *asInterface = model.get();
    int calls = 0;
    VTObserverToken token = center.addObserver(Changed, asInterface, [&](const VTNotification &n) {
        ++calls;
        EXPECT_TRUE(n.object() == model);
    });
    center.post(Changed, static_cast<const QObject *>(model.get()));
    center.post(Changed, model);
    EXPECT_EQ(calls, 2);
}

TEST(VTNotificationCenter, DeliversInRegistrationOrderAndNotToObserversAddedDuringDelivery)
{
    VTNotificationCenter center;
    QStringList calls;
    VTObserverToken late;
    VTObserverToken first = center.addObserver(Changed, nullptr, [&](const VTNotification &) {
        calls << "first";
        // Registers once only. On the second post, assigning again would replace the token and so
        // remove the late observer before its turn, and its successor would be too new to be
        // called.
        if (!late.isActive())
            late = center.addObserver(Changed, nullptr, [&](const VTNotification &) { calls << "late"; });
    });
    VTObserverToken second = center.addObserver(Changed, nullptr, [&](const VTNotification &) { calls << "second"; });

    center.post(Changed);
    EXPECT_EQ(calls, (QStringList{"first", "second"}));
    calls.clear();
    center.post(Changed);
    EXPECT_EQ(calls, (QStringList{"first", "second", "late"}));
}

TEST(VTNotificationCenter, ObserversRemovedDuringDeliveryAreNotCalledAfterwards)
{
    VTNotificationCenter center;
    QStringList calls;
    // The tokens exist before the callbacks that capture them by reference, since the first
    // callback removes through them.
    VTObserverToken self, later, last;
    self = center.addObserver(Changed, nullptr, [&](const VTNotification &) {
        calls << "self";
        self.remove();   // its own registration, from inside its callback
        later.remove();  // one that has not been called yet in this delivery
    });
    later = center.addObserver(Changed, nullptr, [&](const VTNotification &) { calls << "later"; });
    last = center.addObserver(Changed, nullptr, [&](const VTNotification &) { calls << "last"; });

    center.post(Changed);
    // "later" was registered when the post began, yet it is skipped, so a removal has to be
    // noticed while the delivery is under way and not only when it starts.
    EXPECT_EQ(calls, (QStringList{"self", "last"}));
    calls.clear();
    center.post(Changed);
    EXPECT_EQ(calls, (QStringList{"last"}));
}

TEST(VTNotificationCenter, NestedPostIsDeliveredCompletelyBeforeTheOuterOneContinues)
{
    VTNotificationCenter center;
    QStringList calls;
    VTObserverToken outerFirst = center.addObserver(Changed, nullptr, [&](const VTNotification &) {
        calls << "outer 1";
        center.post(Other);
    });
    VTObserverToken inner = center.addObserver(Other, nullptr, [&](const VTNotification &) { calls << "inner"; });
    VTObserverToken outerSecond = center.addObserver(Changed, nullptr, [&](const VTNotification &) { calls << "outer 2"; });
    // Hears both, the inner one in the middle of the outer delivery.
    VTObserverToken all = center.addObserver(QString(), nullptr, [&](const VTNotification &n) { calls << "all " + n.name(); });

    center.post(Changed);
    // The post of Other runs from start to end inside the first callback, so "inner" and then
    // "all" hear it before "outer 2" is called. Within each post, "all" comes last because it was
    // registered last.
    EXPECT_EQ(calls, (QStringList{"outer 1", "inner", "all " + Other, "outer 2", "all " + Changed}));
}

TEST(VTNotificationCenter, TokensRemoveTheirObserverWhenTheyGo)
{
    VTNotificationCenter center;
    int calls = 0;
    auto count = [&](const VTNotification &) { ++calls; };
    {
        VTObserverToken scoped = center.addObserver(Changed, nullptr, count);
        center.post(Changed);
    }
    center.post(Changed);
    EXPECT_EQ(calls, 1);

    calls = 0;
    VTObserverToken moved = center.addObserver(Changed, nullptr, count);
    VTObserverToken holder = std::move(moved);
    EXPECT_FALSE(moved.isActive());
    center.post(Changed);
    holder = center.addObserver(Other, nullptr, count); // replacing a token removes what it held
    center.post(Changed);
    center.post(Other);
    // One call comes from the post before holder was replaced and one from the post of Other. The
    // Changed post in between reaches nobody, which makes 1 + 0 + 1 = 2.
    EXPECT_EQ(calls, 2);

    // A token that outlives its centre has nothing left to remove.
    VTObserverToken orphan;
    {
        VTNotificationCenter shortLived;
        orphan = shortLived.addObserver(Changed, nullptr, count);
    }
    orphan.remove();
    EXPECT_FALSE(orphan.isActive());
}

TEST(VTNotificationCenter, ContextBoundObserverEndsWithItsContext)
{
    VTNotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    // No token is kept here: the registration hangs on the context, so destroying that object is
    // what ends it.
    center.addObserver(Changed, nullptr, context.get(), [&](const VTNotification &) { ++calls; });
    center.post(Changed);
    context.reset();
    center.post(Changed);
    EXPECT_EQ(calls, 1);
}

TEST(VTNotificationCenter, PostFromAWorkerThreadIsDeliveredOnThatThread)
{
    VTNotificationCenter center;
    std::thread::id deliveredOn;
    VTObserverToken token = center.addObserver(Changed, nullptr, [&](const VTNotification &) {
        deliveredOn = std::this_thread::get_id();
    });
    // Both ids can be plain variables, since they are written on the worker and read only after
    // join.
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        center.post(Changed);
    });
    worker.join();
    EXPECT_EQ(deliveredOn, workerId);
    EXPECT_NE(deliveredOn, std::this_thread::get_id());
}

TEST(VTNotificationCenter, RemovalFromAnotherThreadWaitsForTheCallInProgress)
{
    VTNotificationCenter center;
    std::atomic<bool> entered = false, release = false, removerStarted = false;
    // step numbers the two endings in the order they happen: the callback takes 1 as its last act,
    // and the removal takes 2 only if remove() returned after that.
    std::atomic<int> step = 0, callbackEndedAt = 0, removalEndedAt = 0;
    VTObserverToken token = center.addObserver(Changed, nullptr, [&](const VTNotification &) {
        entered = true;
        while (!release)
            std::this_thread::yield();
        callbackEndedAt = ++step;
    });

    std::thread poster([&] { center.post(Changed); });
    ASSERT_TRUE(VTTest::waitUntil([&] { return entered.load(); }));
    std::thread remover([&] {
        removerStarted = true;
        token.remove();
        removalEndedAt = ++step;
    });
    ASSERT_TRUE(VTTest::waitUntil([&] { return removerStarted.load(); }));
    release = true;
    poster.join();
    remover.join();
    EXPECT_EQ(callbackEndedAt, 1);
    EXPECT_EQ(removalEndedAt, 2);
}

TEST(VTNotificationCenter, ObserverExceptionReachesThePosterAndLeavesTheCentreUsable)
{
    VTNotificationCenter center;
    int laterCalls = 0;
    VTObserverToken thrower = center.addObserver(Changed, nullptr, [](const VTNotification &) {
        throw std::runtime_error("observer failed");
    });
    VTObserverToken later = center.addObserver(Changed, nullptr, [&](const VTNotification &) { ++laterCalls; });
    EXPECT_THROW(center.post(Changed), std::runtime_error);
    // The exception leaves post at once, so observers further down the order miss that
    // notification.
    EXPECT_EQ(laterCalls, 0);

    // The aborted call is over: removing from another thread must not wait for it.
    std::atomic<bool> removed = false;
    // The removal runs on a second thread because a callback can remove itself without waiting, as
    // an earlier test shows, while a removal from another thread waits for a call still marked as
    // running.
    std::thread remover([&] {
        thrower.remove();
        removed = true;
    });
    const bool finished = VTTest::waitUntil([&] { return removed.load(); }, 2000);
    if (finished)
        remover.join();
    else
        remover.detach();
    ASSERT_TRUE(finished);
    center.post(Changed);
    EXPECT_EQ(laterCalls, 1);
}
