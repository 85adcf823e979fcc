/*
 * Turns a bare button into a mouse and keyboard target that paints only a focus ring. Mouse events
 * and most keys go through QAbstractButton, which tracks the press and emits clicked. Plain Enter
 * bypasses that and calls click directly.
 */
#include "window/qt/click_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ClickArea::ClickArea(const QString& accessibleName, const pesan::focus_ring::Ring& ring,
                     QWidget* parent)
    : QAbstractButton(parent), ring_(ring) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::UpArrowCursor);
}

void ClickArea::paintEvent(QPaintEvent*) {
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgb(pesan::focus_ring::kRgb), ring_.width));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the path moves in by half the width: inset 1 and width 2 put
    // it 2 pixels in, and the stroke covers 1 to 3.
    const qreal half = ring_.width / 2.0;
    const QRectF ring = QRectF(rect()).adjusted(ring_.inset + half, ring_.inset + half,
                                                -ring_.inset - half, -ring_.inset - half);
    if (ring_.shape == pesan::focus_ring::Shape::Circle) {
        painter.drawEllipse(ring);
    } else {
        painter.drawRoundedRect(ring, ring_.corner, ring_.corner);
    }
}

// Space clicks on its release, as for any button; Return and Enter click at once, as on a
// form's push button.
void ClickArea::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which must not count as a modifier here.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key clicks once; its repeats are swallowed.
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ClickArea::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    // Must follow the base class, which ignores buttons other than the left.
    event->accept();
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    event->accept();
}
