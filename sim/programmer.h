#pragma once
// The simulated Quarnel II / IIA as the PC sees it: the parallel port's data, status, control
// and ECP registers at one base address, the latch file strobed through the control register,
// the data bus with its driver and keeper, and the two-nibble return path.

#include <cstdint>
#include <memory>

#include "platform/port_io.h"
#include "sim/circuit.h"
#include "sim/part.h"
#include "sim/virtual_clock.h"

namespace sim {

enum class Revision { II, IIA };

class Programmer final : public platform::PortIo {
public:
    Programmer(VirtualClock& clock, uint16_t base = 0x378, Revision revision = Revision::IIA);

    void out(uint16_t port, uint8_t value) override;
    uint8_t in(uint16_t port) override;
    // A run of identical accesses costs one tick each, as single ones do, but is answered at once
    // where the register cannot change under it.
    void outRepeated(uint16_t port, uint8_t value, uint32_t count) override;
    uint8_t inRepeated(uint16_t port, uint32_t count) override;

    // The power pack. Off: the latches drive nothing, the status inputs float high.
    void setPowered(bool on);
    bool powered() const { return circuit_.powered(); }

    // What is in the socket (nullptr: empty socket).
    void insert(std::unique_ptr<Fixture> fixture);
    Fixture* fixture() { return fixture_.get(); }
    Part* part() { return fixture_ ? fixture_->part() : nullptr; }

    uint16_t base() const { return base_; }
    Revision revision() const { return revision_; }
    const Circuit& circuit() const { return circuit_; }
    // The level of the data bus as last resolved.
    uint8_t bus() const { return bus_; }

private:
    void strobe(int latch);
    void settle(bool linesChanged);  // after any change: tell the socket, resolve the bus, refresh the status
    void resolveBus();
    uint8_t status();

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
    std::array<uint8_t, 2> status_{};  // by control bit 2: high nibble, low nibble
};

}  // namespace sim
