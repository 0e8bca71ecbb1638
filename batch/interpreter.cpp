#include "batch/interpreter.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "batch/device_commands.h"
#include "catalogue/batch_table.h"
#include "engine/command_frame.h"
#include "engine/voltage.h"
#include "image/checksum.h"
#include "image/fill.h"
#include "image/image_files.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// FILL BUF covers the first 2 MiB of the buffer.
constexpr uint32_t FillLength = 0x200000;
// More than the first 29 lines of any sensible command file; the rest is never looked at.
constexpr std::streamsize MaxCommandFileBytes = 1 << 20;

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

void Interpreter::activate(const fs::path& startDirectory) {
    auto& window = session_.window();
    window.processMessages();
    session_.link.ProgrammerFound = qlink::NotFound;
    engine::ResetOperation(session_);
    startDirectory_ = startDirectory;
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
    if (closed_) return Tick::NoCommandFile;

    const fs::path commandFile = startDirectory_ / CommandFileName;
    std::error_code error;
    if (!fs::is_regular_file(commandFile, error)) {
        undeletableReported_ = false;
        return Tick::NoCommandFile;
    }
    std::string text;
    {
        std::ifstream in(commandFile, std::ios::binary);
        if (!in) return Tick::NoCommandFile;
        text.resize(static_cast<size_t>(MaxCommandFileBytes));
        in.read(text.data(), MaxCommandFileBytes);
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // The file is gone before its first line runs, so it is never carried out twice. One that
    // cannot be deleted is not carried out at all: it would run again at every tick.
    // (A file that vanished meanwhile was read whole all the same and cannot come back.)
    fs::remove(commandFile, error);
    if (error) {
        if (!undeletableReported_)
            report("Error... Command File Can Not Be Deleted, Not Carried Out... " + commandFile.string() +
                   ": " + error.message());
        undeletableReported_ = true;
        return Tick::NoCommandFile;
    }
    undeletableReported_ = false;

    const RunningGuard guard(running_);
    const std::vector<CommandLine> lines = SplitCommandText(text);
    state_.DevErased = state_.DevBlank = state_.DevVerified = state_.DevMoved = 0;
    state_.BufLoaded = state_.BufSaved = 0;
    session_.options.DevProgram = 0;
    refreshCaptions();
    for (const CommandLine& line : lines)
        if (!runLine(line)) return Tick::Stopped;
    writeResultFile();
    return Tick::Carried;
}

bool Interpreter::runLine(const CommandLine& line) {
    auto& window = session_.window();
    window.addLog(line.text, platform::LogEnd::Top);
    const ParsedLine parsed = ParseCommandLine(line);
    if (parsed.conversionError) {
        report(*parsed.conversionError);
        return false;
    }
    if (parsed.command.keyword) runCommand(parsed.command);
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
            ProgramCommand(session_, state_);
            return;
        case Keyword::Erase:
            EraseCommand(session_, state_);
            return;
        case Keyword::Blank:
            BlankCommand(session_, state_);
            return;
        case Keyword::Verify:
            VerifyCommand(session_, state_);
            return;
        case Keyword::Move:
            MoveCommand(session_, state_);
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
            host_.stopPolling();
            host_.closeWindow();
            return;
        case Keyword::Load: {
            const fs::path file = startDirectory_ / command.fileName;
            std::error_code error;
            if (command.fileName.empty() || fs::is_directory(file, error)) {
                session_.window().addLog(
                    "Error... File was Not Loaded In Buffer... no file named " + file.string(),
                    platform::LogEnd::Top);
                return;
            }
            const image::FileOptions options{image::FileVariant::Batch,
                                             image::FileTypeFromBatchNumber(value)};
            if (image::LoadImageFile(image, session_.window(), file, options).opened) state_.BufLoaded = 1;
            return;
        }
        case Keyword::Save: {
            const fs::path file = startDirectory_ / command.fileName;
            const image::FileOptions options{image::FileVariant::Batch,
                                             image::FileTypeFromBatchNumber(value)};
            image::SaveImageFile(image, session_.window(), file, options);
            state_.BufSaved = 1;
            return;
        }
        case Keyword::Show:
            host_.setShown(value == 1);
            return;
        case Keyword::Window:
            host_.setNormal(value == 1);
            return;
        case Keyword::Device:
            session_.device.DeviceNumber = value;
            catalogue::SelectBatchDevice(session_);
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

void Interpreter::windowClosing() {
    if (closed_) return;
    closed_ = true;
    writeResultFile();
    auto& link = session_.link;
    if (link.ProgrammerFound > qlink::NotFound) qlink::ReleasePort(link);
    // Opened once more so the extended control register is left in standard mode; from here on
    // nothing touches the port, whatever the rest of the command file asks.
    qlink::OpenPort(link);
    link.PortClosed = true;
    session_.window().processMessages();
}

void Interpreter::writeResultFile() {
    const auto written = WriteResultFile(startDirectory_, results());
    if (!written.ok) report("Error... Result File was Not Written... " + written.error);
}

void Interpreter::report(const std::string& text) { session_.window().message(text); }

}  // namespace batch
