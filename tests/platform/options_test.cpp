#include <gtest/gtest.h>

#include "platform/options.h"

using platform::ParseOptions;
using platform::PortKind;

TEST(Options, DefaultIsTheSimulator) {
    auto parsed = ParseOptions({});
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.options.port, PortKind::Sim);
    EXPECT_TRUE(parsed.options.tracePath.empty());
}

TEST(Options, ReadsEveryOptionInBothSpellings) {
    auto parsed = ParseOptions({"--port", "ppdev", "--trace=out.txt", "--sim-part", "27C256", "--sim-fault=stuck=0x10:0x01",
                                "--sim-list", "--list-devices"});
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ(o.port, PortKind::Ppdev);
    EXPECT_EQ(o.tracePath, "out.txt");
    ASSERT_EQ(o.sim.size(), 2u);
    EXPECT_EQ(o.sim[0], (std::pair<std::string, std::string>{"sim-part", "27C256"}));
    EXPECT_EQ(o.sim[1], (std::pair<std::string, std::string>{"sim-fault", "stuck=0x10:0x01"}));
    EXPECT_TRUE(o.simList);
    // Options the simulator adds later pass through to it unchanged.
    auto later = ParseOptions({"--sim-program-us", "250"});
    ASSERT_FALSE(later.error);
    EXPECT_EQ(later.options.sim.at(0), (std::pair<std::string, std::string>{"sim-program-us", "250"}));
    EXPECT_TRUE(o.listDevices);
}

TEST(Options, BadInputIsRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--port", "usb"}, "sim, ppdev or direct"},
        {{"--port"}, "needs a value"},
        {{"--trace="}, "needs a file name"},
        {{"--sim-list=yes"}, "takes no value"},
        {{"--prot", "sim"}, "unknown option --prot"},
        {{"chip.bin"}, "unexpected argument"},
    };
    for (const auto& c : cases) {
        auto parsed = ParseOptions(c.args);
        ASSERT_TRUE(parsed.error) << c.args[0];
        EXPECT_NE(parsed.error->find(c.mentions), std::string::npos) << *parsed.error;
    }
}
