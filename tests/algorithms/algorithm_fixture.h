#pragma once
// A session over the recording port, set up as ProgramDevice and the Erase command leave it for
// an algorithm: a family selected, its program state entered, the counters at the window start.
// Golden sequences are read from the mark taken after that set-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../engine/engine_fixture.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"

namespace algorithm_tests {

using engine_tests::Trace;

struct AlgorithmHarness : engine_tests::SessionHarness {
    explicit AlgorithmHarness(qlink::Variant variant = qlink::Variant::Desk) : SessionHarness(variant) {
        session.engine.VppLatch2 = 0x3F;
        session.engine.VppLatch3 = 0x30;
    }

    // The family, the window DeviceStart..DeviceEnd from BufferStart 0, the program state, then
    // the entry values of the algorithms. Returns the mark after the set-up.
    size_t enterProgram(int family, int32_t start, int32_t end) {
        auto& s = session;
        s.device.FamilyCode = engine::Family{family};
        s.image.DeviceStart = start;
        s.image.DeviceEnd = end;
        s.image.BufferStart = start;
        engine::ResetOperation(s);
        engine::SetProgramMode(s);
        s.image.CurrentAddress = s.image.DeviceStart;
        s.image.BufferIndex = s.image.BufferStart;
        s.image.QuitRequested = 0;
        s.engine.CheckPassed = 1;
        return mark();
    }

    // The entry state of an erase algorithm: after the socket check's reset, nothing entered.
    size_t enterErase(int family, int32_t end) {
        auto& s = session;
        s.device.FamilyCode = engine::Family{family};
        s.image.DeviceStart = 0;
        s.image.DeviceEnd = end;
        engine::ResetOperation(s);
        s.link.FailureMarker = 0;
        return mark();
    }

    void fillBuffer(int32_t from, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), session.image.Buffer.begin() + from);
    }

    size_t count(const Trace& trace, const std::string& event) const {
        return static_cast<size_t>(std::count(trace.begin(), trace.end(), event));
    }
};

class AlgorithmTest : public ::testing::Test, public AlgorithmHarness {};

// True when `part` occurs in `whole` as consecutive events.
inline bool Contains(const Trace& whole, const Trace& part) {
    return std::search(whole.begin(), whole.end(), part.begin(), part.end()) != whole.end();
}

// Index of the first occurrence of `part` at or after `from`, or whole.size().
inline size_t Find(const Trace& whole, const Trace& part, size_t from = 0) {
    return static_cast<size_t>(
        std::search(whole.begin() + static_cast<long>(from), whole.end(), part.begin(), part.end()) -
        whole.begin());
}

// One WriteDeviceByte in class F with strobe S17 (program Latch1 76, Latch2 33, after-pulse 3B):
// data, the full address load, then /WE low and back, the driver off and a read state.
inline Trace JedecWrite(const std::string& data, const std::string& l11, const std::string& l9) {
    return {"L10=" + data, "L11=" + l11, "L1=76", "L9=" + l9, "L1=76",
            "L2=33",       "L1=72",      "L1=76", "L2=3B",    "L1=66"};
}

}  // namespace algorithm_tests
