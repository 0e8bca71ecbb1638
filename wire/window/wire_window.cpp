#include "wire/window/wire_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "wire/ds250x_commands.h"
#include "wire/window/editor_view.h"
#include "wire/window/wiring_text.h"
#include "wire/wire_frame.h"
#include "wire/wire_program.h"

namespace wire {

namespace {

QString q(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* button(const char* caption, const char* hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    return b;
}

// Hex digits only, upper case, at most `length` characters.
void hexEntry(QLineEdit* edit, int length) {
    edit->setMaxLength(length);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]*"), edit));
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

}  // namespace

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    emit clicked();
}

WireWindow::WireWindow(platform::PortIo& port, platform::Clock& clock, platform::Priority& priority,
                       WireDialogs& dialogs)
    : priority_(priority),
      dialogs_(dialogs),
      link_(std::make_unique<qlink::Link>(port, clock, *this, priority, qlink::Variant::Wire)),
      image_(image::WireBufferSize),
      session_(std::make_unique<WireSession>(*link_, image_, *this)),
      editor_(image_) {
    setWindowTitle("quarnwire");
    build();
    connectHandlers();
    FormCreate(*session_);
}

WireWindow::~WireWindow() {
    // The widget's own teardown moves the focus; by then this window's half is gone.
    disconnect(qApp, nullptr, this, nullptr);
}

void WireWindow::build() {
    auto* top = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    Quit_Func_But = button("&Quit = 00000", "Lets You Stop a Fuction in Process..", this);
    StaticText3 = new ClickLabel("Looking For Programmer", this);
    StaticText3->setAutoFillBackground(true);
    StaticText3->setMinimumWidth(360);
    StaticText3->setFrameShape(QFrame::Panel);
    Label1 = new QLabel("Timer=0", this);
    head->addWidget(Quit_Func_But);
    head->addWidget(StaticText3, 1);
    head->addWidget(Label1);
    top->addLayout(head);

    auto* middle = new QHBoxLayout;
    // The command buttons keep their column; the memo and the wiring instructions share the
    // rest, which stays reserved while both are hidden.
    auto* commandColumn = new QWidget(this);
    commandColumn->setFixedWidth(340);
    auto* commands = new QGridLayout(commandColumn);
    Program_Eprom = button("&Program Device", "Programs the Device from the Buffer...", this);
    Verify_Eprom = button("&Verify Device", "Verifies Device Data to the Buffer...", this);
    Move_Eprom = button("&Move Device", "Moves Device Data to the Buffer...", this);
    Blank_Chk = button("&Blank Check", "Checks for FF in all locations...", this);
    Compare = button("Program Compare", "Checks to See if the Device Can be Programmed Over...", this);
    Status = button("Read Status Bytes", "Reads the Status Memory into the Buffer...", this);
    Serial_Num = button("Read Serial Num", "Reads the Registration Number into the Buffer...", this);
    Device = button("DS2502", "Selects the Device Type...", this);
    Edit = button("&Edit Buffer", "Changes Buffer Content...", this);
    Fill = button("&Fill Buffer", "Fills Buffer with XX Data...", this);
    Chk_Sum_But = button("&Check Sum=0000", "Creates a Check Sum of the Buffer Data...", this);
    Load_But = button("&Load Buffer", "Loads Buffer from Disk File...", this);
    Save_But = button("&Save Buffer", "Saves Buffer to Disk File...", this);
    File_But = button("Binary File", "Binary Files Only...", this);
    int row = 0;
    for (auto* b : {Program_Eprom, Verify_Eprom, Move_Eprom, Blank_Chk, Compare, Status, Serial_Num})
        commands->addWidget(b, row++, 0);
    row = 0;
    for (auto* b : {Device, Edit, Fill, Chk_Sum_But, Load_But, Save_But, File_But})
        commands->addWidget(b, row++, 1);
    commands->setRowStretch(row, 1);
    middle->addWidget(commandColumn, 0, Qt::AlignTop);

    auto* overlays = new QVBoxLayout;
    Device_Type = new QListWidget(this);
    for (const auto& type : DeviceTypes) Device_Type->addItem(q(type.name));
    Device_Type->setFixedSize(120, 80);
    FillBox = new QListWidget(this);
    for (const char* item : {"Fill Buffer With 00", "Fill Buffer With FF", "Fill Buffer With XX", "Cancel"})
        FillBox->addItem(item);
    FillBox->setFixedSize(170, 90);
    Fill_Edit = new QLineEdit(this);
    hexEntry(Fill_Edit, 2);
    Fill_Edit->setMaximumWidth(40);
    overlays->addWidget(Device_Type);
    overlays->addWidget(FillBox);
    overlays->addWidget(Fill_Edit);
    overlays->addStretch(1);
    middle->addLayout(overlays);
    auto* right = new QWidget(this);
    right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(right, 1);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Memo1 = new QPlainTextEdit(right);
    Memo1->setReadOnly(true);
    Memo1->setFont(fixed);
    Memo1->setMinimumWidth(260);
    rightLayout->addWidget(Memo1, 1);

    Pin_Out = new QPlainTextEdit(right);
    Pin_Out->setReadOnly(true);
    Pin_Out->setFont(fixed);
    Pin_Out->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList wiring;
    for (const auto& line : WiringInstructions()) wiring << QString::fromStdString(line);
    Pin_Out->setPlainText(wiring.join('\n'));
    Pin_Out->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(70, 'M')),
                            QFontMetrics(fixed).lineSpacing() * 33);
    rightLayout->addWidget(Pin_Out, 2);
    top->addLayout(middle, 1);

    EditPanel = new QWidget(this);
    auto* editLayout = new QVBoxLayout(EditPanel);
    auto* editHead = new QHBoxLayout;
    Edit_Info = new QLabel(EditPanel);
    Edit_Info->setFont(fixed);
    Chg_Edit_Add = new QLineEdit(EditPanel);
    hexEntry(Chg_Edit_Add, 6);
    Chg_Edit_Add->setMaximumWidth(80);
    Chg_Edit_Add->setToolTip("Jump to Address...");
    editHead->addWidget(Edit_Info, 1);
    editHead->addWidget(Chg_Edit_Add);
    Edit_1 = new EditorView(EditPanel);
    Edit_1->setEditor(&editor_);
    Edit_1->setMinimumHeight(QFontMetrics(Edit_1->font()).lineSpacing() * 18);
    editLayout->addLayout(editHead);
    editLayout->addWidget(Edit_1);
    top->addWidget(EditPanel);

    auto* bottom = new QHBoxLayout;
    StaticText4 = new QLabel("Last File Loaded in Buffer=No File Loaded", this);
    Panel6 = new QFrame(this);
    Panel6->setFrameShape(QFrame::Panel);
    auto* panel = new QHBoxLayout(Panel6);
    Start_Add = button("Device Start=0000", "Device Start Address...", Panel6);
    End_Add = button("Device End=007F", "Device End Address...", Panel6);
    panel->addWidget(Start_Add);
    panel->addWidget(End_Add);
    bottom->addWidget(StaticText4, 1);
    bottom->addWidget(Panel6);
    top->addLayout(bottom);

    Device_Type->hide();
    FillBox->hide();
    Fill_Edit->hide();
    EditPanel->hide();
    Memo1->show();
    setStatusColour(StatusColour::Yellow);
    // Until the start-up has run, only the search can enable the device commands.
    setGroupEnabled(ButtonGroup::Quit, false);
    setGroupEnabled(ButtonGroup::DeviceCommands, false);
}

template <typename F>
void WireWindow::run(F&& handler) {
    if (closed_) return;
    ++busy_;
    handler();
    --busy_;
    if (busy_ == 0 && commandFinished) commandFinished();
    if (busy_ == 0 && closeWanted_) QTimer::singleShot(0, this, &QWidget::close);
}

void WireWindow::connectHandlers() {
    auto& s = *session_;
    const auto on = [this](QPushButton* b, auto handler) {
        connect(b, &QPushButton::clicked, this, [this, handler] { run(handler); });
    };
    // The Quit click must land while a command runs: it is not wrapped.
    connect(Quit_Func_But, &QPushButton::clicked, this, [&s] { QuitClick(s); });
    on(Blank_Chk, [&s] { BlankCheckClick(s); });
    on(Program_Eprom, [&s] { ProgramClick(s); });
    on(Verify_Eprom, [&s] { VerifyClick(s); });
    on(Move_Eprom, [&s] { MoveClick(s); });
    on(Compare, [&s] { CompareClick(s); });
    on(Status, [&s] { StatusClick(s); });
    on(Serial_Num, [&s] { SerialNumClick(s); });
    on(Chk_Sum_But, [&s] { ChecksumClick(s); });
    on(Device, [&s] { DeviceClick(s); });
    connect(Device_Type, &QListWidget::itemClicked, this, [this, &s](QListWidgetItem* item) {
        const int row = Device_Type->row(item);
        run([&s, row] { DeviceTypeClick(s, row); });
    });
    connect(StaticText3, &ClickLabel::clicked, this, [this, &s] {
        if (busy_ == 0) run([&s] { StatusLineClick(s); });
    });
    on(Load_But, [this, &s] {
        const QString file = dialogs_.openFile(this);
        std::optional<std::filesystem::path> path;
        if (!file.isEmpty()) path = std::filesystem::path(file.toStdString());
        LoadClick(s, path);
    });
    on(Save_But, [this, &s] {
        const QString file = dialogs_.saveFile(this);
        std::optional<std::filesystem::path> path;
        if (!file.isEmpty()) path = std::filesystem::path(file.toStdString());
        SaveClick(s, path);
    });
    on(Fill, [this, &s] {
        FillClick(s);
        FillBox->show();
        FillBox->setFocus();
    });
    connect(FillBox, &QListWidget::itemClicked, this, [this, &s](QListWidgetItem* item) {
        switch (FillBox->row(item)) {
            case 0:
                run([&s] { FillWith(s, 0x00); });
                break;
            case 1:
                run([&s] { FillWith(s, 0xFF); });
                break;
            case 2:
                Fill_Edit->clear();
                Fill_Edit->show();
                Fill_Edit->setFocus();
                break;
            default:
                run([&s] { FillCancel(s); });
                break;
        }
    });
    connect(Fill_Edit, &QLineEdit::returnPressed, this, [this, &s] {
        const QString text = Fill_Edit->text();
        if (text.isEmpty()) {
            run([&s] {
                ShowChecksum(s);
                FillCancel(s);
            });
        } else {
            const auto value = static_cast<uint8_t>(text.toUInt(nullptr, 16) & 0xFF);
            run([&s, value] { FillWith(s, value); });
        }
    });
    on(Edit, [this] { openEditor(); });
    connect(Edit_1, &EditorView::cellChanged, this, [this] { showEditInfo(); });
    // The editor closes when the focus leaves it (its page and its jump box).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (EditPanel->isVisible() && (now == nullptr || !EditPanel->isAncestorOf(now))) closeEditor();
    });
    connect(Chg_Edit_Add, &QLineEdit::returnPressed, this, [this] {
        if (!Chg_Edit_Add->text().isEmpty()) editor_.jumpTo(Chg_Edit_Add->text().toULongLong(nullptr, 16));
        Chg_Edit_Add->clear();
        Edit_1->showPage();
        Edit_1->setFocus();
        showEditInfo();
    });
    // Device start and end only show the range of the device type.
}

void WireWindow::openEditor() {
    editor_.open(EditorEnd(*session_));
    EditPanel->show();
    Edit_1->showPage();
    Edit_1->setFocus();
    showEditInfo();
}

void WireWindow::closeEditor() {
    if (!EditPanel->isVisible()) return;
    EditPanel->hide();
    run([this] { ChecksumClick(*session_); });
}

void WireWindow::showEditInfo() { Edit_Info->setText(QString::fromStdString(editor_.info())); }

void WireWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activated();
}

void WireWindow::activated() {
    if (busy_ > 0) return;
    if (!started_) {
        started_ = true;
        // After the activation event has been handled, like the form's own activation.
        QTimer::singleShot(0, this, [this] { run([this] { Startup(*session_); }); });
    } else {
        Reactivated(*session_);
    }
}

void WireWindow::closeEvent(QCloseEvent* event) {
    if (busy_ > 0) {
        // Stop the command at its next transaction and close once it has returned.
        closeWanted_ = true;
        session_->image.QuitRequested = StopQuit;
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        CloseWindow(*session_);
    }
    event->accept();
}

// --- WireView ---

void WireWindow::processMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A close asked for during a command holds the stop: the command's own reset cannot undo it.
    if (closeWanted_) session_->image.QuitRequested = StopQuit;
}

void WireWindow::waitMs(unsigned ms) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

void WireWindow::clearLog() { Memo1->clear(); }

void WireWindow::addLog(std::string_view line, platform::LogEnd where) {
    if (where == platform::LogEnd::Bottom) {
        Memo1->appendPlainText(q(line));
        return;
    }
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(q(line) + (Memo1->document()->isEmpty() ? "" : "\n"));
}

void WireWindow::message(std::string_view text, std::optional<platform::ScreenPos> at) {
    std::optional<QPoint> where;
    if (at) where = QPoint(at->x, at->y);
    dialogs_.inform(this, q(text), where);
}

bool WireWindow::confirm(std::string_view text, std::optional<platform::ScreenPos> at) {
    std::optional<QPoint> where;
    if (at) where = QPoint(at->x, at->y);
    return dialogs_.confirm(this, q(text), where);
}

void WireWindow::setCaption(platform::Control control, std::string_view text) {
    switch (control) {
        case platform::Control::StatusLine:
            StaticText3->setText(q(text));
            StaticText3->repaint();
            break;
        case platform::Control::ProgressButton:
            Quit_Func_But->setText(q(text));
            break;
        case platform::Control::ChecksumButton:
            Chk_Sum_But->setText(q(text));
            break;
        case platform::Control::DeviceButton:
            Device->setText(q(text));
            break;
        case platform::Control::DeviceStartButton:
            Start_Add->setText(q(text));
            break;
        case platform::Control::DeviceEndButton:
            End_Add->setText(q(text));
            break;
        default:
            break;  // quarndesk's controls; quarnwire has none of them
    }
}

void WireWindow::setVisible(platform::Control control, bool visible) {
    if (control == platform::Control::Log) Memo1->setVisible(visible);
    if (control == platform::Control::AddressPanel) Panel6->setVisible(visible);
}

void WireWindow::setEnabled(platform::Control, bool) {}

void WireWindow::commandEnded() {
    FillBox->hide();
    Fill_Edit->hide();
}

void WireWindow::setWireText(WireText which, std::string_view text) {
    switch (which) {
        case WireText::TimerLabel:
            Label1->setText(q(text));
            break;
        case WireText::MoveLine:
            StaticText4->setText(q(text));
            break;
    }
}

void WireWindow::setGroupEnabled(ButtonGroup group, bool enabled) {
    switch (group) {
        case ButtonGroup::Quit:
            Quit_Func_But->setEnabled(enabled);
            break;
        case ButtonGroup::DeviceCommands:
            for (auto* b : {Program_Eprom, Verify_Eprom, Move_Eprom, Blank_Chk, Compare, Status, Serial_Num})
                b->setEnabled(enabled);
            break;
        case ButtonGroup::BufferCommands:
            for (auto* b :
                 {Chk_Sum_But, Save_But, Load_But, Start_Add, File_But, End_Add, Device, Edit, Fill})
                b->setEnabled(enabled);
            break;
    }
}

void WireWindow::setStatusColour(StatusColour colour) {
    colour_ = colour;
    const char* name = colour == StatusColour::Yellow ? "yellow"
                       : colour == StatusColour::Lime ? "lime"
                                                      : "red";
    StaticText3->setStyleSheet(QString("background-color: %1; color: black;").arg(name));
}

void WireWindow::setWiringVisible(bool visible) {
    Pin_Out->setVisible(visible);
    if (visible) Pin_Out->repaint();
}

void WireWindow::setTypeListVisible(bool visible) {
    Device_Type->setVisible(visible);
    if (visible) Device_Type->setFocus();
}

}  // namespace wire
