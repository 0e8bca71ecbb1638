/*
 * Builds quarnbatch's selection from the shared device list. FindBatchDevice copies one list row
 * and overlays the ranges in BatchDifferences. SelectBatchDevice writes that result into the
 * session, then sets the pulse unit, the voltage and the address window, in that order.
 */
#include "catalogue/batch_table.h"

#include <string>

#include "catalogue/device_list.h"
#include "catalogue/select_device.h"
#include "engine/bus_table.h"
#include "engine/voltage.h"
#include "image/address_window.h"

namespace catalogue {

std::optional<BatchDevice> FindBatchDevice(int number) {
    // Only numbers above 201 stop here; zero, negative and missing numbers are refused when
    // FindDevice returns nullptr.
    if (number > HighestBatchNumber) return std::nullopt;
    const DeviceRow* row = FindDevice(number);
    if (row == nullptr) return std::nullopt;

    BatchDevice device;
    device.DeviceNumber = row->DeviceNumber;
    device.RowText = row->RowText;
    device.Caption = row->Caption;
    device.FamilyCode = row->FamilyCode;
    device.DeviceEnd = row->DeviceEnd;
    device.VppCode = row->VppCode;
    device.AddressStrobe = row->AddressStrobe;
    device.BlankValue = row->BlankValue;
    device.SectorSize = row->SectorSize;
    // Each range that holds the number overrides only the fields it sets, in array order, so a
    // later range wins. With the current table, 97 keeps its row's FamilyCode and takes VppCode 4.
    for (const BatchDifference& difference : BatchDifferences) {
        if (number < difference.firstNumber || number > difference.lastNumber) continue;
        if (difference.FamilyCode) device.FamilyCode = *difference.FamilyCode;
        if (difference.VppCode) device.VppCode = *difference.VppCode;
    }
    return device;
}

void SelectBatchDevice(engine::Session& session) {
    auto& device = session.device;
    auto& image = session.image;
    auto& link = session.link;
    const int number = device.DeviceNumber;

    // These are reset before the lookup, so a number without a row ends with start 0, blank 0xFF
    // and no strobe. Its DeviceEnd, caption and VppCode stay as the previous device left them.
    image.DeviceStart = 0;
    device.BlankValue = 0xFF;
    device.AddressStrobe = false;

    device.FamilyCode = NumberHeldAsFamily(number);
    const auto row = FindBatchDevice(number);
    if (row) {
        device.FamilyCode = row->FamilyCode;
        image.DeviceEnd = row->DeviceEnd;
        device.DeviceCaption = std::string(row->Caption);
        device.VppCode = row->VppCode;
        device.BlankValue = row->BlankValue;
        device.AddressStrobe = row->AddressStrobe;
        // A SectorSize of 0 leaves the previous device's value in place.
        if (row->SectorSize != 0) device.SectorSize = row->SectorSize;
        session.window().setCaption(platform::Control::DeviceButton, device.DeviceCaption);
    } else if (number == 0) {
        image.DeviceEnd = NoDeviceEnd;
        device.DeviceCaption = NoDeviceCaption;
        session.window().setCaption(platform::Control::DeviceButton, device.DeviceCaption);
    }

    image.DeviceTop = image.DeviceEnd;
    // A number without a row times its pulses as its number would as a FamilyCode: calibrated
    // up to 14.
    const bool calibrated = row ? engine::CalibratedPulses(device.FamilyCode) : number <= 14;
    link.DelayUnit = calibrated ? link.ProgramPulse : 1;
    engine::ApplyVpp(session);
    image::ClampAddressWindow(image);
}

}  // namespace catalogue
