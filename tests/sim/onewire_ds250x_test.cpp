// The DS250x model on its own, driven through its data pin by an ideal master: the byte streams
// against CRC vectors computed independently of both the model and quarnwire, and the
// datasheet windows the model keeps at their least forgiving ends.

#include "sim/onewire_ds250x.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/faults.h"

namespace {

constexpr sim::Millivolts High = 5'000;

// A master with its own exact timing, in virtual nanoseconds.
class Master {
public:
    explicit Master(sim::OneWireKind kind) : part(kind) { line(High); }

    void line(sim::Millivolts mv) {
        pins_.mv[2] = mv;
        part.update(pins_, now);
    }
    void low(uint64_t ns) {
        line(0);
        now += ns;
        line(High);
    }
    bool partPullsLow(uint64_t at) { return (part.drive(at).mask & 1) != 0; }

    // A 500 µs reset; the presence sample 67 µs after the release.
    bool reset() {
        low(500'000);
        const bool presence = partPullsLow(now + 67'000);
        now += 500'000;
        return presence;
    }
    // A write slot whose low lasts lowNs.
    void writeBit(uint64_t lowNs) {
        const uint64_t fall = now;
        low(lowNs);
        now = fall + 90'000;
    }
    void writeByte(uint8_t byte) {
        for (int i = 0; i < 8; ++i) writeBit((byte >> i) & 1 ? 6'000 : 80'000);
    }
    // The sample `sampleNs` after the fall.
    bool readBit(uint64_t sampleNs = 12'000) {
        const uint64_t fall = now;
        low(2'000);
        const bool bit = !partPullsLow(fall + sampleNs);
        now = fall + 90'000;
        return bit;
    }
    uint8_t readByte() {
        uint8_t byte = 0;
        for (int i = 0; i < 8; ++i) byte = static_cast<uint8_t>(byte | (readBit() << i));
        return byte;
    }
    std::vector<uint8_t> read(size_t n) {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < n; ++i) bytes.push_back(readByte());
        return bytes;
    }
    void transaction(const std::vector<uint8_t>& sent) {
        EXPECT_TRUE(reset());
        for (uint8_t b : sent) writeByte(b);
    }
    void pulse(uint64_t ns, sim::Millivolts mv = 12'000) {
        line(mv);
        now += ns;
        line(High);
        now += 10'000;
    }

    sim::Ds250x part;
    uint64_t now = 1'000'000;

private:
    sim::ChipPins pins_;
};

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::vector<uint8_t> BlankPage(32, 0xFF);

struct StreamCase {
    const char* what;
    sim::OneWireKind kind;
    std::vector<uint8_t> sent;
    std::vector<uint8_t> answer;
};

// Blank parts. The CRCs: C3 00 00 -> B7, C3 20 00 -> 76, F0 00 00 -> 8D, 32 x FF -> CA (CRC8);
// A5 00 00 FF -> 9D 73, 32 x FF -> FE 5B, FF -> BF BF, AA 00 00 + 8 x FF -> 9D A1 (CRC-16 as sent).
TEST(OneWireModel, ReadStreamsCarryTheirCrcs) {
    const std::vector<StreamCase> cases = {
        {"DS2502 read data with CRC, two pages",
         sim::OneWireKind::DS2502,
         {0xCC, 0xC3, 0x00, 0x00},
         concat({{0xB7}, BlankPage, {0xCA}, BlankPage, {0xCA}})},
        {"DS2502 read data with CRC from page 1",
         sim::OneWireKind::DS2502,
         {0xCC, 0xC3, 0x20, 0x00},
         concat({{0x76}, BlankPage, {0xCA}})},
        {"DS2502 read memory", sim::OneWireKind::DS2502, {0xCC, 0xF0, 0x00, 0x00}, {0x8D, 0xFF}},
        {"DS2505 extended read, two pages",
         sim::OneWireKind::DS2505,
         {0xCC, 0xA5, 0x00, 0x00},
         concat({{0xFF, 0x9D, 0x73}, BlankPage, {0xFE, 0x5B}, {0xFF, 0xBF, 0xBF}, BlankPage, {0xFE, 0x5B}})},
        {"DS2506 read status",
         sim::OneWireKind::DS2506,
         {0xCC, 0xAA, 0x00, 0x00},
         concat({std::vector<uint8_t>(8, 0xFF), {0x9D, 0xA1}})},
    };
    for (const StreamCase& c : cases) {
        Master m(c.kind);
        m.transaction(c.sent);
        EXPECT_EQ(m.read(c.answer.size()), c.answer) << c.what;
    }
}

// Write 5A at 0000: CRC8 3F, CRC-16 7C D0 as sent; after the pulse the part sends what it holds.
TEST(OneWireModel, AWriteIsAnsweredByItsCrcAndAfterThePulseByTheByteHeld) {
    for (auto [kind, crc] : {std::pair{sim::OneWireKind::DS2502, std::vector<uint8_t>{0x3F}},
                             std::pair{sim::OneWireKind::DS2505, std::vector<uint8_t>{0x7C, 0xD0}}}) {
        Master m(kind);
        m.transaction({0xCC, 0x0F, 0x00, 0x00, 0x5A});
        EXPECT_EQ(m.read(crc.size()), crc);
        m.pulse(600'000);
        EXPECT_EQ(m.readByte(), 0x5A);
        EXPECT_EQ(m.part.contents()[0], 0x5A);
    }
}

TEST(OneWireModel, OnlyAPulseOf11Point5To12VoltsFor480MicrosecondsTo5MillisecondsPrograms) {
    struct Case {
        uint64_t widthNs;
        sim::Millivolts mv;
        bool programs;
    };
    for (const Case& c :
         {Case{479'000, 12'000, false}, Case{480'000, 12'000, true}, Case{5'000'000, 12'000, true},
          Case{5'001'000, 12'000, false}, Case{1'000'000, 11'400, false}, Case{1'000'000, 11'500, true},
          Case{1'000'000, 12'100, false}, Case{1'000'000, 12'500, false}}) {
        Master m(sim::OneWireKind::DS2502);
        m.transaction({0xCC, 0x0F, 0x00, 0x00, 0x00});
        m.read(1);
        m.pulse(c.widthNs, c.mv);
        EXPECT_EQ(m.readByte(), c.programs ? 0x00 : 0xFF) << c.widthNs << " ns at " << c.mv << " mV";
    }
}

TEST(OneWireModel, ProtectedPagesAndRedirectionBytesTakeNoPulse) {
    // Page 1 of a DS2502 write-protected: the read-back shows the old byte.
    Master m(sim::OneWireKind::DS2502);
    m.part.status()[0] = 0xFD;
    m.transaction({0xCC, 0x0F, 0x20, 0x00, 0x00});
    m.read(1);
    m.pulse(600'000);
    EXPECT_EQ(m.readByte(), 0xFF);

    // The redirection byte of page 9 of a DS2505 (status 109) is locked by bit 1 of status 21.
    for (auto [lock, held] :
         {std::pair{uint8_t{0xFD}, uint8_t{0xFF}}, std::pair{uint8_t{0xFF}, uint8_t{0xFA}}}) {
        Master r(sim::OneWireKind::DS2505);
        r.part.status()[0x21] = lock;
        r.transaction({0xCC, 0x55, 0x09, 0x01, 0xFA});
        r.read(2);
        r.pulse(600'000);
        EXPECT_EQ(r.readByte(), held);
        EXPECT_EQ(r.part.status()[0x109], held);
    }
}

// A plain `--sim-fault noisy` must show noise being caught, not make the part unreadable: some
// pages of a DS2506 read arrive spoiled, and most arrive whole, so reading a page again gets
// through.
TEST(OneWireModel, TheDefaultNoisyLineSpoilsSomePagesAndLeavesMostWhole) {
    sim::FaultSet faults;
    ASSERT_EQ(sim::AddFault(faults, "noisy"), std::nullopt);
    Master m(sim::OneWireKind::DS2506);
    m.part.setLineFaults({.noisyEvery = faults.noisyEvery});
    m.transaction({0xCC, 0xA5, 0x00, 0x00});
    const std::vector<uint8_t> first = concat({{0xFF, 0x9D, 0x73}, BlankPage, {0xFE, 0x5B}});
    const std::vector<uint8_t> later = concat({{0xFF, 0xBF, 0xBF}, BlankPage, {0xFE, 0x5B}});
    int whole = 0;
    int spoiled = 0;
    for (int page = 0; page < 256; ++page) {
        if (m.read(first.size()) == (page == 0 ? first : later)) {
            ++whole;
        } else {
            ++spoiled;
        }
    }
    EXPECT_GT(spoiled, 0);
    EXPECT_GT(whole, 2 * spoiled);
}

// The windows at their least forgiving ends.
TEST(OneWireModel, ResetPresenceAndReadHoldLastOnlyAsLongAsEveryPartGuarantees) {
    Master m(sim::OneWireKind::DS2502);
    const uint32_t before = m.part.resets();  // the line held low before the master started
    m.low(479'000);
    EXPECT_EQ(m.part.resets(), before);
    m.now += 100'000;
    m.low(480'000);
    EXPECT_EQ(m.part.resets(), before + 1);
    const uint64_t release = m.now;
    EXPECT_FALSE(m.partPullsLow(release + 59'999));
    EXPECT_TRUE(m.partPullsLow(release + 60'000));
    EXPECT_TRUE(m.partPullsLow(release + 74'999));
    EXPECT_FALSE(m.partPullsLow(release + 75'000));

    // A 0 of the ROM's family code (09: 1, 0, 0, 1, ...) read at 14.9 and at 15 µs.
    m.now += 500'000;
    m.writeByte(0x33);
    EXPECT_TRUE(m.readBit(14'900));
    EXPECT_TRUE(m.readBit(15'000));   // a 0, but no longer held
    EXPECT_FALSE(m.readBit(14'900));  // the next 0, in time
}

// A write slot's low between the two windows is read at a point the master cannot know: the
// model takes the other bit, so a master that strays there fails at once.
TEST(OneWireModel, AWriteLowBetweenTheWindowsIsTakenAsTheOtherBit) {
    struct Case {
        uint64_t lowNs;
        bool one;
    };
    for (const Case& c : {Case{1'000, true}, Case{15'000, true}, Case{20'000, false}, Case{55'000, true},
                          Case{60'000, false}, Case{120'000, false}}) {
        Master m(sim::OneWireKind::DS2502);
        m.reset();
        // Skip ROM, whose bits 0, 0, 1, 1, 0, 0, 1, 1 would read as CC; the first slot varies.
        m.writeBit(c.lowNs);
        for (int i = 1; i < 8; ++i) m.writeBit((0xCC >> i) & 1 ? 6'000 : 80'000);
        // Taken as CC the part waits for a memory command; as CD it has gone idle and a read
        // memory gets no answer.
        m.writeByte(0xF0);
        m.writeByte(0x00);
        m.writeByte(0x00);
        EXPECT_EQ(m.readByte(), c.one ? 0xFF : 0x8D) << c.lowNs << " ns";
    }
}

}  // namespace
