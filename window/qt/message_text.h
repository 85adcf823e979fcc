#pragma once

#include <QPlainTextEdit>

class QFocusFrame;

// A box's text too long for its label: read-only, with a caret that the keys which move a caret
// move while it has the keyboard, as a screen reader follows it, and the style's focus frame
// round it meanwhile. Until then its caret keeps to the first line in view, however the text is
// scrolled, so that the keyboard and a reader start where the eye is.
class MessageText : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit MessageText(QWidget* parent);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void CaretToFirstLineInView();

    QFocusFrame* frame_;
};
