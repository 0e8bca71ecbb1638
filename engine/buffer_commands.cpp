/*
 * Buffer button handlers: a fill or a typed hex value changes the image, then the checksum or the
 * address window is shown again, and every path ends in EndCommand so the buttons come back even
 * after a conversion error.
 */
#include "engine/buffer_commands.h"

#include "engine/command_frame.h"
#include "image/checksum.h"
#include "image/entry.h"
#include "image/fill.h"

namespace engine {

void ShowChecksum(Session& session) {
    BeginCommand(session);
    session.window().setCaption(platform::Control::ChecksumButton,
                                image::ChecksumCaption(image::WindowChecksum(session.image)));
    session.image.BufferLoaded = 1;
    EndCommand(session);
}

void FillAndShow(Session& session, uint8_t value) {
    image::FillBuffer(session.image, value);
    ShowChecksum(session);
    EndCommand(session);
}

void EnterWindowValue(Session& session, image::WindowEntry entry, std::string_view text) {
    if (!text.empty()) {
        const auto typed = image::ReadHex64(text);
        // A value comes back only when the typed text converted; otherwise its error is shown and
        // the entry keeps its old value.
        if (auto value = image::WindowValue(typed))
            image::SetWindowValue(session.image, entry, *value);
        else
            session.window().message(typed.error);
    }
    // Runs on empty text too: ShowAddressWindow clamps the window before showing the captions.
    ShowAddressWindow(session);
}

void EnterFillValue(Session& session, std::string_view text) {
    if (!text.empty()) {
        const auto typed = image::ReadHex64(text);
        if (auto value = image::FillValue(typed))
            image::FillBuffer(session.image, *value);
        else
            session.window().message(typed.error);
    }
    ShowChecksum(session);
    EndCommand(session);
}

}  // namespace engine
