#pragma once
// Erasing the address-multiplexed parts: chip erase of SST's LPC flash, block erase of Intel's
// firmware hubs. Failure shows only as the failure marker.

#include "engine/session.h"

namespace algorithms {

// The six-write erase sequence at 0x5555/0x2AAA with multiplexed cycles, then data polling
// without waits until bit 7 (65536 polls at most).
void LpcChipErase(engine::Session& session);

// A block erase every 64 KiB up to DeviceEnd (clear status, erase, confirm), each given one
// second and then checked for ready (a block still busy is looked at again every 10 ms, within
// the block time budget); stops at the first block that fails. Sets no status text of its own.
void FwhBlockErase(engine::Session& session);

}  // namespace algorithms
