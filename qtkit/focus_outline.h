#pragma once
// A keyboard focus outline every window shows: a two-colour ring (black outside, white inside)
// drawn around the control that has the focus, so it stands out on the navy window and on every
// coloured button panel alike. The style's own focus rectangle is a dotted line that is hard
// to see on the compact buttons. The ring lets mouse clicks through and follows the control
// when it moves, resizes or hides.

#include <QPointer>
#include <QWidget>

namespace qtkit {

class FocusOutline : public QWidget {
    Q_OBJECT
public:
    // Draws the ring inside `window` for every focused control that lies in it.
    explicit FocusOutline(QWidget& window);

    // The control the ring is drawn around, or none.
    QWidget* target() const { return target_; }

    static constexpr int Width = 2;  // pixels of each of the two colours

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* now);
    void place();

    QWidget& window_;
    QPointer<QWidget> target_;
};

}  // namespace qtkit
