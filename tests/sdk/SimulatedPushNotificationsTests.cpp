/*
 * Checks how simulated push notifications are started and how an opened one travels to the game.
 * Opening one after the start places a task on a main-thread queue, and the handler runs when that
 * queue is drained. An engine hands out the service provided to it, or else a default of its own,
 * so starts on different engines stay apart.
 */
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/sdk/PushNotifications.h"
#include "platform/sdk/SimulatedPushNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sdk::PushNotifications;

TEST(SimulatedPushNotificationsTest, OpenedNotificationsReachTheHandlerOnTheMainThreadOnlyOnceStarted) {
    core::LogCapture log;
    core::MainThreadQueue queue;
    // The queue is declared first because the service is given a pointer to it and must be
    // destroyed before it.
    sdk::SimulatedPushNotifications push(&queue);
    std::vector<std::string> opened;

    push.open({"early", "", "", ""});
    // A notification opened before the start is dropped, not kept for later: the final list holds
    // "n1play" but no "early".
    EXPECT_EQ(queue.pending(), 0u);

    push.startInit("app/push")
        .handleNotificationOpened(
            [&](const PushNotifications::OpenedResult& r) { opened.push_back(r.notificationId + r.actionId); })
        .endInit();
    EXPECT_TRUE(push.initialized());
    EXPECT_EQ(push.appId(), "app/push");
    push.open({"n1", "Fresh snow", "Ten new levels", "play"});
    EXPECT_TRUE(opened.empty());  // not on the caller: at the next drain
    EXPECT_EQ(queue.drain(), 1);
    EXPECT_EQ(opened, std::vector<std::string>{"n1play"});
}

TEST(SimulatedPushNotificationsTest, EachEngineStartsTheServiceProvidedToItOrElseItsOwnDefault) {
    core::LogCapture log;
    core::Engine provided;
    core::Engine bare;
    sdk::SimulatedPushNotifications push(&provided.mainThread());
    provided.provide<PushNotifications>(push);
    PushNotifications::of(provided).startInit("app/one").endInit();
    EXPECT_EQ(push.appId(), "app/one");
    PushNotifications& fallback = PushNotifications::of(bare);
    EXPECT_NE(&fallback, &push);
    EXPECT_FALSE(fallback.initialized());
    PushNotifications::of(bare).startInit("app/two").endInit();
    EXPECT_TRUE(fallback.initialized());
    EXPECT_EQ(push.appId(), "app/one") << "the other engine's start reaches only its own";
    // The service is declared after the engine and so is destroyed first. It is withdrawn here to
    // keep the engine from holding on to it.
    provided.withdraw<PushNotifications>(push);
}

TEST(SimulatedPushNotificationsTest, StartingWithoutAnIdentifierWarns) {
    core::LogCapture log;
    sdk::SimulatedPushNotifications push;
    // An empty identifier is reported in the log and does not throw.
    push.initialize("", {});
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "without an application identifier"));
    push.open({"n1", "", "", ""});  // no handler: nothing happens
}

}  // namespace
