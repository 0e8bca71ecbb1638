/*
 * Every call goes through both(), which always reaches the terminal's window before the log's, so
 * the log records events in the order the terminal saw them. Two calls are handled differently.
 * waitMs sleeps only once, on the terminal's window. confirm returns only the terminal's answer.
 * The read-back accessors in the header (mismatches, status, stoppedAt) ask only the terminal's
 * window, so the log window's copies of that state are never read. Progress holds a reference to
 * this RunWindow, so it must not outlive it.
 */
#include "cli/run_window.h"

namespace cli {

// Both windows get the same quit action. When a stop signal is pending, each window's
// processMessages can call it, so one pass of RunWindow::processMessages may run it twice.
void RunWindow::setQuitAction(const std::function<void()>& quit) {
    both([&](TerminalWindow& w) { w.setQuitAction(quit); });
}
void RunWindow::note(std::string_view text) {
    both([&](TerminalWindow& w) { w.note(text); });
}
void RunWindow::warn(std::string_view text) {
    both([&](TerminalWindow& w) { w.warn(text); });
}
void RunWindow::warnUnlessJson(std::string_view text) {
    both([&](TerminalWindow& w) { w.warnUnlessJson(text); });
}
void RunWindow::detail(std::string_view text) {
    both([&](TerminalWindow& w) { w.detail(text); });
}
// Both windows are told, so a held box becomes a log line in the log file as well as on the
// terminal.
void RunWindow::holdMessages(bool held) {
    both([&](TerminalWindow& w) { w.holdMessages(held); });
}

// Both meters take the same first..last window, so their shares of a phase agree.
void RunWindow::Progress::begin(int64_t first, int64_t last) {
    window_.both([&](TerminalWindow& w) { w.progress().begin(first, last); });
}
void RunWindow::Progress::end() {
    window_.both([&](TerminalWindow& w) { w.progress().end(); });
}

// Each window polls the stop signal itself: the terminal's first, so its quit action and its
// "stopping" note come before the log's.
void RunWindow::processMessages() {
    both([](TerminalWindow& w) { w.processMessages(); });
}
// The wait is the terminal window's (it waits in real time); the log's only sees its end.
void RunWindow::waitMs(unsigned ms) {
    // Sending the wait to both() would sleep twice and double the delay. The log window's
    // processMessages afterwards lets it see and record a stop that came during the wait.
    shown_.waitMs(ms);
    if (logged_) logged_->processMessages();
}
void RunWindow::clearLog() {
    both([](TerminalWindow& w) { w.clearLog(); });
}
void RunWindow::addLog(std::string_view line, platform::LogEnd where) {
    both([&](TerminalWindow& w) { w.addLog(line, where); });
}
void RunWindow::message(std::string_view text, std::optional<platform::BoxPlace> at) {
    both([&](TerminalWindow& w) { w.message(text, at); });
}
// Both windows answer alike (quarn never asks a person); the log keeps the question and answer.
bool RunWindow::confirm(std::string_view text, std::optional<platform::BoxPlace> at) {
    // Main builds the log window with the same yes setting (--force), so the answer matters only
    // from the terminal's window. The log window is asked so that its log keeps the question and
    // answer.
    const bool yes = shown_.confirm(text, at);
    if (logged_) logged_->confirm(text, at);
    return yes;
}
void RunWindow::setCaption(platform::Control control, std::string_view text) {
    both([&](TerminalWindow& w) { w.setCaption(control, text); });
}
void RunWindow::setVisible(platform::Control control, bool visible) {
    both([&](TerminalWindow& w) { w.setVisible(control, visible); });
}
void RunWindow::setEnabled(platform::Control control, bool enabled) {
    both([&](TerminalWindow& w) { w.setEnabled(control, enabled); });
}
void RunWindow::showRows(platform::Control control, int rows) {
    both([&](TerminalWindow& w) { w.showRows(control, rows); });
}
void RunWindow::selectRow(platform::Control control, int row) {
    both([&](TerminalWindow& w) { w.selectRow(control, row); });
}
void RunWindow::setWindowEnabled(bool enabled) {
    both([&](TerminalWindow& w) { w.setWindowEnabled(enabled); });
}
void RunWindow::setTitle(std::string_view title) {
    both([&](TerminalWindow& w) { w.setTitle(title); });
}
void RunWindow::commandStarted() {
    both([](TerminalWindow& w) { w.commandStarted(); });
}
void RunWindow::commandEnded() {
    both([](TerminalWindow& w) { w.commandEnded(); });
}
void RunWindow::showProgress(std::uint64_t done, std::uint64_t total) {
    both([&](TerminalWindow& w) { w.showProgress(done, total); });
}

// Both windows handle the text the same way: a Stopped text only sets the status; any other kind
// becomes the status line and starts a new meter phase.
void RunWindow::status(platform::StatusKind kind, std::string_view text) {
    both([&](TerminalWindow& w) { w.status(kind, text); });
}
void RunWindow::progress(const platform::Progress& progress) {
    both([&](TerminalWindow& w) { w.progress(progress); });
}
void RunWindow::difference(const platform::Difference& difference) {
    both([&](TerminalWindow& w) { w.difference(difference); });
}
// Each window keeps the stop address, though only the terminal's is read back through stoppedAt().
void RunWindow::outcome(const platform::Outcome& outcome) {
    both([&](TerminalWindow& w) { w.outcome(outcome); });
}
void RunWindow::warning(std::string_view text, std::optional<platform::BoxPlace> at) {
    both([&](TerminalWindow& w) { w.warning(text, at); });
}

void RunWindow::setWireText(wire::WireText which, std::string_view text) {
    both([&](TerminalWindow& w) { w.setWireText(which, text); });
}
void RunWindow::setGroupEnabled(wire::ButtonGroup group, bool enabled) {
    both([&](TerminalWindow& w) { w.setGroupEnabled(group, enabled); });
}
void RunWindow::setStatusColour(wire::StatusColour colour) {
    both([&](TerminalWindow& w) { w.setStatusColour(colour); });
}
void RunWindow::setWiringVisible(bool visible) {
    both([&](TerminalWindow& w) { w.setWiringVisible(visible); });
}
void RunWindow::setTypeListVisible(bool visible) {
    both([&](TerminalWindow& w) { w.setTypeListVisible(visible); });
}

}  // namespace cli
