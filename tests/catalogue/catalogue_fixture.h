#pragma once
// A quarndesk (or quarnbatch) Session over a recording port, a fake clock and a window that
// also remembers what was on screen whenever an information box opened.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/session.h"
#include "support/fake_clock.h"
#include "support/recorder_window.h"
#include "support/recording_port.h"

namespace catalogue_tests {

// The visibility of the controls that a box must not hide, as it was when the box opened.
class SnapshotWindow : public testing_support::RecorderWindow {
public:
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override {
        std::map<platform::Control, std::optional<bool>> seen;
        for (auto control : {platform::Control::BriskPicture, platform::Control::TallowPicture,
                             platform::Control::AddressPanel, platform::Control::Flash16Group}) {
            seen[control] = visible(control);
        }
        atBox.push_back(seen);
        RecorderWindow::message(text, at);
    }
    std::vector<std::map<platform::Control, std::optional<bool>>> atBox;
};

struct CatalogueHarness {
    explicit CatalogueHarness(qlink::Variant variant = qlink::Variant::Desk)
        : session(port, clock, window, priority, variant) {
        session.link.ProgrammerFound = qlink::RevisionII;
        session.link.PortBase = 0x378;
        session.link.ProgramPulse = 160;
    }

    testing_support::RecordingPort port;
    testing_support::FakeClock clock;
    SnapshotWindow window;
    platform::NullPriority priority;
    engine::Session session;
};

}  // namespace catalogue_tests
