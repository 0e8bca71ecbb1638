#include "engine/command_frame.h"

#include <algorithm>

#include "image/address_window.h"

namespace engine {

using platform::Control;

void ResetOperation(Session& session) {
    qlink::SetSafeState(session.link);
    auto& im = session.image;
    im.CurrentAddress = im.DeviceStart;
    im.BufferIndex = im.BufferStart;
    session.engine.LoadedPage = 0xFFFF;
    im.QuitRequested = 0;
    session.link.DelayMultiplier = 1;
    session.engine.SectorFill = 0;
}

std::string ProgressCaption(qlink::Variant variant, int32_t address) {
    const std::string digits = image::Hex(static_cast<uint32_t>(address), 5);
    return variant == qlink::Variant::Batch ? digits : "&Quit = " + digits;
}

void ShowProgress(Session& session) {
    const auto& im = session.image;
    session.window().setCaption(Control::ProgressButton,
                                ProgressCaption(session.variant(), im.CurrentAddress));
    // The share of the command's window done: addresses before CurrentAddress, all of them once
    // the loop has stepped past DeviceEnd. An empty or inverted window has no share to show.
    const int64_t total = int64_t{im.DeviceEnd} - im.DeviceStart + 1;
    if (total <= 0) return;
    const int64_t done = std::clamp<int64_t>(int64_t{im.CurrentAddress} - im.DeviceStart, 0, total);
    const auto& e = session.engine;
    session.window().progress({e.Phase, static_cast<uint64_t>(done), static_cast<uint64_t>(total),
                               im.CurrentAddress, std::clamp(e.Pass, 0, std::max(e.Passes, 1) - 1),
                               std::max(e.Passes, 1)});
}

void ShowStatus(Session& session, platform::StatusKind kind, std::string_view text) {
    session.engine.LastStatusKind = kind;
    session.engine.LastStatus = std::string(text);
    session.window().status(kind, text);
}

void ShowWorking(Session& session, platform::Phase phase, std::string_view text) {
    session.engine.Phase = phase;
    ShowStatus(session, platform::StatusKind::Working, text);
}

void ShowFailure(Session& session, std::string_view text) {
    session.link.FailureMarker = 1;
    ShowStatus(session, platform::StatusKind::Failed, text);
}

std::string StoppedText(int32_t address) {
    return "Stopped at " + image::Hex(static_cast<uint32_t>(address), 5) + "....";
}

void BeginCommand(Session& session) {
    ResetOperation(session);
    // Buttons disabled, memo and help hidden, address panel shown, status line yellow.
    session.window().commandStarted();
    session.link.FailureMarker = 0;
    session.engine.Stopped = false;
    session.engine.StoppedAt.reset();
    session.engine.AddressInWork = session.image.CurrentAddress;
    session.engine.Phase = platform::Phase::None;
    session.engine.LastStatusKind = platform::StatusKind::Notice;
    session.engine.LastStatus.clear();
    ShowProgress(session);
    session.window().processMessages();
}

void EndCommand(Session& session) {
    auto& e = session.engine;
    // A stopped command is a failed one, whatever its last text says: the status line says
    // where it stopped rather than a verdict on the part it did not reach. Its first frame to
    // end knows the address; an outer frame keeps what that one said.
    // A failure's own text (the run that did not program) stays: it is true of the part read.
    platform::Outcome outcome;
    if (e.Stopped) {
        session.link.FailureMarker = 1;
        if (!e.StoppedAt) {
            e.StoppedAt = e.AddressInWork;
            if (e.LastStatusKind != platform::StatusKind::Failed)
                ShowStatus(session, platform::StatusKind::Stopped, StoppedText(*e.StoppedAt));
        }
        outcome = {platform::StatusKind::Stopped, e.LastStatus, e.StoppedAt};
    } else {
        outcome.kind =
            session.link.FailureMarker != 0 ? platform::StatusKind::Failed : platform::StatusKind::Done;
        outcome.reason = e.LastStatus;
    }
    session.window().outcome(outcome);
    // Buttons back by programmer and file type, overlays hidden, status colour by the marker.
    session.window().commandEnded();
    ShowProgress(session);
    qlink::LowerPriority(session.link);
    ResetOperation(session);
    session.window().processMessages();
}

void ShowAddressWindow(Session& session) {
    auto& im = session.image;
    image::ClampAddressWindow(im);
    auto& w = session.window();
    w.setCaption(Control::BufferStartButton, image::BufferStartCaption(im));
    w.setCaption(Control::DeviceStartButton, image::DeviceStartCaption(im));
    w.setCaption(Control::DeviceEndButton, image::DeviceEndCaption(im));
    w.setCaption(Control::HexStartButton, image::HexStartCaption(im));
    w.setCaption(Control::HexEndButton, image::HexEndCaption(im));
    w.setCaption(Control::HexOffsetButton, image::HexOffsetCaption(im));
    EndCommand(session);
}

void RequestQuit(Session& session) {
    session.image.QuitRequested = QuitByUser;
    session.window().processMessages();
}

void StopCommand(Session& session) {
    session.image.QuitRequested = QuitByUser;
    session.engine.Stopped = true;
}

bool CommandStopped(const Session& session) {
    return session.engine.Stopped || session.image.QuitRequested >= QuitByUser;
}

std::optional<std::string> WindowPastBuffer(const Session& session, BufferUse use) {
    const auto& im = session.image;
    const int64_t size = im.size();
    // The addresses visited: DeviceStart..DeviceEnd, or DeviceStart alone when it lies above.
    const int64_t first = im.DeviceStart;
    const int64_t last = std::max<int64_t>(im.DeviceStart, im.DeviceEnd);
    // quarnbatch has no word lanes; a split mode outside the three takes no buffer bytes.
    const int mode = session.isBatch() ? 0 : im.SplitMode;
    const bool lanes = mode >= 0 && mode <= 2;
    auto lanePosition = [mode](int64_t index) { return mode == 0 ? index : 2 * index + (mode == 2 ? 1 : 0); };
    auto inside = [size, &lanePosition](int64_t from, int64_t to) {
        return from >= 0 && lanePosition(to) < size;
    };

    bool fits = first >= 0 && last < size;
    if (fits && lanes && use == BufferUse::ByBufferIndex)
        fits = inside(im.BufferStart, int64_t{im.BufferStart} + (last - first));
    if (fits && lanes && use == BufferUse::ByAddress) fits = inside(first, last);
    if (fits) return std::nullopt;

    std::string window = image::BufferStartCaption(im) + ", " + image::DeviceStartCaption(im) + ", " +
                         image::DeviceEndCaption(im);
    if (mode == 1) window += ", Word Even/High";
    if (mode == 2) window += ", Word Odd/Low";
    return "Address Window Past the 4 MiB Buffer (" + window + "), Command Not Carried Out....";
}

}  // namespace engine
