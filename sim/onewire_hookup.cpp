#include "sim/onewire_hookup.h"

#include <cctype>

#include "sim/parts.h"

namespace sim {

OneWireHookup::OneWireHookup(std::unique_ptr<Ds250x> part, const OneWireFaults& faults) : faults_(faults) {
    if (part) add(std::move(part));
}

void OneWireHookup::add(std::unique_ptr<Ds250x> part) {
    // A part added later gets the same line faults as the first.
    part->setLineFaults(faults_);
    parts_.push_back(std::move(part));
}

void OneWireHookup::update(const SocketLines& lines, LineSet, uint64_t nowNs) {
    line_ = lines.mv[24];
    rail_ = lines.rails.vcc;
    pins_.mv[1] = lines.mv[GroundLine];
    pins_.mv[2] = line_;
    // Every part is given the same pins_, so all of them see the one line.
    for (const auto& part : parts_) part->update(pins_, nowNs);
}

// With the rail at 5000 mV, 2400 mV on the line reads low (4800 < 5000), and 6100 mV counts as the
// program voltage (above 6000).
bool OneWireHookup::lineHigh(uint64_t nowNs) {
    // Driven low by the programmer: low whatever the part does.
    if (rail_ <= 0 || line_ * 2 < rail_) return false;
    // The program voltage switch is stiffer than the part's pull-down.
    if (line_ > rail_ + 1000) return true;
    // A part whose mask leaves bit 0 clear drives nothing, and the pull-up holds the line.
    for (const auto& part : parts_) {
        const DataDrive d = part->drive(nowNs);
        if ((d.mask & 1) && !(d.value & 1)) return false;
    }
    return true;
}

BusDrive OneWireHookup::drive(uint64_t nowNs) {
    BusDrive bus;
    bus.weakMask = 0x10;  // D4, through the 10 kΩ resistor
    bus.weakValue = lineHigh(nowNs) ? 0x10 : 0x00;
    return bus;
}

std::unique_ptr<Ds250x> MakeDs250x(std::string_view name) {
    std::string n(name);
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n == "DS2502") return std::make_unique<Ds250x>(OneWireKind::DS2502);
    if (n == "DS2505") return std::make_unique<Ds250x>(OneWireKind::DS2505);
    if (n == "DS2506") return std::make_unique<Ds250x>(OneWireKind::DS2506);
    return nullptr;
}

std::vector<PartModel> OneWireModels() {
    std::vector<PartModel> models;
    for (const char* name : {"DS2502", "DS2505", "DS2506"}) {
        models.push_back(
            {name, {}, Mount::OneWire, [name](const PartOptions& options) -> std::unique_ptr<Part> {
                 auto part = MakeDs250x(name);
                 // A zero serial or family keeps the model's own. The names come from the list
                 // above, so part is never nullptr here.
                 if (options.serial != 0) part->setSerial(options.serial);
                 if (options.family != 0) part->setFamily(options.family);
                 return part;
             }});
    }
    return models;
}

}  // namespace sim
