// The flash, RAM and wide layouts: classes F and G (page-cached, progress only at the start of a
// page), M (row and column halves, no cache), and W and X (x16 parts addressed by words, with
// the byte lane on Latch3 bit 0).

#include "engine/address_classes.h"
#include "engine/bus.h"

namespace engine::address {

using qlink::Latch;

namespace {

void progressAtPageStart(Session& session, uint32_t a) {
    if ((a & 0xFF) == 0) ProgressStep(session);
}

// The x16 parts: A is a byte address; the chip sees word W = A/2, and Latch3 carries A19..A21
// and the lane select (bit 0), set for the odd byte with Lo/Hi order and the even one with Hi/Lo.
void buildWordImages(Session& session, uint32_t w) {
    auto& e = session.engine;
    e.Latch1Image = GatedMerge(e.StateLatch1, (w >> 16) & 0x0F, 1);
    e.Latch11Image = GatedMerge(e.StateLatch11, PageOf(w), 5);
}

void putLaneAndLowWord(Session& session, uint32_t a, uint32_t w) {
    const auto& e = session.engine;
    int32_t latch3 = e.VppLatch3;
    if (Bit(a, 19)) latch3 |= 0x02;
    if (Bit(a, 20)) latch3 |= 0x04;
    if (Bit(a, 21)) latch3 |= 0x08;
    const bool odd = Bit(a, 0);
    if ((session.engine.ByteOrder == 0 && odd) || (session.engine.ByteOrder == 1 && !odd)) latch3 |= 0x01;
    Put(session, Latch::Latch3, latch3);
    Put(session, Latch::Latch9, static_cast<int32_t>(w & 0xFF));
}

}  // namespace

void LoadF(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    if (PageChanged(session, a)) {
        progressAtPageStart(session, a);
        // Bit 3 carries A18 OR A19.
        e.Latch1Image = GatedMerge(e.StateLatch1, (a >> 16) & 0x0F, 1) | (Bit(a, 18) ? 0x08 : 0);
        e.Latch11Image = GatedMerge(e.StateLatch11, page, 5);
        PutHighLatches(session);
    }
    PutLowByte(session, a);
    AddressStrobePulse(session);
}

void LoadG(Session& session, uint32_t a) {
    auto& e = session.engine;
    const uint16_t page = PageOf(a);
    if (PageChanged(session, a)) {
        progressAtPageStart(session, a);
        e.Latch11Image = GatedMerge(e.StateLatch11, page & 0x3F, 5) | (Bit(a, 14) ? 0x80 : 0);
        int32_t l1 = e.StateLatch1;
        if (Bit(a, 15)) l1 |= 0x04;
        if (Bit(a, 16)) l1 |= 0x01;
        if (Bit(a, 17)) l1 &= 0xFD;
        if (Bit(a, 18)) l1 |= 0x08;
        e.Latch1Image = l1;
        PutHighLatches(session);
    }
    PutLowByte(session, a);
}

// Row half (A0..A10), then column half (A11 and up), each latched by Latch1 bit 2.
void LoadM(Session& session, uint32_t a) {
    auto& e = session.engine;
    progressAtPageStart(session, a);

    Put(session, Latch::Latch9, static_cast<int32_t>(a & 0xFF));
    e.Latch1Image = e.StateLatch1 & (Bit(a, 10) ? 0xFD : 0xFF);
    Put(session, Latch::Latch1, e.Latch1Image);
    e.Latch11Image = e.StateLatch11 | (Bit(a, 8) ? 0x10 : 0) | (Bit(a, 9) ? 0x80 : 0);
    Put(session, Latch::Latch11, e.Latch11Image);
    Put(session, Latch::Latch1, e.Latch1Image & 0xFB);

    const uint32_t c = a >> 11;
    Put(session, Latch::Latch9, static_cast<int32_t>(c & 0xFF));
    e.Latch1Image = (e.StateLatch1 & 0xFB) & (Bit(c, 10) ? 0xFD : 0xFF);
    Put(session, Latch::Latch1, e.Latch1Image);
    e.Latch11Image = e.StateLatch11 | (Bit(c, 8) ? 0x10 : 0) | (Bit(c, 9) ? 0x80 : 0);
    Put(session, Latch::Latch11, e.Latch11Image);
    e.Latch1Image |= 0x04;
    Put(session, Latch::Latch1, e.Latch1Image);
}

void LoadW(Session& session, uint32_t a) {
    const uint32_t w = a >> 1;
    if (PageChanged(session, w)) {
        progressAtPageStart(session, a);
        buildWordImages(session, w);
        PutHighLatches(session);
    }
    putLaneAndLowWord(session, a, w);
}

void LoadX(Session& session, uint32_t a) {
    const uint32_t w = a >> 1;
    progressAtPageStart(session, a);
    buildWordImages(session, w);
    PutHighLatches(session);
    putLaneAndLowWord(session, a, w);
}

}  // namespace engine::address
