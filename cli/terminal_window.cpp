/*
 * Turns the core's window calls into terminal output or --json data. Boxes and notes become
 * "quarn:" lines on the console; differences are tallied and, with -v, printed; other log lines
 * are printed with -v, or kept (up to 1000) for --json. Status-line captions name the progress
 * meter's phases, and progress reports move it. A stop is polled, never pushed. processMessages
 * reads StopSignal: while the core has the Quit button or group enabled, it calls the quit action;
 * otherwise, inside a command, it only says that the step will finish first.
 */
#include "cli/terminal_window.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli/stop_signal.h"

namespace cli {

namespace {

// Log lines other than mismatches kept for --json: the search and calibration lines and the
// odd note. A runaway listing must not grow the JSON without bound.
constexpr size_t KeptLogLines = 1000;

}  // namespace

// Joins the lines with single spaces after trimming spaces and carriage returns from both ends of
// each line, and drops empty lines. For example, " Insert chip \r\n\nthen OK" becomes "Insert chip
// then OK". Looping while start <= size lets the last line be taken even when there is no final
// newline.
std::string OneLine(std::string_view text) {
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        while (!part.empty() && (part.back() == '\r' || part.back() == ' ')) part.remove_suffix(1);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        if (!part.empty()) {
            if (!line.empty()) line += ' ';
            line += part;
        }
        start = end + 1;
    }
    return line;
}

TerminalWindow::TerminalWindow(Console& console, TerminalSettings settings)
    : console_(console), settings_(settings), progress_(console) {
    progress_.setEnabled(!settings.quiet);
}

void TerminalWindow::note(std::string_view text) {
    // Silent under --json or -q. The warn() below prints regardless.
    if (settings_.json || settings_.quiet) return;
    console_.line("quarn: " + std::string(text));
}

void TerminalWindow::warn(std::string_view text) { console_.line("quarn: " + std::string(text)); }

void TerminalWindow::warnUnlessJson(std::string_view text) {
    if (!settings_.json) warn(text);
}

// Goes through note(), so -q or --json silence it even with -v.
void TerminalWindow::detail(std::string_view text) {
    if (settings_.verbose) note(text);
}

Json TerminalWindow::messagesJson() const {
    Json list = Json::Array();
    for (const auto& m : messages_) list.push(m);
    return list;
}

Json TerminalWindow::logJson() const {
    Json list = Json::Array();
    for (const auto& l : log_) list.push(l);
    return list;
}

// The signal is never cleared, so every later poll calls the quit action again. The "stopping"
// note appears only once, through stopNoted_. Outside a command with quit disabled, nothing
// happens.
void TerminalWindow::processMessages() {
    const int signal = StopSignal();
    if (signal == 0) return;
    if (quitEnabled_ && quit_) {
        quit_();
        if (!stopNoted_) note("stopping");
        stopNoted_ = true;
    } else if (!stopNoted_ && inCommand_) {
        note("stopping once this step has finished: it is not stopped half way");
        stopNoted_ = true;
    }
}

// Sleeps in slices of at most 10 ms, so a stop cuts the wait short within about 10 ms. For
// example, 25 ms sleeps 10, 10, then 5.
void TerminalWindow::waitMs(unsigned ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (StopSignal() == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) break;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(10)));
    }
    processMessages();
}

// Only the mismatch tally is reset. Log lines already kept for --json stay.
void TerminalWindow::clearLog() { mismatches_.reset(); }

void TerminalWindow::addLog(std::string_view line, platform::LogEnd) { logLine(line); }

// Address and position are narrowed to 32 bits for the tally. The printed form comes from the
// function given by setDifferenceLine.
void TerminalWindow::difference(const platform::Difference& d) {
    Mismatch m;
    m.address = static_cast<uint32_t>(d.address);
    if (d.position) m.position = static_cast<uint32_t>(*d.position);
    m.expected = d.expected;
    m.found = d.found;
    mismatches_.add(m);
    if (settings_.verbose && !settings_.json) console_.line("  " + differenceLine_(d));
}

void TerminalWindow::status(platform::StatusKind kind, std::string_view text) {
    // A stop's text is no phase of the meter: the meter ends where the stop left it.
    if (kind == platform::StatusKind::Stopped) {
        status_ = std::string(text);
        return;
    }
    setCaption(platform::Control::StatusLine, text);
}

void TerminalWindow::progress(const platform::Progress& p) { progress_.address(p.address); }

// Only a stopped outcome that carries an address is kept; commandStarted clears it.
void TerminalWindow::outcome(const platform::Outcome& o) {
    if (o.kind == platform::StatusKind::Stopped && o.stoppedAt) stoppedAt_ = o.stoppedAt;
}

// With --json, lines past the first 1000 are dropped. Without --json or -v, lines are discarded.
void TerminalWindow::logLine(std::string_view line) {
    if (settings_.json) {
        if (log_.size() < KeptLogLines) log_.emplace_back(line);
    } else if (settings_.verbose) {
        console_.line("  " + std::string(line));
    }
}

// Checks run in this order: held boxes become log lines, --json collects boxes, and otherwise a
// text already in shownMessages_ is skipped.
void TerminalWindow::message(std::string_view text, std::optional<platform::BoxPlace>) {
    const std::string line = OneLine(text);
    // An empty box stands beside an adapter picture; quarn names the adapter itself.
    if (line.empty()) return;
    if (messagesHeld_) {
        logLine(line);
        return;
    }
    if (settings_.json) {
        messages_.push_back(line);
        return;
    }
    // The same box again (the priority message before and after a measurement) says nothing new.
    if (!shownMessages_.insert(line).second) return;
    console_.line("quarn: " + line);
}

bool TerminalWindow::confirm(std::string_view text, std::optional<platform::BoxPlace>) {
    // Nobody is asked: the answer is --force. The log line reads like "Erase the device? Yes".
    logLine(OneLine(text) + (settings_.yes ? " Yes" : " No"));
    return settings_.yes;
}

void TerminalWindow::setCaption(platform::Control control, std::string_view text) {
    // The progress control's caption says nothing progress() has not said.
    if (control == platform::Control::StatusLine) {
        status_ = std::string(text);
        progress_.phase(text);
    }
}

// Quit can be enabled either through this control or through the wire Quit group below; the latest
// call wins.
void TerminalWindow::setEnabled(platform::Control control, bool enabled) {
    if (control == platform::Control::ProgressButton) quitEnabled_ = enabled;
}

void TerminalWindow::commandStarted() {
    // Quit stays off until the core enables its button, and an earlier stop's address is cleared
    // so it is not reported for this command.
    quitEnabled_ = false;
    inCommand_ = true;
    stoppedAt_.reset();
}

void TerminalWindow::commandEnded() {
    quitEnabled_ = false;
    inCommand_ = false;
}

void TerminalWindow::setGroupEnabled(wire::ButtonGroup group, bool enabled) {
    if (group == wire::ButtonGroup::Quit) quitEnabled_ = enabled;
}

}  // namespace cli
