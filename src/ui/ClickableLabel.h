#pragma once

#include <QLabel>

namespace qvt::ui {

// A caption that acts when clicked. It also takes the keyboard focus (Tab, never a click) and
// acts on Space or Enter, so every action of a window can be reached without a mouse; it shows
// a focus frame while it has the focus.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace qvt::ui
