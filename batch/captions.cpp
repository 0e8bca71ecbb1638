/*
 * Turns the session and the batch marks into caption texts, clamping the session's address window
 * first so the address captions show the values now in force.
 */
#include "batch/captions.h"

#include "image/address_window.h"

namespace batch {

namespace {

// Any non-zero mark reads Yes: Mark("Erased", 1) gives "Erased Yes".
std::string Mark(const char* name, int mark) { return std::string(name) + (mark != 0 ? " Yes" : " No"); }

}  // namespace

Captions RefreshCaptions(engine::Session& session, const BatchState& state) {
    auto& image = session.image;
    // This changes the session itself, so later commands see the clamped window too.
    image::ClampAddressWindow(image);

    Captions c;
    c.DevProgram = Mark("Programmed", session.options.DevProgram);
    c.DevErased = Mark("Erased", state.DevErased);
    c.DevBlank = Mark("Blank", state.DevBlank);
    c.DevVerified = Mark("Verified", state.DevVerified);
    c.DevMoved = Mark("Moved", state.DevMoved);
    c.BufLoaded = Mark("Loaded", state.BufLoaded);
    c.BufSaved = Mark("Saved", state.BufSaved);

    c.Device = session.device.DeviceCaption;
    c.Vpp = session.device.VppCaption;
    c.Pass = "Program Pass=" + std::to_string(session.options.ProgramPass);
    c.OldPulse = "Program Pulse=" + std::to_string(session.link.ProgramPulse);
    c.Timer = "Timer=" + std::to_string(session.link.PortDelay);
    // ByteOrder 0 reads Lo/Hi and any other value Hi/Lo; SocketTest is read the same way.
    c.ReadHL = session.engine.ByteOrder == 0 ? "Read Lo/Hi" : "Read Hi/Lo";
    c.BkWds = session.options.SocketTest == 0 ? "Backwards Test=Off" : "Backwards Test=On";
    c.StartBuf = image::BufferStartCaption(image);
    c.StartAdd = image::DeviceStartCaption(image);
    c.EndAdd = image::DeviceEndCaption(image);
    return c;
}

}  // namespace batch
