#pragma once
// quarnwire's window: the command buttons, the device type list, the status line StaticText3
// (a click searches for the programmer again), StaticText4, the timer label, the log memo, the
// wiring instructions (and the Pin Out button that shows them), the fill list and the page
// editor, in quarndesk's colours and fonts. It only builds and shows the
// controls; WireController owns the session and wires the controls to the core's handlers.

#include <QLabel>
#include <QList>
#include <QWidget>
#include <functional>

#include "qtkit/click_label.h"
#include "qtkit/entry_box.h"
#include "qtkit/hex_editor_view.h"
#include "qtkit/log_view.h"
#include "qtkit/status_line.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace wire {

class WireWindow : public QWidget {
    Q_OBJECT
public:
    explicit WireWindow(QWidget* parent = nullptr);

    // Program, verify, move, blank check, compare, status, serial number, find parts.
    QList<QPushButton*> deviceButtons() const;
    // Checksum, save, load, device start, file, device end, device, edit, fill.
    QList<QPushButton*> bufferButtons() const;

    // Called when the window is asked to close; returns false to keep it open for now.
    std::function<bool()> onCloseRequest;
    // Called each time the window becomes the active one.
    std::function<void()> onActivated;
    // Moves (and, where it must, shrinks) the window back whole onto its screen after a panel
    // shown inside it has grown it.
    void keepOnScreen();

    // The controls, by the names of the window layout.
    QPushButton* Quit_Func_But = nullptr;
    QPushButton* Program_Eprom = nullptr;
    QPushButton* Verify_Eprom = nullptr;
    QPushButton* Move_Eprom = nullptr;
    QPushButton* Blank_Chk = nullptr;
    QPushButton* Compare = nullptr;
    QPushButton* Status = nullptr;
    QPushButton* Serial_Num = nullptr;
    // Several parts on the line: the search, and the part the commands address.
    QPushButton* Find_Parts = nullptr;
    QComboBox* Part_Choice = nullptr;
    QPushButton* Chk_Sum_But = nullptr;
    QPushButton* Load_But = nullptr;
    QPushButton* Save_But = nullptr;
    QPushButton* Start_Add = nullptr;
    QPushButton* File_But = nullptr;
    QPushButton* Pin_Out_But = nullptr;  // shows and hides the wiring instructions
    QPushButton* End_Add = nullptr;
    QPushButton* Device = nullptr;
    QPushButton* Edit = nullptr;
    QPushButton* Fill = nullptr;
    qtkit::ClickLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* Label1 = nullptr;
    qtkit::LogView* Memo1 = nullptr;
    QPlainTextEdit* Pin_Out = nullptr;
    QListWidget* Device_Type = nullptr;
    QListWidget* FillBox = nullptr;
    qtkit::EntryBox* Fill_Edit = nullptr;
    QFrame* Panel6 = nullptr;
    QWidget* EditPanel = nullptr;
    qtkit::HexEditorView* Edit_1 = nullptr;
    QLabel* Edit_Info = nullptr;
    qtkit::EntryBox* Chg_Edit_Add = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    QSize wholeDrawing_;  // the room the wiring drawing takes unscrolled
    bool shown_ = false;
};

}  // namespace wire
