#pragma once
// Everything in quarnwire's window that waits for a person: the information boxes and the
// file dialogs. Behind an interface so that the window tests answer instead.

#include <QPoint>
#include <QString>
#include <optional>

class QWidget;

namespace wire {

class WireDialogs {
public:
    virtual ~WireDialogs() = default;
    // Information box with one OK button, its top-left corner at `at` when given.
    virtual void inform(QWidget* parent, const QString& text, std::optional<QPoint> at) = 0;
    virtual bool confirm(QWidget* parent, const QString& text, std::optional<QPoint> at) = 0;
    // The chosen file, or empty when the dialog was cancelled.
    virtual QString openFile(QWidget* parent) = 0;
    virtual QString saveFile(QWidget* parent) = 0;
};

class QtWireDialogs final : public WireDialogs {
public:
    void inform(QWidget* parent, const QString& text, std::optional<QPoint> at) override;
    bool confirm(QWidget* parent, const QString& text, std::optional<QPoint> at) override;
    QString openFile(QWidget* parent) override;
    QString saveFile(QWidget* parent) override;
};

}  // namespace wire
