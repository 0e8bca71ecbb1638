#pragma once
// quarnwire's core view over its window: the shared parts (message passes, the timed wait, the
// log, the boxes at their places) from the kit; captions, the button groups, the status colour,
// the wiring instructions and the type list to the window's controls.
//
// The view brings the kit's log list (in the log memo's place) and progress bar (beside the
// Quit button) into the window, and names the editor's jump box with a label.

#include "qtkit/log_view.h"
#include "qtkit/progress_meter.h"
#include "qtkit/window_adapter.h"
#include "wire/window/wire_window.h"
#include "wire/wire_view.h"

namespace wire {

class QtWireView final : public qtkit::WindowAdapter<WireView> {
public:
    QtWireView(WireWindow& window, qtkit::UserDialogs& dialogs);

    void setCaption(platform::Control control, std::string_view text) override;
    void setVisible(platform::Control control, bool visible) override;
    void commandStarted() override;
    void commandEnded() override;
    void showProgress(std::uint64_t done, std::uint64_t total) override;
    void setWireText(WireText which, std::string_view text) override;
    void setGroupEnabled(ButtonGroup group, bool enabled) override;
    void setStatusColour(StatusColour colour) override;
    void setWiringVisible(bool visible) override;
    void setTypeListVisible(bool visible) override;

    // A command stopped by Quit ends red whatever its last text says (the controller knows).
    std::function<bool()> stopped;

    qtkit::LogView& log() { return *log_; }
    qtkit::ProgressMeter& progress() { return *progress_; }

private:
    WireWindow& window_;
    qtkit::LogView* log_;
    qtkit::ProgressMeter* progress_;
};

}  // namespace wire
