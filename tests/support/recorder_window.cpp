/*
 * Records every Window call the core makes into the header's public fields, so a test can look at
 * them afterwards. Log lines, boxes, visibility changes and status-line captions also add a tag to
 * `events`, which gives one order across those kinds. `confirm` takes its answers from
 * `confirmAnswers`, and `processMessages` runs `onMessages` on each pass.
 */
#include "support/recorder_window.h"

namespace testing_support {

void RecorderWindow::processMessages() {
    ++messagePasses;
    if (onMessages) onMessages();
}

void RecorderWindow::clearLog() {
    log.clear();
    ++logClears;
}

// A Top line goes before all earlier lines, so lines added at Top one after another read in
// reverse order.
void RecorderWindow::addLog(std::string_view line, platform::LogEnd where) {
    if (where == platform::LogEnd::Top)
        log.emplace_front(line);
    else
        log.emplace_back(line);
    events.push_back("log");
}

void RecorderWindow::message(std::string_view text, std::optional<platform::BoxPlace> at) {
    boxes.push_back({std::string(text), at, false});
    events.push_back("box");
}

// Each call uses up one scripted answer. With answers {false}, the first confirmation returns
// false and every later one returns true.
bool RecorderWindow::confirm(std::string_view text, std::optional<platform::BoxPlace> at) {
    boxes.push_back({std::string(text), at, true});
    events.push_back("box");
    if (confirmAnswers.empty()) return true;
    bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

// Each control keeps only its latest caption. Only the status line also keeps a full history and
// adds an event.
void RecorderWindow::setCaption(platform::Control control, std::string_view text) {
    captions_[control] = std::string(text);
    if (control == platform::Control::StatusLine) {
        statusHistory.emplace_back(text);
        events.push_back("status");
    }
}

std::string RecorderWindow::caption(platform::Control control) const {
    auto it = captions_.find(control);
    return it == captions_.end() ? std::string() : it->second;
}

// None means the core never set this control, which is not the same as false.
std::optional<bool> RecorderWindow::visible(platform::Control control) const {
    auto it = visible_.find(control);
    return it == visible_.end() ? std::nullopt : std::optional<bool>(it->second);
}

std::optional<bool> RecorderWindow::enabled(platform::Control control) const {
    auto it = enabled_.find(control);
    return it == enabled_.end() ? std::nullopt : std::optional<bool>(it->second);
}

std::optional<int> RecorderWindow::rows(platform::Control control) const {
    auto it = rows_.find(control);
    return it == rows_.end() ? std::nullopt : std::optional<int>(it->second);
}

}  // namespace testing_support
