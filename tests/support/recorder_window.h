#pragma once
// A Window that keeps everything the core shows: status texts, log lines, boxes, captions.
// Confirmation answers and what happens while messages are processed are scriptable.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace testing_support {

// The memo's lines, top line first. A deque, since lists insert at the top line by line;
// comparable with a plain vector of expected lines.
struct LogLines : std::deque<std::string> {
    bool operator==(const std::vector<std::string>& expected) const {
        return std::equal(begin(), end(), expected.begin(), expected.end());
    }
};

struct Box {
    std::string text;
    std::optional<platform::BoxPlace> at;
    bool confirmation = false;
};

class RecorderWindow : public platform::Window {
public:
    void processMessages() override;
    void waitMs(unsigned ms) override { waits.push_back(ms); }
    void clearLog() override;
    void addLog(std::string_view line, platform::LogEnd where) override;
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override;
    bool confirm(std::string_view text, std::optional<platform::BoxPlace> at) override;
    void setCaption(platform::Control control, std::string_view text) override;
    void setVisible(platform::Control control, bool visible) override {
        visible_[control] = visible;
        events.push_back("visible");
    }
    void setEnabled(platform::Control control, bool enabled) override { enabled_[control] = enabled; }
    void showRows(platform::Control control, int rows) override { rows_[control] = rows; }
    void selectRow(platform::Control, int row) override { selectedRow = row; }
    void setWindowEnabled(bool enabled) override { windowEnabled = enabled; }
    void setTitle(std::string_view title) override { this->title = title; }
    void commandStarted() override { ++commandsStarted; }
    void commandEnded() override { ++commandsEnded; }
    void showProgress(std::uint64_t done, std::uint64_t total) override { shares.push_back({done, total}); }
    void status(platform::StatusKind kind, std::string_view text) override {
        statusKinds.push_back(kind);
        platform::Window::status(kind, text);
    }
    void outcome(const platform::Outcome& outcome) override { outcomes.push_back(outcome); }
    void progress(const platform::Progress& progress) override {
        progressEvents.push_back(progress);
        platform::Window::progress(progress);
    }
    void difference(const platform::Difference& difference) override {
        differences.push_back(difference);
        platform::Window::difference(difference);
    }
    void warning(std::string_view text, std::optional<platform::BoxPlace> at) override {
        warnings.emplace_back(text);
        platform::Window::warning(text, at);
    }

    // What was shown.
    std::vector<std::string> statusHistory;         // every status line caption, in order
    std::vector<platform::StatusKind> statusKinds;  // the kind of every status the core told
    std::vector<platform::Outcome> outcomes;        // every command's end
    std::vector<platform::Progress> progressEvents;
    std::vector<platform::Difference> differences;
    std::vector<std::string> warnings;  // the boxes that report a failure
    std::string status() const { return caption(platform::Control::StatusLine); }
    std::string caption(platform::Control control) const;
    std::optional<bool> visible(platform::Control control) const;
    std::optional<bool> enabled(platform::Control control) const;
    std::optional<int> rows(platform::Control control) const;
    LogLines log;
    int logClears = 0;
    std::vector<Box> boxes;
    std::vector<unsigned> waits;
    std::vector<std::string> events;  // a coarse trail: "status", "log", "box", "visible"
    int messagePasses = 0;
    int selectedRow = -1;
    bool windowEnabled = true;
    std::string title;
    int commandsStarted = 0;
    int commandsEnded = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> shares;  // every (done, total) shown

    // Scripting.
    std::deque<bool> confirmAnswers;   // default Yes when empty
    std::function<void()> onMessages;  // runs inside processMessages (a Quit click, say)

private:
    std::map<platform::Control, std::string> captions_;
    std::map<platform::Control, bool> visible_;
    std::map<platform::Control, bool> enabled_;
    std::map<platform::Control, int> rows_;
};

}  // namespace testing_support
