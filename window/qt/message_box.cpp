#include "window/qt/message_box.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpacerItem>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <memory>

#include "window/qt/message_text.h"

namespace {

// QMessageBox's own choice for a text that needs more than a line: half the screen, at most
// 500 px.
int WrapWidth(const QRect& screen) {
    return std::min(screen.width() / 2, 500);
}

// Beyond this many units without a space the text area wraps anywhere: at word boundaries
// QTextLayout looks for the end of a word from each of its lines, which takes seconds for a
// mebibyte of one word.
constexpr qsizetype kLongestWrappedWord = 4096;

qsizetype LongestWord(const QString& text) {
    qsizetype longest = 0;
    qsizetype word = 0;
    for (const QChar c : text) {
        word = c.isSpace() ? 0 : word + 1;
        longest = std::max(longest, word);
    }
    return longest;
}

QFont TitleFont() {
    // Many window managers draw the title bold; room for bold is room for either.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return font;
}

// The height of `text` in a text area whose lines are `width` wide, as QPlainTextEdit lays it out.
qreal LinesHeight(const QString& text, const QFont& font, qreal width, QTextOption::WrapMode wrap) {
    QTextOption option;
    option.setWrapMode(wrap);
    qreal height = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
    }
    return height;
}

}  // namespace

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(parent) {
    setIcon(icon);
    setWindowTitle(title);
    setStandardButtons(Ok);
    setDefaultButton(Ok);
    // Before the text is set: as rich text "<b>" would turn bold and "<img>" load a file.
    setTextFormat(Qt::PlainText);
    auto* const label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QSize around = AroundText(label);
    setText(text);
    const QSize room = Room();
    KeepTitleWhole(room.width());
    ShowTextWhole(label, text, around, room);
}

// The most of the screen the box may take. A window manager's frame is known only once the box
// is shown: a title bar of about twice the title's font height, and thin borders.
QSize MessageBox::Room() const {
    constexpr int kBorder = 8;
    const int title_bar = 2 * QFontMetrics(TitleFont()).height();
    return screen()->availableGeometry().size() - QSize(2 * kBorder, title_bar + 2 * kBorder);
}

// The box's margins, icon and buttons: its size less that of the label. Measured while the
// label is empty, since the label's size hints lay out its whole text.
QSize MessageBox::AroundText(QLabel* label) {
    constexpr QSize kProbe(4000, 4000);
    label->setMinimumSize(kProbe);
    layout()->invalidate();
    const QSize around = layout()->totalMinimumSize() - kProbe;
    label->setMinimumSize(0, 0);
    return around;
}

void MessageBox::KeepTitleWhole(int room_width) {
    const QFontMetrics metrics(TitleFont());
    // Beside the title, a title bar's icon and up to three buttons, each about as wide as the
    // bar is high.
    const int width = metrics.horizontalAdvance(windowTitle()) + 4 * 2 * metrics.height();
    auto* const grid = qobject_cast<QGridLayout*>(layout());
    grid->addItem(new QSpacerItem(std::min(width, room_width), 0), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void MessageBox::ShowTextWhole(QLabel* label, const QString& text, const QSize& around,
                               const QSize& room) {
    const QSize text_room = room - around;
    const int width =
        std::min(WrapWidth(screen()->availableGeometry()), room.width()) - around.width();
    const QFontMetrics metrics = label->fontMetrics();
    // Every character takes a pixel of a line at least, so a text of more cannot fit; measuring
    // it would lay out all of it.
    const bool measurable =
        text.size() <= qsizetype{width} * (text_room.height() / metrics.lineSpacing());
    if (measurable) {
        constexpr int kFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 0), kFlags, text);
        if (wrapped.width() <= width && wrapped.height() <= text_room.height()) {
            // A box narrower than a short text would show only part of it. A longer one the box
            // wraps itself, at its own width, which a minimum would hide from it.
            const int one_line = metrics.boundingRect(QRect(), Qt::TextExpandTabs, text).width();
            if (one_line <= width) {
                label->setMinimumWidth(one_line);
            }
            return;
        }
    }
    ScrollText(label, text, QSize(width, text_room.height()), measurable);
}

// In place of the label, a read-only area as wide as the label would be and as high as the text
// needs, up to `most` high; a longer text scrolls.
void MessageBox::ScrollText(QLabel* label, const QString& text, const QSize& most,
                            bool measurable) {
    auto* const area = new MessageText(this);
    area->setObjectName(QStringLiteral("pesan_msgbox_text"));
    area->setFrameShape(QFrame::NoFrame);
    // On the box's own background, as its label would be.
    QPalette palette = area->palette();
    palette.setBrush(QPalette::Base, palette.window());
    area->setPalette(palette);
    const QTextOption::WrapMode wrap = LongestWord(text) > kLongestWrappedWord
                                           ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere;
    area->setWordWrapMode(wrap);

    // The area shows all of a text when the lines, a margin above and below and a pixel more
    // fit in it.
    const qreal margin = area->document()->documentMargin();
    const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const qreal line_width = most.width() - scroll_bar - 2 * margin;
    const int height =
        measurable
            ? std::min(qCeil(LinesHeight(text, area->font(), line_width, wrap) + 2 * margin) + 1,
                       most.height())
            : most.height();
    area->setMinimumSize(most.width(), height);
    area->setPlainText(text);
    const std::unique_ptr<QLayoutItem> replaced(layout()->replaceWidget(label, area));
    label->hide();
    // A screen reader speaks an alert's labels as it comes, or else its description; a hidden
    // label it leaves out, and the text area it reads only once it has the keyboard.
    setAccessibleDescription(text);
    ScrollFromTheKeyboard(area);
}

// The keyboard stays on OK, the default for Enter; there the keys that scroll a page scroll the
// text. Once Tab has given the text the keyboard, they move its caret.
void MessageBox::ScrollFromTheKeyboard(QPlainTextEdit* area) {
    struct ScrollKey {
        QKeySequence keys;
        QAbstractSlider::SliderAction action;
    };
    const ScrollKey scroll_keys[] = {
        {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
        {Qt::CTRL | Qt::Key_Home, QAbstractSlider::SliderToMinimum},
        {Qt::CTRL | Qt::Key_End, QAbstractSlider::SliderToMaximum},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
        {Qt::Key_End, QAbstractSlider::SliderToMaximum},
    };
    QScrollBar* const bar = area->verticalScrollBar();
    QAbstractButton* const ok = button(Ok);
    for (const ScrollKey& key : scroll_keys) {
        auto* const shortcut = new QShortcut(key.keys, ok);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, bar,
                [bar, action = key.action] { bar->triggerAction(action); });
    }
}
