#pragma once
// The address layouts, one loader per class. LoadAddress picks the family's class; these are
// the building blocks it dispatches to, shared by the two files that implement them.

#include <cstdint>

#include "engine/session.h"

namespace engine::address {

// A gated merge of `address` into `base` at bit `gate`: every other bit is base OR address; the
// gate bit is 1 only when the base sets it and the address bit is 0.
constexpr int32_t GatedMerge(int32_t base, uint32_t address, int gate) {
    const uint32_t b = static_cast<uint32_t>(base);
    const uint32_t g = 1u << gate;
    return static_cast<int32_t>(((b | address) & ~g) | (b & ~address & g));
}

// The page of an address: bits A8 to A15 as 0..255.
constexpr uint16_t PageOf(uint32_t a) { return static_cast<uint16_t>((a & 0xFFFF) >> 8); }

constexpr bool Bit(uint32_t a, int n) { return (a >> n) & 1u; }

// True (and the cache updated) when the address's high bits differ from those on the latches.
// The cache stands for every bit a load put there: the page (A8 to A15) and the bank above it.
// A scan that skips a blank gap across a 64 KiB boundary can land on the page it left in the old
// bank; a cache of the page alone would keep the old bank's bits and write the byte there. A dense
// scan reaches a new bank only through a new page, so its latch writes are the same either way.
// `a` is the byte address, or the word address for the layouts addressed by words.
inline bool PageChanged(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    const uint32_t bank = a >> 16;
    if (e.LoadedPage == page && e.LoadedBank == bank) return false;
    e.LoadedPage = page;
    e.LoadedBank = bank;
    return true;
}

// Page-cached classes: the high latches only when the page moved.
void LoadJ(Session& session, uint32_t a);
void LoadK(Session& session, uint32_t a);
void LoadB(Session& session, uint32_t a);
void LoadC(Session& session, uint32_t a);
void LoadD(Session& session, uint32_t a);
void LoadE(Session& session, uint32_t a);
void LoadT(Session& session, uint32_t a);

// The flash, RAM and wide layouts.
void LoadF(Session& session, uint32_t a);
void LoadG(Session& session, uint32_t a);
void LoadM(Session& session, uint32_t a);
void LoadW(Session& session, uint32_t a);
void LoadX(Session& session, uint32_t a);

// Shared tails: Latch9 := A0..A7, and the Latch1 bit 7 pulse of the parts with an address strobe.
void PutLowByte(Session& session, uint32_t a);
// The high address latches from their images: Latch11, then Latch1.
void PutHighLatches(Session& session);
void AddressStrobePulse(Session& session);

}  // namespace engine::address
