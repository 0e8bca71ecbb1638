/*
 * Compares the device with the buffer, one read per location through the address window. A
 * mismatch sets FailureMarker, is tallied and is shown as a difference. A location with no buffer
 * position sets the marker and ends the loop. Afterward the status line reports one of three
 * outcomes: the programmer no longer answers, the device did not verify, or it verified and the
 * log is hidden.
 */
#include "algorithms/verify_device.h"

#include "engine/bus.h"
#include "engine/command_frame.h"
#include "engine/control_states.h"
#include "engine/scans.h"
#include "image/address_window.h"

namespace algorithms {

void VerifyDevice(engine::Session& s) {
    auto& window = s.window();
    auto& image = s.image;
    engine::BeginCommand(s);
    window.setEnabled(platform::Control::ProgressButton, true);
    engine::ShowWorking(s, platform::Phase::Verify, "Verifying Device to Buffer....");
    window.setVisible(platform::Control::Log, true);
    window.clearLog();
    engine::SetReadMode(s);
    // Set at the first location with no buffer byte; the loop stops there rather than comparing
    // the rest.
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
            std::optional<std::int64_t> lane;
            // The lane position is shown only when SplitMode is nonzero; mode 0 gives the
            // difference no lane.
            if (image.SplitMode != 0) lane = *position;
            window.difference({platform::Phase::Verify, image.CurrentAddress, lane, image.Buffer[*position],
                               s.link.ReadByte});
            // Handles window messages after each difference, so a long run of differences still
            // lets the window update and respond.
            window.processMessages();
        }
        image::NextAddress(image);
    } while (image.QuitRequested <= 0 && !ranPastBuffer);
    if (auto summary = differences.summary()) window.addLog(*summary, platform::LogEnd::Top);
    if (ranPastBuffer)
        window.addLog("The address window runs past the end of the buffer: verify stopped there.",
                      platform::LogEnd::Top);
    // A run with no difference that was not stopped still fails if the programmer has stopped
    // answering. A stopped run with no difference falls through to the last branch.
    if (s.link.FailureMarker == 0 && !engine::CommandStopped(s) && !engine::ProgrammerStillAnswers(s)) {
        engine::ShowFailure(s, engine::ProgrammerGoneStatus);
    } else if (s.link.FailureMarker == 1) {
        engine::ShowFailure(s, "Device Did NOT Verify to Buffer....");
    } else {
        engine::ShowStatus(s, platform::StatusKind::Done, "Device Verified to Buffer....");
        // Hidden only on success; a failure leaves the log showing its differences and any overrun
        // line.
        window.setVisible(platform::Control::Log, false);
    }
    engine::EndCommand(s);
}

}  // namespace algorithms
