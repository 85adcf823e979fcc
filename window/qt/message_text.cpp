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
    frame_->setWidget(this);
    frame_->hide();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!hasFocus()) {
            CaretToFirstLineInView();
        }
    });
}

void MessageText::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // Its frame is flat on the box's background; a blinking caret alone would show the keyboard
    // there only half the time.
    frame_->show();
}

void MessageText::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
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
