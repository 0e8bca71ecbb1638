/*
 * Shows the Qt message boxes and file dialogs; when Interactive() is false it prints messages
 * instead, answers every question No and every file choice with an empty string. A message box can
 * be placed at a given point and is pulled back onto that point's screen. Both file dialogs share
 * one filter list and take the request's folder, name and filter row, and the open dialog can also
 * offer recent files.
 */
#include "qtkit/dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "qtkit/start_errors.h"

namespace qtkit {

namespace {

// The dialogs' filter: Bin, Hex and All files, as the file-type selector's rows expect.
const QStringList Filters{"Bin (*.Bin *.bin)", "Hex (*.Hex *.hex)", "All (*)"};

// Returns the button exec() reports; without a point the box keeps Qt's own placement.
int Run(QMessageBox& box, std::optional<QPoint> at) {
    if (at) {
        // The box keeps its fixed place beside what it talks about (an adapter picture, say).
        box.ensurePolished();
        // Polishing and sizing first gives the box its real size before it is fitted to the
        // screen.
        box.adjustSize();
        // ... and stays whole on the screen that place is on.
        QRect place(*at, box.frameGeometry().size());
        // A point that lies on no screen falls back to the primary screen.
        if (const QScreen* screen = QGuiApplication::screenAt(*at) ? QGuiApplication::screenAt(*at)
                                                                   : QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            // Right and bottom are pulled in before left and top, so a box larger than the room
            // keeps its top-left corner visible: a 300-wide box at x 1800 on a 1920-wide screen
            // moves to x 1620.
            place.moveRight(std::min(place.right(), room.right()));
            place.moveBottom(std::min(place.bottom(), room.bottom()));
            place.moveLeft(std::max(place.left(), room.left()));
            place.moveTop(std::max(place.top(), room.top()));
        }
        box.move(place.topLeft());
    }
    return box.exec();
}

void Prepare(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setNameFilters(Filters);
    // filterIndex counts from 1, as the selector's rows do, and is clamped: 0 gives Bin, 7 gives
    // All.
    const int row = std::clamp(request.filterIndex, 1, static_cast<int>(Filters.size())) - 1;
    dialog.selectNameFilter(Filters[row]);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
}

}  // namespace

void AddRecentFiles(QFileDialog& dialog, const QStringList& files) {
    if (files.isEmpty()) return;
    // The native dialog has no layout to add to, so it is turned off whenever there are recent
    // files.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // Without a grid layout the recent-files list is not added.
    if (grid == nullptr) return;
    auto* label = new QLabel(QStringLiteral("&Recent files:"), &dialog);
    auto* list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("recentFiles"));
    // The empty first row has no data, so choosing it does nothing in the handler below.
    list->addItem(QString());  // nothing chosen yet
    QList<QUrl> places = dialog.sidebarUrls();
    for (const QString& file : files) {
        // Each row shows "name  (folder)" and holds the full path as its data.
        list->addItem(QFileInfo(file).fileName() + QStringLiteral("  (") + QFileInfo(file).absolutePath() +
                          QLatin1Char(')'),
                      file);
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(file).absolutePath());
        // Each recent file's folder is added to the sidebar once.
        if (!places.contains(folder)) places << folder;
    }
    dialog.setSidebarUrls(places);
    label->setBuddy(list);
    // The dialog is the connection's context, so the handler goes away with the dialog and the
    // captured reference never outlives it.
    QObject::connect(list, &QComboBox::activated, &dialog, [&dialog, list](int row) {
        const QString file = list->itemData(row).toString();
        if (file.isEmpty()) return;
        dialog.setDirectory(QFileInfo(file).absolutePath());
        dialog.selectFile(file);
    });
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    // The list takes a new last row, spanning every column after the label's.
    grid->addWidget(list, row, 1, 1, grid->columnCount() - 1);
}

void QtDialogs::show(QMessageBox::Icon icon, QWidget* parent, const QString& text, std::optional<QPoint> at) {
    // Without an interactive session the text goes to PrintNote and no box is shown.
    if (!Interactive()) {
        PrintNote(program_, text);
        return;
    }
    QMessageBox box(icon, program_, text, QMessageBox::Ok, parent);
    Run(box, at);
}

void QtDialogs::inform(QWidget* parent, const QString& text, std::optional<QPoint> at) {
    show(QMessageBox::Information, parent, text, at);
}

void QtDialogs::warn(QWidget* parent, const QString& text, std::optional<QPoint> at) {
    show(QMessageBox::Warning, parent, text, at);
}

bool QtDialogs::confirm(QWidget* parent, const QString& text, std::optional<QPoint> at) {
    if (!Interactive()) {
        PrintNote(program_, text + QStringLiteral(" - answered No"));
        return false;
    }
    QMessageBox box(QMessageBox::Question, program_, text, QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default, so Enter alone never agrees.
    box.setDefaultButton(QMessageBox::No);
    return Run(box, at) == QMessageBox::Yes;
}

QString QtDialogs::openFile(QWidget* parent, const FileDialogRequest& request) {
    if (!Interactive()) return {};
    QFileDialog dialog(parent, QStringLiteral("Load Buffer"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);  // an existing path and file only
    // Recent files are added before Prepare, so the filter and selection are set on the dialog in
    // the form it will be shown in.
    AddRecentFiles(dialog, request.recentFiles);
    Prepare(dialog, request);
    // A cancel or an empty selection gives an empty string, as a non-interactive run does.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// Unlike openFile, no recent-files list is added here, so the dialog may stay native.
QString QtDialogs::saveFile(QWidget* parent, const FileDialogRequest& request) {
    if (!Interactive()) return {};
    QFileDialog dialog(parent, QStringLiteral("Save Buffer"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before it overwrites a file
    dialog.setFileMode(QFileDialog::AnyFile);
    Prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace qtkit
