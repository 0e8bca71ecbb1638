#pragma once
// quarnwire's core view over its window: the shared parts (message passes, the timed wait, the
// log memo, the boxes at their places) from the kit; captions, the button groups, the status
// colour, the wiring instructions and the type list to the window's controls.

#include "qtkit/window_adapter.h"
#include "wire/window/wire_window.h"
#include "wire/wire_view.h"

namespace wire {

class QtWireView final : public qtkit::WindowAdapter<WireView> {
public:
    QtWireView(WireWindow& window, qtkit::UserDialogs& dialogs);

    void setCaption(platform::Control control, std::string_view text) override;
    void setVisible(platform::Control control, bool visible) override;
    void commandEnded() override;
    void setWireText(WireText which, std::string_view text) override;
    void setGroupEnabled(ButtonGroup group, bool enabled) override;
    void setStatusColour(StatusColour colour) override;
    void setWiringVisible(bool visible) override;
    void setTypeListVisible(bool visible) override;

    // A command stopped by Quit ends red whatever its last text says (the controller knows).
    std::function<bool()> stopped;

private:
    WireWindow& window_;
};

}  // namespace wire
