#pragma once
// quarnbatch's command-file cycle: start-up defaults, the programmer search at activation, one
// poll tick (read and delete the command file, carry out its lines, write the result file) and
// the close. Runs on the window's thread; the window calls these from its timer and events.
//
// Closing never happens inside a command. CLOSE lets the file's remaining lines run on the
// reopened port; a stop (a signal, the window's close) sets the quit request the device loops
// honour, fails the command in hand and skips the lines after it (their marks are 0). Either way
// the window calls windowClosing once the running tick has returned. A result file is written
// only for a command file that was read, once, after its lines; a stop while idle writes none.

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_state.h"
#include "batch/command_file.h"
#include "batch/command_file_reader.h"
#include "batch/host.h"
#include "batch/result_file.h"
#include "batch/served_folder.h"
#include "engine/session.h"

namespace batch {

class Interpreter {
public:
    Interpreter(engine::Session& session, Host& host);

    // Window creation: the defaults of every box, the log cleared.
    void startUp();
    // Window activation: find the programmer, select the default device. Polling starts after.
    // `allowed`: further folders (canonical) that LOAD and SAVE may use besides the start
    // directory.
    void activate(const std::filesystem::path& startDirectory,
                  std::vector<std::filesystem::path> allowed = {});

    enum class Tick {
        NoCommandFile,  // nothing to do (or the command file was refused); polling goes on
        Carried,        // the file's lines ran and the result file was written
        Stopped,        // a field did not convert: later lines not run, no result file
        Busy,           // a command file is still being carried out; the new one waits
    };
    Tick pollTick();

    // A stop from outside while activate or a tick runs: the device command in hand ends at
    // its next quit check and fails, the file's later lines are not carried out.
    void requestStop();
    // The window closes (after CLOSE, a stop, or the user, and never inside a tick): the port
    // released for good. The tick in hand, if any, has written its result file.
    void windowClosing();
    bool closed() const { return closed_; }
    // LOAD takes records whose checksum is wrong (the start option --ignore-checksums).
    void setIgnoreChecksums(bool ignore) { ignoreChecksums_ = ignore; }

    // One line of a command file, as the tick carries it out (for tests and the tick itself).
    // Returns false when its field did not convert.
    bool runLine(const CommandLine& line);

    ResultValues results() const;
    void refreshCaptions();
    BatchState& state() { return state_; }
    const std::filesystem::path& startDirectory() const { return folder_.folder(); }

private:
    void runCommand(const Command& command);
    int& mark(MarkKind kind);
    // A command with a mark has ended: the mark is 1 while every command of its kind in the
    // file has succeeded.
    void settle(MarkKind kind, bool succeeded);
    // A device command's outcome once what it did has been made lasting: one that changed the
    // chip fails when the (simulated) chip could not be saved.
    bool kept(bool succeeded, bool changesChip);
    // The lines a stop left out: every command among them with a mark has failed.
    void failSkipped(const std::vector<CommandLine>& skipped);
    void closeCommand();
    void releaseAndReopenPort();
    void writeResultFile();
    void report(const std::string& text);
    // A problem with the command file itself, reported once until it changes.
    void reportOnce(const std::string& text);

    engine::Session& session_;
    Host& host_;
    BatchState state_;
    ServedFolder folder_;
    bool running_ = false;
    bool closeRequested_ = false;
    bool closed_ = false;
    bool ignoreChecksums_ = false;
    std::string lastReported_;
    FileStamp lastStamp_;  // the command file as the last tick left it, still being written
};

}  // namespace batch
