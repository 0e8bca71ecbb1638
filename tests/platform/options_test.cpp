/*
 * Checks ParseOptions, which turns an argument list into options or an error string. It covers the
 * defaults with no arguments and each option in both the "--name value" and "--name=value" forms.
 * Options starting with sim- are gathered as name and value pairs. Refusals name their reason, and
 * a later --port replaces an earlier one together with its named port or auto flag.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

using platform::ParseOptions;
using platform::PortKind;

TEST(Options, DefaultIsTheSimulator) {
    auto parsed = ParseOptions({});
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.options.port, PortKind::Sim);
    EXPECT_TRUE(parsed.options.tracePath.empty());
}

TEST(Options, ReadsEveryOptionInBothSpellings) {
    // Separate-value and joined forms are mixed in one list, and the two list flags take no value.
    auto parsed = ParseOptions({"--port", "ppdev", "--trace=out.txt", "--sim-part", "27C256",
                                "--sim-fault=stuck=0x10:0x01", "--sim-list", "--list-devices"});
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ(o.port, PortKind::Ppdev);
    EXPECT_EQ(o.tracePath, "out.txt");
    // Only the two sim options with values go into sim, named without their leading dashes.
    // --sim-list sets simList instead.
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
    // Only ppdev and direct may carry a named port after "=", so sim and auto with one are refused
    // as an unknown kind. An empty ppdev device, an address the parser refuses and a lone
    // positional argument each give their own reason.
    const Case cases[] = {
        {{"--port", "usb"}, "must be sim, ppdev"},
        {{"--port", "sim=1"}, "must be sim, ppdev"},
        {{"--port", "auto=1"}, "must be sim, ppdev"},
        {{"--port", "ppdev="}, "needs a device"},
        {{"--port", "direct=XYZ"}, "'XYZ' is not a port address"},
        {{"--port", "direct=0xFFFF"}, "is not a port address"},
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

TEST(Options, APortCanBeNamedToBeTriedFirst) {
    auto ppdev = ParseOptions({"--port", "ppdev=/dev/parport1"});
    ASSERT_FALSE(ppdev.error) << *ppdev.error;
    EXPECT_EQ(ppdev.options.port, PortKind::Ppdev);
    EXPECT_EQ(ppdev.options.portDevice, "/dev/parport1");
    // The first "=" splits the option from its value and the second splits the kind from the
    // address.
    auto direct = ParseOptions({"--port=direct=0xD010"});
    ASSERT_FALSE(direct.error) << *direct.error;
    EXPECT_EQ(direct.options.port, PortKind::Direct);
    EXPECT_EQ(direct.options.portAddress, 0xD010);
    // The last --port holds, with or without a named port.
    auto last = ParseOptions({"--port", "direct=D010", "--port", "ppdev"});
    ASSERT_FALSE(last.error);
    EXPECT_EQ(last.options.port, PortKind::Ppdev);
    EXPECT_FALSE(last.options.portAddress);
    EXPECT_TRUE(last.options.portDevice.empty());
}

TEST(Options, AutoAsksForARealPortAndALaterPortReplacesIt) {
    auto automatic = ParseOptions({"--port", "auto"});
    ASSERT_FALSE(automatic.error) << *automatic.error;
    // auto selects the ppdev kind and marks portAuto.
    EXPECT_EQ(automatic.options.port, PortKind::Ppdev);
    EXPECT_TRUE(automatic.options.portAuto);
    // The simulator entry of a menu adds --port sim after the launcher's --port auto.
    auto simulated = ParseOptions({"--port", "auto", "--port", "sim"});
    ASSERT_FALSE(simulated.error);
    // A later --port sim takes the kind and drops portAuto.
    EXPECT_EQ(simulated.options.port, PortKind::Sim);
    EXPECT_FALSE(simulated.options.portAuto);
}
