// The page-cached byte-wide layouts (classes J, K, B, C, D, E and T). A sequential scan writes
// only Latch9 per byte: the latches holding A8 and up, the progress caption and the message
// pass come once per page of 256 bytes.

#include "engine/address_classes.h"
#include "engine/bus.h"
#include "engine/bus_table.h"

namespace engine {

using qlink::Latch;

namespace address {

// Written on every call, whether or not the page changed: this is the only latch write a
// sequential scan makes for each byte.
void PutLowByte(Session& session, uint32_t a) { Put(session, Latch::Latch9, static_cast<int32_t>(a & 0xFF)); }

// Latch11 is put before Latch1, and callers set both images before calling.
void PutHighLatches(Session& session) {
    Put(session, Latch::Latch11, session.engine.Latch11Image);
    Put(session, Latch::Latch1, session.engine.Latch1Image);
}

void AddressStrobePulse(Session& session) {
    // Parts without an address strobe get no pulse; for the others, bit 7 of Latch1 goes high and
    // then back to the image.
    if (!session.device.AddressStrobe) return;
    Put(session, Latch::Latch1, session.engine.Latch1Image | 0x80);
    Put(session, Latch::Latch1, session.engine.Latch1Image);
}

void LoadJ(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    // Address 0x12345 gives page 0x23 and bank 1, so the high latches are rewritten only when the
    // scan leaves that page of that bank.
    if (PageChanged(session, a)) {
        ProgressStep(session);
        // A16 to A19 merge with bit 1 as the gate: with StateLatch1 0x02, bank 1 gives 0x03, and
        // bank 2 gives 0x00 because A17 lands on the gate bit and clears it.
        e.Latch1Image = GatedMerge(e.StateLatch1, (a >> 16) & 0x0F, 1);
        e.Latch11Image = GatedMerge(e.StateLatch11, page, 5);
        PutHighLatches(session);
        Put(session, Latch::Latch3, e.VppLatch3);
    }
    PutLowByte(session, a);
    AddressStrobePulse(session);
}

void LoadK(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    if (PageChanged(session, a)) {
        ProgressStep(session);
        // Only A16 reaches Latch1, as bit 4; higher bits still count in the page cache but are not
        // put on any latch.
        e.Latch1Image = e.StateLatch1 | (Bit(a, 16) ? 0x10 : 0);
        e.Latch11Image = GatedMerge(e.StateLatch11, page, 5);
        PutHighLatches(session);
    }
    PutLowByte(session, a);
}

void LoadB(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    if (PageChanged(session, a)) {
        ProgressStep(session);
        e.Latch1Image = e.StateLatch1 | (Bit(a, 11) ? 0x80 : 0);
        // StateLatch11 is not used here: bit 3 (the page's A11) is forced on and bit 5 off, so
        // page 0x27 gives 0x0F; A11 goes to Latch1 bit 7 instead.
        e.Latch11Image = (page | 0x08) & 0xDF;
        PutHighLatches(session);
    }
    PutLowByte(session, a);
}

void LoadC(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    if (PageChanged(session, a)) {
        ProgressStep(session);
        e.Latch1Image = e.StateLatch1 | (Bit(a, 11) ? 0x80 : 0);
        // A12 chooses the mask: page 0x15, with A12 set, gives 0x9D & 0xEF = 0x8D, while a page
        // with A12 clear gets bit 7 set and bit 3 cleared.
        e.Latch11Image = Bit(a, 12) ? ((page | 0x88) & 0xEF) : ((page | 0x80) & 0xF7);
        PutHighLatches(session);
    }
    PutLowByte(session, a);
}

void LoadD(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    if (PageChanged(session, a)) {
        ProgressStep(session);
        // A10, which is also page bit 2, sets bit 3 as well: page 0x04 with StateLatch11 0 gives
        // 0x0C.
        e.Latch11Image = page | e.StateLatch11 | (Bit(a, 10) ? 0x08 : 0);
        Put(session, Latch::Latch11, e.Latch11Image);
        // Latch1Image stays as it was: this layout carries no address bits on Latch1.
        Put(session, Latch::Latch1, e.StateLatch1);
    }
    PutLowByte(session, a);
}

// The paged parts latch a 16 KiB page number into their own page register at every page change.
void LoadE(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    if (PageChanged(session, a)) {
        ProgressStep(session);
        e.Latch1Image = e.StateLatch1;
        e.Latch11Image = page | 0xC0;
        // Latch10 gets a >> 14 between two Latch11 writes, the first with bit 6 low and the second
        // with it high, while Latch1 and Latch2 hold set values that are restored afterwards; a =
        // 0x8100 puts 2 on Latch10 and 0xC1 on Latch11.
        Put(session, Latch::Latch1, 0x70);
        Put(session, Latch::Latch2, (e.StateLatch2 | 0x02) & 0xF7);
        Put(session, Latch::Latch10, static_cast<int32_t>(a >> 14));
        Put(session, Latch::Latch11, e.Latch11Image & 0xBF);
        Put(session, Latch::Latch11, e.Latch11Image);
        Put(session, Latch::Latch1, 0xF0);
        Put(session, Latch::Latch2, e.StateLatch2);
        Put(session, Latch::Latch11, e.Latch11Image);
        Put(session, Latch::Latch1, e.Latch1Image);
    }
    PutLowByte(session, a);
}

void LoadT(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    if (PageChanged(session, a)) {
        ProgressStep(session);
        // Only A16 to A18 merge into Latch1 here; A19 and up go to Latch3 below.
        e.Latch1Image = GatedMerge(e.StateLatch1, (a >> 16) & 0x07, 1);
        e.Latch11Image = GatedMerge(e.StateLatch11, page, 5);
        const BusRow* row = FindBusRow(session.device.FamilyCode);
        // Only families whose bus row says so get A21 on Latch1 bit 3; a = 0x200000 sets it.
        if (row && row->latch1CarriesA21 && Bit(a, 21)) e.Latch1Image |= 0x08;
        PutHighLatches(session);
        // a >> 19 puts A19 and up on Latch3's low bits, ORed with VppLatch3; a = 0x280000 gives 5.
        Put(session, Latch::Latch3, static_cast<int32_t>(a >> 19) | e.VppLatch3);
    }
    PutLowByte(session, a);
}

}  // namespace address
}  // namespace engine
