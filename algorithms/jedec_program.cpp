#include "algorithms/jedec_program.h"

#include "algorithms/chip_steps.h"
#include "algorithms/source_byte.h"
#include "image/address_window.h"

namespace algorithms {

namespace {

struct UnlockForm {
    int32_t x;
    int32_t y;
    int32_t pollLimit;
    Messages messages;
};

constexpr UnlockForm Jedec5555{0x5555, 0x2AAA, 65536, Messages::Processed};
constexpr UnlockForm Jedec555{0x555, 0x2AA, 7000, Messages::Ignored};
// Device addresses in the Fennel adapter's layout: the address loader splits each into a chip
// word address and a byte lane.
constexpr UnlockForm AmdX16{0xAAAA, 0x5555, 65536, Messages::Processed};

constexpr int32_t Sst28sfPollLimit = 1000;

// Per location: the byte, its write sequence, data polling; a failed location ends the run.
template <typename Write>
void ProgramEachLocation(engine::Session& s, int32_t pollLimit, Messages messages, Write write) {
    ForEachLocation(s, [&] {
        write();
        PollForDataByte(s, pollLimit, messages);
    });
}

void UnlockProgram(engine::Session& s, const UnlockForm& form) {
    ProgramEachLocation(s, form.pollLimit, form.messages, [&] { UnlockAndWriteDataByte(s, form.x, form.y); });
}

}  // namespace

void JedecProgram5555(engine::Session& s) { UnlockProgram(s, Jedec5555); }
void JedecProgram555(engine::Session& s) { UnlockProgram(s, Jedec555); }
void AmdX16Program(engine::Session& s) { UnlockProgram(s, AmdX16); }

void Sst28sfProgram(engine::Session& s) {
    ProgramEachLocation(s, Sst28sfPollLimit, Messages::Ignored, [&] {
        const int32_t address = s.image.CurrentAddress;
        WriteAt(s, address, 0x10);
        WriteAt(s, address, s.engine.DataByte);
    });
}

}  // namespace algorithms
