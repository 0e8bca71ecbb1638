// The shared start-up: options to the port the core drives.

#include "app/backend.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "link/link.h"
#include "sim/simulator.h"
#include "support/recorder_window.h"

namespace fs = std::filesystem;

namespace {

// Fails the current test with the parser's message when the arguments do not parse; the options
// are returned either way, so a caller goes on with whatever the parser filled in.
platform::ProgramOptions Parse(std::vector<std::string> args) {
    auto parsed = platform::ParseOptions(args);
    EXPECT_FALSE(parsed.error) << *parsed.error;
    return parsed.options;
}

}  // namespace

// With no arguments the backend must come up simulated, and the programmer search run over its
// port, clock and priority must find the simulated programmer; the three fields checked are the
// ones FindProgrammer writes into the link.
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
    // Each refusal leaves its reason in error, which is cleared between cases so every check reads
    // only the message from its own Open.
    EXPECT_FALSE(app::Backend::Open(Parse({"--sim-part", "NOSUCHPART"}), error));
    EXPECT_NE(error.find("NOSUCHPART"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(app::Backend::Open(Parse({"--sim-revision", "III"}), error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // A simulator option on a port other than the simulator is refused, and the message points to
    // the option that would make it valid.
    EXPECT_FALSE(app::Backend::Open(Parse({"--port", "ppdev", "--sim-part", "27C256"}), error));
    EXPECT_NE(error.find("--port sim"), std::string::npos) << error;
}

TEST(Backend, TraceRecordsTheSearchAndTheChipImageSurvivesTheRun) {
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing files.
    const fs::path dir = fs::temp_directory_path() / ("quarnel-backend-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto trace = (dir / "trace.txt").string();
    const auto image = (dir / "chip.bin").string();
    {
        // The block ends the backend before the files are read, so what it writes when it goes
        // away, the trace and the chip image, is on disk for the checks below.
        std::string error;
        auto backend =
            app::Backend::Open(Parse({"--sim-part", "2716", "--sim-image", image, "--trace", trace}), error);
        ASSERT_TRUE(backend) << error;
        // Byte 5 is set straight in the simulated contents, so finding 0x12 at offset 5 of the
        // file shows those contents are what gets saved.
        backend->simulator()->contents()[5] = 0x12;
        testing_support::RecorderWindow window;
        qlink::Link link(backend->port(), backend->clock(), window, backend->priority(),
                         qlink::Variant::Desk);
        qlink::FindProgrammer(link);
    }
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    // rfind from position 0 can only match at the start, so this is a starts-with test on the
    // first trace line.
    EXPECT_EQ(first.rfind("in 067A ", 0), 0u)
        << "the search starts by saving the ECP register of 0x278: " << first;
    // The image holds exactly the part's bytes: 2048 for a 2716.
    EXPECT_EQ(fs::file_size(image), 2048u);
    std::ifstream chip(image, std::ios::binary);
    chip.seekg(5);
    EXPECT_EQ(chip.get(), 0x12);
    fs::remove_all(dir);
}

namespace {

// Gives each test a folder named by the process id, emptied before use and removed with the
// object, plus one recorder window shared by every command and check.
struct ChipRun {
    ChipRun() {
        dir = fs::temp_directory_path() / ("quarnel-backend-chip-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ChipRun() { fs::remove_all(dir); }
    // A failed Open is a non-fatal test failure here, and whatever Open gave is returned.
    std::unique_ptr<app::Backend> open(std::vector<std::string> args) {
        std::string error;
        auto backend = app::Backend::Open(Parse(std::move(args)), error);
        EXPECT_TRUE(backend) << error;
        return backend;
    }
    // What a command does to the chip, through the port (so the simulator sees it touched).
    void command(app::Backend& backend, size_t at, uint8_t value) {
        qlink::Link link(backend.port(), backend.clock(), window, backend.priority(), qlink::Variant::Desk);
        qlink::FindProgrammer(link);
        // The byte is written after the search, so it is the last change the backend has seen when
        // commandEnded runs.
        backend.simulator()->contents()[at] = value;
    }
    // get() returns EOF rather than a byte value when the file is missing or shorter than at, so a
    // write that never happened fails the comparison.
    int byteAt(const fs::path& file, size_t at) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(at));
        return in.get();
    }
    fs::path dir;
    testing_support::RecorderWindow window;
};

}  // namespace

TEST(Backend, TheChipIsOnDiskWhenTheCommandEndsNotOnlyAtExit) {
    ChipRun run;
    const fs::path image = run.dir / "chip.bin";
    // The program is killed right after its command ended: no destructor, no exit handler runs.
    const pid_t child = ::fork();
    // A negative pid means fork failed; the child (pid 0) runs the command and ends by killing
    // itself, so it never reaches the parent's checks.
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto backend = run.open({"--sim-part", "27C256", "--sim-image", image.string()});
        run.command(*backend, 0x1234, 0x5A);
        // The child signals its own outcome: SIGKILL when commandEnded reported the save done,
        // SIGTERM when it did not. SIGKILL also skips every destructor, so only a write made
        // inside commandEnded can put 0x5A into the file.
        const bool saved = backend->commandEnded(run.window);
        ::kill(::getpid(), saved ? SIGKILL : SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Both paths of the child end by a signal; a normal exit means it never reached the kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL) << "commandEnded reported a failed save";
    // The file is read after the child is reaped, so it holds exactly what the killed process left
    // on disk.
    EXPECT_EQ(run.byteAt(image, 0x1234), 0x5A);
}

TEST(Backend, AChipThatCannotBeSavedIsAnErrorOnScreenAndAtExit) {
    ChipRun run;
    const fs::path folder = run.dir / "images";
    fs::create_directories(folder);
    const fs::path image = folder / "chip.bin";
    auto backend = run.open({"--sim-part", "27C256", "--sim-image", image.string()});
    run.command(*backend, 0, 0x00);
    fs::remove_all(folder);  // as root, a read-only folder would still be writable
    // With the folder gone the save has to fail, and the failure is shown as one box whose text
    // names the image path.
    EXPECT_FALSE(backend->commandEnded(run.window));
    ASSERT_EQ(run.window.boxes.size(), 1u);
    EXPECT_NE(run.window.boxes[0].text.find(image.string()), std::string::npos) << run.window.boxes[0].text;
    // A second failure for the same reason still returns false but adds no box.
    EXPECT_FALSE(backend->commandEnded(run.window));
    EXPECT_EQ(run.window.boxes.size(), 1u) << "the same reason is shown once";

    // Standard error is captured only around flush, so the text checked below is what flush alone
    // printed.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(backend->flush()) << "the program exits non-zero";
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("not saved"), std::string::npos) << printed;
    EXPECT_NE(printed.find(image.string()), std::string::npos) << printed;
}

TEST(Backend, ATraceThatCannotBeWrittenStopsWithOneMessage) {
    ChipRun run;
    // Every write to /dev/full fails for lack of space, so the trace fails while the simulated
    // chip works as usual.
    auto backend = run.open({"--trace", "/dev/full"});
    run.command(*backend, 0, 0xFF);
    // commandEnded still returns true: a failing trace is shown in a box but does not count as a
    // failed save.
    EXPECT_TRUE(backend->commandEnded(run.window)) << "the chip itself is fine";
    ASSERT_EQ(run.window.boxes.size(), 1u);
    EXPECT_NE(run.window.boxes[0].text.find("/dev/full"), std::string::npos) << run.window.boxes[0].text;
    // After the failure tracing is off, so a second command adds no box.
    run.command(*backend, 0, 0xFF);
    backend->commandEnded(run.window);
    EXPECT_EQ(run.window.boxes.size(), 1u) << "tracing stopped, nothing more to say";
}

TEST(Backend, ASecondProgramOnTheSameChipImageIsRefusedAndNamesTheFirst) {
    const fs::path dir = fs::temp_directory_path() / ("quarnel-instance-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    const fs::path image = dir / "chip.bin";
    std::string error;
    {
        // The first backend stays open through the inner block, so every Open inside it meets an
        // image already taken by this same process; the refusal therefore names this process's
        // short name and pid.
        auto first = app::Backend::Open(Parse({"--sim-image", image.string()}), error);
        ASSERT_TRUE(first) << error;
        // The same file under other spellings: relative, through "..", through a link.
        fs::create_directory_symlink(dir, dir / "link");
        for (const fs::path& other : {dir / "sub" / ".." / "chip.bin", dir / "link" / "chip.bin"}) {
            error.clear();
            EXPECT_FALSE(app::Backend::Open(Parse({"--sim-image", other.string()}), error)) << other;
            EXPECT_NE(error.find("in use by " + std::string(program_invocation_short_name) + " process " +
                                 std::to_string(::getpid())),
                      std::string::npos)
                << error;
        }
        // Another image is free.
        EXPECT_TRUE(app::Backend::Open(Parse({"--sim-image", (dir / "other.bin").string()}), error)) << error;
    }
    // The first one gone, the image is free again.
    EXPECT_TRUE(app::Backend::Open(Parse({"--sim-image", image.string()}), error)) << error;
    fs::remove_all(dir);
}
