#pragma once
// quarnbatch's command-file cycle: start-up defaults, the programmer search at activation, one
// poll tick (read and delete the command file, carry out its lines, write the result file) and
// the close. Runs on the window's thread; the window calls these from its timer and events.

#include <filesystem>
#include <string>

#include "batch/batch_state.h"
#include "batch/command_file.h"
#include "batch/host.h"
#include "batch/result_file.h"
#include "engine/session.h"

namespace batch {

class Interpreter {
public:
    Interpreter(engine::Session& session, Host& host);

    // Window creation: the defaults of every box, the log cleared.
    void startUp();
    // Window activation: find the programmer, select the default device. Polling starts after.
    void activate(const std::filesystem::path& startDirectory);

    enum class Tick {
        NoCommandFile,  // nothing to do; polling goes on
        Carried,        // the file's lines ran and the result file was written
        Stopped,        // a field did not convert: later lines not run, no result file
        Busy,           // a command file is still being carried out; the new one waits
    };
    Tick pollTick();

    // The window closes (CLOSE, or the user): the result file, then the port released for good.
    void windowClosing();
    bool closed() const { return closed_; }

    // One line of a command file, as the tick carries it out (for tests and the tick itself).
    // Returns false when its field did not convert.
    bool runLine(const CommandLine& line);

    ResultValues results() const;
    void refreshCaptions();
    BatchState& state() { return state_; }
    const std::filesystem::path& startDirectory() const { return startDirectory_; }

private:
    void runCommand(const Command& command);
    void writeResultFile();
    void report(const std::string& text);

    engine::Session& session_;
    Host& host_;
    BatchState state_;
    std::filesystem::path startDirectory_;
    bool running_ = false;
    bool closed_ = false;
    bool undeletableReported_ = false;
};

}  // namespace batch
