/*
 * Looks at each input method event before the field does, and where a format would not show,
 * swallows the event and sends a corrected copy in its place.
 */
#include "window/qt/preedit_look.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>

PreeditLook::PreeditLook(QLineEdit* field) : QObject(field), field_(field) {
    field->installEventFilter(this);
}

bool PreeditLook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_ || event->type() != QEvent::InputMethod || resending_) {
        return false;
    }
    const auto* const asked = static_cast<QInputMethodEvent*>(event);
    const QPalette& palette = field_->palette();
    const QColor background = palette.color(QPalette::Base);
    QList<QInputMethodEvent::Attribute> attributes = asked->attributes();
    bool changed = false;
    for (QInputMethodEvent::Attribute& attribute : attributes) {
        if (attribute.type != QInputMethodEvent::TextFormat) {
            continue;
        }
        QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
        // A format without a background still reports black as its brush's colour, so on a black
        // field the colour test alone would match it.
        if (format.background().style() == Qt::NoBrush ||
            format.background().color() != background) {
            continue;
        }
        format.setBackground(palette.brush(QPalette::Highlight));
        format.setForeground(palette.brush(QPalette::HighlightedText));
        attribute.value = format;
        changed = true;
    }
    if (!changed) {
        return false;
    }
    QInputMethodEvent distinct(asked->preeditString(), attributes);
    // One event can both commit text and go on composing; the original stops here, so its commit
    // must travel with the copy.
    distinct.setCommitString(asked->commitString(), asked->replacementStart(),
                             asked->replacementLength());
    // The copy passes through this filter too, before sendEvent returns; were Highlight the same
    // colour as Base, it would be remade without end.
    resending_ = true;
    QCoreApplication::sendEvent(field_, &distinct);
    resending_ = false;
    event->setAccepted(distinct.isAccepted());
    return true;
}
