/*
 * Trims over-long text instead of refusing it: validate edits the input in place and answers
 * Acceptable either way.
 */
#include "window/qt/field_limit.h"

#include <QLineEdit>

#include <algorithm>
#include <string_view>

#include "window/field_text.h"

namespace {

constexpr auto kLimit = static_cast<qsizetype>(pesan::field::kMaxLength);
// Two UTF-16 units: a whole code point.
constexpr int kLookAhead = 2;

}  // namespace

FieldLimit::FieldLimit(QLineEdit* field) : QValidator(field) {
    field->setMaxLength(static_cast<int>(kLimit) + kLookAhead);
    field->setValidator(this);
}

QValidator::State FieldLimit::validate(QString& input, int& pos) const {
    if (input.size() <= kLimit) {
        return Acceptable;
    }
    // Text after the cursor is kept first. With 32769 units and the cursor at 10, 32759 follow it,
    // so the 10 before it are cut to at most 8, and the cursor moves to the cut.
    const qsizetype after = std::min(input.size() - pos, kLimit);
    const QStringView came = QStringView(input).first(input.size() - after);
    const auto kept = static_cast<qsizetype>(
        pesan::field::CutToLength({came.utf16(), static_cast<std::size_t>(came.size())},
                                  static_cast<std::size_t>(kLimit - after))
            .size());
    input.remove(kept, came.size() - kept);
    pos = static_cast<int>(kept);
    return Acceptable;
}
