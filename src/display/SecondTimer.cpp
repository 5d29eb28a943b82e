#include "display/SecondTimer.h"

#include <QTimer>

#include "platform/Clock.h"

namespace orv {

int MillisecondsToNextSecond() {
    return 1000 - platform::clock().MillisecondsPastSecond() + kMillisecondsPastTheSecond;
}

void StartOnNextSecond(QTimer& timer) {
    // A coarse timer may run up to a twentieth of its interval early or late; this one must not
    // run before the second it is due at.
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(MillisecondsToNextSecond());
}

}  // namespace orv
