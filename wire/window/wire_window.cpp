/*
 * Builds quarnwire's window as Qt widgets. The top row holds Quit, the clickable status line and
 * the timer. The middle row holds the coloured command panels, the overlay lists, and the log
 * beside the wiring drawing. The hidden editor panel and the address row sit below. The controls
 * are public pointers that the controller connects; the window itself forwards only activation and
 * close requests, through onActivated and onCloseRequest, and keeps the Pin Out button in step
 * with the drawing. On its first show the window grows to show the whole drawing, as far as the
 * screen allows.
 */
#include "wire/window/wire_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "qtkit/focus_outline.h"
#include "qtkit/screen_fit.h"
#include "qtkit/window_look.h"
#include "quarnel/version.h"
#include "wire/window/wiring_text.h"
#include "wire/wire_session.h"

namespace wire {

namespace {

// Latin-1 conversion with an explicit length, so the view need not be null-terminated.
QString q(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Each button gets a parent, and Qt's parent ownership deletes it with the window.
QPushButton* button(const char* caption, const char* hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    return b;
}

}  // namespace

WireWindow::WireWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("quarnwire ") + QString::fromLatin1(quarnel::Version));
    build();
}

void WireWindow::build() {
    // quarndesk's look: navy, the compact font, coloured panels behind the button groups.
    qtkit::PaintWindow(*this);
    new qtkit::FocusOutline(*this);
    const QFont fixed = qtkit::FixedFont();
    auto* top = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    Quit_Func_But = button("&Quit = 00000", "Lets You Stop a Fuction in Process..", this);
    StaticText3 = new qtkit::ClickLabel("Looking For Programmer", this);
    StaticText3->setAutoFillBackground(true);
    StaticText3->setMinimumWidth(360);
    StaticText3->setFrameShape(QFrame::Panel);
    StaticText3->setFrameShadow(QFrame::Sunken);
    StaticText3->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel("Timer=0", this);
    qtkit::PaintWindowText(*Label1);
    head->addWidget(Quit_Func_But);
    head->addWidget(StaticText3, 1);
    head->addWidget(Label1);
    top->addLayout(head);

    auto* middle = new QHBoxLayout;
    // The command buttons keep their column; the memo and the wiring instructions share the
    // rest, which stays reserved while both are hidden.
    auto* commandColumn = new QWidget(this);
    // A fixed width keeps the button column in place while the log and the drawing share the rest
    // of the row.
    commandColumn->setFixedWidth(340);
    auto* commands = new QGridLayout(commandColumn);
    commands->setContentsMargins(0, 0, 0, 0);
    Program_Eprom = button("&Program Device", "Programs the Device from the Buffer...", this);
    Verify_Eprom = button("&Verify Device", "Verifies Device Data to the Buffer...", this);
    Move_Eprom = button("&Move Device", "Moves Device Data to the Buffer...", this);
    Blank_Chk = button("&Blank Check", "Checks for FF in all locations...", this);
    Compare = button("Program Compare", "Checks to See if the Device Can be Programmed Over...", this);
    Status = button("Read Status Bytes", "Reads the Status Memory into the Buffer...", this);
    Serial_Num = button("Read Serial Num", "Reads the Registration Number into the Buffer...", this);
    Find_Parts = button("Find Parts", "Searches the Line for Every Part on it...", this);
    Part_Choice = new QComboBox(this);
    Part_Choice->setToolTip("The Part the Commands Address...");
    Part_Choice->setFont(fixed);
    // The chooser starts with the only-part entry, because the controller treats index 0 as Skip
    // ROM.
    Part_Choice->addItem(q(OnlyPartChoice));
    Device = button("DS2502", "Selects the Device Type...", this);
    Edit = button("&Edit Buffer", "Changes Buffer Content...", this);
    Fill = button("&Fill Buffer", "Fills Buffer with XX Data...", this);
    Chk_Sum_But = button("&Check Sum=0000", "Creates a Check Sum of the Buffer Data...", this);
    Load_But = button("&Load Buffer", "Loads Buffer from Disk File...", this);
    Save_But = button("&Save Buffer", "Saves Buffer to Disk File...", this);
    File_But = button("Binary File", "Binary Files Only...", this);
    Pin_Out_But = button("Pin Out", "Shows How to Wire the Part to the Zif Socket...", this);
    // Checkable, so the button's state can follow whether the drawing is visible.
    Pin_Out_But->setCheckable(true);
    // Each panel is a named, coloured frame inside the command column, with its buttons stacked
    // without spacing.
    const auto panel = [commandColumn](const char* name, const char* colour,
                                       std::initializer_list<QPushButton*> buttons) {
        auto* frame = new QFrame(commandColumn);
        frame->setObjectName(name);
        qtkit::PaintPanel(*frame, colour);
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(0);
        for (auto* b : buttons) column->addWidget(b);
        return frame;
    };
    const QList<QFrame*> left = {panel("Panel7", qtkit::ProgramPanelColour, {Program_Eprom}),
                                 panel("Panel1", qtkit::DevicePanelColour,
                                       {Verify_Eprom, Move_Eprom, Blank_Chk, Compare, Status, Serial_Num}),
                                 panel("PartPanel", qtkit::DevicePanelColour, {Find_Parts})};
    const QList<QFrame*> right = {
        panel("DevicePanel", qtkit::DevicePanelColour, {Device}),
        panel("Panel2", qtkit::BufferPanelColour, {Edit, Fill}),
        panel("Panel5", qtkit::FilePanelColour, {Chk_Sum_But, Load_But, Save_But, File_But}),
        panel("Panel4", qtkit::ViewPanelColour, {Pin_Out_But})};
    // The part chooser sits below Find Parts in the last left-hand panel.
    left.back()->layout()->addWidget(Part_Choice);
    auto* leftColumn = new QVBoxLayout;
    for (auto* frame : left) leftColumn->addWidget(frame);
    leftColumn->addStretch(1);
    auto* rightColumn = new QVBoxLayout;
    for (auto* frame : right) rightColumn->addWidget(frame);
    rightColumn->addStretch(1);
    commands->addLayout(leftColumn, 0, 0);
    commands->addLayout(rightColumn, 0, 1);
    middle->addWidget(commandColumn, 0, Qt::AlignTop);

    auto* overlays = new QVBoxLayout;
    Device_Type = new QListWidget(this);
    Device_Type->setFont(fixed);
    // Rows are added in DeviceTypes order; the controller uses the row number as the type index.
    for (const auto& type : DeviceTypes) Device_Type->addItem(q(type.name));
    Device_Type->setFixedSize(120, 80);
    FillBox = new QListWidget(this);
    // The controller's switch on the row number depends on this order.
    for (const char* item : {"Fill Buffer With 00", "Fill Buffer With FF", "Fill Buffer With XX", "Cancel"})
        FillBox->addItem(item);
    FillBox->setFixedSize(170, 90);
    Fill_Edit = new qtkit::EntryBox(this);
    // Two characters: one hex byte.
    Fill_Edit->setMaxLength(2);
    Fill_Edit->setMaximumWidth(40);
    overlays->addWidget(Device_Type);
    overlays->addWidget(FillBox);
    overlays->addWidget(Fill_Edit);
    overlays->addStretch(1);
    middle->addLayout(overlays);
    auto* memos = new QWidget(this);
    memos->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* memosLayout = new QHBoxLayout(memos);
    memosLayout->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(memos, 1);

    Memo1 = new qtkit::LogView(memos);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(fixed);
    Memo1->setMinimumWidth(200);
    memosLayout->addWidget(Memo1, 1);

    Pin_Out = new QPlainTextEdit(memos);
    Pin_Out->setReadOnly(true);
    Pin_Out->setFont(fixed);
    Pin_Out->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList wiring;
    for (const auto& line : WiringInstructions()) wiring << QString::fromStdString(line);
    Pin_Out->setPlainText(wiring.join('\n'));
    // Small enough that the window, the editor and a list open beside it fit a 1280x720 screen
    // (the drawing scrolls); the window grows to show it whole where the screen has room.
    const QFontMetrics metrics(fixed);
    // The minimum size is 40 wide characters by 12 lines; the whole drawing is taken as 70 by 34,
    // which showEvent grows towards.
    Pin_Out->setMinimumSize(metrics.horizontalAdvance(QString(40, 'M')), metrics.lineSpacing() * 12);
    wholeDrawing_ = QSize(metrics.horizontalAdvance(QString(70, 'M')), metrics.lineSpacing() * 34);
    memosLayout->addWidget(Pin_Out, 2);
    top->addLayout(middle, 1);
    // The Pin Out button shows the drawing whenever it is wanted; it stays pressed while the
    // drawing is up, whoever showed it (the start-up box shows it as well).
    connect(Pin_Out_But, &QPushButton::toggled, Pin_Out, &QWidget::setVisible);
    Pin_Out->installEventFilter(this);
    Pin_Out_But->setChecked(!Pin_Out->isHidden());

    EditPanel = new QWidget(this);
    auto* editLayout = new QVBoxLayout(EditPanel);
    auto* editHead = new QHBoxLayout;
    Edit_Info = new QLabel(EditPanel);
    Edit_Info->setFont(fixed);
    Edit_Info->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    Chg_Edit_Add = new qtkit::EntryBox(EditPanel);
    // Six characters for the address to jump to.
    Chg_Edit_Add->setMaxLength(6);
    Chg_Edit_Add->setMaximumWidth(80);
    Chg_Edit_Add->setToolTip("Jump to Address...");
    editHead->addWidget(Edit_Info, 1);
    editHead->addWidget(Chg_Edit_Add);
    Edit_1 = new qtkit::HexEditorView(EditPanel, qtkit::HexEditorLook{qtkit::FixedPointSize});
    Edit_1->setMinimumHeight(QFontMetrics(Edit_1->font()).lineSpacing() * 18);
    editLayout->addLayout(editHead);
    editLayout->addWidget(Edit_1);
    top->addWidget(EditPanel);

    auto* bottom = new QHBoxLayout;
    StaticText4 = new QLabel("Last File Loaded in Buffer=No File Loaded", this);
    qtkit::PaintWindowText(*StaticText4);
    Panel6 = new QFrame(this);
    Panel6->setObjectName("Panel6");
    qtkit::PaintPanel(*Panel6, qtkit::FilePanelColour);
    auto* addresses = new QHBoxLayout(Panel6);
    addresses->setContentsMargins(4, 4, 4, 4);
    Start_Add = button("Device Start=0000", "Device Start Address...", Panel6);
    End_Add = button("Device End=007F", "Device End Address...", Panel6);
    addresses->addWidget(Start_Add);
    addresses->addWidget(End_Add);
    bottom->addWidget(StaticText4, 1);
    bottom->addWidget(Panel6);
    top->addLayout(bottom);

    Device_Type->hide();
    FillBox->hide();
    Fill_Edit->hide();
    EditPanel->hide();
    Memo1->show();
    qtkit::PaintStatusLine(*StaticText3, qtkit::StatusColour::Running);
    // Until the start-up has run, only the search can enable the device commands.
    for (auto* b : deviceButtons()) b->setEnabled(false);
    Quit_Func_But->setEnabled(false);
    Part_Choice->setEnabled(false);
}

bool WireWindow::eventFilter(QObject* watched, QEvent* event) {
    // ShowToParent and HideToParent arrive whoever shows or hides the drawing, so the button
    // tracks every change. The event still goes on to the base filter.
    if (watched == Pin_Out &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        Pin_Out_But->setChecked(event->type() == QEvent::ShowToParent);
    return QWidget::eventFilter(watched, event);
}

// The eight buttons that need the programmer, the part search included.
QList<QPushButton*> WireWindow::deviceButtons() const {
    return {Program_Eprom, Verify_Eprom, Move_Eprom, Blank_Chk, Compare, Status, Serial_Num, Find_Parts};
}

// The nine buttons that work on the buffer, the file or the device type.
QList<QPushButton*> WireWindow::bufferButtons() const {
    return {Chk_Sum_But, Save_But, Load_But, Start_Add, File_But, End_Add, Device, Edit, Fill};
}

void WireWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show resizes, so a size the user set is not undone when the window is hidden
    // and shown again.
    if (shown_) return;
    shown_ = true;
    // The drawing whole, as far as the screen takes it.
    if (layout() != nullptr) layout()->activate();
    // The shortfall of the drawing, never negative. For example, a whole size of 700x500 against a
    // current size of 400x200 adds 300x300 to the window, bounded by the room on screen and never
    // below the minimum size.
    const QSize more = (wholeDrawing_ - Pin_Out->size()).expandedTo(QSize(0, 0));
    const QSize room = qtkit::RoomOnScreen(*this);
    // With no room reported, the window keeps its size.
    if (!room.isEmpty()) resize((size() + more).boundedTo(room).expandedTo(minimumSize()));
    keepOnScreen();
}

void WireWindow::keepOnScreen() {
    // Hidden, maximised and full-screen windows are left where they are.
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    if (layout() != nullptr) layout()->activate();
    qtkit::KeepOnScreen(*this, minimumSize());
}

void WireWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only becoming the active window calls back, not losing activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && onActivated) onActivated();
}

void WireWindow::closeEvent(QCloseEvent* event) {
    // With no callback set, the close is accepted; a callback that answers false keeps the window
    // open.
    if (onCloseRequest && !onCloseRequest()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace wire
