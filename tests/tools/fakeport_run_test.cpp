// Our programs run end to end with --port ppdev through quarn-fakeport: the real-port code path
// (the /proc search, open, claim, mode, every register as an ioctl, release) against the
// simulated programmer and chip.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <sstream>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Program;
using testing_support::ReadFile;
using testing_support::WriteFile;

class FakePort : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        base = fs::temp_directory_path() /
               ("quarn-fakeport-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }

    std::string image(size_t size, unsigned seed) {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const fs::path file = base / ("image-" + std::to_string(seed) + ".bin");
        WriteFile(file, bytes);
        return file.string();
    }

#ifdef QUARNBATCH_PATH
    // quarnbatch in `work`, carrying out one command file that ends with CLOSE; its exit status.
    std::optional<int> batch(const std::string& work, const std::vector<std::string>& before,
                             const std::vector<std::string>& after, const std::string& commands) {
        const fs::path folder = base / work;
        fs::create_directories(folder);
        WriteFile(folder / "ComLine_Rd.Txt", commands + "CLOSE\r\n");
        std::vector<std::string> argv = before;
        for (const char* a : {QUARNBATCH_PATH, "-platform", "offscreen"}) argv.push_back(a);
        // The images the command files load lie beside the served folders.
        argv.push_back("--allow-dir");
        argv.push_back(base.string());
        argv.insert(argv.end(), after.begin(), after.end());
        runs.push_back(std::make_unique<Program>(folder, argv));
        return runs.back()->wait(120s);
    }
    std::string result(const std::string& work) { return ReadFile(base / work / "ComLine_Wrt.Txt"); }
#endif

    static std::vector<std::string> fake(std::vector<std::string> options) {
        options.insert(options.begin(), FAKEPORT_PATH);
        options.push_back("--");
        return options;
    }

    fs::path base;
    std::vector<std::unique_ptr<Program>> runs;
};

// The trace without the ECP register's lines: ppdev cannot reach that register, so the port
// layer answers for it itself, while the simulator models one.
std::string WithoutExtendedControl(const std::string& trace, const std::string& ecp) {
    std::istringstream in(trace);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find(" " + ecp + " ") == std::string::npos) kept += line + "\n";
    return kept;
}

#ifdef QUARNBATCH_PATH

// The jobs run over the fake ppdev: an EPROM, whose pulses are counted waits, and a flash part,
// whose erase and data polling are not.
struct PpdevJob {
    const char* part;
    const char* device;
    size_t size;
    const char* commands;
};
const PpdevJob PpdevJobs[] = {
    {"27C256", "022", 0x8000, "PROGRAM\r\nVERIFY\r\n"},
    {"Am29F010", "109", 0x20000, "ERASE\r\nPROGRAM\r\nVERIFY\r\n"},
};

TEST_F(FakePort, QuarnbatchProgramsAndVerifiesOverPpdevAndTheChipHoldsTheImage) {
    for (const auto& c : PpdevJobs) {
        const std::string source = image(c.size, 7);
        const std::string chip = (base / (std::string(c.part) + ".bin")).string();
        const std::string log = (base / (std::string(c.part) + ".log")).string();
        const auto status = batch(
            c.part, fake({"--sim-part", c.part, "--sim-image", chip, "--log", log}), {"--port", "ppdev"},
            std::string("DEVICE      ") + c.device + "\r\nLOAD        1 " + source + "\r\n" + c.commands);
        ASSERT_EQ(status, 0) << runs.back()->err();
        const std::string r = result(c.part);
        EXPECT_NE(r.find("Program   - 1"), std::string::npos) << r;
        EXPECT_NE(r.find("Verify    - 1"), std::string::npos) << r;
        EXPECT_EQ(ReadFile(chip), ReadFile(source)) << c.part;
        // The port was claimed, put in compatibility mode and released; no call broke a rule.
        const std::string record = ReadFile(log);
        for (const char* call : {"PPCLAIM\n", "PPSETMODE COMPAT\n", "PPRELEASE\n"})
            EXPECT_NE(record.find(call), std::string::npos) << call << " in\n" << record;
        EXPECT_EQ(record.find("EINVAL"), std::string::npos) << record;
        EXPECT_EQ(record.find("without PPRELEASE"), std::string::npos) << record;
    }
}

// The fake driver charges a ControlPort read a fifth of the other accesses, as the kernel's
// ppdev does; the simulated run is charged alike (--sim-port ppdev), so both calibrate the same
// ProgramPulse and every counted wait sends the same reads. The EPROM run's pulses are such
// waits; the flash run's erase and data polling are not.
TEST_F(FakePort, APpdevRunSendsTheSameAccessesAsTheSameRunOnTheSimulator) {
    for (const PpdevJob& c : PpdevJobs) {
        SCOPED_TRACE(c.part);
        // The programmer at 278, the first address searched: ppdev lists no other port to probe.
        const std::string source = image(c.size, 3);
        const std::string commands = std::string("DEVICE      ") + c.device +
                                     "\r\nDEV END     0003FF\r\nLOAD        1 " + source + "\r\n" +
                                     c.commands;
        const std::string name = c.part;
        const std::string ppdevTrace = (base / (name + "-ppdev.trace")).string();
        const std::string simTrace = (base / (name + "-sim.trace")).string();
        const std::string ppdevChip = (base / (name + "-a.bin")).string(),
                          simChip = (base / (name + "-b.bin")).string();
        ASSERT_EQ(
            batch(name + "-ppdev", fake({"--base", "278", "--sim-part", c.part, "--sim-image", ppdevChip}),
                  {"--port", "ppdev", "--trace", ppdevTrace}, commands),
            0);
        ASSERT_EQ(batch(name + "-sim", {},
                        {"--sim-base", "278", "--sim-port", "ppdev", "--sim-part", c.part, "--sim-image",
                         simChip, "--trace", simTrace},
                        commands),
                  0);
        const std::string ppdevResult = result(name + "-ppdev"), simResult = result(name + "-sim");
        EXPECT_NE(ppdevResult.find("Program   - 1"), std::string::npos) << ppdevResult;
        // Both calibrated alike: the pulse a ControlPort read at a fifth of the tick gives.
        EXPECT_NE(ppdevResult.find("Pulse     - 800"), std::string::npos) << ppdevResult;
        EXPECT_NE(simResult.find("Pulse     - 800"), std::string::npos) << simResult;
        const std::string ppdev = WithoutExtendedControl(ReadFile(ppdevTrace), "067A");
        const std::string simulated = WithoutExtendedControl(ReadFile(simTrace), "067A");
        ASSERT_GT(ppdev.size(), 100000u);
        EXPECT_TRUE(ppdev == simulated)
            << "the traces differ (" << ppdev.size() << " and " << simulated.size() << " bytes): compare "
            << ppdevTrace << " with " << simTrace;
        EXPECT_EQ(ReadFile(ppdevChip), ReadFile(simChip));
    }
}

TEST_F(FakePort, APortNamedOnTheCommandLineIsFoundAtItsOwnAddress) {
    // A PCIe card at D010, outside the usual addresses: found only when named.
    ASSERT_EQ(batch("named", fake({"--base", "D010", "--sim-part", "27C256"}),
                    {"--port", "ppdev=/dev/parport0"}, "DEVICE      022\r\nBLANK\r\n"),
              0);
    EXPECT_NE(runs.back()->out().find("Port-D010 - A5 - A5"), std::string::npos) << runs.back()->out();
    EXPECT_NE(result("named").find("Prg Found - 3"), std::string::npos) << result("named");
    EXPECT_NE(result("named").find("Blank     - 1"), std::string::npos) << result("named");

    ASSERT_EQ(batch("searched", fake({"--base", "D010", "--sim-part", "27C256"}), {"--port", "ppdev"}, ""),
              0);
    EXPECT_NE(result("searched").find("Prg Found - 0"), std::string::npos) << result("searched");
}

TEST_F(FakePort, ADeviceThatGoesAwayStopsTheCommandWithItsNameAndTheReason) {
    const std::string source = image(0x8000, 5);
    const auto status =
        batch("gone", fake({"--sim-part", "27C256", "--fault", "gone=3000000"}), {"--port", "ppdev"},
              "DEVICE      022\r\nLOAD        1 " + source + "\r\nPROGRAM\r\n");
    ASSERT_TRUE(status);
    const std::string err = runs.back()->err();
    EXPECT_NE(err.find("stopped working, the command was stopped: /dev/parport0"), std::string::npos) << err;
    EXPECT_NE(err.find("No such device"), std::string::npos) << err;
    EXPECT_NE(result("gone").find("Program   - 0"), std::string::npos) << result("gone");
}

TEST_F(FakePort, ABusyPortIsReportedAtTheSearch) {
    ASSERT_EQ(batch("busy", fake({"--sim-part", "27C256", "--fault", "busy"}), {"--port", "ppdev"}, ""), 0);
    const std::string err = runs.back()->err();
    EXPECT_NE(err.find("/dev/parport0: cannot claim the port: Device or resource busy"), std::string::npos)
        << err;
    EXPECT_NE(result("busy").find("Prg Found - 0"), std::string::npos) << result("busy");
}

#endif

#ifdef QUARNDESK_PATH

TEST_F(FakePort, QuarndeskStartsOffscreenOnIt) {
    const std::string trace = (base / "desk.trace").string();
    const std::string log = (base / "desk.log").string();
    std::vector<std::string> argv =
        fake({"--sim-part", "27C256", "--sim-image", (base / "chip.bin").string(), "--log", log});
    for (const std::string a :
         {QUARNDESK_PATH, "-platform", "offscreen", "--port", "ppdev=/dev/parport0", "--trace"})
        argv.push_back(a);
    argv.push_back(trace);
    Program desk(base / "desk", argv);
    // The start-up search has run once the trace holds the calibration's last safe state.
    const bool searched = desk.waitUntil(60s, [&] {
        const std::string text = ReadFile(trace);
        return text.find("sleep 300\n") != std::string::npos && text.size() > 5'500'000;
    });
    EXPECT_TRUE(searched) << "status " << desk.wait(0ms).value_or(-1) << "\n" << desk.err();
    EXPECT_TRUE(desk.running()) << desk.err();
    EXPECT_NE(ReadFile(log).find("PPCLAIM\n"), std::string::npos) << ReadFile(log);
    desk.kill(SIGTERM);
    EXPECT_TRUE(desk.wait(30s));
}

#endif

#ifdef QUARN_PATH

// Through the fake driver an access costs what ppdev charges for it: a ControlPort read a fifth
// of the rest. quarnwire's calibration finds both costs (the status reads and writes timed
// against the steady clock), reads a part at 2 µs an access, and refuses a port of 3 µs.
TEST_F(FakePort, QuarnTimesTheOneWireSlotsByWhatEachKindOfAccessCosts) {
    const auto serial = [&](const std::string& work, const std::string& tickNs) {
        std::vector<std::string> argv = fake({"--sim-part", "DS2502", "--sim-tick-ns", tickNs});
        for (const char* a : {QUARN_PATH, "serial", "-d", "DS2502", "--port", "ppdev", "-v"})
            argv.push_back(a);
        runs.push_back(std::make_unique<Program>(base / work, argv));
        return runs.back()->wait(120s);
    };
    EXPECT_EQ(serial("fast", "2000"), 0) << runs.back()->err();
    EXPECT_NE(runs.back()->err().find("from 2500 port reads per ms, a write 2 us and a status read 2 us"),
              std::string::npos)
        << runs.back()->err();
    EXPECT_NE(runs.back()->out().find("family 09"), std::string::npos) << runs.back()->out();
    EXPECT_EQ(serial("slow", "3000"), 1) << runs.back()->err();
    EXPECT_NE(runs.back()->err().find("the port is too slow for 1-Wire: a write takes 3 us"),
              std::string::npos)
        << runs.back()->err();
}

#endif

}  // namespace
