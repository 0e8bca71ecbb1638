#pragma once
// One whole-chip job through the whole stack on the simulated programmer, as the Program button
// does it with Auto Verify on: the programmer found and calibrated, the device selected, the
// buffer filled with seeded data, then quarndesk's Program command. The program benchmark times
// it; the command-line benchmark puts quarn's run of the same job beside it.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithms/device_commands.h"
#include "bench_support.h"
#include "catalogue/select_device.h"
#include "engine/voltage.h"
#include "sim/config.h"
#include "sim/simulator.h"

namespace bench {

class ProgramJob {
public:
    // The data a job programs: `bytes` from a generator seeded with the device number.
    static std::vector<uint8_t> Data(int deviceNumber, int32_t bytes) {
        std::mt19937 rng(static_cast<unsigned>(deviceNumber));
        std::vector<uint8_t> data(static_cast<size_t>(bytes));
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        return data;
    }

    ProgramJob(const char* part, int deviceNumber, int32_t bytes) : bytes_(bytes) {
        sim::Config config;
        config.part = part;
        std::string error;
        simulator_ = sim::MakeSimulator(config, &error);
        if (!simulator_) throw std::runtime_error(error);
        session_ = std::make_unique<engine::Session>(simulator_->port(), simulator_->clock(), window_,
                                                     priority_, qlink::Variant::Desk);
        qlink::FindProgrammer(session_->link, [this] { engine::ApplyVpp(*session_); });
        session_->device.DeviceNumber = deviceNumber;
        catalogue::SelectDevice(*session_);
        const auto data = Data(deviceNumber, bytes);
        std::copy(data.begin(), data.end(), session_->image.Buffer.begin());
        session_->image.BufferLoaded = 1;
        startNs_ = simulator_->virtualClock().nowNs();
    }

    void run() { algorithms::ProgramCommand(*session_); }

    bool chipHoldsImage() {
        const auto chip = simulator_->contents();
        return std::equal(chip.begin(), chip.begin() + bytes_, session_->image.Buffer.begin()) &&
               session_->link.FailureMarker == 0;
    }
    // How long the job takes on a real programmer at 1 µs per port access.
    double simulatedSeconds() const {
        return static_cast<double>(simulator_->virtualClock().nowNs() - startNs_) / 1e9;
    }

private:
    int32_t bytes_;
    std::unique_ptr<sim::Simulator> simulator_;
    NullWindow window_;
    platform::NullPriority priority_;
    std::unique_ptr<engine::Session> session_;
    uint64_t startNs_ = 0;
};

}  // namespace bench
