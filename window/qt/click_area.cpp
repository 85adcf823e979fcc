#include "window/qt/click_area.h"

#include <QMouseEvent>

ClickArea::ClickArea(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::UpArrowCursor);
}

void ClickArea::paintEvent(QPaintEvent*) {}

void ClickArea::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    event->accept();
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    event->accept();
}
