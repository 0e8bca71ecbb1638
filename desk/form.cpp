/*
 * Builds the main window's widgets at fixed design coordinates and keeps them scaled and laid out.
 * Each widget made through make is recorded in design_ with its design rectangle, its design font
 * size and the way it follows a larger window; place turns that record into real geometry by
 * multiplying by scale_ and adding the room the window has beyond designSize. applyScale picks a
 * scale that fits the screen, resizes fonts and window, then relays every widget out, as
 * resizeEvent does too. Closing, drops and the first show are handed to the onCloseRequest,
 * canDrop, onFileDropped and onFirstShow callbacks when they are set.
 */
#include "desk/form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QResizeEvent>
#include <QShowEvent>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "catalogue/device_list.h"
#include "image/file_types.h"
#include "qtkit/focus_outline.h"
#include "qtkit/screen_fit.h"
#include "qtkit/simulator_banner.h"
#include "quarnel/version.h"

namespace desk {

namespace {

// The socket drawing shown while the test panel puts a voltage out.
const char* const VppTestPicture =
    "      VOLTAGE TEST - NO CHIP IN THE SOCKET !\n"
    "\n"
    "  Take every chip out of the ZIF socket before a\n"
    "  voltage is switched on. Measure between pin 1\n"
    "  (positive) and pin 16 (ground) of the socket.\n"
    "\n"
    "           +---------\\__/---------+\n"
    "   (+) 1 --| o                  o |-- 32\n"
    "       2 --| o                  o |-- 31\n"
    "       3 --| o                  o |-- 30\n"
    "       .   |        ZIF           |   .\n"
    "       .   |       SOCKET         |   .\n"
    "      15 --| o                  o |-- 18\n"
    "   (-) 16 -| o                  o |-- 17\n"
    "           +----------------------+\n"
    "\n"
    "  Each click of the Vpp button steps 25 V, 21 V,\n"
    "  12.5 V, 12 V. Quit Test switches the voltage back.";

// A page line of the editor (74 characters) fits the window at this size.
constexpr qreal EditorPointSize = 8;

// The system's monospace font, with the TypeWriter hint asking for a fixed-pitch face, at the
// editor's size.
QFont FixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(EditorPointSize);
    return font;
}

// The font resolution the designed sizes assume; a screen that sets a larger one (a larger text
// scale) would otherwise overflow every fixed-size button.
constexpr qreal DesignDpi = 96;

// Panel7's height for 1, 2 or 3 rows of buttons, at the normal and the large button size.
constexpr int CommandPanelHeights[2][3] = {{28, 48, 68}, {34, 58, 82}};

// A screen too small even for the normal layout shrinks it no further than this.
constexpr double SmallestScale = 0.6;

// One item per DeviceList row in its order, so a list row's index is its DeviceList index, as
// DeviceFilter requires.
QStringList DeviceRows() {
    QStringList rows;
    for (const auto& row : catalogue::DeviceList)
        rows << QString::fromLatin1(row.RowText.data(), static_cast<int>(row.RowText.size()));
    return rows;
}

// Item indices follow FileTypeTable in the same way.
QStringList FileTypeRows() {
    QStringList rows;
    for (const auto& row : image::FileTypeTable)
        rows << QString::fromLatin1(row.listItem.data(), static_cast<int>(row.listItem.size()));
    return rows;
}

// A button's place in a panel column: 4 pixels in, 20 pixels a row.
QRect Row(int index, int width = 112) { return QRect(4, 4 + 20 * index, width, 20); }

}  // namespace

// The parent comes first, then any further constructor arguments. The widget is recorded with its
// design rectangle and a font size of 0, which the constructor later fills in from the widget's
// own font unless a caller records one first.
template <class W, class... Args>
W* Form::make(QWidget* parent, const char* name, QRect place, Args&&... args) {
    auto* widget = new W(parent, std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    design_.insert(widget, Design{place, 0});
    return widget;
}

// StrongFocus lets the button be reached by Tab as well as by a click; an empty hint sets no
// tooltip.
QPushButton* Form::button(QWidget* parent, const char* name, QRect place, const QString& caption,
                          const QString& hint) {
    auto* b = make<QPushButton>(parent, name, place);
    b->setText(caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The style sheet selects the frame by its object name, so the colour paints this frame only and
// not the buttons inside it.
QFrame* Form::panel(const char* name, QRect place, const char* colour) {
    auto* p = make<QFrame>(this, name, place);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; }")
                         .arg(QString::fromLatin1(name), QString::fromLatin1(colour)));
    return p;
}

// With the fixed font the design size is recorded at once, so scaling starts from EditorPointSize
// rather than from the window's base size.
QPlainTextEdit* Form::memo(const char* name, QRect place, bool fixedFont) {
    auto* m = make<QPlainTextEdit>(this, name, place);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (fixedFont) {
        m->setFont(FixedFont());
        design_[m].pointSize = m->font().pointSizeF();
    }
    return m;
}

// Lists start hidden; the commands that need them show them.
QListWidget* Form::list(const char* name, QRect place, const QStringList& items, bool fixedFont) {
    auto* l = make<QListWidget>(this, name, place);
    l->addItems(items);
    if (fixedFont) {
        l->setFont(FixedFont());
        design_[l].pointSize = l->font().pointSizeF();
    }
    l->hide();
    return l;
}

Form::Form(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("quarndesk"));
    setWindowTitle(QStringLiteral("Quarnel II Device Programmer - quarndesk ") +
                   QString::fromLatin1(quarnel::Version));
    setAutoFillBackground(true);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(navy);
    new qtkit::FocusOutline(*this);
    // A compact font so that the longest captions ("Hex File Start=3FFFFF") fit their buttons.
    basePointSize_ = 8;

    // The ampersand makes Alt+Q the button's shortcut; the other "&" captions work the same way.
    Quit_Func_But = button(this, "Quit_Func_But", QRect(8, 4, 120, 24), "&Quit = 00000",
                           "Lets You Stop a Fuction in Process..");
    StaticText3 = make<ClickLabel>(this, "StaticText3", QRect(136, 4, 536, 24));
    StaticText3->setText(QStringLiteral("Looking For Programmer"));
    StaticText3->setFrameShape(QFrame::Panel);
    StaticText3->setFrameShadow(QFrame::Sunken);
    StaticText3->setAlignment(Qt::AlignCenter);
    StaticText3->setCursor(Qt::PointingHandCursor);
    setStatusColour(qtkit::StatusColour::Running);

    // 28 pixels is the height for one row of buttons; showCommandRows changes it for two or three.
    Panel7 = panel("Panel7", QRect(8, 32, 120, 28), "red");
    Program_Eprom =
        button(Panel7, "Program_Eprom", Row(0), "&Program Device", "Programs the Device from the Buffer...");
    Prog_ID = button(Panel7, "Prog_ID", Row(1), "Program ID", "Will not work on all Brands...");
    Erase_But = button(Panel7, "Erase_But", Row(1), "&Erase Device", "Clears a Flash Part...");
    Protect = button(Panel7, "Protect", Row(2), "Protect", "Set Protection On for 28XXX EEprom's...");
    // Prog_ID and Erase_But share the second row and Protect the third; all three start hidden.
    Prog_ID->hide();
    Erase_But->hide();
    Protect->hide();

    Panel1 = panel("Panel1", QRect(8, 104, 120, 108), "lime");
    Blank_Chk = button(Panel1, "Blank_Chk", Row(0), "&Blank Check", "Checks for FF in all locations...");
    Verify_Eprom =
        button(Panel1, "Verify_Eprom", Row(1), "&Verify Device", "Verifies Device Data to the Buffer...");
    Move_Eprom = button(Panel1, "Move_Eprom", Row(2), "&Move Device", "Moves Device Data to the Buffer...");
    Compare = button(Panel1, "Compare", Row(3), "Program Compare",
                     "Checks to See if the Device Can be Programmed Over...");
    Device = button(Panel1, "Device", Row(4), "No Device", "Selects the Device Type...");

    Panel2 = panel("Panel2", QRect(8, 216, 120, 48), "yellow");
    Edit = button(Panel2, "Edit", Row(0), "&Edit Buffer", "Changes Buffer Content...");
    Fill = button(Panel2, "Fill", Row(1), "&Fill Buffer", "Fills Buffer with XX Data...");

    Panel3 = panel("Panel3", QRect(8, 268, 120, 68), "fuchsia");
    Auto_Verify =
        button(Panel3, "Auto_Verify", Row(0), "Auto Verify On", "Verifies Device After Programming....");
    Prg_Type_But = button(Panel3, "Prg_Type_But", Row(1), "Byte Program", "Selects 8 or 16 Bit Splits...");
    Vpp_But = button(Panel3, "Vpp_But", Row(2), " Vpp = 12.5", "Sets the Program Voltage...");

    Panel4 = panel("Panel4", QRect(8, 340, 120, 48), "blue");
    Help_1 = button(Panel4, "Help_1", Row(0), "Help", "Requires Win_QN2.Txt File...");
    Scale = button(Panel4, "Scale", Row(1), "Large Buttons", "Makes the Buttons Larger or Smaller...");

    Panel5 = panel("Panel5", QRect(8, 392, 120, 88), "aqua");
    Chk_Sum_But =
        button(Panel5, "Chk_Sum_But", Row(0), "&Check Sum=0000", "Creates a Check Sum of the Buffer Data...");
    Load_But = button(Panel5, "Load_But", Row(1), "&Load Buffer", "Loads Buffer from Disk File...");
    Save_But = button(Panel5, "Save_But", Row(2), "&Save Buffer", "Save's Buffer to Disk File...");
    File_But = button(Panel5, "File_But", Row(3), "Binary File", "Selects File Type to Load & Save...");

    StaticText4 = make<QLabel>(this, "StaticText4", QRect(8, 484, 664, 18));
    StaticText4->setText(QStringLiteral("Last File Loaded in Buffer=No File Loaded"));
    StaticText4->setStyleSheet(QStringLiteral("color: white;"));

    // make recorded a size of 0, so the fixed font's size is recorded here explicitly.
    Memo1 = make<qtkit::LogView>(this, "Memo1", QRect(136, 32, 388, 448));
    Memo1->setFont(FixedFont());
    design_[Memo1].pointSize = Memo1->font().pointSizeF();

    Progress = make<qtkit::ProgressMeter>(this, "Progress", QRect(528, 292, 148, 20));
    Progress->setToolTip(QStringLiteral("How far the command has come..."));

    Panel6 = panel("Panel6", QRect(528, 316, 148, 128), "aqua");
    Start_Buf_Add = button(Panel6, "Start_Buf_Add", Row(0, 140), "Buffer Start=00000", "");
    Start_Add = button(Panel6, "Start_Add", Row(1, 140), "Device Start=00000", "");
    End_Add = button(Panel6, "End_Add", Row(2, 140), "Device End=00000", "");
    Start_Hex = button(Panel6, "Start_Hex", Row(3, 140), "Hex File Start=00000", "");
    End_Hex = button(Panel6, "End_Hex", Row(4, 140), "Hex File End=00000", "");
    Offset = button(Panel6, "Offset", Row(5, 140), "Hex Offset=00000", "");

    // Overlays, hidden until needed; later ones lie on top.
    Mfg = make<QLabel>(this, "Mfg", QRect(544, 32, 125, 20));
    Mfg->setFrameShape(QFrame::Panel);
    Mfg->setFrameShadow(QFrame::Sunken);
    Mfg->setStyleSheet(QStringLiteral("background-color: silver;"));
    Mfg->hide();
    Dev = make<QLabel>(this, "Dev", QRect(544, 56, 125, 20));
    Dev->setFrameShape(QFrame::Panel);
    Dev->setFrameShadow(QFrame::Sunken);
    Dev->setStyleSheet(QStringLiteral("background-color: yellow;"));
    Dev->hide();

    Flash_x16 = make<QGroupBox>(this, "Flash_x16", QRect(544, 84, 128, 64));
    Flash_x16->setTitle(QStringLiteral("x8 / x16 Flash Parts"));
    Flash_x16->setStyleSheet(QStringLiteral("QGroupBox { background-color: silver; }"));
    Lo_Hi = make<QRadioButton>(Flash_x16, "Lo_Hi", QRect(8, 20, 116, 18));
    Lo_Hi->setText(QStringLiteral("Read as Lo/Hi"));
    // Both radio buttons have the same parent, so checking one clears the other.
    Lo_Hi->setChecked(true);
    Hi_Lo = make<QRadioButton>(Flash_x16, "Hi_Lo", QRect(8, 40, 116, 18));
    Hi_Lo->setText(QStringLiteral("Read as Hi/Lo"));
    Flash_x16->hide();

    Help1 = memo("Help1", QRect(136, 32, 536, 448), true);
    Help1->hide();
    BriskPicture = memo("BriskPicture", QRect(128, 32, 529, 361), true);
    BriskPicture->hide();
    TallowPicture = memo("TallowPicture", QRect(144, 32, 529, 369), true);
    TallowPicture->hide();
    Vpp_Test = memo("Vpp_Test", QRect(136, 32, 400, 300), true);
    Vpp_Test->setPlainText(QString::fromLatin1(VppTestPicture));
    Vpp_Test->hide();

    Test = panel("Test", QRect(528, 236, 148, 208), "blue");
    TestTitle = make<QLabel>(Test, "TestTitle", QRect(4, 2, 140, 20));
    TestTitle->setText(QStringLiteral("Test Buttons"));
    TestTitle->setAlignment(Qt::AlignCenter);
    TestTitle->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold;"));
    // The rows start 24 pixels down, below the title.
    auto testRow = [](int i) { return QRect(4, 24 + 20 * i, 140, 20); };
    Chg_Lpt4 = button(Test, "Chg_Lpt4", testRow(0), "LPT4=0000", "");
    Chg_Pass = button(Test, "Chg_Pass", testRow(1), "Program Pass=1", "");
    Chg_Pulse = button(Test, "Chg_Pulse", testRow(2), "Program Pulse=1", "");
    Chg_Delay = button(Test, "Chg_Delay", testRow(3), "Port Delay=1", "");
    Test_Vpp = button(Test, "Test_Vpp", testRow(4), "Vpp = 12V", "");
    BkWds_Test = button(Test, "BkWds_Test", testRow(5), "Backwards Test=On", "");
    Auto_ID = button(Test, "Auto_ID", testRow(6), "Auto ID = On", "");
    Default = button(Test, "Default", testRow(7), "Reset Defaults", "");
    Quit_Test = button(Test, "Quit_Test", testRow(8), "Quit Test", "");
    Test->hide();

    // The filter is given the list so it can install itself as the list's event filter.
    Device_Box2 = list("Device_Box2", QRect(200, 32, 337, 393), DeviceRows(), true);
    // Under the list, shown and hidden with it.
    Device_Filter = make<DeviceFilter>(this, "Device_Filter", QRect(200, 427, 337, 20), Device_Box2);
    // The row index is the split mode: row 0 is byte, 1 even/high, 2 odd/low.
    Prg_Type = list(
        "Prg_Type", QRect(136, 268, 260, 64),
        {"Byte Program 8-Bit Byte", "Word Even   16-Bit Word High", "Word Odd    16-Bit Word Low"}, true);
    FillBox = list("FillBox", QRect(136, 216, 200, 80),
                   {"Fill Buffer With 00", "Fill Buffer With FF", "Fill Buffer With XX", "Cancel"}, false);
    File_Type = list("File_Type", QRect(136, 392, 200, 92), FileTypeRows(), false);

    Edit_Info = make<ClickLabel>(this, "Edit_Info", QRect(136, 32, 364, 20));
    Edit_Info->setText(QStringLiteral("Address=00000               Hex Data=41              Ascii Data=A"));
    Edit_Info->setFrameShape(QFrame::Panel);
    Edit_Info->setFrameShadow(QFrame::Sunken);
    Edit_Info->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    Edit_Info->setToolTip(QStringLiteral("Click to go to an address..."));
    Edit_Info->hide();
    Edit_1 =
        make<HexEditorView>(this, "Edit_1", QRect(136, 54, 536, 236), qtkit::HexEditorLook{EditorPointSize});
    // The editor view sets its own font, so its size is recorded after construction.
    design_[Edit_1].pointSize = Edit_1->font().pointSizeF();
    Edit_1->hide();
    Chg_Edit_Label = make<QLabel>(this, "Chg_Edit_Label", QRect(500, 32, 92, 20));
    Chg_Edit_Label->setText(QStringLiteral("Go to &Address:"));
    Chg_Edit_Label->setFrameShape(QFrame::Panel);
    Chg_Edit_Label->setFrameShadow(QFrame::Raised);
    Chg_Edit_Label->setStyleSheet(QStringLiteral("background-color: silver; color: black;"));
    Chg_Edit_Add = make<EntryBox>(this, "Chg_Edit_Add", QRect(592, 32, 80, 20));
    // Six hex digits at most; Fill_Edit below takes two, one byte.
    Chg_Edit_Add->setMaxLength(6);
    Chg_Edit_Add->setFont(FixedFont());
    Chg_Edit_Add->setToolTip(QStringLiteral("The address to show, in hex; Enter goes there..."));
    design_[Chg_Edit_Add].pointSize = Chg_Edit_Add->font().pointSizeF();
    Chg_Edit_Add->setLabel(Chg_Edit_Label);
    Chg_Edit_Add->hide();

    Edit_Add = make<EntryBox>(this, "Edit_Add", QRect(532, 320, 140, 20));
    Edit_Add->hide();
    Fill_Edit = make<EntryBox>(this, "Fill_Edit", QRect(340, 240, 40, 20));
    Fill_Edit->setMaxLength(2);
    Fill_Edit->hide();

    // A larger window: the log, the help, the editor and the status lines take the room; the
    // right column keeps to the right (and the address panel, the test panel and the progress
    // bar to the lower edge).
    follow(StaticText3, Widens);
    follow(StaticText4, MovesDown | Widens);
    for (QWidget* area :
         {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Help1), static_cast<QWidget*>(Edit_1)})
        follow(area, Widens | Deepens);
    follow(Edit_Info, Widens);
    // The jump box sits beside the editor's status text, never over a row of the page; the
    // page ends above the progress bar and the address panel, whatever the window's size.
    for (QWidget* right :
         {static_cast<QWidget*>(Mfg), static_cast<QWidget*>(Dev), static_cast<QWidget*>(Flash_x16),
          static_cast<QWidget*>(Chg_Edit_Label), static_cast<QWidget*>(Chg_Edit_Add)})
        follow(right, MovesRight);
    for (QWidget* lowerRight : {static_cast<QWidget*>(Panel6), static_cast<QWidget*>(Test),
                                static_cast<QWidget*>(Progress), static_cast<QWidget*>(Edit_Add)})
        follow(lowerRight, MovesRight | MovesDown);

    // Every control keeps its design font size from here on, since the window's font alone does
    // not reach widgets inside styled panels.
    setAcceptDrops(true);
    // Every control keeps the font size it has at the design's scale and resolution, and gets
    // it set on itself from now on: a font set on the window alone does not reach the controls
    // inside the colour panels (their style sheets stop it).
    QFont base = font();
    base.setPointSizeF(basePointSize_);
    setFont(base);
    // Widgets still at 0 take their current font size as their design size.
    for (auto it = design_.begin(); it != design_.end(); ++it)
        if (it.value().pointSize <= 0) it.value().pointSize = it.key()->font().pointSizeF();
    applyScale(1.0);
}

// The union of deviceButtons, hexButtons and bufferButtons, which share no button: 11, 3 and 13,
// 27 in all.
QList<QPushButton*> Form::commandButtons() const {
    return {Quit_Func_But, Program_Eprom, Verify_Eprom, Auto_Verify, Move_Eprom,    Blank_Chk,    Erase_But,
            Protect,       Prog_ID,       Vpp_But,      Compare,     Start_Buf_Add, Prg_Type_But, Chk_Sum_But,
            Start_Add,     Start_Hex,     Save_But,     Load_But,    File_But,      End_Add,      End_Hex,
            Offset,        Device,        Help_1,       Scale,       Edit,          Fill};
}

QList<QPushButton*> Form::deviceButtons() const {
    return {Quit_Func_But, Program_Eprom, Verify_Eprom, Auto_Verify, Move_Eprom, Blank_Chk,
            Erase_But,     Protect,       Prog_ID,      Vpp_But,     Compare};
}

QList<QPushButton*> Form::hexButtons() const { return {Start_Hex, End_Hex, Offset}; }

QList<QPushButton*> Form::bufferButtons() const {
    return {Start_Buf_Add, Prg_Type_But, Chk_Sum_But, Start_Add, Save_But, Load_But, File_But,
            End_Add,       Device,       Help_1,      Scale,     Edit,     Fill};
}

// Unregistered widgets are ignored; the flags replace any set before rather than being added to
// them.
void Form::follow(QWidget* widget, int how) {
    auto it = design_.find(widget);
    if (it != design_.end()) it.value().follow = how;
}

// The smaller of the width and height ratios, with the banner's room counted in the height, caps
// the wanted scale, and SmallestScale floors it. E.g. room for 0.8 of the width and 0.9 of the
// height with 1.0 wanted gives 0.8; 0.5 wanted gives 0.6. With no screen room known the wanted
// scale stands.
double Form::fittingScale(double wanted) const {
    const QSize room = qtkit::RoomOnScreen(*this);
    if (room.isEmpty()) return wanted;
    const double fits = std::min(static_cast<double>(room.width()) / FormWidth,
                                 static_cast<double>(room.height()) / (FormHeight + bannerRoom_));
    return std::max(SmallestScale, std::min(wanted, fits));
}

// switching compares the requested scale with the last request, not with the effective scale_, so
// a screen-forced shrink does not count as a switch.
void Form::applyScale(double scale) {
    const bool switching = scale != wantedScale_;
    const double previous = scale_;
    const QSize was = size();
    scale_ = fittingScale(scale);
    applyFonts();
    setMinimumSize(designSize());
    // A maximized or full-screen window keeps the size the window system gives it; only fonts and
    // layout change.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // The whole window scales, never below the layout and never beyond the screen; a switch
        // straight back returns to the size the window had.
        QSize next = was;
        // Going straight back to the scale of the last switch, with the window untouched since,
        // restores the exact earlier size; otherwise the size scales by the ratio of effective
        // scales, which would drift by rounding on repeated switches.
        if (switching)
            next = lastSwitch_.after == was && lastSwitch_.from == scale
                       ? lastSwitch_.before
                       : (QSizeF(was) * (scale_ / previous)).toSize();
        const QSize room = qtkit::RoomOnScreen(*this);
        // The room on the screen bounds the size, but the layout's size wins when the two
        // conflict.
        resize(next.boundedTo(room.isEmpty() ? next : room).expandedTo(designSize()));
        if (isVisible()) qtkit::KeepOnScreen(*this, designSize());
    }
    // Remembers the size before and after this switch and the scale switched from, for the restore
    // above.
    if (switching) lastSwitch_ = {was, size(), wantedScale_};
    wantedScale_ = scale;
    relayout();
}

// The text factor undoes a larger font resolution: at 120 dpi it is 96/120 = 0.8, so an 8 point
// font at scale 1 becomes 6.4 points. A resolution of 0 or less is left uncorrected. Every
// recorded widget gets its design size times the same factors set on itself.
void Form::applyFonts() {
    const int dpi = logicalDpiY();
    const qreal text = dpi > 0 ? DesignDpi / dpi : 1.0;
    QFont base = font();
    base.setPointSizeF(basePointSize_ * scale_ * text);
    setFont(base);
    for (auto it = design_.constBegin(); it != design_.constEnd(); ++it) {
        QFont f = it.key()->font();
        f.setPointSizeF(it.value().pointSize * scale_ * text);
        it.key()->setFont(f);
    }
}

// E.g. the design rectangle (528, 316, 148, 128) at scale 1.5 becomes (792, 474, 222, 192); a
// window 100 pixels wider than designSize then moves a MovesRight widget to x 892. The extra room
// is never negative, so a smaller window moves nothing left.
void Form::place(QWidget* widget) const {
    const auto it = design_.constFind(widget);
    if (it == design_.constEnd()) return;
    auto scaled = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    const QRect r = it.value().place;
    QRect at(scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height()));
    const int how = it.value().follow;
    if (how != Stays) {
        const QSize room = (size() - designSize()).expandedTo(QSize(0, 0));
        if (how & MovesRight) at.translate(room.width(), 0);
        if (how & MovesDown) at.translate(0, room.height());
        if (how & Widens) at.setWidth(at.width() + room.width());
        if (how & Deepens) at.setHeight(at.height() + room.height());
    }
    widget->setGeometry(at);
}

void Form::relayout() {
    for (auto it = design_.constBegin(); it != design_.constEnd(); ++it) place(it.key());
}

// The height is stored in design units so later relayouts keep it, then set to the exact pixels,
// since rounding both ways can miss: 58 pixels at scale 1.5 store 39, which places at 59.
void Form::setScaledHeight(QWidget* widget, int pixels) {
    auto it = design_.find(widget);
    if (it == design_.end()) return;
    it.value().place.setHeight(static_cast<int>(std::lround(pixels / scale_)));
    place(widget);
    widget->resize(widget->width(), pixels);
}

// The table holds real pixels for each button size, so they are only shrunk, never grown: two rows
// at normal size give 48 pixels, and 38 where the screen forced scale_ down to 0.8. Row counts
// outside 1 to 3 are clamped.
void Form::showCommandRows(int rows) {
    // The heights of the button size asked for, shrunk alike where the screen shrank the layout.
    const int large = wantedScale_ > 1.0 ? 1 : 0;
    const double shrunk = scale_ / (large ? LargeScale : 1.0);
    setScaledHeight(Panel7,
                    static_cast<int>(std::lround(CommandPanelHeights[large][std::clamp(rows, 1, 3) - 1] *
                                                 std::min(1.0, shrunk))));
}

// The top is in design units, so the move survives later rescaling.
void Form::setDesignTop(QWidget* widget, int top) {
    auto it = design_.find(widget);
    if (it == design_.end()) return;
    it.value().place.moveTop(top);
    place(widget);
}

QSize Form::designSize() const {
    return QSize(static_cast<int>(std::lround(FormWidth * scale_)),
                 static_cast<int>(std::lround((FormHeight + bannerRoom_) * scale_)));
}

// Only the first call acts. The banner takes a row below the design height, plus 2 pixels of gap,
// and uses the base font size.
void Form::showSimulatorBanner() {
    if (SimulatorBanner != nullptr) return;
    constexpr int BannerHeight = 20;
    bannerRoom_ = BannerHeight + 2;
    SimulatorBanner = qtkit::MakeSimulatorBanner(this);
    design_.insert(SimulatorBanner, Design{QRect(8, FormHeight, 664, BannerHeight), basePointSize_});
    follow(SimulatorBanner, MovesDown | Widens);
    // The requested scale is unchanged, so the window keeps its size, bounded by the screen and
    // grown to the taller layout.
    applyScale(wantedScale_);  // the taller layout must fit the screen too
    SimulatorBanner->show();
}

void Form::setStatusColour(qtkit::StatusColour colour) { qtkit::PaintStatusLine(*StaticText3, colour); }

// The callback can veto the close; without one the window always closes.
void Form::closeEvent(QCloseEvent* event) {
    if (onCloseRequest && !onCloseRequest()) {
        event->ignore();
        return;
    }
    event->accept();
}

// The window handle is connected only on the first show; the fonts are applied again here because
// the resolution of the screen actually shown on is known from now on.
void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // Moved to a screen of another text resolution or size: the fonts follow, and the
        // layout fits that screen.
        if (QWindow* window = windowHandle())
            connect(window, &QWindow::screenChanged, this, [this] {
                // A full rescale only when the new screen changes the scale that fits; otherwise
                // just the fonts follow its resolution.
                if (fittingScale(wantedScale_) != scale_)
                    applyScale(wantedScale_);
                else
                    applyFonts();
            });
        applyFonts();
        if (onFirstShow) onFirstShow();
    }
}

// Each resize re-places every widget so the followers track the new room.
void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// An empty result means refuse; entering, moving and dropping all use it, so the cursor and the
// drop agree.
QString Form::droppedFile(const QDropEvent& event) const {
    // One local file, and only while the window takes one (no command running).
    const QMimeData* data = event.mimeData();
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile() || (canDrop && !canDrop())) return {};
    return url.toLocalFile();
}

void Form::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(*event).isEmpty()) event->acceptProposedAction();
}

void Form::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedFile(*event).isEmpty()) event->acceptProposedAction();
}

void Form::dropEvent(QDropEvent* event) {
    const QString file = droppedFile(*event);
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    if (onFileDropped) onFileDropped(file);
}

}  // namespace desk
