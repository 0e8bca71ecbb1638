#pragma once
// Everything that waits for the user's answer: information and confirmation boxes and the file
// dialogs. The windows ask through this interface so that tests can answer instead of a person.

#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
class QWidget;

namespace qtkit {

// What a file dialog is opened with: the file type's default extension and filter row.
struct FileDialogRequest {
    QString directory;                              // where it opens; empty: the current directory
    QString fileName;                               // the name offered
    QString defaultSuffix = QStringLiteral("Bin");  // "Bin" or "Hex"
    int filterIndex = 1;                            // 1 Bin, 2 Hex, 3 All
    QStringList recentFiles;                        // the load dialog offers them, newest first
};

// The load dialog's row of recent files: a list under the dialog's own rows whose choice puts
// that file in the dialog (its folder shown, its name in the name box), ready to open. Needs the
// toolkit's own dialog (the desktop's native one takes no added rows); nothing for no files.
void AddRecentFiles(QFileDialog& dialog, const QStringList& files);

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Information box with one OK button; `at` places its top-left corner on the screen.
    virtual void inform(QWidget* parent, const QString& text, std::optional<QPoint> at) = 0;
    // The same for a failure, with the warning icon.
    virtual void warn(QWidget* parent, const QString& text, std::optional<QPoint> at) {
        inform(parent, text, at);
    }
    // Yes/No box; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text, std::optional<QPoint> at) = 0;
    // The chosen file's full name, or empty when the dialog was cancelled.
    virtual QString openFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The real boxes and dialogs of the desktop, titled with the program's name. Where nobody can
// answer (-platform offscreen, or no display at all) nothing waits: a box's text goes to stderr,
// a question is answered No and a file dialog is cancelled.
class QtDialogs final : public UserDialogs {
public:
    explicit QtDialogs(QString program) : program_(std::move(program)) {}

    void inform(QWidget* parent, const QString& text, std::optional<QPoint> at) override;
    void warn(QWidget* parent, const QString& text, std::optional<QPoint> at) override;
    bool confirm(QWidget* parent, const QString& text, std::optional<QPoint> at) override;
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;

private:
    // A box with one OK button and `icon`.
    void show(QMessageBox::Icon icon, QWidget* parent, const QString& text, std::optional<QPoint> at);

    QString program_;
};

}  // namespace qtkit
