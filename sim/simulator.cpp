#include "sim/simulator.h"

#include <algorithm>

#include "sim/fixtures.h"
#include "sim/image_file.h"
#include "sim/onewire_hookup.h"

namespace sim {

Simulator::Simulator(const Config& config, std::unique_ptr<Part> part, Mount mount, const FaultSet& faults)
    : config_(config),
      clock_(config.clock),
      programmer_(clock_, config.base, config.revisionIIA ? Revision::IIA : Revision::II) {
    programmer_.setPowered(!faults.powerOff);
    programmer_.scheduleFaults(faults.timed);
    if (part) saved_.assign(part->contents().begin(), part->contents().end());
    // With no part wired, the hook-up's resistor still holds the line's level on D4.
    if (!part && mount == Mount::OneWire) programmer_.insert(std::make_unique<OneWireHookup>(nullptr));
    if (!part) return;
    part->setFaults(faults.cells);
    switch (mount) {
        case Mount::Socket:
            programmer_.insert(std::make_unique<BareSocket>(std::move(part), faults.backwards));
            break;
        case Mount::Brisk:
            programmer_.insert(std::make_unique<AdapterFixture>(BriskAdapter, std::move(part)));
            break;
        case Mount::Tallow:
            programmer_.insert(std::make_unique<AdapterFixture>(TallowAdapter, std::move(part)));
            break;
        case Mount::Fennel:
            programmer_.insert(std::make_unique<AdapterFixture>(FennelAdapter, std::move(part)));
            break;
        case Mount::OneWire:
            programmer_.insert(
                std::make_unique<OneWireHookup>(std::unique_ptr<Ds250x>(static_cast<Ds250x*>(part.release())),
                                                OneWireFaults{faults.noisyEvery, faults.answersResets}));
            break;
    }
}

Simulator::~Simulator() {
    // Nobody is left to tell about a failure here; save() reports it to callers who ask.
    (void)save();
}

std::span<uint8_t> Simulator::contents() {
    Part* p = part();
    return p ? p->contents() : std::span<uint8_t>{};
}

std::optional<std::string> Simulator::save() {
    if (config_.imagePath.empty() || !part()) return std::nullopt;
    const std::span<const uint8_t> now = contents();
    unsaved_ = false;
    if (std::equal(now.begin(), now.end(), saved_.begin(), saved_.end())) return std::nullopt;
    if (auto error = SaveImage(config_.imagePath, now)) {
        unsaved_ = true;
        return "--sim-image " + *error;
    }
    saved_.assign(now.begin(), now.end());
    return std::nullopt;
}

std::optional<std::string> Simulator::saveIfTouched() {
    // Every port access and sleep moves the virtual clock: a clock that stood still touched nothing.
    const uint64_t now = clock_.nowNs();
    if (now == checkedAtNs_ && !touched_) return std::nullopt;
    checkedAtNs_ = now;
    touched_ = false;
    return save();
}

bool Simulator::uvErase() {
    Part* p = part();
    touched_ = true;
    return p && p->uvErase();
}

std::unique_ptr<Simulator> MakeSimulator(const Config& config, std::string* error) {
    const auto fail = [&](std::string text) -> std::unique_ptr<Simulator> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    const PartModel* model = FindPartModel(config.part);
    if (!model) return fail("--sim-part: unknown part \"" + config.part + "\" (--sim-list shows the names)");
    FaultSet faults;
    for (const std::string& list : config.faults) {
        size_t start = 0;
        while (start <= list.size()) {
            const size_t comma = std::min(list.find(',', start), list.size());
            if (comma > start)
                if (auto e = AddFault(faults, std::string_view(list).substr(start, comma - start)))
                    return fail(*e);
            start = comma + 1;
        }
    }
    if (faults.backwards && model->mount != Mount::Socket)
        return fail("--sim-fault backwards: the " + model->name +
                    " sits on an adapter, which fits one way only");

    std::unique_ptr<Part> part;
    if (!faults.empty) {
        part =
            model->make(PartOptions{config.programUs, config.serial, config.family, config.datasheetTiming});
        const size_t size = part->contents().size();
        for (const auto& s : faults.cells.stuck)
            if (s.address >= size) return fail("--sim-fault: stuck address beyond the " + model->name);
        for (uint32_t d : faults.cells.dead)
            if (d >= size) return fail("--sim-fault: dead address beyond the " + model->name);
        for (const auto& w : faults.cells.weak)
            if (w.address >= size) return fail("--sim-fault: weak address beyond the " + model->name);
        if (!config.imagePath.empty()) {
            bool found = false;
            if (auto e = LoadImage(config.imagePath, part->contents(), &found)) return fail(*e);
            if (!found)
                if (auto e = SaveImage(config.imagePath, part->contents())) return fail("--sim-image: " + *e);
        }
    }
    return std::make_unique<Simulator>(config, std::move(part), model->mount, faults);
}

}  // namespace sim
