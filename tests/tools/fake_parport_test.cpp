// The kernel's answers that quarn-fakeport gives, checked against ppdev's rules.

#include "tools/fakeport/fake_parport.h"

#include <gtest/gtest.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

// Applies each option to a fresh Config; Apply returns nullopt on success, so an option it rejects
// fails the calling test under that option's name, but the Config is still returned.
fakeport::Config Configured(const fakeport::Options& options) {
    fakeport::Config config;
    for (const auto& [name, value] : options)
        EXPECT_EQ(fakeport::Apply(config, name, value), std::nullopt) << name;
    return config;
}

}  // namespace

TEST(FakeParport, AnswersAsTheKernelDoes) {
    // The process id in the log's name keeps concurrent test runs from sharing one log.
    const fs::path log =
        fs::temp_directory_path() / ("quarn-fakeport-unit-" + std::to_string(::getpid()) + ".log");
    fakeport::FakeParport port(Configured({{"sim-part", "27C256"}, {"log", log.string()}}));
    ASSERT_EQ(port.error(), "");
    fakeport::FakeParport::Handle h;
    unsigned char byte = 0x55;
    ASSERT_EQ(port.open(), 0);
    // ioctl returns the errno value itself (0 on success): any transfer or release before PPCLAIM
    // gets EINVAL.
    EXPECT_EQ(port.ioctl(h, PPWDATA, &byte), EINVAL) << "claim the port first";
    EXPECT_EQ(port.ioctl(h, PPRELEASE, nullptr), EINVAL);
    ASSERT_EQ(port.ioctl(h, PPCLAIM, nullptr), 0);
    EXPECT_EQ(port.ioctl(h, PPCLAIM, nullptr), EINVAL) << "you've already got it";
    int mode = IEEE1284_MODE_COMPAT;
    EXPECT_EQ(port.ioctl(h, PPSETMODE, &mode), 0);
    EXPECT_EQ(port.ioctl(h, PPWDATA, &byte), 0);
    // The simulated programmer holds the written byte, so reading the data register gives back
    // 0x55.
    EXPECT_EQ(port.ioctl(h, PPRDATA, &byte), 0);
    EXPECT_EQ(byte, 0x55) << "the simulated programmer's data register";
    EXPECT_EQ(port.ioctl(h, _IO('q', 1), nullptr), EINVAL) << "an unknown request";
    EXPECT_EQ(port.ioctl(h, PPRELEASE, nullptr), 0);
    port.close(h);
    const std::string record = testing_support::ReadFile(log);
    for (const char* line :
         {"PPWDATA before PPCLAIM", "PPCLAIM\n", "PPSETMODE COMPAT", "PPRELEASE\n", "unknown ioctl"})
        EXPECT_NE(record.find(line), std::string::npos) << line << " in\n" << record;
    fs::remove(log);
}

TEST(FakeParport, InjectsTheFaultsTheKernelReports) {
    fakeport::FakeParport denied(Configured({{"fault", "denied"}}));
    EXPECT_EQ(denied.open(), EACCES);

    fakeport::FakeParport busy(Configured({{"fault", "busy"}}));
    fakeport::FakeParport::Handle h;
    ASSERT_EQ(busy.open(), 0);
    EXPECT_EQ(busy.ioctl(h, PPCLAIM, nullptr), EBUSY);

    // With gone=3, the claim and three status reads succeed, the next access gets ENODEV, and from
    // then on open gets ENOENT.
    fakeport::FakeParport gone(Configured({{"fault", "gone=3"}}));
    fakeport::FakeParport::Handle g;
    ASSERT_EQ(gone.ioctl(g, PPCLAIM, nullptr), 0);
    unsigned char byte = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gone.ioctl(g, PPRSTATUS, &byte), 0);
    EXPECT_EQ(gone.ioctl(g, PPRSTATUS, &byte), ENODEV);
    EXPECT_EQ(gone.open(), ENOENT) << "the device node has gone too";

    fakeport::Config config;
    // A rejected value makes Apply return a message: an unknown fault, a non-numeric gone count,
    // and the base and device values given here.
    EXPECT_NE(fakeport::Apply(config, "fault", "melted"), std::nullopt);
    EXPECT_NE(fakeport::Apply(config, "fault", "gone=x"), std::nullopt);
    EXPECT_NE(fakeport::Apply(config, "base", "FFFF"), std::nullopt);
    EXPECT_NE(fakeport::Apply(config, "device", "parport0"), std::nullopt);
}
