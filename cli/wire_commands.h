#pragma once
// quarn's commands on the 1-Wire DS2502, DS2505 and DS2506: read, write, verify, blank, status
// and serial, run through quarnwire's core (its start-up, device type and command handlers) on
// the terminal window. Before a write the part's registration number is read and its family
// code compared with the chosen type, as the identification check does for chips. Every command
// first searches the line: with --rom it addresses that part by Match ROM; without, it goes on
// only when one part answers (two answering Skip ROM at once would collide). wire-list lists
// the parts found.

#include <filesystem>
#include <optional>
#include <string>

#include "app/backend.h"
#include "cli/image_io.h"
#include "cli/invocation.h"
#include "cli/run_window.h"
#include "image/file_types.h"
#include "wire/wire_session.h"

namespace cli {

struct WirePlan {
    Verb verb = Verb::Read;
    int type = 0;  // the row of quarnwire's device type list
    std::filesystem::path file;
    std::optional<image::FileType> format;
    bool verify = true;  // write: verify after programming
    bool force = false;  // write without the family-code check
    LoadRules rules;     // how strictly a file to be written or compared is read
    bool pad = false;    // --pad: a short binary file is filled with 0xFF
    // --rom: the part addressed by Match ROM; none: the one part on the line, by Skip ROM.
    std::optional<wire::RomCode> rom;
};

// The index of a 1-Wire part type by name (case-blind), or none.
std::optional<int> FindWireType(std::string_view name);
// The family code the part's registration number starts with.
uint8_t WireFamilyCode(int type);

std::optional<WirePlan> MakeWirePlan(const Invocation& invocation, int type, std::string& error);
Outcome RunWireCommand(const WirePlan& plan, app::Backend& backend, RunWindow& window);

}  // namespace cli
