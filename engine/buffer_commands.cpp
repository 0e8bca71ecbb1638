#include "engine/buffer_commands.h"

#include "engine/command_frame.h"
#include "image/checksum.h"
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

}  // namespace engine
