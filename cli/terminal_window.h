#pragma once
// The window the core talks to, for a terminal. quarn has no buttons and no boxes:
// - information boxes are lines on standard error ("quarn: The Device is NOT in the socket
//   Properly"), or with --json collected for the JSON object; while a file is read or the
//   1-Wire start-up runs they are held back as log lines (quarn reports those outcomes itself);
// - confirmation boxes are answered No, unless --force answers Yes: quarn never waits on input;
// - each difference the core finds is counted as it comes (MismatchTally) and listed with
//   --verbose; the log memo's lines are shown with --verbose and collected with --json;
// - the status line names the phase of the progress meter, and the progress the core reports
//   (the address in work) moves it; a stopped command's outcome says where it stopped;
// - processing messages is where a stop signal becomes the Quit click, while the core has its
//   Quit button enabled (a command it may stop half way); otherwise the stop waits for the
//   command to end.
//
// It is also quarnwire's WireView, so the 1-Wire commands run on it unchanged.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"
#include "cli/json.h"
#include "cli/mismatch.h"
#include "cli/progress.h"
#include "wire/wire_view.h"

namespace cli {

struct TerminalSettings {
    bool json = false;     // messages and log collected for the JSON object
    bool quiet = false;    // no progress, no notes
    bool verbose = false;  // the log memo on standard error
    bool yes = false;      // confirmation boxes answered Yes
};

class TerminalWindow final : public wire::WireView {
public:
    TerminalWindow(Console& console, TerminalSettings settings);

    // What a Quit click does in the session being driven (sets its stop code).
    void setQuitAction(std::function<void()> quit) { quit_ = std::move(quit); }

    // A line of quarn's own on standard error (not with --json or --quiet), after the progress line.
    void note(std::string_view text);
    // The same, always: what no one may miss (that the programmer is only simulated).
    void warn(std::string_view text);
    // The same, also with --quiet (not with --json, which carries it in its own field).
    void warnUnlessJson(std::string_view text);
    // The same, with --verbose only.
    void detail(std::string_view text);
    // Messages held back as log lines while `held` (file reads, the 1-Wire start-up).
    void holdMessages(bool held) { messagesHeld_ = held; }

    ProgressMeter& progress() { return progress_; }
    // Where the last command was stopped, when the core stopped it inside a scan.
    std::optional<int64_t> stoppedAt() const { return stoppedAt_; }
    // How a difference is listed with --verbose (quarnwire's lines differ from the others').
    void setDifferenceLine(std::function<std::string(const platform::Difference&)> line) {
        differenceLine_ = std::move(line);
    }
    MismatchTally& mismatches() { return mismatches_; }
    const std::string& status() const { return status_; }
    // For --json: the boxes shown and the log lines that were no mismatch.
    Json messagesJson() const;
    Json logJson() const;

    // platform::Window
    void processMessages() override;
    void waitMs(unsigned ms) override;
    void clearLog() override;
    void addLog(std::string_view line, platform::LogEnd where) override;
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override;
    bool confirm(std::string_view text, std::optional<platform::BoxPlace> at) override;
    void setCaption(platform::Control control, std::string_view text) override;
    void setEnabled(platform::Control control, bool enabled) override;
    void commandStarted() override;
    void commandEnded() override;
    void status(platform::StatusKind kind, std::string_view text) override;
    void progress(const platform::Progress& progress) override;
    void difference(const platform::Difference& difference) override;
    void outcome(const platform::Outcome& outcome) override;

    // wire::WireView
    void setWireText(wire::WireText, std::string_view) override {}
    void setGroupEnabled(wire::ButtonGroup group, bool enabled) override;
    void setStatusColour(wire::StatusColour) override {}
    void setWiringVisible(bool) override {}
    void setTypeListVisible(bool) override {}

private:
    void logLine(std::string_view line);

    Console& console_;
    TerminalSettings settings_;
    ProgressMeter progress_;
    MismatchTally mismatches_;
    std::function<void()> quit_;
    bool quitEnabled_ = false;
    bool inCommand_ = false;
    bool stopNoted_ = false;
    bool messagesHeld_ = false;
    std::string status_;
    std::optional<int64_t> stoppedAt_;
    std::function<std::string(const platform::Difference&)> differenceLine_ = platform::DifferenceLine;
    std::set<std::string> shownMessages_;
    std::vector<std::string> messages_;
    std::vector<std::string> log_;
};

// A box's text as one line: its lines joined by blanks, empty lines dropped.
std::string OneLine(std::string_view text);

}  // namespace cli
