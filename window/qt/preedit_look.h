#pragma once

#include <QObject>

class QEvent;
class QLineEdit;

// Keeps the text an input method is still composing distinct on the field: a highlight the
// input method asks for in the field's own background colour (ibus-hangul's black, on the black
// field) would vanish, so it gives way to the field's highlight colours, as a selection shows.
class PreeditLook : public QObject {
    Q_OBJECT

  public:
    // Watches `field`'s input method events, as its child.
    explicit PreeditLook(QLineEdit* field);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* field_;
    // While the event made distinct is on its way to the field.
    bool resending_ = false;
};
