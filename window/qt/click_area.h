#pragma once

#include <QAbstractButton>

// A place on the skin picture that reacts to a click, drawn by the picture itself: no look of
// its own, no keyboard focus, the up-arrow pointer. A press with any button stays in it, so that
// it never reaches the window beneath as the start of a move.
class ClickArea : public QAbstractButton {
    Q_OBJECT

  public:
    ClickArea(const QString& accessibleName, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
