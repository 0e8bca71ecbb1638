/*
 * Reads a chip's two identification bytes with A9 raised and names them from the catalogue.
 * IdentifyDevice writes the caller's Latch11Image and Latch1Image, reads addresses 0 and 1 through
 * Latch9, then resets. The captions show hex until a manufacturer or device match replaces them.
 * AutoIdentify feeds it up to three latch set-ups and stops at the first nonzero FoundDevice.
 */
#include "algorithms/identify_device.h"

#include "catalogue/device_list.h"
#include "catalogue/identification_tables.h"
#include "engine/bus.h"
#include "engine/command_frame.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

using platform::Control;
using qlink::Latch;

// Puts the address on Latch9, then returns the byte that the status read leaves in ReadByte.
uint8_t ReadIdByte(engine::Session& s, uint8_t address) {
    engine::Put(s, Latch::Latch9, address);
    qlink::ReadStatusByte(s.link);
    return s.link.ReadByte;
}

}  // namespace

void IdentifyDevice(engine::Session& s) {
    auto& window = s.window();
    auto& e = s.engine;
    auto& id = s.id;
    window.setVisible(Control::MfgText, true);
    window.setVisible(Control::DevText, true);
    engine::ResetOperation(s);

    engine::Put(s, Latch::Latch11, e.Latch11Image);
    engine::Put(s, Latch::Latch1, e.Latch1Image);
    engine::Put(s, Latch::Latch2, 0x3B);
    engine::Put(s, Latch::Latch3, e.VppLatch3 | 0x60);  // A9 at the identification voltage
    id.MfgId = ReadIdByte(s, 0x00);
    id.DevId = ReadIdByte(s, 0x01);
    engine::ResetOperation(s);

    window.setCaption(Control::MfgText, "Mfg Id - " + image::Hex(id.MfgId, 2));
    window.setCaption(Control::DevText, "Dev Id - " + image::Hex(id.DevId, 2));
    // Cleared first, so a failed lookup leaves no name or FoundDevice from an earlier attempt.
    // AutoIdentify's stop test depends on this reset.
    id.DevName.clear();
    id.FoundDevice = 0;
    if (const auto* maker = catalogue::FindManufacturer(id.MfgId)) {
        window.setCaption(Control::MfgText, maker->Caption);
        if (const auto* device = catalogue::FindDeviceId(maker->table, id.DevId)) {
            id.DevName = device->DevName;
            id.FoundDevice = device->FoundDevice;
        }
    }
    if (!id.DevName.empty()) window.setCaption(Control::DevText, id.DevName);
    if (id.FoundDevice > 0) {
        const int row = catalogue::FindListRow(id.FoundDevice);
        // A negative row means the device is not in the list, and the current selection is left
        // unchanged.
        if (row >= 0) window.selectRow(Control::DeviceList, row);
    }
}

int AutoIdentify(engine::Session& s) {
    struct SetUp {
        int32_t latch1, latch11;
    };
    // The three pin-outs identification is tried with: 28-pin, 32-pin, then the 27C100 pin-out.
    constexpr SetUp setUps[] = {{0x60, 0x02}, {0x62, 0xA2}, {0x6E, 0xA2}};
    for (const auto& setUp : setUps) {
        s.engine.Latch1Image = setUp.latch1;
        s.engine.Latch11Image = setUp.latch11;
        IdentifyDevice(s);
        if (s.id.FoundDevice != 0) break;
    }
    return s.id.FoundDevice;
}

}  // namespace algorithms
