/*
 * Implements the window's person-facing dialogs with Qt message boxes and file dialogs. The boxes
 * can be placed at a given point, and the file dialogs share one binary-first filter and return an
 * empty string when cancelled.
 */
#include "wire/window/wire_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace wire {

namespace {

// Binary files only; the dialogs offer the same filter rows as the other programs.
constexpr const char* Filter = "Bin (*.Bin *.bin);;Hex (*.Hex *.hex);;All (*)";

// Without a point, the box keeps Qt's default placement over its parent.
void place(QMessageBox& box, std::optional<QPoint> at) {
    if (at) box.move(*at);
}

// Preselects the Bin filter and adds ".Bin" to a name typed without a suffix. Cancelling, or
// closing with no selection, gives an empty string; otherwise the first selected file is returned.
QString run(QFileDialog& dialog) {
    dialog.setDefaultSuffix("Bin");
    dialog.selectNameFilter("Bin (*.Bin *.bin)");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

void QtWireDialogs::inform(QWidget* parent, const QString& text, std::optional<QPoint> at) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    place(box, at);
    box.exec();
}

bool QtWireDialogs::confirm(QWidget* parent, const QString& text, std::optional<QPoint> at) {
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No, parent);
    place(box, at);
    // Any answer but Yes, including closing the box, gives false.
    return box.exec() == QMessageBox::Yes;
}

QString QtWireDialogs::openFile(QWidget* parent) {
    QFileDialog dialog(parent, QString(), QString(), Filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that already exists can be chosen for loading.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QString QtWireDialogs::saveFile(QWidget* parent) {
    QFileDialog dialog(parent, QString(), QString(), Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return run(dialog);
}

}  // namespace wire
