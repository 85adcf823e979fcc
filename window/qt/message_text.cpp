#include "window/qt/message_text.h"

#include <QFocusFrame>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

MessageText::MessageText(QWidget* parent) : QPlainTextEdit(parent), frame_(new QFocusFrame(this)) {
    setReadOnly(true);
    // A read-only text has no caret of its own: without one, its keys only scroll, and a reader
    // hears nothing but its first line.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    frame_->hide();
    // Told of every scroll, however made: the scroll bar's own value changes with its signals
    // blocked when a page is turned.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int scrolled) {
        if (scrolled != 0 && !hasFocus()) {
            CaretToFirstLineInView();
        }
    });
}

void MessageText::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // Its frame is flat on the box's background; a blinking caret alone would show the keyboard
    // there only half the time. A focus frame follows its widget, and shows with it, until it is
    // given another.
    frame_->setWidget(this);
    frame_->show();
}

void MessageText::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    frame_->setWidget(nullptr);
    frame_->hide();
}

// The scroll bar counts lines: its value is the first line in view.
void MessageText::CaretToFirstLineInView() {
    const QTextBlock block = firstVisibleBlock();
    const QTextLine line =
        block.layout()->lineAt(verticalScrollBar()->value() - block.firstLineNumber());
    QTextCursor caret = textCursor();
    caret.setPosition(block.position() + (line.isValid() ? line.textStart() : 0));
    setTextCursor(caret);
}
