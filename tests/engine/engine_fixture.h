#pragma once
// A Session over a RecordingPort, a fake clock and a recorder window, with the programmer
// counted as found (so the safe state and the voltage are put out).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session.h"
#include "support/fake_clock.h"
#include "support/latch_trace.h"
#include "support/recorder_window.h"
#include "support/recording_port.h"

namespace engine_tests {

using Trace = std::vector<std::string>;

struct SessionHarness {
    explicit SessionHarness(qlink::Variant variant = qlink::Variant::Desk)
        : session(port, clock, window, priority, variant) {
        session.link.ProgrammerFound = qlink::RevisionII;
        session.link.DelayUnit = 1;
    }

    testing_support::RecordingPort port;
    testing_support::FakeClock clock;
    testing_support::RecorderWindow window;
    platform::NullPriority priority;
    engine::Session session;

    size_t mark() const { return port.log.size(); }
    Trace writesSince(size_t from) const { return testing_support::latchWrites(port, from); }
    Trace traceSince(size_t from) const { return testing_support::latchTrace(port, from); }
};

class EngineTest : public ::testing::Test, public SessionHarness {};

}  // namespace engine_tests
