#include "batch/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QThread>
#include <QVBoxLayout>
#include <cstdio>
#include <string>
#include <utility>

#include "app/simulator_notice.h"
#include "batch/shown_text.h"
#include "quarnel/version.h"

namespace batch {

namespace {

constexpr int PollIntervalMs = 100;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* Box(const QString& text) {
    auto* label = new QLabel(text);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(140);
    return label;
}

void Echo(FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

MainWindow::MainWindow() {
    setWindowTitle(QStringLiteral("quarnbatch ") + QString::fromLatin1(quarnel::Version));
    statusLine_ = new QLabel;
    addressBox_ = Box("00000");
    devProgram_ = Box("Programmed No");
    devErased_ = Box("Erased No");
    devBlank_ = Box("Blank No");
    devVerified_ = Box("Verified No");
    devMoved_ = Box("Moved No");
    bufLoaded_ = Box("Loaded No");
    bufSaved_ = Box("Saved No");
    device_ = Box("No Device");
    vpp_ = Box("");
    pass_ = Box("Program Pass=1");
    oldPulse_ = Box("Program Pulse=1");
    timer_ = Box("Timer=10");
    readHL_ = Box("Read Lo/Hi");
    bkWds_ = Box("Backwards Test=On");
    startBuf_ = Box("Buffer Start=00000");
    startAdd_ = Box("Device Start=00000");
    endAdd_ = Box("Device End=00000");
    memo_ = new qtkit::LogView;
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setFocusPolicy(Qt::NoFocus);
    memo_->setMinimumSize(320, 300);

    auto* marks = new QVBoxLayout;
    for (QLabel* box : {devProgram_, devErased_, devBlank_, devVerified_, devMoved_, bufLoaded_, bufSaved_})
        marks->addWidget(box);
    marks->addStretch();
    auto* settings = new QVBoxLayout;
    for (QLabel* box : {device_, vpp_, pass_, oldPulse_, timer_, readHL_, bkWds_, startBuf_, startAdd_,
                        endAdd_, addressBox_})
        settings->addWidget(box);
    settings->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(marks);
    columns->addLayout(settings);
    columns->addWidget(memo_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusLine_);
    layout->addLayout(columns, 1);

    pollTimer_.setInterval(PollIntervalMs);
    QObject::connect(&pollTimer_, &QTimer::timeout, this, [this] { tick(); });
}

void MainWindow::startPolling(const std::filesystem::path& startDirectory,
                              std::vector<std::filesystem::path> allowed) {
    if (finished_) return;  // stopped before the activation came round
    ++busyDepth_;
    interpreter_->activate(startDirectory, std::move(allowed));
    --busyDepth_;
    if (tickEnded) tickEnded();
    if (closing_)
        finishWhenIdle();
    else
        pollTimer_.start();
}

void MainWindow::tick() {
    if (interpreter_ == nullptr) return;
    if (const auto lost = folderLost ? folderLost() : std::nullopt) {
        // Its path now leads elsewhere (or nowhere): serving on would read command files the
        // lock does not cover, beside a second quarnbatch perhaps.
        message("Error... " + *lost + "; quarnbatch ends", std::nullopt);
        exitStatus_ = 1;
        closing_ = true;
        pollTimer_.stop();
        finishWhenIdle();
        return;
    }
    ++busyDepth_;
    interpreter_->pollTick();
    --busyDepth_;
    if (tickEnded) tickEnded();
    if (closing_) finishWhenIdle();
}

void MainWindow::finishWhenIdle() {
    // The program ends once the tick that closed the window (or was stopped) has returned.
    if (busyDepth_ > 0 || finished_) return;
    finished_ = true;
    if (interpreter_ != nullptr) interpreter_->windowClosing();
    QCoreApplication::exit(exitStatus_);
}

void MainWindow::requestStop() {
    if (finished_) return;
    closing_ = stopping_ = true;
    pollTimer_.stop();
    if (busyDepth_ > 0 && interpreter_ != nullptr)
        interpreter_->requestStop();
    else
        finishWhenIdle();
}

void MainWindow::processMessages() {
    QCoreApplication::processEvents();
    // Asked again at every pass: a command may clear the quit request between two of its loops
    // (its own reset), and the stop must reach the next loop too.
    if (stopping_ && busyDepth_ > 0 && interpreter_ != nullptr) interpreter_->requestStop();
}

void MainWindow::waitMs(unsigned ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!stopping_ && elapsed.elapsed() < static_cast<qint64>(ms)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

void MainWindow::clearLog() {
    memo_->clear();
    if (!firstLine_.empty()) memo_->addLine(firstLine_, platform::LogEnd::Bottom);
}

void MainWindow::keepFirstLine(std::string_view line) {
    firstLine_ = ShownText(line);
    addLog(line, platform::LogEnd::Top);
}

void MainWindow::addLog(std::string_view line, platform::LogEnd where) {
    const std::string shown = ShownText(line);
    memo_->addLine(shown, where);
    Echo(stdout, shown);
}

void MainWindow::message(std::string_view text, std::optional<platform::BoxPlace>) {
    // Nobody may be there to click a box: the text goes where a driving program and an operator
    // both find it.
    std::string line(text);
    for (char& c : line)
        if (c == '\n') c = ' ';
    addLog(line, platform::LogEnd::Top);
    errorOutput(line);
}

bool MainWindow::confirm(std::string_view text, std::optional<platform::BoxPlace> at) {
    // No question can be answered unattended; No leaves the chip and the files alone.
    message(std::string(text) + " - answered No", at);
    return false;
}

void MainWindow::setCaption(platform::Control control, std::string_view text) {
    switch (control) {
        case platform::Control::StatusLine:
            statusLine_->setText(Text(text));
            break;
        case platform::Control::ProgressButton:
            addressBox_->setText(Text(text));
            break;
        case platform::Control::DeviceButton:
            device_->setText(Text(text));
            break;
        case platform::Control::VppButton:
            vpp_->setText(Text(text));
            break;
        default:
            break;  // quarnbatch has no other captioned controls
    }
}

// The revision's title, with the program's name for the desktop's task list, and on the
// simulator the same mark as the other windows.
void MainWindow::setTitle(std::string_view title) {
    QString shown = Text(title) + QStringLiteral(" - quarnbatch ") + QString::fromLatin1(quarnel::Version);
    if (simulated_) shown += QString::fromLatin1(app::SimulatedTitleSuffix);
    setWindowTitle(shown);
}

void MainWindow::setSimulated(bool simulated) {
    simulated_ = simulated;
    if (simulated_ && !windowTitle().endsWith(QString::fromLatin1(app::SimulatedTitleSuffix)))
        setWindowTitle(windowTitle() + QString::fromLatin1(app::SimulatedTitleSuffix));
}

void MainWindow::showCaptions(const Captions& c) {
    const std::pair<QLabel*, const std::string*> boxes[] = {
        {devProgram_, &c.DevProgram},
        {devErased_, &c.DevErased},
        {devBlank_, &c.DevBlank},
        {devVerified_, &c.DevVerified},
        {devMoved_, &c.DevMoved},
        {bufLoaded_, &c.BufLoaded},
        {bufSaved_, &c.BufSaved},
        {device_, &c.Device},
        {vpp_, &c.Vpp},
        {pass_, &c.Pass},
        {oldPulse_, &c.OldPulse},
        {timer_, &c.Timer},
        {readHL_, &c.ReadHL},
        {bkWds_, &c.BkWds},
        {startBuf_, &c.StartBuf},
        {startAdd_, &c.StartAdd},
        {endAdd_, &c.EndAdd},
    };
    for (const auto& [label, text] : boxes) label->setText(Text(*text));
}

void MainWindow::setShown(bool shown) { QWidget::setVisible(shown); }

void MainWindow::setNormal(bool normal) {
    Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (!normal) states |= Qt::WindowMinimized;
    setWindowState(states);
}

bool MainWindow::shown() const { return isVisible(); }

bool MainWindow::normal() const { return (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) == 0; }

void MainWindow::stopPolling() { pollTimer_.stop(); }

void MainWindow::closeWindow() {
    // CLOSE: the lines after it still run; the window closes when the tick has returned.
    closing_ = true;
    pollTimer_.stop();
    finishWhenIdle();
}

void MainWindow::errorOutput(std::string_view line) { Echo(stderr, "quarnbatch: " + ShownText(line)); }

bool MainWindow::deviceCommandEnded() { return onDeviceCommandEnded ? onDeviceCommandEnded() : true; }

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close is never refused; a command in hand stops first.
    event->accept();
    requestStop();
}

}  // namespace batch
