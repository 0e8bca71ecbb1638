#include "wire/wire_program.h"

#include "image/binary_file.h"
#include "image/fill.h"
#include "link/shutdown.h"
#include "wire/wire_frame.h"
#include "wire/wire_text.h"

namespace wire {

void FormCreate(WireSession& s) {
    s.state.DeviceKind = KindDs2502;
    s.image.DeviceStart = 0;
    s.image.DeviceEnd = DeviceTypes[0].deviceEnd;
    s.image.DeviceTop = DeviceTypes[0].deviceEnd;
    s.state.BufferTop = DeviceTypes[0].bufferTop;
    s.view.clearLog();
    s.view.setCaption(platform::Control::DeviceButton, DeviceTypes[0].name);
    s.view.setCaption(platform::Control::DeviceStartButton, "Device Start=0000");
    s.view.setCaption(platform::Control::DeviceEndButton, DeviceEndCaption(s));
}

void Startup(WireSession& s) {
    s.view.processMessages();
    s.link.ProgrammerFound = qlink::NotFound;
    s.state.WireTimer = 0;
    qlink::FindProgrammer(s.link);
    BeginCommand(s);
    // No programmer: the search's failure stays marked through the frame, so the status line
    // that says so ends red.
    if (s.link.ProgrammerFound == qlink::NotFound) s.link.FailureMarker = 1;
    if (s.link.ProgrammerFound > 0) {
        qlink::PutLatch(s.link, qlink::Latch::Latch3, 0x20);
        qlink::PutLatch(s.link, qlink::Latch::Latch2, 0x3F);
    }
    // The wiring drawing stays up beside the log until the user is done with it (the Pin Out
    // button hides and shows it): a box that only says "OK" would hold up the start and cover it.
    s.view.setWiringVisible(true);
    EndCommand(s);
}

void Reactivated(WireSession& s) { s.state.WireTimer = 0; }

void DeviceClick(WireSession& s) {
    BeginCommand(s);
    s.view.setTypeListVisible(true);
}

std::string DeviceEndCaption(const WireSession& s) {
    return "Device End=" + Hex(static_cast<uint32_t>(s.image.DeviceEnd), 4);
}

void DeviceTypeClick(WireSession& s, int row) {
    if (row >= 0 && row < static_cast<int>(DeviceTypes.size())) {
        const DeviceType& type = DeviceTypes[static_cast<size_t>(row)];
        s.view.setCaption(platform::Control::DeviceButton, type.name);
        s.image.DeviceEnd = type.deviceEnd;
        s.image.DeviceTop = type.deviceEnd;
        s.state.BufferTop = type.bufferTop;
        s.state.DeviceKind = type.kind;
        s.view.setCaption(platform::Control::DeviceEndButton, DeviceEndCaption(s));
    }
    s.view.setTypeListVisible(false);
    EndCommand(s);
}

void StatusLineClick(WireSession& s) {
    if (s.link.ProgrammerFound == qlink::NotFound) qlink::FindProgrammer(s.link);
    EndCommand(s);
}

image::LoadOutcome LoadClick(WireSession& s, const std::optional<std::filesystem::path>& file) {
    BeginCommand(s);
    image::LoadOutcome outcome;
    if (file) {
        // At most 16 KiB into offset 0; a longer file is reported, never stored past the buffer.
        outcome = image::LoadBinaryFile(s.image, s.view, *file, image::FileVariant::Wire);
        if (!outcome.complete) s.link.FailureMarker = 1;
        if (outcome.complete)
            s.view.setWireText(WireText::MoveLine, std::string(image::LastFileLoadedPrefix) + file->string());
    }
    ShowChecksum(s);
    EndCommand(s);
    return outcome;
}

image::SaveOutcome SaveClick(WireSession& s, const std::optional<std::filesystem::path>& file) {
    image::SaveOutcome outcome;
    // Offsets 0..DeviceEnd only; a failed save leaves the previous file as it was and says why.
    if (file) {
        outcome = image::SaveBinaryFile(s.image, s.view, *file, image::FileVariant::Wire);
        if (!outcome.saved) s.link.FailureMarker = 1;
    }
    EndCommand(s);
    return outcome;
}

void FillClick(WireSession& s) { BeginCommand(s); }

void FillWith(WireSession& s, uint8_t value) {
    image::FillBuffer(s.image, value);
    ShowChecksum(s);
    EndCommand(s);
}

void FillCancel(WireSession& s) { EndCommand(s); }

int64_t EditorEnd(const WireSession& s) { return s.state.BufferTop; }

void CloseWindow(WireSession& s) { qlink::ShutDown(s.link); }

}  // namespace wire
