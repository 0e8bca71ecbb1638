// Auto ID on the simulated programmer, for every row of the device list whose part gives out
// identification bytes: the part in the socket is identified as its own row, or as a row that
// programs it the same way (same family, same voltages), through the Device button's own call.

#include "algorithms/identify_device.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue/device_list.h"
#include "catalogue/identification_tables.h"
#include "sim/circuit.h"
#include "support/sim_bench.h"

namespace {

using testing_support::SimBench;

// What Auto ID must make of the part.
constexpr int SameKind = 0;  // the row itself, or one of the same family and voltage code
constexpr int Nothing = -1;  // no row: the reason says why
// Any other value: exactly that row (the reason says why it is not the part's own).

struct Case {
    int device;          // the row
    const char* part;    // the simulated part; nullptr: none models it
    int expect;          // SameKind, Nothing or a DeviceNumber
    const char* reason;  // why not the row itself
};

constexpr const char* kNoSignature =
    "the model gives out no signature: no datasheet at hand confirms the bytes the table names";
constexpr const char* kTallow = "on the Tallow adapter chip A9 is not on the line the 12 V reaches";
constexpr const char* kMux =
    "address-multiplexed in its programming mode: no A9 pin, identified by command only";
constexpr const char* k28PinWe = "28-pin: the only set-up that powers it holds /WE (pin 1 and pin 27) low";
constexpr const char* kShared3V =
    "answers the bytes of its 3 V twin: the 3 V row cannot overstress either part";

// clang-format off
const Case Cases[] = {
    // EPROMs, signature with A9 at 12 V.
    {6, "2732A", Nothing, kNoSignature},
    {7, "27C32", Nothing, kNoSignature},
    {11, "2764A", SameKind, nullptr},
    {12, "27C64", SameKind, nullptr},
    {17, "27128A", SameKind, nullptr},
    {18, "27C128", SameKind, nullptr},
    {21, "27256", SameKind, nullptr},
    {22, "27C256", SameKind, nullptr},
    {29, "27512", SameKind, nullptr},  // Intel 27512: 89/0D
    {30, "27C512", SameKind, nullptr},
    {32, "27W512", SameKind, nullptr},
    {33, "NMC27C512", Nothing, kNoSignature},
    {34, "27513", Nothing, kNoSignature},
    {35, "27C513", Nothing, kNoSignature},
    {36, "27C010", SameKind, nullptr},
    {40, "27C1000", Nothing, kNoSignature},
    {41, "27C1001", SameKind, nullptr},
    {45, "27C011", Nothing, kNoSignature},
    {46, "27C020", SameKind, nullptr},
    {47, "27C2001", Nothing, kNoSignature},
    {51, "27C040", SameKind, nullptr},
    {52, "27C401", Nothing, kNoSignature},
    {57, "27C080", SameKind, nullptr},
    {59, "27C801", SameKind, nullptr},
    {60, "27V801", SameKind, nullptr},  // ST M27V801: 20/42
    {61, "27W801", SameKind, nullptr},  // ST M27W801: 20/42
    {76, "27C400", Nothing, kTallow},
    {82, "27C160", Nothing, kTallow},
    {84, "27C322", Nothing, kTallow},
    {92, "27SF256", SameKind, nullptr},
    {93, "27SF512", SameKind, nullptr},
    {94, "27SF010", SameKind, nullptr},
    {95, "27SF020", SameKind, nullptr},
    {96, "27E257", SameKind, nullptr},
    {97, "27E512", SameKind, nullptr},
    {98, "27E010", SameKind, nullptr},
    // 12 V and boot-block flash.
    {99, "28F256", SameKind, nullptr},
    {100, "28F512", SameKind, nullptr},
    {101, "28F010", SameKind, nullptr},
    {102, "28F020", SameKind, nullptr},
    {103, "28F001BX", Nothing, "the only set-up with /WE high holds PWD# (pin 30) low"},
    {104, "28F200", SameKind, nullptr},
    {104, "28F200-B", SameKind, nullptr},
    {105, "28F400", SameKind, nullptr},
    {105, "28F400-B", SameKind, nullptr},
    {106, "28F800", SameKind, nullptr},
    {106, "28F800-B", SameKind, nullptr},
    {147, "MX28F1000", Nothing, "no public source confirms its device byte: not in the table"},
    {148, "MX28F2000", Nothing, "no public source confirms its device byte: not in the table"},
    // x16 flash on the Fennel board, byte mode.
    {192, "Am29F100", SameKind, nullptr},
    {193, "Am29F200", SameKind, nullptr},
    {107, "Am29F400", SameKind, nullptr},
    {187, "Am29F800", SameKind, nullptr},
    {196, "M29F100", SameKind, nullptr},
    {194, "M29F200", SameKind, nullptr},
    {108, "M29F400", SameKind, nullptr},
    {188, "M29F800", SameKind, nullptr},
    {201, "M29W800", 201, "its own 3 V row, never the M29F800's 5 V one"},
    {207, "Am29LV800", SameKind, nullptr},
    {195, "Am29LV160", SameKind, nullptr},
    {200, "Am29LV320", SameKind, nullptr},
    // JEDEC flash.
    {109, "Am29F010", SameKind, nullptr},
    {110, "Am29F020", Nothing, "no datasheet at hand gives its device byte: the model answers 01/00"},
    {111, "Am29F040", SameKind, nullptr},
    {112, "Am29F002", SameKind, nullptr},
    {113, "Am29F004", SameKind, nullptr},
    {211, "Am29LV040", SameKind, nullptr},
    {120, "AT49F512", 206, kShared3V},
    {121, "AT49F010", 135, kShared3V},
    {122, "AT49HF010", 135, kShared3V},
    {123, "AT49F020", 137, kShared3V},
    {124, "AT49F040", 139, kShared3V},
    {125, "AT49F001", 141, kShared3V},
    {126, "AT49F002", 143, kShared3V},
    {206, "AT49BV512", SameKind, nullptr},
    {135, "AT49LV010", SameKind, nullptr},
    {136, "AT49BV010", SameKind, nullptr},
    {137, "AT49LV020", SameKind, nullptr},
    {138, "AT49BV020", SameKind, nullptr},
    {139, "AT49LV040", SameKind, nullptr},
    {140, "AT49BV040", SameKind, nullptr},
    {141, "AT49LV001", SameKind, nullptr},
    {142, "AT49BV001", SameKind, nullptr},
    {143, "AT49LV002", SameKind, nullptr},
    {144, "AT49BV002", SameKind, nullptr},
    {145, "A29002", SameKind, nullptr},
    {146, "A29040", SameKind, nullptr},
    {149, "MX29F001", SameKind, nullptr},
    {150, "MX29F002", SameKind, nullptr},
    {151, "MX29F004", SameKind, nullptr},
    {152, "MX29F022", SameKind, nullptr},
    {153, "MX29F040", SameKind, nullptr},
    {154, "MX29F4000", SameKind, nullptr},
    {155, "29C51002", SameKind, nullptr},
    {210, "M29F040", SameKind, nullptr},
    {156, "SST28SF040", SameKind, nullptr},
    {159, "SST39SF512", SameKind, nullptr},
    {160, "SST39SF010", SameKind, nullptr},
    {161, "SST39SF020", SameKind, nullptr},
    {162, "SST39SF040", SameKind, nullptr},
    {202, "SST39VF512", SameKind, nullptr},
    {203, "SST39VF010", SameKind, nullptr},
    {204, "SST39VF020", SameKind, nullptr},
    {205, "SST39VF040", SameKind, nullptr},
    {184, "W49F002", SameKind, nullptr},
    {185, "W29F040", Nothing, "no datasheet at hand gives its device byte: the model answers DA/00"},
    {186, "W49F020", SameKind, nullptr},
    // LPC and firmware-hub flash.
    {163, "SST49LF002", Nothing, kMux},
    {164, "SST49LF003", Nothing, kMux},
    {165, "SST49LF004", Nothing, kMux},
    {166, "SST49LF008", Nothing, kMux},
    {167, "SST49LF020", Nothing, kMux},
    {168, "SST49LF030", Nothing, kMux},
    {169, "SST49LF040", Nothing, kMux},
    {170, "SST49LF080", Nothing, kMux},
    {189, "N82802AB", Nothing, kMux},
    {190, "N82802AC", Nothing, kMux},
    // Sector-write flash: A9 at 12 V as well as the software command.
    {114, "AT29C256", Nothing, k28PinWe},
    {115, "AT29C257", SameKind, nullptr},
    {116, "AT29C512", SameKind, nullptr},
    {117, "AT29C010", SameKind, nullptr},
    {118, "AT29C020", SameKind, nullptr},
    {119, "AT29C040", SameKind, nullptr},
    {127, "AT29LV256", Nothing, k28PinWe},
    {128, "AT29LV512", SameKind, nullptr},
    {129, "AT29LV010", SameKind, nullptr},
    {130, "AT29BV010", SameKind, nullptr},
    {131, "AT29LV020", SameKind, nullptr},
    {132, "AT29BV020", SameKind, nullptr},
    {133, "AT29LV040", SameKind, nullptr},
    {134, "AT29BV040", SameKind, nullptr},
    {157, "SST29EE010", SameKind, nullptr},
    {158, "SST29EE020", SameKind, nullptr},
    {182, "W29EE512", SameKind, nullptr},
    {171, "W29EE011", SameKind, nullptr},
    {172, "W29C020", SameKind, nullptr},
    {183, "W29C040", SameKind, nullptr},
    {197, "AE29F2008", SameKind, nullptr},
};
// clang-format on

const catalogue::DeviceRow& Row(int deviceNumber) {
    const auto* row = catalogue::FindDevice(deviceNumber);
    EXPECT_NE(row, nullptr) << deviceNumber;
    return *row;
}

TEST(AutoIdentify, EveryRowWithIdentificationBytesIsFoundFromItsPart) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.part << " in the socket, row " << c.device);
        SimBench bench(c.part);
        ASSERT_TRUE(bench.session);
        const int found = algorithms::AutoIdentify(*bench.session);
        if (c.expect == Nothing) {
            EXPECT_EQ(found, 0);
            EXPECT_EQ(bench.window.selectedRow, -1);
            continue;
        }
        ASSERT_GT(found, 0);
        EXPECT_EQ(bench.window.selectedRow, catalogue::FindListRow(found));
        if (c.expect != SameKind) {
            EXPECT_EQ(found, c.expect);
            continue;
        }
        const auto& want = Row(c.device);
        const auto& got = Row(found);
        EXPECT_TRUE(got.FamilyCode == want.FamilyCode && got.VppCode == want.VppCode)
            << "identified as " << got.RowText;
    }
}

// Every row an identification table names is in the table above, so none is left out unseen.
TEST(AutoIdentify, TheCasesCoverEveryRowTheTablesName) {
    std::set<int> covered;
    for (const Case& c : Cases) {
        covered.insert(c.device);
        EXPECT_EQ(c.reason == nullptr, c.expect == SameKind)
            << c.device << ": a row not found as itself says why";
    }
    for (const auto& maker : catalogue::Manufacturers()) {
        for (const auto& id : catalogue::DeviceIds(maker.table)) {
            if (id.FoundDevice != 0) {
                EXPECT_TRUE(covered.count(id.FoundDevice)) << id.DevName << ", row " << id.FoundDevice;
            }
        }
    }
}

// Once chosen, the row Auto ID highlights for the 3 V M29W800 supplies 3.3 V, not 5 V.
TEST(AutoIdentify, TheThreeVoltM29W800SelectsItsThreeVoltRow) {
    SimBench bench("M29W800");
    const int found = algorithms::AutoIdentify(*bench.session);
    EXPECT_EQ(found, 201);
    EXPECT_EQ(bench.window.caption(platform::Control::MfgText), "Mfg. ST");
    EXPECT_EQ(bench.window.caption(platform::Control::DevText), "29W800B");
    bench.select(found);
    const auto& e = bench.session->engine;
    EXPECT_EQ(sim::RailsFor(uint8_t(e.VppLatch2), uint8_t(e.VppLatch3)).vcc, 3300);
}

TEST(AutoIdentify, TheAt29C020AnswersWithA9AtTwelveVolts) {
    SimBench bench("AT29C020");
    EXPECT_EQ(algorithms::AutoIdentify(*bench.session), 118);
    EXPECT_EQ(bench.session->id.MfgId, 0x1Fu);
    EXPECT_EQ(bench.session->id.DevId, 0xDAu);
    EXPECT_EQ(bench.window.caption(platform::Control::DevText), "29C020");
}

}  // namespace
