#include "algorithms/verify_device.h"

#include "engine/bus.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/scans.h"
#include "image/address_window.h"

namespace algorithms {

std::string VerifyMismatchLine(int splitMode, uint32_t sourceIndex, int32_t address, uint8_t expected,
                               uint8_t found) {
    std::string line =
        splitMode == 0 ? image::Hex(static_cast<uint32_t>(address), 5)
                       : image::Hex(sourceIndex, 5) + " - " + image::Hex(static_cast<uint32_t>(address), 4);
    return line + "  EXPECTED-" + image::Hex(expected, 2) + " FOUND-" + image::Hex(found, 2);
}

void VerifyDevice(engine::Session& s) {
    auto& window = s.window();
    auto& image = s.image;
    engine::BeginCommand(s);
    window.setEnabled(platform::Control::ProgressButton, true);
    window.setCaption(platform::Control::StatusLine, "Verifying Device to Buffer....");
    window.setVisible(platform::Control::Log, true);
    window.clearLog();
    engine::SetReadMode(s);
    bool ranPastBuffer = false;
    engine::DifferenceTally differences;
    do {
        engine::ReadDeviceByte(s);
        const auto position = image::LanePosition(image, image.BufferIndex);
        if (!position) {
            // The window runs past the buffer's end: nothing there to compare with.
            ranPastBuffer = true;
            s.link.FailureMarker = 1;
        } else if (image.Buffer[*position] != s.link.ReadByte) {
            s.link.FailureMarker = 1;
            differences.add(image.CurrentAddress, image.Buffer[*position], s.link.ReadByte);
            window.addLog(VerifyMismatchLine(image.SplitMode, *position, image.CurrentAddress,
                                             image.Buffer[*position], s.link.ReadByte),
                          platform::LogEnd::Top);
            window.processMessages();
        }
        image::NextAddress(image);
    } while (image.QuitRequested <= 0 && !ranPastBuffer);
    if (auto summary = differences.summary()) window.addLog(*summary, platform::LogEnd::Top);
    if (ranPastBuffer)
        window.addLog("The address window runs past the end of the buffer: verify stopped there.",
                      platform::LogEnd::Top);
    if (s.link.FailureMarker == 0 && !engine::CommandStopped(s) && !engine::ProgrammerStillAnswers(s)) {
        window.setCaption(platform::Control::StatusLine, engine::ProgrammerGoneStatus);
    } else if (s.link.FailureMarker == 1) {
        window.setCaption(platform::Control::StatusLine, "Device Did NOT Verify to Buffer....");
    } else {
        window.setCaption(platform::Control::StatusLine, "Device Verified to Buffer....");
        window.setVisible(platform::Control::Log, false);
    }
    engine::EndCommand(s);
}

}  // namespace algorithms
