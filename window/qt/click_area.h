#pragma once

#include <QAbstractButton>

#include "window/focus_ring.h"

// A place on the skin picture that acts as a push button, drawn by the picture itself: the
// up-arrow pointer, and no look of its own but a ring while it has the keyboard. The keyboard
// reaches it by Tab alone, so a click leaves the focus where it was. A press with any button
// stays in it, so that it never reaches the window beneath as the start of a move.
class ClickArea : public QAbstractButton {
    Q_OBJECT

  public:
    ClickArea(const QString& accessibleName, const pesan::focus_ring::Ring& ring, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    pesan::focus_ring::Ring ring_;
};
