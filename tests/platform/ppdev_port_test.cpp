// The ppdev backend picks /dev/parportN by the base address the kernel lists for it.

#include "platform/ppdev_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/direct_port.h"

namespace fs = std::filesystem;

namespace {

struct FakeProcTree {
    FakeProcTree() {
        root = fs::temp_directory_path() / ("quarnel-parport-" + std::to_string(::getpid()));
        fs::create_directories(root / "parport0");
        fs::create_directories(root / "parport1");
        fs::create_directories(root / "other");
        std::ofstream(root / "parport0" / "base-addr") << "888\t1912\n";  // 0x378
        std::ofstream(root / "parport1" / "base-addr") << "632\t0\n";     // 0x278
    }
    ~FakeProcTree() { fs::remove_all(root); }
    fs::path root;
};

}  // namespace

TEST(PpdevPort, FindsTheDeviceByBaseAddress) {
    FakeProcTree tree;
    // The device path joins the device folder given here with the name of the listing directory
    // whose base matches.
    platform::PpdevPort port(tree.root.string(), "/fake-dev");
    EXPECT_EQ(port.deviceFor(0x378), "/fake-dev/parport0");
    EXPECT_EQ(port.deviceFor(0x278), "/fake-dev/parport1");
    // An address that no directory lists gives no device.
    EXPECT_FALSE(port.deviceFor(0x3BC));
    // The search passes over an address without a port; a machine with none is told so.
    EXPECT_TRUE(port.hasPortAt(0x378));
    EXPECT_FALSE(port.hasPortAt(0x3BC));
    EXPECT_TRUE(port.anyPortListed());
    // The "other" folder holds no parport directories, so nothing is listed under it.
    platform::PpdevPort none((tree.root / "other").string(), "/fake-dev");
    EXPECT_FALSE(none.anyPortListed());
    EXPECT_FALSE(none.hasPortAt(0x378));
}

TEST(PpdevPort, AMissingPortOrDeviceIsAnErrorNotACrash) {
    FakeProcTree tree;
    platform::PpdevPort port(tree.root.string(), "/nonexistent-dev");
    // The error for an unlisted base names it as four hex digits, 03BC.
    auto missing = port.enable(0x3BC, 0x3BE);
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("03BC"), std::string::npos);
    // A listed base whose device cannot be opened gives an error naming that device path.
    auto unopenable = port.enable(0x378, 0x37A);
    ASSERT_TRUE(unopenable);
    EXPECT_NE(unopenable->find("/nonexistent-dev/parport0"), std::string::npos);
    // Without an open port, accesses go nowhere and reads are harmless.
    port.out(0x378, 0x55);
    // With no device open, writes are dropped and reads give all ones.
    EXPECT_EQ(port.in(0x379), 0xFF);
    port.out(0x77A, 0x00);  // the ECP register keeps what was written
    EXPECT_EQ(port.in(0x77A), 0x00);
}

TEST(PpdevPort, APinnedDeviceGivesTheBaseTheSearchTriesFirst) {
    FakeProcTree tree;
    // The third argument pins a device, and its base, read from the listing, is the one the search
    // tries first.
    platform::PpdevPort pinned(tree.root.string(), "/fake-dev", "/fake-dev/parport1");
    EXPECT_EQ(pinned.preferredBase(), 0x278);
    EXPECT_EQ(pinned.deviceFor(0x278), "/fake-dev/parport1");
    platform::PpdevPort unknown(tree.root.string(), "/fake-dev", "/fake-dev/parport9");
    EXPECT_FALSE(unknown.preferredBase());
    // baseOf fails with a message naming the device when no listing directory matches it.
    const auto base = unknown.baseOf("/fake-dev/parport9");
    ASSERT_FALSE(base);
    EXPECT_NE(base.error().find("parport9"), std::string::npos) << base.error();
    EXPECT_EQ(pinned.baseOf("/fake-dev/parport0").value(), 0x378);
    EXPECT_FALSE(platform::PpdevPort(tree.root.string()).preferredBase()) << "no pin, the usual search";
}

TEST(DirectPort, IsPermittedOnlyWithTheRawIoCapability) {
    FakeProcTree tree;
    const fs::path status = tree.root / "status";
    struct Case {
        const char* capEff;
        bool permitted;
    };
    // CAP_SYS_RAWIO is bit 17; root's set has every bit.
    for (const Case& c : {Case{"000001ffffffffff", true}, Case{"0000000000020000", true},
                          Case{"0000000000000000", false}, Case{"000000000001ffff", false}}) {
        // Each case writes a status file in which only CapEff changes. 0x20000 is bit 17 alone,
        // while 0x1ffff sets bits 0 to 16 and misses it.
        std::ofstream(status) << "Name:\tquarndesk\nCapInh:\t0000000000000000\nCapEff:\t" << c.capEff
                              << "\nCapBnd:\t000001ffffffffff\n";
#if defined(__x86_64__) || defined(__i386__)
        EXPECT_EQ(platform::DirectPort::Permitted(status.string()), c.permitted) << c.capEff;
#else
        EXPECT_FALSE(platform::DirectPort::Permitted(status.string())) << "no direct I/O off x86";
#endif
    }
    // A status file that cannot be read gives false.
    EXPECT_FALSE(platform::DirectPort::Permitted((tree.root / "missing").string()));
}
