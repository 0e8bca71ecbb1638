#pragma once
// The core's Window over quarndesk's form: the shared parts (message passes, the timed wait,
// the log memo, the boxes at their places) from the kit; captions and visibility to the named
// widgets, and the frame's button sets and status colours.

#include <functional>
#include <optional>
#include <string_view>

#include "desk/form.h"
#include "platform/window.h"
#include "qtkit/window_adapter.h"

namespace desk {

using qtkit::FromView;

// What the end of a command needs to know to set the buttons and the status colour.
struct FrameState {
    bool programmerFound = false;
    bool hexWindow = false;  // the file type uses the hex window (Intel, Motorola)
    bool failed = false;     // the failure marker was set
};

class QtWindow final : public qtkit::WindowAdapter<platform::Window> {
public:
    QtWindow(Form& form, qtkit::UserDialogs& dialogs);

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
    void message(std::string_view text, std::optional<platform::BoxPlace> at) override;

    std::function<FrameState()> frameState;
    // Asked before an information box opens: true when the window says it otherwise (the
    // start-up, while the window is not yet in its place, takes the adapter picture's box so).
    std::function<bool(std::string_view text, std::optional<platform::BoxPlace> at)> takeMessage;

private:
    QWidget* widgetOf(platform::Control control) const;

    Form& form_;
    // The last colour an ended command gave the status line, and the text it then said.
    QString endedText_;
    qtkit::StatusColour endedColour_ = qtkit::StatusColour::Succeeded;
    // What the status line's text says: a failure's or a stop's text is never shown lime.
    platform::StatusKind statusKind_ = platform::StatusKind::Notice;
};

}  // namespace desk
