#pragma once
// The window a quarn command runs on: the terminal's, as the user asked it to show the run
// (-q, -v, --json), and with --log a second one that keeps the whole log of the run in a file,
// as -v would show it, whatever the terminal shows. Each call goes to both, so the log file
// tells the same run, in the same order, as a verbose terminal would.
//
// A call of the core's window interface that is not passed on here reaches the terminal's
// window only: every one the core makes is passed on to both.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cli/terminal_window.h"

namespace cli {

class RunWindow final : public wire::WireView {
public:
    // `logged` may be null (no --log).
    RunWindow(TerminalWindow& shown, TerminalWindow* logged) : shown_(shown), logged_(logged) {}

    void setQuitAction(const std::function<void()>& quit);
    void note(std::string_view text);
    void warn(std::string_view text);
    void warnUnlessJson(std::string_view text);
    void detail(std::string_view text);
    void holdMessages(bool held);

    // The progress meters of both windows, begun and ended together.
    class Progress {
    public:
        void begin(int64_t first, int64_t last);
        void end();

    private:
        friend class RunWindow;
        explicit Progress(RunWindow& window) : window_(window) {}
        RunWindow& window_;
    };
    Progress progress() { return Progress(*this); }

    // What the commands read back: the terminal window's (both count the same).
    MismatchTally& mismatches() { return shown_.mismatches(); }
    const std::string& status() const { return shown_.status(); }
    std::optional<int64_t> stoppedAt() const { return shown_.stoppedAt(); }
    // How both windows write a difference as a log line.
    void setDifferenceLine(const std::function<std::string(const platform::Difference&)>& line) {
        both([&](TerminalWindow& w) { w.setDifferenceLine(line); });
    }

    // platform::Window
    void processMessages() override;
    void waitMs(unsigned ms) override;
    void clearLog() override;
    void addLog(std::string_view line, platform::LogEnd where) override;
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override;
    bool confirm(std::string_view text, std::optional<platform::BoxPlace> at) override;
    void setCaption(platform::Control control, std::string_view text) override;
    void setVisible(platform::Control control, bool visible) override;
    void setEnabled(platform::Control control, bool enabled) override;
    void showRows(platform::Control control, int rows) override;
    void selectRow(platform::Control control, int row) override;
    void setWindowEnabled(bool enabled) override;
    void setTitle(std::string_view title) override;
    void commandStarted() override;
    void commandEnded() override;
    void showProgress(std::uint64_t done, std::uint64_t total) override;
    void status(platform::StatusKind kind, std::string_view text) override;
    void progress(const platform::Progress& progress) override;
    void difference(const platform::Difference& difference) override;
    void outcome(const platform::Outcome& outcome) override;
    void warning(std::string_view text, std::optional<platform::BoxPlace> at) override;

    // wire::WireView
    void setWireText(wire::WireText which, std::string_view text) override;
    void setGroupEnabled(wire::ButtonGroup group, bool enabled) override;
    void setStatusColour(wire::StatusColour colour) override;
    void setWiringVisible(bool visible) override;
    void setTypeListVisible(bool visible) override;

private:
    // `call` on the terminal's window, then on the log's.
    template <typename Call>
    void both(Call call) {
        call(shown_);
        if (logged_) call(*logged_);
    }

    TerminalWindow& shown_;
    TerminalWindow* logged_;
};

}  // namespace cli
