// The shared start-up: options to the port the core drives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/backend.h"
#include "link/link.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace fs = std::filesystem;

namespace {

platform::ProgramOptions Parse(std::vector<std::string> args) {
    auto parsed = platform::ParseOptions(args);
    EXPECT_FALSE(parsed.error) << *parsed.error;
    return parsed.options;
}

}  // namespace

TEST(Backend, TheDefaultIsTheSimulatedProgrammerWhichTheSearchFinds) {
    std::string error;
    auto backend = app::Backend::Open(Parse({}), error);
    ASSERT_TRUE(backend) << error;
    ASSERT_TRUE(backend->simulated());
    testing_support::RecorderWindow window;
    qlink::Link link(backend->port(), backend->clock(), window, backend->priority(), qlink::Variant::Desk);
    qlink::FindProgrammer(link);
    EXPECT_EQ(link.ProgrammerFound, qlink::RevisionIIA);
    EXPECT_EQ(link.PortBase, 0x378);
    EXPECT_EQ(link.ProgramPulse, 160);
}

TEST(Backend, BadSimulatorValuesAreRefusedWithTheirReason) {
    std::string error;
    EXPECT_FALSE(app::Backend::Open(Parse({"--sim-part", "NOSUCHPART"}), error));
    EXPECT_NE(error.find("NOSUCHPART"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(app::Backend::Open(Parse({"--sim-revision", "III"}), error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(app::Backend::Open(Parse({"--port", "ppdev", "--sim-part", "27C256"}), error));
    EXPECT_NE(error.find("--port sim"), std::string::npos) << error;
}

TEST(Backend, TraceRecordsTheSearchAndTheChipImageSurvivesTheRun) {
    const fs::path dir = fs::temp_directory_path() / ("quarnel-backend-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto trace = (dir / "trace.txt").string();
    const auto image = (dir / "chip.bin").string();
    {
        std::string error;
        auto backend = app::Backend::Open(Parse({"--sim-part", "2716", "--sim-image", image, "--trace", trace}), error);
        ASSERT_TRUE(backend) << error;
        backend->simulator()->contents()[5] = 0x12;
        testing_support::RecorderWindow window;
        qlink::Link link(backend->port(), backend->clock(), window, backend->priority(), qlink::Variant::Desk);
        qlink::FindProgrammer(link);
    }
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("in 067A ", 0), 0u) << "the search starts by saving the ECP register of 0x278: " << first;
    EXPECT_EQ(fs::file_size(image), 2048u);
    std::ifstream chip(image, std::ios::binary);
    chip.seekg(5);
    EXPECT_EQ(chip.get(), 0x12);
    fs::remove_all(dir);
}
