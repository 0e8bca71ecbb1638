#pragma once
// quarndesk's window and its controls, named as the rest of the program knows them. The form
// only builds and lays out the widgets (fixed places, as the panels were designed, scaled
// whole for the large buttons); what the controls do is wired up by Desk.

#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QWidget>
#include <functional>

#include "desk/device_filter.h"
#include "qtkit/click_label.h"
#include "qtkit/entry_box.h"
#include "qtkit/hex_editor_view.h"
#include "qtkit/status_line.h"

namespace desk {

using qtkit::ClickLabel;
using qtkit::EntryBox;
using qtkit::HexEditorView;

// The window's design size at the normal button size.
inline constexpr int FormWidth = 680;
inline constexpr int FormHeight = 506;
// The large-button layout is the whole window scaled by 486/408.
inline constexpr double LargeScale = 486.0 / 408.0;

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // Every command button, in the frame's order (Quit_Func_But first).
    QList<QPushButton*> commandButtons() const;
    QList<QPushButton*> deviceButtons() const;  // usable only with a programmer
    QList<QPushButton*> hexButtons() const;     // usable with Intel and Motorola files
    QList<QPushButton*> bufferButtons() const;  // always usable between commands

    // Lays every control out at `scale` times its designed place and font size.
    void applyScale(double scale);
    double scale() const { return scale_; }
    // Sets a control's height in current (scaled) pixels.
    void setScaledHeight(QWidget* widget, int pixels);
    // Panel7 shows its first `rows` rows of buttons (1 to 3), at the current button size.
    void showCommandRows(int rows);
    // Moves a control to a designed vertical place (the shared entry box).
    void setDesignTop(QWidget* widget, int top);
    QSize designSize() const;

    // Status line colours.
    void setStatusColour(qtkit::StatusColour colour);

    // Called when the window is asked to close; returns false to keep it open for now.
    std::function<bool()> onCloseRequest;
    // Called once, the first time the window is shown.
    std::function<void()> onFirstShow;

    QPushButton* Quit_Func_But;
    ClickLabel* StaticText3;  // the status line
    QLabel* StaticText4;      // the last file loaded

    QFrame* Panel7;
    QPushButton *Program_Eprom, *Prog_ID, *Erase_But, *Protect;
    QFrame* Panel1;
    QPushButton *Blank_Chk, *Verify_Eprom, *Move_Eprom, *Compare, *Device;
    QFrame* Panel2;
    QPushButton *Edit, *Fill;
    QFrame* Panel3;
    QPushButton *Auto_Verify, *Prg_Type_But, *Vpp_But;
    QFrame* Panel4;
    QPushButton *Help_1, *Scale;
    QFrame* Panel5;
    QPushButton *Chk_Sum_But, *Load_But, *Save_But, *File_But;
    QFrame* Panel6;
    QPushButton *Start_Buf_Add, *Start_Add, *End_Add, *Start_Hex, *End_Hex, *Offset;

    QPlainTextEdit* Memo1;
    QPlainTextEdit* Help1;
    QPlainTextEdit* BriskPicture;
    QPlainTextEdit* TallowPicture;
    QPlainTextEdit* Vpp_Test;
    QFrame* Test;
    QLabel* TestTitle;
    QPushButton *Chg_Lpt4, *Chg_Pass, *Chg_Pulse, *Chg_Delay, *Test_Vpp, *BkWds_Test, *Auto_ID, *Default,
        *Quit_Test;
    QListWidget* Device_Box2;
    DeviceFilter* Device_Filter;
    QListWidget* Prg_Type;
    QListWidget* FillBox;
    QListWidget* File_Type;
    QGroupBox* Flash_x16;
    QRadioButton *Lo_Hi, *Hi_Lo;
    HexEditorView* Edit_1;
    ClickLabel* Edit_Info;
    EntryBox* Chg_Edit_Add;
    QLabel* Mfg;
    QLabel* Dev;
    EntryBox* Edit_Add;
    EntryBox* Fill_Edit;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    template <class W, class... Args>
    W* make(QWidget* parent, const char* name, QRect place, Args&&... args);
    QPushButton* button(QWidget* parent, const char* name, QRect place, const QString& caption,
                        const QString& hint);
    QFrame* panel(const char* name, QRect place, const char* colour);
    QPlainTextEdit* memo(const char* name, QRect place, bool fixedFont);
    QListWidget* list(const char* name, QRect place, const QStringList& items, bool fixedFont);

    struct Design {
        QRect place;
        qreal pointSize = 0;  // 0: the control takes the window's font
    };
    QHash<QWidget*, Design> design_;
    qreal basePointSize_ = 9;
    double scale_ = 1.0;
    bool shown_ = false;
};

}  // namespace desk
