/*
 * Runs quarn's 1-Wire commands through quarnwire's session on the terminal window. MakeWirePlan
 * turns the invocation into a WirePlan, refusing the options that only chips take, and
 * RunWireCommand builds a WireRun for it. The WireRun's constructor opens the link and hooks the
 * window's quit action and difference lines; its destructor unhooks them. run() loads the input
 * file for write and verify, runs the core's start-up with messages held, picks the device type,
 * searches the line and then dispatches to one verb. Each verb runs one core click through
 * command() and turns the session state into an Outcome, mostly through failed().
 */
#include "cli/wire_commands.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "cli/chip_commands.h"
#include "cli/command_run.h"
#include "cli/file_format.h"
#include "cli/image_io.h"
#include "cli/output_target.h"
#include "cli/stop_signal.h"
#include "cli/wording.h"
#include "image/address_window.h"
#include "image/fill.h"
#include "wire/ds250x_commands.h"
#include "wire/rom_search.h"
#include "wire/wire_program.h"
#include "wire/wire_session.h"

namespace cli {

namespace {

// The buffer is filled with this before a load or a read, so a byte still equal to it past the
// part counts as holding no data.
constexpr uint8_t WireBlank = 0xFF;

// One command's run: the link, the image and the session are members built in declaration order,
// so s_ is constructed only after the link_ and image_ it is handed.
class WireRun : CommandRun {
public:
    // plan.type indexes DeviceTypes unchecked, so it must be a valid row, as FindWireType returns;
    // plan_ is held by reference and must outlive the run.
    WireRun(const WirePlan& plan, app::Backend& backend, RunWindow& window)
        : plan_(plan),
          window_(window),
          type_(wire::DeviceTypes[static_cast<size_t>(plan.type)]),
          link_(backend.port(), backend.clock(), window, backend.priority(), qlink::Variant::Wire),
          image_(image::WireBufferSize),
          s_(link_, image_, window) {
        // The lambda captures this, which is why the destructor clears the quit action before the
        // run is gone.
        window.setQuitAction([this] { image_.QuitRequested = wire::StopQuit; });
        window.setDifferenceLine(wire::WireDifferenceLine);
        // bytes is deviceEnd + 1, since deviceEnd is the last address: a deviceEnd of 127 gives
        // 128 bytes.
        out_.details.set("device", Json::Object()
                                       .set("name", type_.name)
                                       .set("bytes", static_cast<int64_t>(type_.deviceEnd) + 1)
                                       .set("family", "1-Wire"));
    }
    // Puts back the window's default difference line and an empty quit action, so a later command
    // never reaches into this dead run; the core's window closes last.
    ~WireRun() {
        window_.setQuitAction({});
        window_.setDifferenceLine(platform::DifferenceLine);
        wire::CloseWindow(s_);
    }
    WireRun(const WireRun&) = delete;
    WireRun& operator=(const WireRun&) = delete;

    Outcome run();

private:
    std::optional<Outcome> stopped(const std::string& what) {
        return interrupted(link_, what, window_.stoppedAt());
    }
    // After one of quarnwire's commands: a part that did not answer, or a failure it marked.
    std::optional<Outcome> failed(const std::string& what);
    // Runs one of quarnwire's commands; with `progress`, the meter over the data memory (the
    // short status and registration-number reads go without).
    template <typename Click>
    void command(Click click, bool progress = true);

    std::optional<Outcome> loadInput();
    std::optional<Outcome> lineCheck();
    std::optional<Outcome> familyCheck();
    Outcome wireList();
    Outcome read();
    Outcome write();
    Outcome verify();
    Outcome blank();
    Outcome status();
    Outcome serial();

    std::string name() const { return std::string(type_.name); }
    // The 8 registration-number bytes end at BufferTop: a BufferTop of 263 puts them at 256..263,
    // with the family code at 256.
    int64_t romFirst() const { return int64_t{s_.state.BufferTop} - 7; }

    const WirePlan& plan_;
    RunWindow& window_;
    const wire::DeviceType& type_;
    qlink::Link link_;
    image::Image image_;
    wire::WireSession s_;
    std::vector<wire::RomCode> found_;  // the parts the search of the line found
};

// The part name a ROM's family code stands for, or "unknown".
std::string PartOfRom(const wire::RomCode& rom) {
    // The family code is the ROM's first byte; a code no known type has yields "unknown".
    const std::optional<size_t> type = wire::TypeOfFamily(rom[0]);
    return type ? std::string(wire::DeviceTypes[*type].name) : "unknown";
}

// Checks run in a fixed order: a stop, then a timing problem, then an absent part, then the
// failure marker. So a stopped command reads as stopped, not as failed. Returns nothing when none
// applies.
std::optional<Outcome> WireRun::failed(const std::string& what) {
    if (auto stop = stopped(what)) return stop;
    if (!s_.state.TimingProblem.empty()) return finish(ExitStatus::Failed, s_.state.TimingProblem);
    if (s_.state.DevicePresent != 1)
        return finish(ExitStatus::Failed,
                      "no 1-Wire part answers: is it wired with data to pin 24, ground to pin 16 and "
                      "10 kOhm from pin 24 to pin 18?");
    // A marked failure carries the differences tallied so far in the details, and names the
    // window's status line and where they lay.
    if (link_.FailureMarker != 0) {
        AddDifferences(out_.details, window_.mismatches());
        return finish(ExitStatus::Failed,
                      what + " failed (" + window_.status() + ")" + WhereText(window_.mismatches()));
    }
    return std::nullopt;
}

template <typename Click>
void WireRun::command(Click click, bool progress) {
    // The tally is reset so each command's outcome lists only its own differences.
    window_.mismatches().reset();
    if (!progress) return click(s_);
    // The meter spans 0..DeviceEnd, the data memory the long commands scan.
    window_.progress().begin(0, image_.DeviceEnd);
    click(s_);
    window_.progress().end();
}

std::optional<Outcome> WireRun::loadInput() {
    // Addresses no record touches stay blank, so the past-the-part count below sees only what the
    // file wrote.
    image::FillBuffer(image_, WireBlank);
    // Hex records where their addresses say, none folded or skipped: what lies past the part is
    // counted, and data beyond the buffer refuses the file.
    image_.DeviceTop = static_cast<int32_t>(image_.size() - 1);
    // The widest window, so no hex record is filtered out by address while loading.
    image_.HexFileStart = INT32_MIN;
    image_.HexFileEnd = INT32_MAX;
    std::string error;
    const auto input =
        LoadImage(image_, window_, plan_.file, plan_.format, image::FileVariant::Wire, plan_.rules, error);
    // Set back to the part's last address once the load no longer needs the whole buffer.
    image_.DeviceTop = type_.deviceEnd;
    if (!input) return finish(ExitStatus::Usage, error);
    const image::LoadOutcome& loaded = input->outcome;
    out_.details.set("file", plan_.file.string())
        .set("format", FormatName(input->type))
        .set("warnings", LoadWarningsJson(loaded));
    // Bytes past the part: for a binary file, what it stored beyond the part's size (130 stored
    // for 128 gives 2). For other formats, the non-blank bytes in the buffer past the part; a
    // record writing 0xFF there is not counted.
    const uint64_t bytes = static_cast<uint64_t>(type_.deviceEnd) + 1;
    uint64_t beyond = loaded.bytesDropped;
    if (input->type == image::FileType::Binary) {
        beyond += loaded.bytesStored > bytes ? loaded.bytesStored - bytes : 0;
    } else {
        beyond += static_cast<uint64_t>(
            std::count_if(image_.Buffer.begin() + static_cast<std::ptrdiff_t>(bytes), image_.Buffer.end(),
                          [](uint8_t b) { return b != WireBlank; }));
    }
    if (beyond > 0)
        return finish(ExitStatus::Usage, plan_.file.string() + " holds " + BytesText(beyond) + " past the " +
                                             name() + "'s " + BytesText(bytes));
    // A binary file holds the part's bytes, as for a chip; a short one only on request.
    if (input->type == image::FileType::Binary && loaded.bytesStored < bytes && !plan_.pad)
        return finish(ExitStatus::Usage, plan_.file.string() + " holds " + BytesText(loaded.bytesStored) +
                                             "; the " + name() + " takes " + BytesText(bytes) +
                                             " (--pad fills the rest with 0xFF)");
    return std::nullopt;
}

// The search of the line before any command: --rom must be one of the parts found; without it
// only one part may answer, since every memory command would go to them all at once.
std::optional<Outcome> WireRun::lineCheck() {
    // The search's failure checks run before found_ is kept, so a failed search leaves found_
    // empty.
    const wire::LineSearch found = wire::FindPartsClick(s_);
    if (auto failure = failed("the search of the 1-Wire line")) return failure;
    found_ = found.roms;
    // wire-list needs the list, not a single part, so it stops here.
    if (plan_.verb == Verb::WireList) return std::nullopt;
    if (plan_.rom) {
        if (std::find(found_.begin(), found_.end(), *plan_.rom) == found_.end())
            return finish(ExitStatus::Failed,
                          "no 1-Wire part with the ROM code " + wire::RomText(*plan_.rom) +
                              " answers on the line; 'quarn wire-list' lists those that do");
        // Every later command then addresses this part.
        s_.state.Rom = plan_.rom;
        return std::nullopt;
    }
    // Zero or one answering part goes on without --rom.
    if (found_.size() <= 1) return std::nullopt;
    std::string roms;
    // Joins the ROM codes with ", " for the message.
    for (const wire::RomCode& rom : found_) roms += (roms.empty() ? "" : ", ") + wire::RomText(rom);
    return finish(ExitStatus::Failed, std::to_string(found_.size()) + " 1-Wire parts answer on the line (" +
                                          roms +
                                          "): pick one with --rom ROMCODE ('quarn wire-list' names them)");
}

// The part's registration number: its family code must be the chosen type's.
std::optional<Outcome> WireRun::familyCheck() {
    if (plan_.force) {
        out_.details.set("id_check", "skipped");
        window_.note("the family code check is skipped (--force)");
        return std::nullopt;
    }
    // A short read, so it runs without the progress meter.
    command(wire::SerialNumClick, false);
    if (auto failure = failed("reading the registration number")) return failure;
    const uint8_t family = image_.Buffer[static_cast<size_t>(romFirst())];
    const uint8_t expected = WireFamilyCode(plan_.type);
    out_.details.set(
        "id", Json::Object().set("found", image::Hex(family, 2)).set("expected", image::Hex(expected, 2)));
    const std::optional<size_t> type = wire::TypeOfFamily(family);
    // The check passes when the family code maps to the chosen type, even if it is not that type's
    // usual code. An unknown code gives no type and fails.
    if (type == static_cast<size_t>(plan_.type)) {
        out_.details.set("id_check", "passed");
        if (family != expected)
            window_.note("family code " + image::Hex(family, 2) + ": a UniqueWare " + name());
        return std::nullopt;
    }
    out_.details.set("id_check", "failed");
    std::string found = image::Hex(family, 2);
    if (type) found += " (" + std::string(wire::DeviceTypes[*type].name) + ")";
    return finish(ExitStatus::Failed, "the part answers the family code " + found + ", not the " + name() +
                                          "'s " + image::Hex(expected, 2) +
                                          ": it was not written; --force writes it anyway");
}

Outcome WireRun::run() {
    // The file is loaded before the start-up, so a bad file is refused without touching the
    // programmer.
    if (plan_.verb == Verb::Write || plan_.verb == Verb::Verify) {
        image_.DeviceEnd = type_.deviceEnd;
        if (auto failure = loadInput()) return std::move(*failure);
    }
    // read refuses an output path it cannot write before any hardware work.
    if (plan_.verb == Verb::Read)
        if (auto problem = OutputTargetProblem(plan_.file)) return finish(ExitStatus::Usage, *problem);
    wire::FormCreate(s_);
    // The start-up's boxes ("OK" beside the wiring) are for a window; quarn reports the search itself.
    window_.holdMessages(true);
    wire::Startup(s_);
    window_.holdMessages(false);
    if (auto failure = searched(link_)) return std::move(*failure);
    // The device type is chosen before the search, so the session knows the part's sizes for every
    // command after it.
    wire::DeviceTypeClick(s_, plan_.type);
    if (auto failure = lineCheck()) return std::move(*failure);
    switch (plan_.verb) {
        case Verb::Read:
            return read();
        case Verb::Write:
            return write();
        case Verb::Verify:
            return verify();
        case Verb::Blank:
            return blank();
        case Verb::Status:
            return status();
        case Verb::Serial:
            return serial();
        case Verb::WireList:
            return wireList();
        // These verbs are for chips; they fall through to the usage refusal.
        case Verb::List:
        case Verb::Info:
        case Verb::Id:
        case Verb::Erase:
            break;
    }
    return finish(ExitStatus::Usage, "this command is not one for the 1-Wire parts");
}

Outcome WireRun::read() {
    // Blank first, so any byte the read does not return stays 0xFF in the saved file.
    image::FillBuffer(image_, WireBlank);
    command(wire::MoveClick);
    if (auto failure = failed("the read")) return std::move(*failure);
    // An explicit --format wins; otherwise the file's extension decides.
    const image::FileType type = plan_.format ? *plan_.format : FormatOfExtension(plan_.file);
    out_.details.set("file", plan_.file.string()).set("format", FormatName(type));
    std::string error;
    const auto written = SaveImage(image_, window_, plan_.file, type, image::FileVariant::Wire, error);
    if (!written) return finish(ExitStatus::Usage, error);
    out_.details.set("file_bytes", *written);
    return finish(ExitStatus::Done, "read the " + name() + "'s " +
                                        BytesText(static_cast<uint64_t>(type_.deviceEnd) + 1) + " into " +
                                        plan_.file.string());
}

Outcome WireRun::write() {
    // The family check runs before any byte is programmed; with --force it is skipped.
    if (auto failure = familyCheck()) return std::move(*failure);
    command(wire::ProgramClick);
    if (auto failure = failed("program")) {
        // A run that stopped part-way says how far it got: a one-time part keeps what was burnt.
        if (s_.state.ProgramStoppedAt >= 0) {
            const auto at = image::Hex(static_cast<uint32_t>(s_.state.ProgramStoppedAt), 4);
            const int64_t programmed = s_.state.BytesProgrammed;
            failure->summary += "; stopped at 0x" + at + " with " +
                                BytesText(static_cast<uint64_t>(programmed)) + " programmed";
            failure->details.set("stopped_at", at).set("bytes_programmed", programmed);
        }
        return std::move(*failure);
    }
    // Verify runs only after a programming pass that did not fail.
    if (plan_.verify) {
        command(wire::VerifyClick);
        if (auto failure = failed("verify")) return std::move(*failure);
    }
    // Bytes the part already held took no pulse: how many were burnt now.
    out_.details.set("programmed", true)
        .set("bytes_programmed", static_cast<int64_t>(s_.state.BytesProgrammed))
        .set("verified", plan_.verify);
    return finish(ExitStatus::Done, std::string("wrote ") + (plan_.verify ? "and verified " : "") +
                                        BytesText(static_cast<uint64_t>(type_.deviceEnd) + 1) + " of " +
                                        plan_.file.string() + " into the " + name() +
                                        (plan_.verify ? "" : "; not verified"));
}

Outcome WireRun::verify() {
    command(wire::VerifyClick);
    if (auto failure = failed("verify")) return std::move(*failure);
    // The differences are recorded in the details even when the verify passes.
    AddDifferences(out_.details, window_.mismatches());
    return finish(ExitStatus::Done, "the " + name() + " holds " + plan_.file.string());
}

Outcome WireRun::blank() {
    command(wire::BlankCheckClick);
    // A part that answered and was not stopped but was marked failed is reported as not blank,
    // ahead of failed(), which would call it only a failed blank check. Any other case falls to
    // failed().
    if (StopSignal() == 0 && s_.state.DevicePresent == 1 && link_.FailureMarker != 0) {
        AddDifferences(out_.details, window_.mismatches());
        return finish(ExitStatus::Failed, "not blank" + WhereText(window_.mismatches()));
    }
    if (auto failure = failed("the blank check")) return std::move(*failure);
    AddDifferences(out_.details, window_.mismatches());
    return finish(ExitStatus::Done, "the " + name() + " is blank");
}

Outcome WireRun::status() {
    command(wire::StatusClick, false);
    if (auto failure = failed("reading the status memory")) return std::move(*failure);
    // Status memory lies between the data memory and the ROM bytes. With a deviceEnd of 127 and a
    // BufferTop of 263, first is 128 and count is 263 - 8 - 127 = 128, ending at 255 just before
    // the ROM.
    const int64_t first = int64_t{type_.deviceEnd} + 1;
    const int64_t count = int64_t{s_.state.BufferTop} - 8 - type_.deviceEnd;
    Json bytes = Json::Array();
    // Appended piece by piece: "literal" + string here sets off a false -Wrestrict in GCC 12 at -O3.
    std::string dump;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t b = image_.Buffer[static_cast<size_t>(first + i)];
        bytes.push(static_cast<int>(b));
        // Each row of 16 bytes starts with its offset from the start of the status memory, so the
        // second row opens with offset 0x10 as four hex digits.
        if (i % 16 == 0) {
            if (i != 0) dump += '\n';
            dump += image::Hex(static_cast<uint32_t>(i), 4);
            dump += ':';
        }
        dump += ' ';
        dump += image::Hex(b, 2);
    }
    out_.details.set("status", bytes);
    out_.output = dump + "\n";
    return finish(ExitStatus::Done, "read the " + name() + "'s " + BytesText(static_cast<uint64_t>(count)) +
                                        " of status memory");
}

Outcome WireRun::serial() {
    command(wire::SerialNumClick, false);
    if (auto failure = failed("reading the registration number")) return std::move(*failure);
    // Indexes the 8 ROM bytes: family code at 0, serial at 1..6, CRC at 7.
    const auto rom = image_.Buffer.begin() + romFirst();
    // The 48-bit serial number goes low byte first after the family code; people read it high byte first.
    std::string serialNumber;
    for (int i = 6; i >= 1; --i) serialNumber += image::Hex(rom[i], 2);
    std::string romText;
    // The full ROM is given in stored order, family code first.
    for (int i = 0; i < 8; ++i) romText += image::Hex(rom[i], 2);
    out_.details.set("family_code", image::Hex(rom[0], 2))
        .set("serial", serialNumber)
        .set("crc", image::Hex(rom[7], 2))
        .set("rom", romText);
    out_.output = "family " + image::Hex(rom[0], 2) + "  serial " + serialNumber + "  crc " +
                  image::Hex(rom[7], 2) + "\n";
    return finish(ExitStatus::Done, "read the " + name() + "'s registration number");
}

Outcome WireRun::wireList() {
    Json parts = Json::Array();
    std::string lines;
    for (const wire::RomCode& rom : found_) {
        std::string serialNumber;
        // The same high-byte-first serial as serial() builds from the stored bytes.
        for (size_t i = 6; i >= 1; --i) serialNumber += image::Hex(rom[i], 2);
        parts.push(Json::Object()
                       .set("rom", wire::RomText(rom))
                       .set("family_code", image::Hex(rom[0], 2))
                       .set("part", PartOfRom(rom))
                       .set("serial", serialNumber));
        lines += wire::RomText(rom) + "  family " + image::Hex(rom[0], 2) + "  " + PartOfRom(rom) + "\n";
    }
    // The search runs whatever the part types: no one device was asked for.
    out_.details.set("device", Json()).set("parts", parts);
    out_.output = lines;
    return finish(ExitStatus::Done, std::to_string(found_.size()) +
                                        (found_.size() == 1 ? " 1-Wire part" : " 1-Wire parts") +
                                        " on the line");
}

}  // namespace

// Both names are upper-cased, so "ds2502" finds "DS2502"; the first matching row wins.
std::optional<int> FindWireType(std::string_view name) {
    const std::string wanted = Upper(name);
    for (size_t i = 0; i < wire::DeviceTypes.size(); ++i)
        if (Upper(wire::DeviceTypes[i].name) == wanted) return static_cast<int>(i);
    return std::nullopt;
}

// type indexes the list unchecked and must be a row FindWireType returned.
uint8_t WireFamilyCode(int type) { return wire::DeviceTypes[static_cast<size_t>(type)].family; }

// Options for chips are refused in a fixed order, so only the first one given is named. Erase and
// id get their own wording, since the part has neither.
std::optional<WirePlan> MakeWirePlan(const Invocation& in, int type, std::string& error) {
    const std::string name(wire::DeviceTypes[static_cast<size_t>(type)].name);
    // error is written through the reference; the lambda's nullopt converts to the function's
    // optional return.
    auto refuse = [&](const std::string& what) {
        error = what + " does not apply to the 1-Wire " + name;
        return std::nullopt;
    };
    if (!in.range.empty()) return refuse("--range");
    if (!in.bufferStart.empty()) return refuse("--buffer-start");
    if (!in.split.empty()) return refuse("--split");
    if (in.pass) return refuse("--pass");
    if (in.pulse) return refuse("--pulse");
    if (!in.offset.empty()) return refuse("--offset");
    if (in.erase || in.verb == Verb::Erase) {
        error = "the " + name + " is add-only memory: it is never erased";
        return std::nullopt;
    }
    if (in.verb == Verb::Id) {
        error = "the " + name + " has no identification bytes; 'quarn serial' reads its registration number";
        return std::nullopt;
    }
    WirePlan plan;
    plan.verb = in.verb;
    plan.type = type;
    plan.file = in.file;
    // Writes verify unless --no-verify was given.
    plan.verify = !in.noVerify;
    plan.force = in.force;
    plan.rules = {in.ignoreChecksums, in.allowOverlap, in.ignoreUnknownRecords};
    plan.pad = in.pad;
    if (!in.rom.empty()) {
        // An unparsable code, or one whose last byte is not the CRC of the others, leaves the plan
        // unset and is refused.
        plan.rom = wire::ParseRom(in.rom);
        if (!plan.rom) {
            error =
                "--rom takes a ROM code of 16 hex digits whose last byte is the CRC of the others, as "
                "'quarn wire-list' shows them, not '" +
                in.rom + "'";
            return std::nullopt;
        }
    }
    // "auto" leaves format unset; for a read the extension then decides.
    if (in.format != "auto") {
        plan.format = FormatByName(in.format);
        if (!plan.format) {
            error = "--format takes auto, bin, ihex, srec, tek or ascii, not '" + in.format + "'";
            return std::nullopt;
        }
    }
    return plan;
}

Outcome RunWireCommand(const WirePlan& plan, app::Backend& backend, RunWindow& window) {
    // The run lives on the stack, so its destructor restores the window as soon as the outcome is
    // returned.
    WireRun run(plan, backend, window);
    return run.run();
}

}  // namespace cli
