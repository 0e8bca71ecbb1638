#pragma once
// quarndesk's window and its controls, named as the rest of the program knows them. The form
// only builds and lays out the widgets (fixed places, as the panels were designed, scaled
// whole for the large buttons); what the controls do is wired up by Desk.
//
// The designed places are those of the window at its design size. A larger window gives its
// extra room to the log and the editor (and the status lines); the address panel and the other
// controls of the right column keep to the right and the lower edge. Font sizes follow the
// screen's text scale inversely, so that every caption keeps its button on a screen that sets a
// larger font resolution: high-resolution screens scale the whole window instead.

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
#include "qtkit/log_view.h"
#include "qtkit/progress_meter.h"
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

    // Lays every control out at `scale` times its designed place and font size, or at the
    // largest scale below it at which the layout still fits the screen the window is on (a
    // window larger than its screen cannot be used). The window scales with it, or, switched
    // straight back (not resized meanwhile), gets the size it had before the switch; always
    // within the screen, its title bar on it.
    void applyScale(double scale);
    double scale() const { return scale_; }              // the scale in use
    double wantedScale() const { return wantedScale_; }  // the scale asked for
    // Sets a control's height in current (scaled) pixels.
    void setScaledHeight(QWidget* widget, int pixels);
    // Panel7 shows its first `rows` rows of buttons (1 to 3), at the current button size.
    void showCommandRows(int rows);
    // Moves a control to a designed vertical place (the shared entry box).
    void setDesignTop(QWidget* widget, int top);
    QSize designSize() const;
    // On the simulated programmer: the banner that says so, in a stripe of its own below the
    // last-file line, which makes the window that much taller.
    void showSimulatorBanner();

    // Status line colours.
    void setStatusColour(qtkit::StatusColour colour);

    // Called when the window is asked to close; returns false to keep it open for now.
    std::function<bool()> onCloseRequest;
    // Called once, the first time the window is shown.
    std::function<void()> onFirstShow;
    // A file dropped on the window, when canDrop says one is welcome now.
    std::function<bool()> canDrop;
    std::function<void(const QString& file)> onFileDropped;

    QPushButton* Quit_Func_But;
    ClickLabel* StaticText3;  // the status line
    QLabel* StaticText4;      // the last file loaded
    QLabel* SimulatorBanner = nullptr;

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

    qtkit::ProgressMeter* Progress;  // the run in hand, beside the address panel
    qtkit::LogView* Memo1;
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
    QLabel* Chg_Edit_Label;  // names the jump box
    QLabel* Mfg;
    QLabel* Dev;
    EntryBox* Edit_Add;
    EntryBox* Fill_Edit;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // How a control follows a window larger than the design: moved with the right or lower
    // edge, or grown with it.
    enum Follow { Stays = 0, MovesRight = 1, MovesDown = 2, Widens = 4, Deepens = 8 };
    void follow(QWidget* widget, int how);
    // Every control at its scaled place, moved and grown by the room beyond the design size.
    void relayout();
    void place(QWidget* widget) const;
    // The fonts at the scale and the screen's text resolution.
    void applyFonts();
    QString droppedFile(const QDropEvent& event) const;
    // The scale in use for `wanted`: never more than the screen takes.
    double fittingScale(double wanted) const;

    template <class W, class... Args>
    W* make(QWidget* parent, const char* name, QRect place, Args&&... args);
    QPushButton* button(QWidget* parent, const char* name, QRect place, const QString& caption,
                        const QString& hint);
    QFrame* panel(const char* name, QRect place, const char* colour);
    QPlainTextEdit* memo(const char* name, QRect place, bool fixedFont);
    QListWidget* list(const char* name, QRect place, const QStringList& items, bool fixedFont);

    struct Design {
        QRect place;
        qreal pointSize = 0;  // at the design's scale and resolution (0 until the form is built)
        int follow = Stays;
    };
    QHash<QWidget*, Design> design_;
    qreal basePointSize_ = 9;
    double scale_ = 1.0;
    double wantedScale_ = 1.0;
    // The last switch of the button size: the sizes before and after it and the scale it left.
    struct Switch {
        QSize before, after;
        double from = 0;
    } lastSwitch_;
    int bannerRoom_ = 0;  // design pixels added below the layout for the simulator's banner
    bool shown_ = false;
};

}  // namespace desk
