#pragma once
// Test rigs for quarnwire's core: a WireView that records what the window would show, and a
// simulated programmer with a 1-Wire hook-up in its socket, ready for the commands.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/image.h"
#include "link/link.h"
#include "platform/port_io.h"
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

// Sits between the link and the simulated programmer and, while `recording`, notes what the
// part's line sees, stamped with the virtual time: every Latch1 strobe (the line goes low,
// released or to 12 V there), every Latch3 strobe (20 while the link does 1-Wire work) and every
// status read of the programmer's port (a line sample).
class LineProbe : public platform::PortIo {
public:
    enum class Kind { Latch1, Latch3, Sample };
    struct Event {
        uint64_t ns;
        Kind kind;
        uint8_t value;
    };

    LineProbe(platform::PortIo& inner, sim::VirtualClock& clock, uint16_t base)
        : inner_(inner), clock_(clock), base_(base) {}

    void out(uint16_t port, uint8_t value) override {
        inner_.out(port, value);
        if (port == base_) data_ = value;
        if (port != base_ + 2) return;
        const bool rising = (value & 0x04) && !(control_ & 0x04);
        control_ = value;
        if (!rising || !recording) return;
        if ((value & 0x0B) == 0x01) events.push_back({clock_.nowNs(), Kind::Latch1, data_});
        if ((value & 0x0B) == 0x03) events.push_back({clock_.nowNs(), Kind::Latch3, data_});
    }
    uint8_t in(uint16_t port) override {
        const uint8_t value = inner_.in(port);
        if (recording && port == base_ + 1) events.push_back({clock_.nowNs(), Kind::Sample, value});
        return value;
    }
    // The waits' runs of ControlPort reads go to the programmer whole (it answers a run at once);
    // status reads one by one, so each sample is noted.
    uint8_t inRepeated(uint16_t port, uint32_t count) override {
        if (port == base_ + 1) return PortIo::inRepeated(port, count);
        return inner_.inRepeated(port, count);
    }
    bool needsAccess() const override { return inner_.needsAccess(); }
    std::optional<std::string> enable(uint16_t first, uint16_t last) override {
        return inner_.enable(first, last);
    }
    void disable(uint16_t first, uint16_t last) override { inner_.disable(first, last); }

    bool recording = false;
    std::vector<Event> events;

private:
    platform::PortIo& inner_;
    sim::VirtualClock& clock_;
    uint16_t base_;
    uint8_t data_ = 0, control_ = 0;
};

// The simulated programmer on LPT2 with a DS250x (or nothing) hand-wired to its socket, and
// quarnwire's session on it (through a LineProbe), started up as the window's first activation
// does. Port accesses take `tickNs` of virtual time, ControlPort reads a fifth of it on ppdev.
struct SimRig {
    explicit SimRig(const char* partName, sim::OneWireFaults faults = {}, bool wired = true,
                    uint32_t tickNs = 1000, sim::PortCost port = sim::PortCost::Direct)
        : clock(sim::ClockSettings{.tickNs = tickNs, .port = port}),
          programmer(clock, 0x378),
          probe(programmer, clock, 0x378),
          link(probe, clock, view, priority, qlink::Variant::Wire),
          image(image::WireBufferSize),
          session(link, image, view) {
        auto part = wired ? sim::MakeDs250x(partName) : nullptr;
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
    LineProbe probe;
    WireRecorder view;
    platform::NullPriority priority;
    qlink::Link link;
    image::Image image;
    wire::WireSession session;
    sim::Ds250x* slave = nullptr;
    sim::OneWireHookup* hookup = nullptr;
};

}  // namespace wire_test
