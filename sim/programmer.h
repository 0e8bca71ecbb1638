#pragma once
// The simulated Quarnel II / IIA as the PC sees it: the parallel port's data, status, control
// and ECP registers at one base address, the latch file strobed through the control register,
// the data bus with its driver and keeper, and the two-nibble return path.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/port_io.h"
#include "sim/circuit.h"
#include "sim/faults.h"
#include "sim/part.h"
#include "sim/virtual_clock.h"

namespace sim {

enum class Revision { II, IIA };

class Programmer final : public platform::PortIo, private StepAlarm {
public:
    Programmer(VirtualClock& clock, uint16_t base = 0x378, Revision revision = Revision::IIA);

    void out(uint16_t port, uint8_t value) override;
    uint8_t in(uint16_t port) override;
    // Every access of a sequence or a run costs one tick, as a single one does, but a repeated
    // access is answered at once where the register cannot change under it.
    void outSequence(std::span<const platform::PortWrite> writes) override;
    uint8_t inRepeated(uint16_t port, uint32_t count) override;

    // The power pack. Off: the latches drive nothing, the status inputs float high.
    void setPowered(bool on);

    // Faults that strike at a step of the run (VirtualClock::steps: port accesses and sleeps).
    // A fault at a port access acts on that access; one at a sleep, at the sleep (power, a
    // stuck line) or at the next access of its kind (a read to flip, a latch write to lose).
    void scheduleFaults(std::vector<TimedFault> faults);
    bool powered() const { return circuit_.powered(); }

    // What is in the socket (nullptr: empty socket).
    void insert(std::unique_ptr<Fixture> fixture);
    Fixture* fixture() { return fixture_.get(); }
    Part* part() { return fixture_ ? fixture_->part() : nullptr; }

    uint16_t base() const { return base_; }
    Revision revision() const { return revision_; }
    const Circuit& circuit() const { return circuit_; }
    // The level of the data bus.
    uint8_t bus() {
        if (busPending_) resolvePending();
        return bus_;
    }

private:
    static constexpr uint64_t NoFault = UINT64_MAX;

    uint8_t read(uint16_t port);
    // The timed faults whose step has come. StepAlarm: a sleep reached one.
    void strikeDue();
    void ring() override { strikeDue(); }
    void strike(const TimedFault& fault);
    // A timed fault is scheduled, armed or has struck where a batch of accesses would pass it
    // over: the batch is then made one access at a time.
    bool faultInBatch(uint64_t accesses) const {
        return flipMask_ || loseStrobe_ || gone_ || clock_.steps() + accesses >= nextFaultAt_;
    }
    // The data lines as a stuck line leaves them.
    uint8_t stick(uint8_t data) const {
        return static_cast<uint8_t>((data & ~stuckMask_) | (stuckLevels_ & stuckMask_));
    }

    // A write's effect on the registers; the latch its strobe edge loads, or -1.
    int write(uint16_t port, uint8_t value);
    void strobe(int latch);
    void settle(bool linesChanged);  // after any change: tell the socket, resolve the bus, refresh the status
    void resolveBus();               // the bus and the status now
    void resolvePending();           // the bus as the last settle left it
    void resolve(uint64_t atNs, bool powered, bool driver, uint8_t data);
    // Out of line: the register reads around it (the waits) stay lean.
    [[gnu::noinline]] uint8_t status();

    VirtualClock& clock_;
    uint16_t base_;
    Revision revision_;
    Circuit circuit_;
    std::unique_ptr<Fixture> fixture_;
    bool fixtureFollowsTime_ = false;

    uint8_t dataReg_ = 0;
    uint8_t controlReg_ = 0;
    uint8_t ecr_ = 0x15;  // SPP mode, FIFO empty: a common value at boot
    uint8_t bus_ = 0xFF;  // the bus keeper holds the last level; 1s at power-up
    // A settle with the driver on leaves resolving the bus until it is looked at.
    bool busPending_ = false;
    uint64_t pendingAtNs_ = 0;
    uint8_t pendingData_ = 0;
    // A chip that follows time: the bus holds as resolved until then (0: ask it again).
    uint64_t steadyUntilNs_ = 0;
    std::array<uint8_t, 2> status_{};  // by control bit 2: high nibble, low nibble

    // Timed faults, by step; the next one to strike and its step.
    std::vector<TimedFault> timed_;
    size_t nextFault_ = 0;
    uint64_t nextFaultAt_ = NoFault;
    bool timedFaults_ = false;  // any scheduled: the batches look out for them
    uint8_t flipMask_ = 0;      // the next read returns these bits inverted
    bool loseStrobe_ = false;   // the next latch strobe loads nothing
    uint8_t stuckMask_ = 0;     // data lines held at stuckLevels_
    uint8_t stuckLevels_ = 0;
    bool gone_ = false;  // the port device failed: writes go nowhere, reads give FF
};

}  // namespace sim
