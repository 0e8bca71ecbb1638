#include "batch/interpreter.h"

#include <sys/stat.h>

#include <optional>
#include <system_error>
#include <utility>

#include "batch/command_file_reader.h"
#include "batch/device_commands.h"
#include "batch/file_commands.h"
#include "catalogue/batch_table.h"
#include "engine/command_frame.h"
#include "engine/voltage.h"
#include "image/checksum.h"
#include "image/fill.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// FILL BUF covers the first 2 MiB of the buffer.
constexpr uint32_t FillLength = 0x200000;

// Clears its flag on every way out, so a tick that ends early never blocks the next one.
class RunningGuard {
public:
    explicit RunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningGuard() { flag_ = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    bool& flag_;
};

// The kind of mark a command settles, if it has one.
std::optional<MarkKind> MarkOf(Keyword keyword) {
    switch (keyword) {
        case Keyword::Program:
            return MarkKind::Program;
        case Keyword::Erase:
            return MarkKind::Erase;
        case Keyword::Blank:
            return MarkKind::Blank;
        case Keyword::Verify:
            return MarkKind::Verify;
        case Keyword::Move:
            return MarkKind::Move;
        case Keyword::Load:
            return MarkKind::Load;
        case Keyword::Save:
            return MarkKind::Save;
        case Keyword::BufStart:
        case Keyword::DevStart:
        case Keyword::DevEnd:
        case Keyword::ReadHiLo:
        case Keyword::Backwards:
        case Keyword::Pass:
        case Keyword::Timer:
        case Keyword::Close:
        case Keyword::Show:
        case Keyword::Window:
        case Keyword::Device:
        case Keyword::FillBuf:
        case Keyword::Pulse:
            return std::nullopt;
    }
    return std::nullopt;
}

std::string LineNote(size_t number, const std::string& what) {
    return "Line " + std::to_string(number) + " " + what + "....";
}

}  // namespace

Interpreter::Interpreter(engine::Session& session, Host& host) : session_(session), host_(host) {}

void Interpreter::startUp() {
    state_ = BatchState{};
    session_.options.DevProgram = 0;
    session_.link.ProgramPulse = 1;
    session_.engine.ByteOrder = 0;
    session_.device.VppCode = 1;
    session_.device.DeviceNumber = 1;
    session_.device.FamilyCode = catalogue::NumberHeldAsFamily(1);
    session_.link.PortDelay = 10;
    session_.options.SocketTest = 1;
    session_.options.ProgramPass = 1;
    session_.window().clearLog();
}

void Interpreter::activate(const fs::path& startDirectory, std::vector<fs::path> allowed) {
    const RunningGuard guard(running_);
    auto& window = session_.window();
    window.processMessages();
    session_.link.ProgrammerFound = qlink::NotFound;
    engine::ResetOperation(session_);
    // The names LOAD and SAVE give are compared with the folder's canonical form.
    std::error_code error;
    const fs::path canonical = fs::canonical(startDirectory, error);
    folder_ = ServedFolder(error ? startDirectory : canonical, std::move(allowed));
    qlink::FindProgrammer(session_.link, [this] { engine::ApplyVpp(session_); });
    catalogue::SelectBatchDevice(session_);
    state_.DeviceWithoutRow = !catalogue::FindBatchDevice(session_.device.DeviceNumber).has_value() &&
                              session_.device.DeviceNumber != 0;
    refreshCaptions();
}

Interpreter::Tick Interpreter::pollTick() {
    // A tick that starts while a command file runs (the window processes its events during long
    // commands) leaves the new file for the next tick: running it nested would move the counters
    // and latches under the command in hand.
    if (running_) return Tick::Busy;
    if (closed_ || closeRequested_ || state_.StopRequested) return Tick::NoCommandFile;

    const fs::path commandFile = folder_.folder() / CommandFileName;
    CommandFileRead read = ReadCommandFile(commandFile);
    switch (read.kind) {
        case CommandFileRead::Kind::Absent:
            lastReported_.clear();
            return Tick::NoCommandFile;
        case CommandFileRead::Kind::Refused:
            // Left where it is: it was never read, so deleting it would lose a command unseen.
            reportOnce("Error... Command File Not Carried Out... " + read.text);
            return Tick::NoCommandFile;
        case CommandFileRead::Kind::Read:
            break;
    }
    // A file written in place may be caught before its writer is done: an empty one, or one
    // that changed within the last poll and has not been seen standing still since, waits for
    // the next tick.
    if (read.text.empty() || (read.fresh && read.stamp != lastStamp_)) {
        lastStamp_ = read.stamp;
        return Tick::NoCommandFile;
    }
    lastStamp_ = {};
    // The file is gone before its first line runs, so it is never carried out twice. One that
    // cannot be deleted is not carried out at all: it would run again at every tick. One put in
    // its place since it was read is a new command file and stays for the next tick.
    // (A file that vanished meanwhile was read whole all the same and cannot come back.)
    // (stat, not lstat: a link to a command file is read as the file it names.)
    struct stat now {};
    if (::stat(commandFile.c_str(), &now) == 0 && (static_cast<uint64_t>(now.st_ino) != read.stamp.inode ||
                                                   static_cast<uint64_t>(now.st_dev) != read.stamp.device))
        return Tick::NoCommandFile;
    std::error_code error;
    fs::remove(commandFile, error);
    if (error) {
        reportOnce("Error... Command File Can Not Be Deleted, Not Carried Out... " + commandFile.string() +
                   ": " + error.message());
        return Tick::NoCommandFile;
    }
    lastReported_.clear();

    const RunningGuard guard(running_);
    const CommandText command = SplitCommandText(read.text);
    state_.DevErased = state_.DevBlank = state_.DevVerified = state_.DevMoved = 0;
    state_.BufLoaded = state_.BufSaved = 0;
    state_.FailedInFile = {};
    session_.options.DevProgram = 0;
    refreshCaptions();
    if (read.longer)
        report("Command File Longer Than " + std::to_string(MaxCommandFileBytes) +
               " Bytes, the Rest Was Not Read....");
    if (command.droppedLines > 0)
        report("Lines After the " + std::to_string(MaxCommandLines) +
               "th Not Carried Out: " + std::to_string(command.droppedLines) + " Lines Dropped....");
    for (size_t i = 0; i < command.lines.size(); ++i) {
        if (state_.StopRequested) {
            const size_t left = command.lines.size() - i;
            report(left == 1 ? std::string("Stopped, the Last Line of the Command File Not Carried Out....")
                             : "Stopped, the Last " + std::to_string(left) +
                                   " Lines of the Command File Not Carried Out....");
            // A command that never ran did not succeed: its kind's mark says so.
            failSkipped({command.lines.begin() + static_cast<std::ptrdiff_t>(i), command.lines.end()});
            break;
        }
        if (!runLine(command.lines[i])) return Tick::Stopped;
    }
    writeResultFile();
    return Tick::Carried;
}

bool Interpreter::runLine(const CommandLine& line) {
    auto& window = session_.window();
    window.addLog(line.text, platform::LogEnd::Top);
    if (line.cut)
        report(
            LineNote(line.number, "Longer Than " + std::to_string(MaxLineLength) + " Characters, Cut There"));
    const ParsedLine parsed = ParseCommandLine(line);
    if (parsed.conversionError) {
        report(*parsed.conversionError);
        return false;
    }
    if (parsed.command.keyword)
        runCommand(parsed.command);
    else if (!IsBlankLine(line.text))
        report(LineNote(line.number, "Ignored: No Command Begins It"));
    refreshCaptions();
    engine::ShowProgress(session_);
    qlink::LowerPriority(session_.link);
    engine::ResetOperation(session_);
    window.processMessages();
    return true;
}

void Interpreter::runCommand(const Command& command) {
    auto& image = session_.image;
    auto& link = session_.link;
    const int32_t value = command.value;
    switch (*command.keyword) {
        case Keyword::Program:
            settle(MarkKind::Program, kept(ProgramCommand(session_, state_), true));
            return;
        case Keyword::Erase:
            settle(MarkKind::Erase, kept(EraseCommand(session_, state_), true));
            return;
        case Keyword::Blank:
            settle(MarkKind::Blank, kept(BlankCommand(session_, state_), false));
            return;
        case Keyword::Verify:
            settle(MarkKind::Verify, kept(VerifyCommand(session_, state_), false));
            return;
        case Keyword::Move:
            settle(MarkKind::Move, kept(MoveCommand(session_, state_), false));
            return;
        case Keyword::BufStart:
            image.BufferStart = value;
            return;
        case Keyword::DevStart:
            image.DeviceStart = value;
            return;
        case Keyword::DevEnd:
            image.DeviceEnd = value;
            return;
        case Keyword::ReadHiLo:
            session_.engine.ByteOrder = value;
            return;
        case Keyword::Backwards:
            session_.options.SocketTest = value;
            return;
        case Keyword::Pass:
            session_.options.ProgramPass = static_cast<uint16_t>(value);
            return;
        case Keyword::Timer:
            link.PortDelay = static_cast<uint16_t>(value);
            return;
        case Keyword::Close:
            closeCommand();
            return;
        case Keyword::Load:
            settle(MarkKind::Load, LoadCommand(session_, host_, folder_, command, ignoreChecksums_));
            return;
        case Keyword::Save:
            settle(MarkKind::Save, SaveCommand(session_, host_, folder_, command));
            return;
        case Keyword::Show:
            host_.setShown(value == 1);
            return;
        case Keyword::Window:
            host_.setNormal(value == 1);
            return;
        case Keyword::Device:
            session_.device.DeviceNumber = value;
            catalogue::SelectBatchDevice(session_);
            state_.DeviceSelected = true;
            state_.DeviceWithoutRow = value != 0 && !catalogue::FindBatchDevice(value).has_value();
            refreshCaptions();
            return;
        case Keyword::FillBuf:
            image::FillBufferPrefix(image, static_cast<uint8_t>(value), FillLength);
            return;
        case Keyword::Pulse:
            link.ProgramPulse = static_cast<uint16_t>(value);
            link.DelayUnit = static_cast<uint16_t>(value);
            return;
    }
}

int& Interpreter::mark(MarkKind kind) {
    switch (kind) {
        case MarkKind::Program:
            return session_.options.DevProgram;
        case MarkKind::Erase:
            return state_.DevErased;
        case MarkKind::Blank:
            return state_.DevBlank;
        case MarkKind::Verify:
            return state_.DevVerified;
        case MarkKind::Move:
            return state_.DevMoved;
        case MarkKind::Load:
            return state_.BufLoaded;
        case MarkKind::Save:
            return state_.BufSaved;
    }
    return state_.DevMoved;  // not reached: every kind has its case
}

void Interpreter::settle(MarkKind kind, bool succeeded) {
    bool& failed = state_.FailedInFile[static_cast<size_t>(kind)];
    if (!succeeded) failed = true;
    mark(kind) = failed ? 0 : 1;
}

bool Interpreter::kept(bool succeeded, bool changesChip) {
    // Asked after every device command, so the trace is written as each one ends.
    const bool saved = host_.deviceCommandEnded();
    if (!changesChip || saved || !succeeded) return succeeded;
    report(NotKeptText);
    return false;
}

void Interpreter::failSkipped(const std::vector<CommandLine>& skipped) {
    for (const CommandLine& line : skipped) {
        const ParsedLine parsed = ParseCommandLine(line);
        if (!parsed.command.keyword) continue;
        if (const auto kind = MarkOf(*parsed.command.keyword)) settle(*kind, false);
    }
}

void Interpreter::closeCommand() {
    // The close releases the port and opens it again, and the file's remaining lines run on it;
    // the window closes, and the result file is written, once they have.
    host_.stopPolling();
    closeRequested_ = true;
    releaseAndReopenPort();
    host_.closeWindow();
}

void Interpreter::requestStop() {
    state_.StopRequested = true;
    // The loops end at their next quit check, and the core counts the command as stopped even
    // where a reset (the socket check's) has cleared the quit request since.
    engine::StopCommand(session_);
}

ResultValues Interpreter::results() const {
    const auto& image = session_.image;
    ResultValues r;
    r.ProgrammerFound = session_.link.ProgrammerFound;
    r.DevProgram = session_.options.DevProgram;
    r.DevErased = state_.DevErased;
    r.DevBlank = state_.DevBlank;
    r.DevVerified = state_.DevVerified;
    r.DevMoved = state_.DevMoved;
    r.BufLoaded = state_.BufLoaded;
    r.BufSaved = state_.BufSaved;
    r.Device = engine::Code(session_.device.FamilyCode);
    r.CheckSum = image::Checksum16(image, image.DeviceStart, image.DeviceEnd);
    r.BufferStart = image.BufferStart;
    r.DeviceStart = image.DeviceStart;
    r.DeviceEnd = image.DeviceEnd;
    r.Pass = session_.options.ProgramPass;
    r.Pulse = session_.link.ProgramPulse;
    r.Timer = session_.link.PortDelay;
    r.ReadHiLo = session_.engine.ByteOrder;
    r.BackWards = session_.options.SocketTest;
    r.Show = host_.shown() ? 1 : 0;
    r.Window = host_.normal() ? 1 : 0;
    return r;
}

void Interpreter::refreshCaptions() { host_.showCaptions(RefreshCaptions(session_, state_)); }

void Interpreter::releaseAndReopenPort() {
    auto& link = session_.link;
    if (link.ProgrammerFound > qlink::NotFound) qlink::ReleasePort(link);
    // Opened once more so the extended control register is left in standard mode.
    qlink::OpenPort(link);
}

void Interpreter::windowClosing() {
    if (closed_) return;
    closed_ = true;
    // No result file here: each one answers a command file that was read, and the tick that
    // carried it out has written it. A close while idle has nothing to answer, and a result
    // file now would repeat the last file's marks as if a waiting command file had run.
    releaseAndReopenPort();
    // From here on nothing touches the port.
    session_.link.PortClosed = true;
    session_.window().processMessages();
}

void Interpreter::writeResultFile() {
    const auto written = WriteResultFile(folder_.folder(), results());
    if (!written.ok) report("Error... Result File was Not Written... " + written.error);
}

void Interpreter::report(const std::string& text) { session_.window().message(text); }

void Interpreter::reportOnce(const std::string& text) {
    if (text == lastReported_) return;
    lastReported_ = text;
    report(text);
}

}  // namespace batch
