// --port direct against a stand-in for the kernel: which ports it asks for, which it touches, what
// it says when the system refuses, and that it gives every port back.

#include "platform/direct_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The kernel's side of ioperm/inb/outb: the ports this process holds, the registers behind them,
// and every call in order. Touching a port not held is what kills a real process.
class FakeKernel final : public platform::PortPrivilege {
public:
    int ioperm(unsigned long first, unsigned long count, bool on) override {
        calls.push_back(describe("ioperm", static_cast<uint16_t>(first), static_cast<int>(count)) +
                        (on ? " on" : " off"));
        if (on && refuse != 0) return refuse;
        for (unsigned long p = first; p < first + count; ++p) {
            if (on)
                held.insert(static_cast<uint16_t>(p));
            else
                held.erase(static_cast<uint16_t>(p));
        }
        return 0;
    }
    uint8_t inb(uint16_t port) override {
        if (!held.count(port)) touchedUnheld = true;
        const uint8_t value = registers.count(port) ? registers[port] : 0xFF;
        calls.push_back(describe("in", port, value));
        return value;
    }
    void outb(uint8_t value, uint16_t port) override {
        if (!held.count(port)) touchedUnheld = true;
        registers[port] = value;
        calls.push_back(describe("out", port, value));
    }

    std::vector<std::string> calls;
    std::set<uint16_t> held;
    std::map<uint16_t, uint8_t> registers;
    int refuse = 0;  // the errno every grant is refused with; 0 grants
    bool touchedUnheld = false;

private:
    static std::string describe(const char* what, uint16_t port, int value) {
        char text[40];
        std::snprintf(text, sizeof text, "%s %04X %02X", what, port, value);
        return text;
    }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(DirectPort, TouchesOnlyThePortsTheSystemGrantedAndGivesThemAllBack) {
    FakeKernel kernel;
    kernel.registers[0x379] = 0x7F;
    {
        platform::DirectPort port(std::nullopt, kernel);
        EXPECT_TRUE(port.needsAccess());
        // The ECP register is set before the range is opened: it is asked for alone.
        port.out(0x77A, 0x20);
        ASSERT_FALSE(port.enable(0x378, 0x37A));
        port.out(0x378, 0x55);
        EXPECT_EQ(port.in(0x379), 0x7F);
        port.disable(0x378, 0x37A);
        EXPECT_EQ(kernel.held, (std::set<uint16_t>{0x77A})) << "the range is given back on release";
    }
    EXPECT_TRUE(kernel.held.empty()) << "everything still held is given back at the end";
    EXPECT_FALSE(kernel.touchedUnheld);
    EXPECT_EQ(kernel.calls, (Calls{"ioperm 077A 01 on", "out 077A 20", "ioperm 0378 03 on", "out 0378 55",
                                   "in 0379 7F", "ioperm 0378 03 off", "ioperm 077A 01 off"}));
}

TEST(DirectPort, ARefusedGrantIsExplainedAndNoPortIsTouched) {
    struct Case {
        int error;
        const char* reason;
        bool askedAgain;  // a refusal for lack of privilege stands for the rest of the run
    };
    const std::string noPrivilege = std::string(" ioperm: ") + std::strerror(EPERM) +
                                    " (direct port access needs root or CAP_SYS_RAWIO; try --port ppdev)";
    const std::string invalid = std::string(" ioperm: ") + std::strerror(EINVAL);
#if defined(__x86_64__) || defined(__i386__)
    // A kernel without ioperm (built without it, or a sandbox's) says so in its own words.
    const std::string missing = std::string(" ioperm: ") + std::strerror(ENOSYS);
#else
    const std::string missing = " direct port access exists only on x86; use --port ppdev";
#endif
    for (const Case& c : {Case{EPERM, noPrivilege.c_str(), false}, Case{EINVAL, invalid.c_str(), true},
                          Case{ENOSYS, missing.c_str(), true}}) {
        SCOPED_TRACE(c.reason);
        FakeKernel kernel;
        kernel.refuse = c.error;
        platform::DirectPort port(std::nullopt, kernel);
        EXPECT_EQ(port.enable(0x378, 0x37A), std::optional<std::string>(c.reason));
        port.out(0x378, 0x55);
        EXPECT_EQ(port.in(0x379), 0xFF) << "a read of a port not granted gives all ones";
        EXPECT_FALSE(kernel.touchedUnheld);
        EXPECT_TRUE(kernel.registers.empty());

        // Once the system would grant, only a refusal that was not for privilege lets it.
        kernel.refuse = 0;
        kernel.calls.clear();
        const auto again = port.enable(0x378, 0x37A);
        EXPECT_EQ(!again, c.askedAgain);
        EXPECT_EQ(kernel.calls.empty(), !c.askedAgain);
    }
}

TEST(DirectPort, IsUsableOnlyWhenPermittedAndGrantedAndAsksForNoLongerThanTheQuestion) {
    const auto status =
        std::filesystem::temp_directory_path() / ("quarnel-direct-" + std::to_string(::getpid()));
    struct Case {
        const char* capEff;
        int refuse;
        bool usable;
    };
    for (const Case& c : {Case{"0000000000020000", 0, true}, Case{"0000000000020000", EPERM, false},
                          Case{"0000000000000000", 0, false}}) {
        SCOPED_TRACE(std::string(c.capEff) + " refuse " + std::to_string(c.refuse));
        std::ofstream(status) << "Name:\tquarn\nCapEff:\t" << c.capEff << "\n";
        FakeKernel kernel;
        kernel.refuse = c.refuse;
#if defined(__x86_64__) || defined(__i386__)
        EXPECT_EQ(platform::DirectPort::Usable(status.string(), kernel), c.usable);
#else
        EXPECT_FALSE(platform::DirectPort::Usable(status.string(), kernel)) << "no direct I/O off x86";
#endif
        EXPECT_TRUE(kernel.held.empty()) << "the question gives back what it was granted";
        EXPECT_FALSE(kernel.touchedUnheld);
    }
    std::filesystem::remove(status);
}
