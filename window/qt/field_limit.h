#pragma once

#include <QValidator>

class QLineEdit;

// Keeps a field's text within the limit both windows share, cut where a whole character ends,
// however the text comes: typed, pasted, dropped or set. What does not fit is cut from what came
// last, which ends at the cursor.
class FieldLimit : public QValidator {
    Q_OBJECT

  public:
    // Becomes `field`'s validator. The field itself takes one code point more than the limit,
    // so that the cut sees what follows it.
    explicit FieldLimit(QLineEdit* field);

    State validate(QString& input, int& pos) const override;
};
