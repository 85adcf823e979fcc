#pragma once

#include <QMessageBox>

class QLabel;
class QPlainTextEdit;

// The platform's message box for a text of any length, kept plain. It is wide enough for its
// whole title and for a short text on one line, and never larger than the screen: a text longer
// than fits there scrolls, read-only, in place of the box's label, above the OK button, by the
// mouse and by the keys that scroll a page; the box's accessible description then holds it, as
// its label would.
class MessageBox : public QMessageBox {
    Q_OBJECT

  public:
    MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr);

  private:
    QSize Room() const;
    QSize AroundText(QLabel* label);
    void KeepTitleWhole(int room_width);
    void ShowTextWhole(QLabel* label, const QString& text, const QSize& around, const QSize& room);
    void ScrollText(QLabel* label, const QString& text, const QSize& most, bool measurable);
    void ScrollFromTheKeyboard(QPlainTextEdit* area);
};
