/*
 * Reads a page of a DS250x part and keeps the bytes only when the part's own CRCs match. readOnce
 * runs one transaction: command and address, then the header CRC, then the page and its closing
 * CRC. readProven repeats it from the same address until a read proves, the part is lost, Quit is
 * pressed or ReadAttempts run out.
 */
#include "wire/checked_read.h"

#include <array>

#include "wire/onewire_link.h"
#include "wire/wire_crc.h"

namespace wire {

namespace {

// One transaction; true when every CRC the part sent matched. Stops reading at the first CRC
// that does not: the next transaction's reset starts afresh.
bool readOnce(WireSession& s, uint8_t command, std::span<uint8_t> out) {
    auto& st = s.state;
    const auto address = static_cast<uint32_t>(s.image.CurrentAddress);
    SendCommandAddress(s, command);
    const std::array<uint8_t, 3> header{command, static_cast<uint8_t>(address & 0xFF),
                                        static_cast<uint8_t>((address >> 8) & 0xFF)};
    st.CrcAccumulator = 0;
    if (st.DeviceKind == KindDs2502) {
        if (!ReceiveWireCrc(s, Crc8(header))) return false;  // the CRC8 of command and address
    } else {
        // For a status read the CRC-16 runs on from the header through the page bytes, so it is
        // checked only at the end.
        st.CrcAccumulator = Crc16(header);
        if (command == ExtendedRead) {
            ReadWireByte(s);  // the page's redirection byte
            UpdateWireCrc(s, st.ReadByte);
            if (!ReceiveWireCrc(s, st.CrcAccumulator)) return false;
            // The data page gets a CRC of its own, starting from zero.
            st.CrcAccumulator = 0;
        }
    }
    for (uint8_t& byte : out) {
        ReadWireByte(s);
        byte = st.ReadByte;
        UpdateWireCrc(s, byte);
    }
    return ReceiveWireCrc(s, st.CrcAccumulator);
}

ReadOutcome readProven(WireSession& s, uint8_t command, int32_t address, std::span<uint8_t> out) {
    for (int32_t attempt = 0; attempt < ReadAttempts; ++attempt) {
        // Set before every attempt, since SendCommandAddress sends CurrentAddress.
        s.image.CurrentAddress = address;
        const bool proven = readOnce(s, command, out);
        // Checked first: bytes read after a reset that found no part prove nothing, even with a
        // matching CRC.
        if (s.state.PartLost) return ReadOutcome::PartLost;
        if (proven) return ReadOutcome::Proven;
        // Quit is only honoured after a read that failed.
        if (s.image.QuitRequested > 0) return ReadOutcome::Quit;
    }
    s.state.ReadSpoiled = true;
    return ReadOutcome::Spoiled;
}

}  // namespace

ReadOutcome ReadDataPage(WireSession& s, int32_t address, std::span<uint8_t, PageBytes> page) {
    return readProven(s, s.state.DeviceKind == KindDs2502 ? ReadDataCrc8 : ExtendedRead, address, page);
}

ReadOutcome ReadStatusPage(WireSession& s, int32_t address, std::span<uint8_t, StatusPageBytes> page) {
    return readProven(s, ReadStatus, address, page);
}

}  // namespace wire
