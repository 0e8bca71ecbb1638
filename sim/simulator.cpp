/*
 * Builds one simulated set-up from a Config: MakeSimulator looks up the part model, parses the
 * comma-separated fault lists, checks fault addresses against the part's size and loads or creates
 * each image file, then hands all of it to the Simulator constructor. The constructor powers the
 * programmer, schedules timed faults and mounts the part in the fixture its model names. Each
 * image keeps a copy of the bytes its file holds, so save() writes a file only when its part's
 * contents differ; saveIfTouched skips save() while the virtual clock stands still, and the
 * destructor saves once more.
 */
#include "sim/simulator.h"

#include <algorithm>

#include "sim/fixtures.h"
#include "sim/image_file.h"
#include "sim/onewire_hookup.h"

namespace sim {

Simulator::Simulator(const Config& config, std::unique_ptr<Part> part, Mount mount, const FaultSet& faults,
                     std::vector<std::unique_ptr<Part>> more)
    : config_(config),
      clock_(config.clock),
      programmer_(clock_, config.base, config.revisionIIA ? Revision::IIA : Revision::II) {
    programmer_.setPowered(!faults.powerOff);
    programmer_.scheduleFaults(faults.timed);
    // MakeSimulator has already loaded these contents from the image file or written them to it,
    // so a first save() with no change writes nothing.
    if (part) saved_.assign(part->contents().begin(), part->contents().end());
    // With no part wired, the hook-up's resistor still holds the line's level on D4.
    if (!part && mount == Mount::OneWire) programmer_.insert(std::make_unique<OneWireHookup>(nullptr));
    if (!part) return;
    part->setFaults(faults.cells);
    switch (mount) {
        case Mount::Socket:
            // Only the bare socket takes the backwards fault; MakeSimulator rejects it for adapter
            // mounts.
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
        case Mount::OneWire: {
            // The OneWire mount is given only to 1-Wire part models, so the part is taken as a
            // Ds250x; the hook-up gets the noise and reset-answer faults.
            auto hookup =
                std::make_unique<OneWireHookup>(std::unique_ptr<Ds250x>(static_cast<Ds250x*>(part.release())),
                                                OneWireFaults{faults.noisyEvery, faults.answersResets});
            for (size_t i = 0; i < more.size(); ++i) {
                Part* p = more[i].get();
                // more[i] is part i + 2 of the line, the same numbering MakeSimulator used for its
                // image path; the raw pointer is kept before release so save() can still reach its
                // contents once the hook-up owns it.
                more_.push_back({p, LinePartImage(config.imagePath, i + 2),
                                 std::vector<uint8_t>(p->contents().begin(), p->contents().end())});
                hookup->add(std::unique_ptr<Ds250x>(static_cast<Ds250x*>(more[i].release())));
            }
            programmer_.insert(std::move(hookup));
            break;
        }
    }
}

Part* Simulator::linePart(size_t n) {
    if (n == 0) return part();
    // n == 0 returned above, so n - 1 cannot wrap. With two extra parts, n = 2 gives more_[1] and
    // n = 3 gives nullptr.
    return n - 1 < more_.size() ? more_[n - 1].part : nullptr;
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
    // With nothing to save, unsaved_ keeps its value from the last save.
    if (config_.imagePath.empty() || !part()) return std::nullopt;
    unsaved_ = false;
    std::optional<std::string> problem;
    const auto keep = [&](const std::string& path, std::span<const uint8_t> now,
                          std::vector<uint8_t>& saved) {
        // std::equal over both ranges also counts a size difference as a change.
        if (std::equal(now.begin(), now.end(), saved.begin(), saved.end())) return;
        if (auto error = SaveImage(path, now)) {
            unsaved_ = true;
            // Only the first failure is reported; the remaining images are still tried.
            if (!problem) problem = "--sim-image " + *error;
            return;
        }
        // The copy is updated only after a successful write, so a failed file is written again on
        // the next call.
        saved.assign(now.begin(), now.end());
    };
    keep(config_.imagePath, contents(), saved_);
    for (KeptImage& image : more_) keep(image.path, image.part->contents(), image.saved);
    return problem;
}

std::optional<std::string> Simulator::saveIfTouched() {
    // Every port access and sleep moves the virtual clock: a clock that stood still touched nothing.
    const uint64_t now = clock_.nowNs();
    // checkedAtNs_ starts at 0, so a simulator whose clock never moved and saw no UV erase saves
    // nothing.
    if (now == checkedAtNs_ && !touched_) return std::nullopt;
    checkedAtNs_ = now;
    touched_ = false;
    return save();
}

bool Simulator::uvErase() {
    Part* p = part();
    // Set even without a part or when the erase fails, so the next saveIfTouched calls save().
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
            // Example: "a,,b" yields "a" (0..1), an empty piece at 2 that is skipped, and "b"
            // (3..4); start then reaches 5 and the loop ends. An empty list yields nothing.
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
    std::vector<std::unique_ptr<Part>> more;
    // With faults.empty set no part and no line parts are made, and no image file is read.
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
            // found reports whether the file exists; a missing file is created from the new part's
            // contents so the saved copy matches the disk.
            if (auto e = LoadImage(config.imagePath, part->contents(), &found)) return fail(*e);
            if (!found)
                if (auto e = SaveImage(config.imagePath, part->contents())) return fail("--sim-image: " + *e);
        }
        // The other parts of a 1-Wire line: serial numbers counting on from the first part's.
        uint64_t serial = 0;
        // Example: a first part with serial S and two line parts gives them S + 1 and S + 2.
        if (model->mount == Mount::OneWire) serial = static_cast<Ds250x*>(part.get())->serial();
        for (size_t i = 0; i < config.lineParts.size(); ++i) {
            const PartModel* other = FindPartModel(config.lineParts[i]);
            // Both the main model and each line part must be 1-Wire mounted.
            if (!other || other->mount != Mount::OneWire || model->mount != Mount::OneWire)
                return fail("--sim-part: only 1-Wire parts (DS2502, DS2505, DS2506) share a line");
            auto next = other->make(PartOptions{config.programUs, serial + i + 1, 0, config.datasheetTiming});
            const std::string path = LinePartImage(config.imagePath, i + 2);
            if (!path.empty()) {
                bool found = false;
                if (auto e = LoadImage(path, next->contents(), &found)) return fail(*e);
                if (!found)
                    if (auto e = SaveImage(path, next->contents())) return fail("--sim-image: " + *e);
            }
            more.push_back(std::move(next));
        }
    }
    return std::make_unique<Simulator>(config, std::move(part), model->mount, faults, std::move(more));
}

}  // namespace sim
