#pragma once
// The device bus in one include: the latch-write shorthand the engine and the algorithms use,
// and the three pieces every chip access is made of - the address loader, the read and write
// cycles, and the write strobes. Data goes in through LatchByte, addresses through
// CurrentAddress, and a read byte comes back in ReadByte.

#include <cstdint>

#include "engine/address_loader.h"
#include "engine/cycles.h"
#include "engine/session.h"
#include "engine/strobes.h"

namespace engine {

// Latch := value (only the low byte goes out).
inline void Put(Session& session, qlink::Latch latch, int32_t value) {
    qlink::PutLatch(session.link, latch, static_cast<uint32_t>(value));
}

}  // namespace engine
