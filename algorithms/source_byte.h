#pragma once
// Which buffer byte goes to the location in work.

#include "engine/session.h"

namespace algorithms {

// DataByte := the byte for BufferIndex in the lane of SplitMode (quarnbatch has no lanes: always
// Buffer[BufferIndex]). A SplitMode outside 0..2 leaves DataByte as it was. Returns false when the
// lane's position lies outside the buffer: there is no source byte, and the caller must not
// write the location (a window that runs past the buffer is a failed run, never stale data).
bool FetchSourceByte(engine::Session& session);

}  // namespace algorithms
