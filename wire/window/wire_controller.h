#pragma once
// quarnwire's program: the window, the core's view over it, and the session (the link in its
// Wire form over the chosen port, the 16 KiB image, the editor) that the window's clicks drive.
// The window only shows and forwards; everything that runs on the programmer starts here.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/editor.h"
#include "image/image.h"
#include "link/link.h"
#include "qtkit/dialogs.h"
#include "qtkit/handler_frame.h"
#include "wire/window/qt_wire_view.h"
#include "wire/window/wire_window.h"
#include "wire/wire_session.h"

namespace wire {

// The question before programming, and the status line after it was answered No.
std::string ProgramQuestion(const WireSession& s);
inline constexpr const char* ProgramCancelledText = "Program Cancelled, Nothing Was Written to the Part....";

struct WireConfig {
    bool simulated = false;  // the simulated programmer: its clock does the waiting
    // On the simulator, the line that says so; the log's first line once the search has run.
    std::string simulatorNotice;
    // Runs each time a device command has ended (see WireController::deviceCommand).
    std::function<void(platform::Window&)> commandEnded;
    // On a real port where no programmer answered the start-up search, the user is offered the
    // simulated programmer; Yes calls this, which starts quarnwire again on it. Empty: no offer.
    std::function<void()> startSimulator;
};

class WireController : public QObject {
    Q_OBJECT
public:
    WireController(platform::PortIo& port, platform::Clock& clock, platform::Priority& priority,
                   qtkit::UserDialogs& dialogs, WireConfig config = {});
    ~WireController() override;

    WireWindow& window() { return *window_; }
    WireSession& session() { return *session_; }
    image::Editor& editor() { return editor_; }
    bool busy() const { return handlers_.busy(); }
    bool closed() const { return handlers_.closed(); }

    // The window became the active one: the start-up the first time, later a fresh calibration.
    void activated();
    // The window is asked to close. While a command runs the close is put off: the command is
    // stopped as by the Quit button and the window closes once it has returned.
    bool closeRequested();

    // The Quit button: during a command it stops the command, which then ends as failed.
    void quitClicked();
    // A device command from its button: Blank_ChkClick, Program_EpromClick, ...
    void deviceCommand(void (*command)(WireSession&));
    // Program_EpromClick: programs only after the user confirmed it.
    void programClicked();
    // Find Parts: the search of the line fills the part chooser.
    void findPartsClicked();
    // The part chooser: item 0 is the only part (Skip ROM), item n the n-th part found (Match
    // ROM); a part's family code picks its device type.
    void partChosen(int index);

private:
    void connectHandlers();
    // Runs one handler of the core; a close asked for meanwhile happens when it returns. The
    // program is idle again after it (the start-up too): what must survive a kill (the trace,
    // the simulated chip) is written then.
    template <typename F>
    void run(F&& handler) {
        handlers_.run(std::forward<F>(handler));
        if (!handlers_.busy() && !handlers_.closed() && config_.commandEnded) config_.commandEnded(*view_);
    }
    void afterMessages();
    void openEditor();
    void closeEditor();
    void showEditInfo();

    std::unique_ptr<WireWindow> window_;
    qtkit::UserDialogs& dialogs_;
    WireConfig config_;
    std::unique_ptr<QtWireView> view_;
    std::unique_ptr<qlink::Link> link_;
    image::Image image_;
    std::unique_ptr<WireSession> session_;
    image::Editor editor_;
    qtkit::HandlerFrame handlers_;
    std::vector<RomCode> parts_;  // the parts the last search found, in the chooser's order
    bool stopped_ = false;        // the running device command was stopped from outside
    bool started_ = false;
};

}  // namespace wire
