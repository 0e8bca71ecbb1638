#pragma once
// quarnwire's window: the command buttons, the device type list, the status line StaticText3
// (a click searches for the programmer again), StaticText4, the timer label, the log memo, the
// wiring instructions, the fill list and the page editor. It turns clicks into the core's
// handlers and the core's calls into widget changes; the port, clock and priority belong to
// whoever created it.

#include <QLabel>
#include <QWidget>
#include <map>
#include <memory>

#include "image/editor.h"
#include "image/image.h"
#include "link/link.h"
#include "wire/window/wire_dialogs.h"
#include "wire/wire_session.h"
#include "wire/wire_view.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace wire {

class EditorView;

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class WireWindow : public QWidget, public WireView {
    Q_OBJECT
public:
    WireWindow(platform::PortIo& port, platform::Clock& clock, platform::Priority& priority,
               WireDialogs& dialogs);
    ~WireWindow() override;

    // WireView.
    void processMessages() override;
    void waitMs(unsigned ms) override;
    void clearLog() override;
    void addLog(std::string_view line, platform::LogEnd where) override;
    void message(std::string_view text, std::optional<platform::ScreenPos> at) override;
    bool confirm(std::string_view text, std::optional<platform::ScreenPos> at) override;
    void setCaption(platform::Control control, std::string_view text) override;
    void setVisible(platform::Control control, bool visible) override;
    void setEnabled(platform::Control control, bool enabled) override;
    void commandEnded() override;
    void setWireText(WireText which, std::string_view text) override;
    void setGroupEnabled(ButtonGroup group, bool enabled) override;
    void setStatusColour(StatusColour colour) override;
    void setWiringVisible(bool visible) override;
    void setTypeListVisible(bool visible) override;
    using QWidget::setEnabled;
    using QWidget::setVisible;

    WireSession& session() { return *session_; }
    // The window became the active one: the start-up the first time, later a fresh calibration.
    void activated();
    bool busy() const { return busy_ > 0; }
    // Called when a handler has returned and no other runs: the program is idle again.
    std::function<void()> commandFinished;

    // The controls, by the names of the window layout (for the tests).
    QPushButton* Quit_Func_But = nullptr;
    QPushButton* Program_Eprom = nullptr;
    QPushButton* Verify_Eprom = nullptr;
    QPushButton* Move_Eprom = nullptr;
    QPushButton* Blank_Chk = nullptr;
    QPushButton* Compare = nullptr;
    QPushButton* Status = nullptr;
    QPushButton* Serial_Num = nullptr;
    QPushButton* Chk_Sum_But = nullptr;
    QPushButton* Load_But = nullptr;
    QPushButton* Save_But = nullptr;
    QPushButton* Start_Add = nullptr;
    QPushButton* File_But = nullptr;
    QPushButton* End_Add = nullptr;
    QPushButton* Device = nullptr;
    QPushButton* Edit = nullptr;
    QPushButton* Fill = nullptr;
    ClickLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Pin_Out = nullptr;
    QListWidget* Device_Type = nullptr;
    QListWidget* FillBox = nullptr;
    QLineEdit* Fill_Edit = nullptr;
    QFrame* Panel6 = nullptr;
    QWidget* EditPanel = nullptr;
    EditorView* Edit_1 = nullptr;
    QLabel* Edit_Info = nullptr;
    QLineEdit* Chg_Edit_Add = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void connectHandlers();
    // Runs one handler of the core; a close asked for meanwhile happens when it returns.
    template <typename F>
    void run(F&& handler);
    void openEditor();
    void closeEditor();
    void showEditInfo();

    platform::Priority& priority_;
    WireDialogs& dialogs_;
    std::unique_ptr<qlink::Link> link_;
    image::Image image_;
    std::unique_ptr<WireSession> session_;
    image::Editor editor_;
    int busy_ = 0;
    bool started_ = false;
    bool closeWanted_ = false;
    bool closed_ = false;
    StatusColour colour_ = StatusColour::Yellow;
};

}  // namespace wire
