/*
 * Puts the buffer byte for the location in work into DataByte, taking the position for BufferIndex
 * from LanePosition under SplitMode (mode 0 in batch). A position outside the buffer returns
 * false.
 */
#include "algorithms/source_byte.h"

#include "image/address_window.h"

namespace algorithms {

bool FetchSourceByte(engine::Session& session) {
    auto& image = session.image;
    const int mode = session.isBatch() ? 0 : image.SplitMode;
    if (mode < 0 || mode > 2) return true;  // no lane: the previous location's byte stays
    const auto position = image::LanePosition(image, image.BufferIndex, mode);
    if (!position) return false;
    session.engine.DataByte = image.Buffer[*position];
    return true;
}

}  // namespace algorithms
