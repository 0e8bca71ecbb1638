/*
 * Runs one chip command (id, read, write, verify, blank check or erase) for a ChipPlan and returns
 * its Outcome. A ChipRun owns an engine::Session built from the backend. run loads and checks any
 * input file before the programmer is searched for. start then finds the programmer, selects the
 * device and sets the window and options; the socket check follows, and the verb's method drives
 * quarndesk's command flows under a progress meter. After each hardware step, interrupted turns a
 * Quit into an outcome that says where it came; failures end through finish with a status. The
 * destructor clears the quit action and closes the port if the search opened it.
 */
#include "cli/chip_commands.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "algorithms/device_commands.h"
#include "algorithms/identify_device.h"
#include "algorithms/socket_check.h"
#include "catalogue/select_device.h"
#include "cli/catalogue_commands.h"
#include "cli/changed_write.h"
#include "cli/command_run.h"
#include "cli/device_ids.h"
#include "cli/device_lookup.h"
#include "cli/file_format.h"
#include "cli/hex_digits.h"
#include "cli/image_io.h"
#include "cli/output_target.h"
#include "cli/wording.h"
#include "engine/command_frame.h"
#include "engine/session.h"
#include "engine/voltage.h"
#include "image/address_window.h"
#include "image/fill.h"

namespace cli {

namespace {

using catalogue::DeviceRow;

// Turns the plan's start and end into hex for the messages.
std::string RangeText(const ChipPlan& plan) {
    return "addresses " + HexText(static_cast<uint32_t>(plan.start)) + "-" +
           HexText(static_cast<uint32_t>(plan.end));
}

// The device mask of a load: the whole buffer, so that nothing is folded by the chip's size;
// what lies outside the range is counted instead, and data beyond the buffer refuses the file.
constexpr int32_t WholeBuffer = static_cast<int32_t>(image::DeskBufferSize - 1);

// One run of a command: the plan, the session and what is reported.
class ChipRun : CommandRun {
public:
    // The quit action captures `this`. The class cannot be copied and the destructor removes the
    // action, so the action never outlives the run. The device's JSON is added only when the plan
    // names a device; an `id` may run without one.
    ChipRun(const ChipPlan& plan, app::Backend& backend, RunWindow& window)
        : plan_(plan),
          window_(window),
          s_(backend.port(), backend.clock(), window, backend.priority(), qlink::Variant::Desk) {
        // As the Quit button does: the command counts as stopped, and its end says where.
        window.setQuitAction([this] { engine::StopCommand(s_); });
        if (plan.row) out_.details.set("device", RowJson(*plan.row));
    }
    // The port is closed only when a programmer was found and the port is not closed already.
    ~ChipRun() {
        window_.setQuitAction({});
        // The port back as it was found; the latches are in their safe state since the last command ended.
        if (s_.link.ProgrammerFound > qlink::NotFound && !s_.link.PortClosed) qlink::ClosePort(s_.link);
    }
    ChipRun(const ChipRun&) = delete;
    ChipRun& operator=(const ChipRun&) = delete;

    Outcome run();

private:
    // Passes on where the window saw the stop, so the message can name the step.
    std::optional<Outcome> interrupted(const std::string& what) {
        return CommandRun::interrupted(s_.link, what, window_.stoppedAt());
    }

    const std::string& name() const { return name_; }
    void applyWindow(image::Image& im) const;
    std::optional<Outcome> loadInput(image::Image& im);
    std::optional<Outcome> loadForMerge(image::Image& im);
    std::optional<Outcome> save();
    std::optional<Outcome> start();
    std::optional<Outcome> socketCheck();
    std::optional<Outcome> idCheck(const char* verb);
    std::optional<Outcome> compareWithChip(bool& erase);
    // The run's end when no chip answers in the socket, told as that (with `after` added);
    // none when one does. Asked where the bytes read tell nothing by themselves: after a
    // failed write, verify or blank check (the differences are then the programmer's own bytes)
    // and before a read's file is saved (an empty socket would fill it with them).
    std::optional<Outcome> noChipAnswers(const std::string& after);
    // Runs one of quarndesk's command flows with the progress meter over the range.
    template <typename Flow>
    void command(Flow flow);

    Outcome id();
    Outcome read();
    Outcome write();
    Outcome verify();
    Outcome blank();
    Outcome erase();

    const ChipPlan& plan_;
    RunWindow& window_;
    engine::Session s_;
    // The members are set up in the order they are declared, so plan_ is already bound when this
    // initialiser reads it.
    std::string name_ = plan_.row ? DisplayName(*plan_.row) : std::string("chip");
};

// Requires plan_.row. DeviceTop is the device's own last address, while DeviceStart..DeviceEnd is
// the plan's range. The hex window spans every int32 value.
void ChipRun::applyWindow(image::Image& im) const {
    im.DeviceStart = plan_.start;
    im.DeviceEnd = plan_.end;
    im.BufferStart = plan_.bufferStart;
    im.SplitMode = plan_.splitMode;
    im.DeviceTop = plan_.row->DeviceEnd;
    // No hex window: a record is never skipped unseen (one beyond the buffer is reported).
    im.HexFileStart = INT32_MIN;
    im.HexFileEnd = INT32_MAX;
    im.HexOffset = plan_.hexOffset;
}

// The buffer is filled with the blank value first, so that the positions a file leaves unset and
// the outside-range count can be compared against it. While loading, BufferStart and DeviceTop are
// widened so that nothing folds. applyWindow then puts the plan's window back, on success as well
// as on failure.
std::optional<Outcome> ChipRun::loadInput(image::Image& im) {
    applyWindow(im);
    image::FillBuffer(im, plan_.row->BlankValue);
    // A binary file holds the range's bytes from its start; hex records go where their
    // addresses say, none folded by the device mask: what lies beyond the range is counted.
    im.BufferStart = static_cast<int32_t>(plan_.imageFirst());
    im.DeviceTop = WholeBuffer;
    std::string error;
    const auto input = LoadImage(im, window_, plan_.file, plan_.format, image::FileVariant::Desk, plan_.rules,
                                 error, plan_.fileName);
    applyWindow(im);
    if (!input) return finish(ExitStatus::Usage, error);
    const image::LoadOutcome& loaded = input->outcome;
    out_.details.set("file", plan_.file.string())
        .set("format", FormatName(input->type))
        .set("warnings", LoadWarningsJson(loaded));

    const int64_t first = plan_.imageFirst();
    const int64_t bytes = plan_.imageBytes();
    const std::string range = RangeText(plan_);
    if (input->type == image::FileType::Binary) {
        // The file's size is what was stored plus what was dropped.
        const uint64_t fileBytes = loaded.bytesStored + loaded.bytesDropped;
        out_.details.set("file_bytes", fileBytes);
        // A binary file longer than the range is refused outright.
        if (fileBytes > static_cast<uint64_t>(bytes))
            return finish(ExitStatus::Usage, plan_.shownFile() + " holds " + BytesText(fileBytes) + "; the " +
                                                 name() + "'s " + range + " take " +
                                                 BytesText(static_cast<uint64_t>(bytes)));
        // A short file would leave the rest of the range to the blank value: on an EEPROM or
        // flash chip that wipes what was there, so only on request.
        if (fileBytes < static_cast<uint64_t>(bytes)) {
            if (!plan_.pad)
                return finish(ExitStatus::Usage,
                              plan_.shownFile() + " holds " + BytesText(fileBytes) + "; the " + name() +
                                  "'s " + range + " take " + BytesText(static_cast<uint64_t>(bytes)) +
                                  " (--pad fills the rest with " + HexText(plan_.row->BlankValue, 2) + ")");
            out_.details.set("padded_bytes", static_cast<uint64_t>(bytes) - fileBytes);
            window_.note(plan_.shownFile() + " holds " + BytesText(fileBytes) + "; the other " +
                         BytesText(static_cast<uint64_t>(bytes) - fileBytes) + " of the range are " +
                         HexText(plan_.row->BlankValue, 2) + " (--pad)");
        }
        return std::nullopt;
    }
    // For a hex file, the count starts with the dropped bytes and adds each buffer byte outside
    // the range that differs from the blank value. A byte that equals the blank value outside the
    // range is not counted.
    uint64_t outside = loaded.bytesDropped;
    std::optional<int64_t> firstOutside;
    const uint8_t blank = plan_.row->BlankValue;
    for (int64_t i = 0; i < static_cast<int64_t>(im.size()); ++i) {
        // The loop jumps over the range itself. With first 0x100, bytes 0x100 and a buffer of
        // 0x1000, it checks 0..0xFF and 0x200..0xFFF.
        if (i == first) i = first + bytes;
        if (i >= static_cast<int64_t>(im.size())) break;
        if (im.Buffer[static_cast<size_t>(i)] != blank) {
            ++outside;
            if (!firstOutside) firstOutside = i;
        }
    }
    out_.details.set("bytes_outside_range", outside);
    if (outside > 0) {
        const std::string text =
            plan_.shownFile() + " holds data outside the " + name() + "'s " + range + " (" +
            BytesText(outside) + (outside == 1 ? " that is not blank" : " that are not blank") +
            (firstOutside ? ", the first at image offset " + HexText(static_cast<uint32_t>(*firstOutside))
                          : std::string()) +
            ")";
        // A file meant for a larger chip would be written or compared in part, unseen.
        const std::string verb = plan_.verb == Verb::Write ? "written" : "compared";
        // Without --range, data outside the range refuses the file. With --range, it only brings a
        // note.
        if (!plan_.rangeGiven)
            return finish(ExitStatus::Usage, text + "; --range says which part is " + verb);
        window_.note(text + ": it is not " + verb);
    }
    return std::nullopt;
}

// A read into one lane of an existing 16-bit image keeps the other lane's bytes.
std::optional<Outcome> ChipRun::loadForMerge(image::Image& im) {
    std::error_code ignored;
    // Only a split read (one byte lane) into a file that already exists loads it. Otherwise the
    // read starts from a blank buffer.
    if (plan_.splitMode == 0 || !std::filesystem::exists(plan_.file, ignored)) return std::nullopt;
    im.BufferStart = static_cast<int32_t>(plan_.imageFirst());
    im.DeviceTop = WholeBuffer;
    std::string error;
    // The format is the one given, or the one the file's extension implies, as `save` uses later.
    const auto loaded =
        LoadImage(im, window_, plan_.file, plan_.format ? plan_.format : FormatOfExtension(plan_.file),
                  image::FileVariant::Desk, plan_.rules, error);
    applyWindow(im);
    if (!loaded)
        return finish(ExitStatus::Usage,
                      "cannot keep the other byte lane of " + plan_.shownFile() + ": " + error);
    out_.details.set("merged", true);
    return std::nullopt;
}

// The file type is the one given, or the one the extension implies.
std::optional<Outcome> ChipRun::save() {
    const image::FileType type = plan_.format ? *plan_.format : FormatOfExtension(plan_.file);
    out_.details.set("file", plan_.file.string()).set("format", FormatName(type));
    const int64_t first = plan_.imageFirst();
    const int64_t bytes = plan_.imageBytes();
    // A binary file holds the range's bytes alone; a hex file keeps the image offsets, so it
    // runs from offset 0 (blank below the range) to the range's end.
    const int64_t from = type == image::FileType::Binary ? first : 0;
    // Takes the bytes from the session's buffer. With first 0x1000 and 0x800 bytes, a binary file
    // gets the 0x800 bytes from offset 0x1000, and a hex file gets 0x1800 bytes from offset 0.
    image::Image part(static_cast<uint32_t>(first + bytes - from));
    std::copy_n(s_.image.Buffer.begin() + from, part.size(), part.Buffer.begin());
    part.DeviceEnd = static_cast<int32_t>(part.size() - 1);
    std::string error;
    const auto written = SaveImage(part, window_, plan_.file, type, image::FileVariant::Desk, error);
    if (!written) return finish(ExitStatus::Usage, error);
    out_.details.set("file_bytes", *written);
    return std::nullopt;
}

// The programmer search, the device and the options.
std::optional<Outcome> ChipRun::start() {
    // Each voltage setting during the search goes through ApplyVpp for this session. `searched`
    // turns a failed search into the run's outcome.
    qlink::FindProgrammer(s_.link, [this] { engine::ApplyVpp(s_); });
    if (auto failed = searched(s_.link)) return failed;
    out_.details.set("port", HexText(s_.link.PortBase, 4))
        .set("revision", s_.link.ProgrammerFound == qlink::RevisionIIA ? "IIA" : "II");
    // With no device, only the programmer is set up, and nothing below runs.
    if (!plan_.row) return std::nullopt;

    s_.device.DeviceNumber = plan_.row->DeviceNumber;
    // SelectDevice takes its number from s_.device.DeviceNumber, so that must be set first.
    catalogue::SelectDevice(s_);
    // Only the two adapter notes are told here. The others are left to the selection, as the
    // comment on that case says.
    switch (plan_.row->note) {
        case catalogue::Note::BriskPicture:
            window_.note("the " + name() + " goes into the Brisk 40-pin adapter ('quarn info " +
                         FactsOf(*plan_.row).name + "' shows how)");
            break;
        case catalogue::Note::TallowPicture:
            window_.note("the " + name() + " goes into the Tallow 48-pin adapter ('quarn info " +
                         FactsOf(*plan_.row).name + "' shows how)");
            break;
        case catalogue::Note::None:
        case catalogue::Note::QuarnelIIMessage:  // the selection says these itself
        case catalogue::Note::Flash16Group:
        case catalogue::Note::Pin1Message:
            break;
    }
    // This must come after SelectDevice, which resets DeviceStart to 0 and sets DeviceEnd to the
    // row's whole size.
    applyWindow(s_.image);
    if (plan_.pass) s_.options.ProgramPass = *plan_.pass;
    // As typing Program Pulse does after a selection: the unit every later wait counts in.
    if (plan_.pulse) s_.link.ProgramPulse = s_.link.DelayUnit = *plan_.pulse;
    s_.options.SocketTest = plan_.socketCheck ? 1 : 0;
    return interrupted("after choosing the device");
}

std::optional<Outcome> ChipRun::socketCheck() {
    algorithms::SocketCheck(s_);
    if (auto stop = interrupted("during the socket check")) return stop;
    // Anything other than CheckPassed == 1 is a failure. Whether the check tests the socket at all
    // follows SocketTest, which start set.
    if (s_.engine.CheckPassed != 1)
        return finish(ExitStatus::Failed,
                      "the socket check failed: the chip is in backwards, in the wrong place or missing");
    return std::nullopt;
}

// The ID is checked where the programmer can read it and the tables know the device's bytes.
// A chip that answers another part's bytes is refused (--force takes it); one that answers
// nothing readable is taken with a note, since many chips have no identification mode or lose
// it (--require-id refuses it, and every chip whose ID cannot be checked).
std::optional<Outcome> ChipRun::idCheck(const char* verb) {
    // The order of the checks matters. --force with known bytes skips everything. An unreadable
    // ID, or one with no known bytes, is refused only under --require-id without --force. Only
    // then is the chip read and compared.
    const std::string refusal = std::string(": it was not ") + verb;
    const auto ids = IdBytesOf(*plan_.row);
    if (plan_.force && !ids.empty()) {
        out_.details.set("id_check", "skipped");
        window_.note("the identification check is skipped (--force)");
        return std::nullopt;
    }
    if (const auto reason = IdUnreadableReason(*plan_.row)) {
        out_.details.set("id_check", "unreadable");
        const std::string why =
            "the programmer cannot read the " + name() + "'s identification (" + std::string(*reason) + ")";
        if (plan_.requireId && !plan_.force)
            return finish(ExitStatus::Failed, why + refusal + " (--require-id)");
        window_.note(why + "; it is not checked");
        return std::nullopt;
    }
    if (ids.empty()) {
        out_.details.set("id_check", "none");
        if (plan_.requireId && !plan_.force)
            return finish(ExitStatus::Failed, "no identification bytes are known for the " + name() +
                                                  refusal + " (--require-id)");
        return std::nullopt;
    }
    // The identification is read inside its own BeginCommand/EndCommand pair.
    engine::BeginCommand(s_);
    algorithms::AutoIdentify(s_);
    engine::EndCommand(s_);
    if (auto stop = interrupted("while reading the chip's identification")) return stop;
    // Only the low byte of each ID value is compared.
    const IdBytes found{static_cast<uint8_t>(s_.id.MfgId), static_cast<uint8_t>(s_.id.DevId)};
    std::string expected;
    Json expectedJson = Json::Array();
    for (const KnownId& id : ids) {
        if (!expected.empty()) expected += " or ";
        expected += IdText(id.bytes);
        expectedJson.push(IdText(id.bytes));
    }
    out_.details.set("id", Json::Object().set("found", IdText(found)).set("expected", expectedJson));
    // Any of the device's known pairs is accepted.
    if (std::any_of(ids.begin(), ids.end(), [&](const KnownId& id) { return id.bytes == found; })) {
        out_.details.set("id_check", "passed");
        return std::nullopt;
    }
    // --force cannot reach this branch when IDs are known, since it returned above, so
    // --require-id alone decides here.
    if (NothingReadable(found)) {
        out_.details.set("id_check", "nothing-readable");
        const std::string said = "the chip answers no identification (" + IdText(found) + ")";
        if (plan_.requireId) return finish(ExitStatus::Failed, said + refusal + " (--require-id)");
        window_.note(said + "; it is " + verb + " without an ID check");
        return std::nullopt;
    }
    out_.details.set("id_check", "failed");
    // The --force hint names the action of the verb: "writes" for a write, "erases" otherwise.
    return finish(ExitStatus::Failed, "the chip answers the ID " + DescribedIdText(found) + ", not the " +
                                          name() + "'s " + expected + ": it was not " + verb + "; --force " +
                                          (std::string(verb) == "written" ? "writes" : "erases") +
                                          " it anyway");
}

// The probe is run between two resets of the operation, so it starts and ends in a known state.
// Only when no chip answers does a Quit that came during the probe take precedence over the "no
// chip" outcome.
std::optional<Outcome> ChipRun::noChipAnswers(const std::string& after) {
    engine::ResetOperation(s_);
    const bool answers = algorithms::AChipAnswers(s_);
    engine::ResetOperation(s_);
    if (answers) return std::nullopt;
    if (auto stop = interrupted("while asking whether a chip answers")) return std::move(*stop);
    return finish(ExitStatus::Failed,
                  "no chip answers in the socket: it is empty, or the chip is not the " + name() + after);
}

// The meter spans DeviceStart..DeviceEnd, which applyWindow set from the plan.
template <typename Flow>
void ChipRun::command(Flow flow) {
    window_.progress().begin(s_.image.DeviceStart, s_.image.DeviceEnd);
    flow(s_);
    window_.progress().end();
}

// The input is loaded into its own image before start, so a bad file ends the run while the
// programmer is still untouched. A read's output path is likewise checked first.
Outcome ChipRun::run() {
    // The file comes first: a file that cannot be used stops quarn before the programmer is touched.
    image::Image input;
    if (plan_.verb == Verb::Write || plan_.verb == Verb::Verify)
        if (auto failed = loadInput(input)) return std::move(*failed);
    if (plan_.verb == Verb::Read)
        if (auto problem = OutputTargetProblem(plan_.file)) return finish(ExitStatus::Usage, *problem);
    // Splits 1 and 2 are reported as even and odd; 0 means no split.
    if (plan_.row)
        out_.details.set("range", Json::Object().set("start", plan_.start).set("end", plan_.end))
            .set("split", plan_.splitMode == 0   ? "none"
                          : plan_.splitMode == 1 ? "even"
                                                 : "odd");
    if (auto failed = start()) return std::move(*failed);
    if (plan_.verb == Verb::Write || plan_.verb == Verb::Verify) {
        // The swap hands over the loaded bytes and keeps the session's window, which start set.
        std::swap(s_.image.Buffer, input.Buffer);
        s_.image.BufferLoaded = 1;
    }
    // Every verb, `id` included, goes through this step.
    if (auto failed = socketCheck()) return std::move(*failed);
    switch (plan_.verb) {
        case Verb::Id:
            return id();
        case Verb::Read:
            return read();
        case Verb::Write:
            return write();
        case Verb::Verify:
            return verify();
        case Verb::Blank:
            return blank();
        case Verb::Erase:
            return erase();
        case Verb::List:
        case Verb::Info:
        case Verb::Status:
        case Verb::Serial:
        case Verb::WireList:
            break;
    }
    // Reached only for the verbs that are not chip commands.
    return finish(ExitStatus::Usage, "this command is not one for a chip");
}

// Reads the ID and lists every row that answers it. With a device named, the result compares
// against that device's bytes. Without one, the run fails when no row answers.
Outcome ChipRun::id() {
    engine::BeginCommand(s_);
    algorithms::AutoIdentify(s_);
    engine::EndCommand(s_);
    if (auto stop = interrupted("while reading the identification")) return std::move(*stop);
    const IdBytes found{static_cast<uint8_t>(s_.id.MfgId), static_cast<uint8_t>(s_.id.DevId)};
    const IdReading reading = Describe(found);
    Json rows = Json::Array();
    std::string listed;
    for (const DeviceRow* row : RowsAnswering(found)) {
        rows.push(Json::Object().set("number", row->DeviceNumber).set("name", DisplayName(*row)));
        listed += (listed.empty() ? "" : ", ") + std::to_string(row->DeviceNumber) + " " + DisplayName(*row);
    }
    out_.details.set("id", IdText(found))
        .set("maker", reading.makerCaption)
        .set("part", reading.part ? Json(reading.part->partName) : Json())
        .set("devices", rows);
    const std::string said = "ID " + DescribedIdText(found) + (listed.empty() ? "" : ": " + listed);
    out_.output = said + "\n";
    if (plan_.row) {
        const auto ids = IdBytesOf(*plan_.row);
        const bool matches =
            std::any_of(ids.begin(), ids.end(), [&](const KnownId& id) { return id.bytes == found; });
        out_.details.set("matches_device", matches);
        // A device with no known bytes is reported as done, with the ID shown but not judged.
        if (ids.empty())
            return finish(ExitStatus::Done,
                          said + "; the " + name() + " has no identification bytes to compare");
        if (!matches) return finish(ExitStatus::Failed, said + "; not the " + name());
        return finish(ExitStatus::Done, said + "; the " + name() + " answers so");
    }
    if (listed.empty()) return finish(ExitStatus::Failed, said + "; no device of the list answers so");
    return finish(ExitStatus::Done, said);
}

// The buffer is filled with the blank value, then the other lane is merged if needed, then the
// read runs. The chip check comes before save, so that an empty socket never writes a file.
Outcome ChipRun::read() {
    image::FillBuffer(s_.image, plan_.row->BlankValue);
    if (auto failed = loadForMerge(s_.image)) return std::move(*failed);
    command(algorithms::MoveCommand);
    if (auto stop = interrupted("while reading the chip; " + plan_.shownFile() + " was not written"))
        return std::move(*stop);
    if (auto none = noChipAnswers("; " + plan_.shownFile() + " was not written")) return std::move(*none);
    if (auto failed = save()) return std::move(*failed);
    return finish(ExitStatus::Done, "read " + BytesText(static_cast<uint64_t>(plan_.end - plan_.start + 1)) +
                                        " of the " + name() + ", " + RangeText(plan_) + ", into " +
                                        plan_.shownFile());
}

// quarn's write of what changed: the chip read first, and the locations that hold their byte
// already marked for the writers to leave alone. A byte that needs a bit set again needs an
// erase, which these parts give only to the whole chip: with --erase the chip is erased and
// written whole, without it nothing is written. An erase that nothing needs is not made.
std::optional<Outcome> ChipRun::compareWithChip(bool& erase) {
    // The wanted image is kept aside while MoveCommand reads the chip into the session's buffer.
    // The read is then taken as `chip`, and the wanted bytes go back.
    std::vector<uint8_t> wanted = s_.image.Buffer;
    command(algorithms::MoveCommand);
    const std::vector<uint8_t> chip = std::move(s_.image.Buffer);
    s_.image.Buffer = std::move(wanted);
    s_.image.BufferLoaded = 1;
    if (auto stop = interrupted("while reading the chip before the write; nothing was written")) return stop;
    // A failed read stops the write, since its bytes cannot be trusted for the comparison.
    if (s_.link.FailureMarker != 0)
        return finish(ExitStatus::Failed,
                      "the read before the write failed (" + window_.status() + "); nothing was written");
    Changes changes = CompareForWrite(s_.image, chip, plan_.row->FamilyCode);
    out_.details.set("bytes_differing", changes.differing);
    // In both branches the held marks are not handed over, so after an erase the whole range is
    // written.
    if (changes.raised) {
        const RaisedBit& r = *changes.raised;
        const std::string where = "at " + HexText(static_cast<uint32_t>(r.address)) + " the chip holds " +
                                  HexText(r.found, 2) + " where " + plan_.shownFile() + " has " +
                                  HexText(r.wanted, 2);
        if (!erase)
            return finish(ExitStatus::Failed,
                          where + ": a bit must be set again, which takes an erase, and the " + name() +
                              " is erased only whole (--erase erases it and writes everything); nothing "
                              "was written");
        window_.note(where + ": the whole chip is erased and written");
        return std::nullopt;
    }
    // An erase that was asked for but is not needed is cancelled, so the write skips unchanged
    // bytes.
    if (erase) {
        window_.note("no erase is needed: no byte needs a bit set again");
        erase = false;
    }
    // Mark i belongs to address plan_.start + i, which is why HeldFrom is the plan's start.
    s_.engine.Held = std::move(changes.held);
    s_.engine.HeldFrom = plan_.start;
    return std::nullopt;
}

// How much of the range was written, where the write left unchanged bytes alone.
std::string WrittenText(uint64_t written, uint64_t held) {
    if (held == 0) return "";
    if (written == 0) return " (every byte held its data already: none was written)";
    return " (" + std::to_string(written) + " written; the other " + std::to_string(held) +
           (held == 1 ? " held its data" : " held their data") + " already)";
}

// The order of steps is the ID check, the comparison (unless --all or the family cannot skip), the
// erase if one is still wanted, then the program with AutoVerify as asked. SkippedLocations is
// zeroed first, so that afterwards it holds this write's skips.
Outcome ChipRun::write() {
    if (auto failed = idCheck("written")) return std::move(*failed);
    bool erase = plan_.erase;
    if (!plan_.all && SkipsUnchanged(plan_.row->FamilyCode, plan_.splitMode))
        if (auto failed = compareWithChip(erase)) return std::move(*failed);
    if (erase) {
        command(algorithms::EraseCommand);
        if (auto stop = interrupted("after the erase; nothing was written")) return std::move(*stop);
        out_.details.set("erased", s_.link.FailureMarker == 0);
        if (s_.link.FailureMarker != 0)
            return finish(ExitStatus::Failed,
                          "the erase failed (" + window_.status() + "); nothing was written");
    }
    s_.options.AutoVerify = plan_.verify ? 1 : 0;
    window_.mismatches().reset();
    s_.engine.SkippedLocations = 0;
    command(algorithms::ProgramCommand);
    const auto total = static_cast<uint64_t>(plan_.end - plan_.start + 1);
    const auto held = static_cast<uint64_t>(s_.engine.SkippedLocations);
    // The marks are cleared right after the write, so the verify pass after a failure checks every
    // location.
    s_.engine.Held.clear();
    if (auto stop = interrupted("while writing; the chip holds part of the image")) return std::move(*stop);
    const bool programmed = s_.engine.CheckPassed == 1;
    out_.details.set("programmed", programmed)
        .set("verified", programmed && plan_.verify && s_.link.FailureMarker == 0)
        .set("bytes_written", total - held)
        .set("bytes_unchanged", held);
    const std::string bytes = BytesText(total);
    // Asks whether a chip answers only on a failure, since the differences then may be the
    // programmer's own bytes.
    if (!programmed || s_.link.FailureMarker != 0)
        if (auto none = noChipAnswers(programmed ? "" : "; nothing was written")) return std::move(*none);
    if (!programmed) {
        // Where it went wrong: the bytes that differ now, found by a verify pass.
        command(algorithms::VerifyCommand);
        if (auto stop = interrupted("after a failed write")) return std::move(*stop);
        AddDifferences(out_.details, window_.mismatches());
        return finish(ExitStatus::Failed, "program failed" + WhereText(window_.mismatches()));
    }
    // The write passed, but with AutoVerify the verify failed.
    if (s_.link.FailureMarker != 0) {
        AddDifferences(out_.details, window_.mismatches());
        return finish(ExitStatus::Failed, "verify failed" + WhereText(window_.mismatches()));
    }
    return finish(ExitStatus::Done, std::string("wrote ") + (plan_.verify ? "and verified " : "") + bytes +
                                        " of " + plan_.shownFile() + " into the " + name() + ", " +
                                        RangeText(plan_) + WrittenText(total - held, held) +
                                        (plan_.verify ? "" : "; not verified"));
}

// The tally is reset, so the differences reported come from this pass alone.
Outcome ChipRun::verify() {
    window_.mismatches().reset();
    command(algorithms::VerifyCommand);
    if (auto stop = interrupted("while verifying")) return std::move(*stop);
    AddDifferences(out_.details, window_.mismatches());
    if (s_.link.FailureMarker != 0) {
        if (auto none = noChipAnswers("")) return std::move(*none);
        return finish(ExitStatus::Failed, "verify failed" + WhereText(window_.mismatches()));
    }
    return finish(ExitStatus::Done,
                  "the " + name() + " holds " + plan_.shownFile() + ", " + RangeText(plan_));
}

// Same shape as verify. The blank-check flow marks the differences from the blank value.
Outcome ChipRun::blank() {
    window_.mismatches().reset();
    command(algorithms::BlankCheckCommand);
    if (auto stop = interrupted("during the blank check")) return std::move(*stop);
    AddDifferences(out_.details, window_.mismatches());
    if (s_.link.FailureMarker != 0) {
        if (auto none = noChipAnswers("")) return std::move(*none);
        return finish(ExitStatus::Failed, "not blank" + WhereText(window_.mismatches()));
    }
    return finish(ExitStatus::Done, "the " + name() + " is blank, " + RangeText(plan_));
}

// The ID is checked before erasing. The blank check after the erase runs only when plan_.verify is
// set.
Outcome ChipRun::erase() {
    if (auto failed = idCheck("erased")) return std::move(*failed);
    command(algorithms::EraseCommand);
    if (auto stop = interrupted("after the erase; it was not blank-checked")) return std::move(*stop);
    if (s_.link.FailureMarker != 0)
        return finish(ExitStatus::Failed, "the erase failed (" + window_.status() + ")");
    if (!plan_.verify) return finish(ExitStatus::Done, "erased the " + name() + "; not blank-checked");
    window_.mismatches().reset();
    command(algorithms::BlankCheckCommand);
    if (auto stop = interrupted("during the blank check after the erase")) return std::move(*stop);
    AddDifferences(out_.details, window_.mismatches());
    if (s_.link.FailureMarker != 0)
        return finish(ExitStatus::Failed,
                      "the erase left the chip not blank" + WhereText(window_.mismatches()));
    return finish(ExitStatus::Done, "erased the " + name() + " and found it blank");
}

}  // namespace

// Empty when nothing differs. Otherwise it names the first difference, its image offset when one
// is known, and the total count.
std::string WhereText(const MismatchTally& tally) {
    const auto first = tally.first();
    if (!first) return "";
    std::string text = " at " + HexText(first->address);
    if (first->position) text += " (image offset " + HexText(*first->position) + ")";
    text += ": expected " + HexText(first->expected, 2) + ", found " + HexText(first->found, 2) + "; " +
            BytesText(tally.count()) + (tally.count() == 1 ? " differs" : " differ");
    return text;
}

// `differences` is the total, while `first_differences` holds only the mismatches the tally kept.
void AddDifferences(Json& details, const MismatchTally& tally) {
    details.set("differences", tally.count());
    Json kept = Json::Array();
    for (const Mismatch& m : tally.kept()) {
        Json one = Json::Object().set("address", m.address);
        if (m.position) one.set("image_offset", *m.position);
        kept.push(one.set("expected", static_cast<int>(m.expected)).set("found", static_cast<int>(m.found)));
    }
    details.set("first_differences", kept);
}

// The run lives on the stack, so its destructor closes the port after the outcome is built.
Outcome RunChipCommand(const ChipPlan& plan, app::Backend& backend, RunWindow& window) {
    ChipRun run(plan, backend, window);
    return run.run();
}

}  // namespace cli
