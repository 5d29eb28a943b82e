#pragma once
// A test host with a countdown of its own, on a fake clock, fake services and a recording
// notifier, sized 600 x 400 pixels (9000 x 6000 twips on the offscreen screen).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestHostForm.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "model/clsCountdown.h"

namespace testhost {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        host.resize(600, 400);
        countdown = std::make_shared<orv::clsCountdown>();
    }

    // Connects the countdown to the host: from here on its change events reach the engine.
    void Attach() { host.setCountdown(countdown); }

    // Texts of the boxes shown so far; clears the record.
    std::vector<std::string> TakeBoxes() {
        auto t = notifier.texts();
        notifier.clear();
        return t;
    }

    // What unit i (1 years .. 6 seconds) shows: its number and its caption.
    std::string Shown(std::int16_t i) {
        return host.C1EIntervalsLeft(i).Caption() + " " + host.C1EIntervalCaption(i).Caption();
    }

    static bool BeginsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

    fakes::FakeClock clock{platform::Date::FromParts(2006, 1, 1)};
    fakes::FakeServices services;
    fakes::RecordingNotifier notifier;
    TestHostForm host;
    std::shared_ptr<orv::clsCountdown> countdown;
};

}  // namespace testhost
