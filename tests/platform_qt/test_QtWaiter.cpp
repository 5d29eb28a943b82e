/*
 * Checks that QtWaiter::Wait keeps Qt events running while it waits: two timers fire during a 150
 * ms wait, and a zero wait returns.
 */
#include "platform/qt/QtWaiter.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(QtWaiter, EventsGoOnWhileItWaits) {
    int fired = 0;
    QTimer::singleShot(10, [&] { ++fired; });
    QTimer::singleShot(20, [&] { ++fired; });
    QElapsedTimer elapsed;
    elapsed.start();
    platform::QtWaiter().Wait(150);
    EXPECT_GE(elapsed.elapsed(), 140);
    EXPECT_EQ(fired, 2);
    platform::QtWaiter().Wait(0);  // no wait at all
}

}  // namespace
