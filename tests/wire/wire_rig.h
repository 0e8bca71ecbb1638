#pragma once
// Test rigs for quarnwire's core: a WireView that records what the window would show, and a
// simulated programmer with a 1-Wire hook-up in its socket, ready for the commands.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"
#include "link/link.h"
#include "platform/priority.h"
#include "sim/onewire_hookup.h"
#include "sim/programmer.h"
#include "sim/virtual_clock.h"
#include "support/recorder_window.h"
#include "wire/wire_program.h"
#include "wire/wire_session.h"

namespace wire_test {

// Forwards the shared window calls to a RecorderWindow and keeps quarnwire's own.
class WireRecorder : public wire::WireView {
public:
    testing_support::RecorderWindow shared;

    void processMessages() override { shared.processMessages(); }
    void waitMs(unsigned ms) override { shared.waitMs(ms); }
    void clearLog() override { shared.clearLog(); }
    void addLog(std::string_view line, platform::LogEnd where) override { shared.addLog(line, where); }
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override {
        shared.message(text, at);
        if (onBox) onBox(std::string(text));
    }
    bool confirm(std::string_view text, std::optional<platform::BoxPlace> at) override {
        return shared.confirm(text, at);
    }
    void setCaption(platform::Control c, std::string_view text) override { shared.setCaption(c, text); }
    void setVisible(platform::Control c, bool v) override { shared.setVisible(c, v); }
    void setEnabled(platform::Control c, bool e) override { shared.setEnabled(c, e); }
    void commandStarted() override { shared.commandStarted(); }
    void commandEnded() override { shared.commandEnded(); }

    void setWireText(wire::WireText which, std::string_view text) override {
        texts[which] = std::string(text);
    }
    void setGroupEnabled(wire::ButtonGroup group, bool enabled) override { groups[group] = enabled; }
    void setStatusColour(wire::StatusColour colour) override { this->colour = colour; }
    void setWiringVisible(bool visible) override { wiring.push_back(visible); }
    void setTypeListVisible(bool visible) override { typeList = visible; }

    std::string status() const { return shared.status(); }
    std::map<wire::WireText, std::string> texts;
    std::map<wire::ButtonGroup, bool> groups;
    wire::StatusColour colour = wire::StatusColour::Yellow;
    std::vector<bool> wiring;
    bool typeList = false;
    std::function<void(const std::string&)> onBox;
};

// The simulated programmer on LPT2 with a DS250x (or nothing) hand-wired to its socket, and
// quarnwire's session on it, started up as the window's first activation does.
struct SimRig {
    explicit SimRig(const char* partName, sim::OneWireFaults faults = {}, bool wired = true)
        : clock(sim::ClockSettings{1000, sim::kOneWireSpinNs, {}}),
          programmer(clock, 0x378),
          link(programmer, clock, view, priority, qlink::Variant::Wire),
          image(image::WireBufferSize),
          session(link, image, view) {
        auto part = wired ? sim::makeDs250x(partName) : nullptr;
        slave = part.get();
        auto fixture = std::make_unique<sim::OneWireHookup>(std::move(part), faults);
        hookup = fixture.get();
        programmer.insert(std::move(fixture));
        wire::FormCreate(session);
        wire::Startup(session);
        for (size_t row = 0; row < wire::DeviceTypes.size(); ++row)
            if (wire::DeviceTypes[row].name == partName) {
                wire::DeviceClick(session);
                wire::DeviceTypeClick(session, static_cast<int>(row));
            }
    }

    std::vector<uint8_t> data() const {
        auto c = slave->contents();
        return {c.begin(), c.end()};
    }
    std::string status() const { return view.status(); }

    sim::VirtualClock clock;
    sim::Programmer programmer;
    WireRecorder view;
    platform::NullPriority priority;
    qlink::Link link;
    image::Image image;
    wire::WireSession session;
    sim::Ds250x* slave = nullptr;
    sim::OneWireHookup* hookup = nullptr;
};

}  // namespace wire_test
