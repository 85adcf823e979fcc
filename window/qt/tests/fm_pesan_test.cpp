// The window as a widget on a real X server, with a scripted clock and real message boxes.
#include <qpa/qwindowsysteminterface.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFocusFrame>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/testing/scripted_clock.h"
#include "window/field_text.h"
#include "window/focus_ring.h"
#include "window/layout.h"
#include "window/look.h"
#include "window/qt/fm_pesan.h"
#include "window/qt/message_box.h"
#include "window/qt/testing/words.h"
#include "window/skin_bitmap.h"

namespace {

using pesan::testing::Words;

// The expected places and sizes come from the layout's rectangles in twips, turned into pixels by
// layout::Pixels, so the checks hold no pixel numbers of their own that could drift from the
// layout.
QRect InPixels(const pesan::layout::Rect& twips) {
    const pesan::layout::Rect pixels = pesan::layout::Pixels(twips);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

const QSize kClientSize = InPixels(pesan::layout::kClientArea).size();

// What a message box showed the user before the test answered it.
struct SeenBox {
    // The text as the box's own text() returns it, whether or not a widget displays it; the text
    // on view is kept apart, in shown.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box's setting and the label's are kept apart, because it is the label that draws the
    // text and would interpret any markup in it.
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat label_format = Qt::AutoText;
    bool stays_on_top = false;
    bool active = false;
    // Filled in by AnswerBoxes, since Look is given the box alone and cannot reach the window's
    // timer.
    bool timer_running = false;
    // The text as the user reads it: in the label, or in the text area that scrolls.
    QString shown;
    // False both when the text area shows the text and when neither widget is visible; in the
    // second case shown stays empty as well.
    bool in_label = false;
    bool label_whole = false;  // as wide and as high as its text needs
    bool scrolls = false;
    QRect frame;
    QRect available;
    // Stays an empty rectangle when the box has no OK button or hides it, and WhatDoesNotFit
    // reports that as a button off the screen.
    QRect ok;  // on the screen
    bool ok_reachable = false;
    bool ok_default = false;
    bool keyboard_in_box = false;
};

// Takes a snapshot of a box that is still up. Most of it depends on what is visible, active or
// focused at this moment, so it has to be taken before the box is answered and closes.
SeenBox Look(const QMessageBox& box) {
    SeenBox seen;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    seen.format = box.textFormat();
    seen.stays_on_top = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.active = box.isActiveWindow();
    // This is the object name that Qt's own QMessageBox gives its text label. A QPlainTextEdit is
    // looked for by type alone, and either pointer may be null.
    const auto* const label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const auto* const area = box.findChild<QPlainTextEdit*>();
    if (label) {
        seen.label_format = label->textFormat();
    }
    if (label && label->isVisible()) {
        seen.shown = label->text();
        seen.in_label = true;
        // A label that wraps its words has no one right height: a narrower one needs more lines.
        // So the height it needs is asked for at its present width, and the plain size hint serves
        // a label that doesn't wrap.
        const int needed_height =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        seen.label_whole =
            label->width() >= label->minimumSizeHint().width() && label->height() >= needed_height;
    } else if (area && area->isVisible()) {
        seen.shown = area->toPlainText();
        // The bar's range starts at zero, so a maximum above zero means that some of the text lies
        // outside the view.
        seen.scrolls = area->verticalScrollBar()->maximum() > 0;
    }
    const QWidget* const focus = QApplication::focusWidget();
    seen.keyboard_in_box = focus && box.isAncestorOf(focus);
    // The frame's geometry takes in the title bar and borders that the window manager adds, so
    // those have to fit the available screen too, not just the contents.
    seen.frame = box.frameGeometry();
    seen.available = box.screen()->availableGeometry();
    if (const QAbstractButton* const ok = box.button(QMessageBox::Ok); ok && ok->isVisible()) {
        // Moved to screen coordinates, so that it can be compared with the screen's available
        // area, as the frame is.
        seen.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        // childAt gives the topmost visible child at a point, so any widget lying over the centre
        // of the button would be returned in its place. The centre is the one point probed.
        seen.ok_reachable = box.childAt(ok->mapTo(&box, ok->rect().center())) == ok;
        // Both sides must agree: the box names OK as its default, and the button itself carries
        // the default flag. The qobject_cast comes first in the chain, so the static_cast is
        // reached just when the button really is a QPushButton.
        seen.ok_default = box.defaultButton() == ok && qobject_cast<const QPushButton*>(ok) &&
                          static_cast<const QPushButton*>(ok)->isDefault();
    }
    return seen;
}

// Signed, like the sizes of QString, so that lengths compare without mixing signed and unsigned
// numbers.
const qsizetype kMaxLength = static_cast<qsizetype>(pesan::field::kMaxLength);

// How a box is answered: a click on OK, or Enter wherever the box put the keyboard focus.
enum class Answer { Click, Enter };

// Width, height, then the top left corner: a rectangle 300 wide and 200 high at 10,20 becomes
// 300x200+10+20.
QString Place(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What keeps the user from reading a box whole and answering it; empty when nothing does.
QString WhatDoesNotFit(const SeenBox& box) {
    // Problems are gathered instead of returning at the first, so that one failed run tells
    // everything that is wrong with the box.
    QStringList problems;
    if (!box.available.contains(box.frame)) {
        problems << QStringLiteral("the box %1 is not inside the screen's available %2")
                        .arg(Place(box.frame), Place(box.available));
    }
    // The emptiness test catches a button that was missing or hidden when Look ran; its rectangle
    // is then printed as 0x0+0+0.
    if (box.ok.isEmpty() || !box.available.contains(box.ok)) {
        problems << QStringLiteral("the OK button %1 is not on the screen").arg(Place(box.ok));
    }
    if (!box.ok_reachable) {
        problems << QStringLiteral("something covers the OK button");
    }
    if (!box.ok_default) {
        problems << QStringLiteral("OK is not the default button");
    }
    // Asked of the label alone. A text area may show a part of its text, because the user can
    // scroll to the rest.
    if (box.in_label && !box.label_whole) {
        problems << QStringLiteral("the label shows only part of its text");
    }
    if (!box.keyboard_in_box) {
        problems << QStringLiteral("the keyboard is not in the box, so Enter misses it");
    }
    // Joining an empty list gives an empty string, which is what the callers test for.
    return problems.join(QStringLiteral("; "));
}

// Its length and last units, for a failure about a text too long to print.
QString Ending(const QString& text) {
    QStringList units;
    // The minimum keeps last() within its precondition for texts shorter than four units. The
    // units are printed in hexadecimal, so half a character shows: a grin alone gives "2 units,
    // ending d83d de00", and an ending of d83d would mean that the pair was cut.
    for (const QChar unit : QStringView(text).last(std::min<qsizetype>(text.size(), 4))) {
        units << QString::number(unit.unicode(), 16);
    }
    return QStringLiteral("%1 units, ending %2").arg(text.size()).arg(units.join(u' '));
}

// Characters that take several UTF-16 units and must not be cut inside. This one is a surrogate
// pair, 2 units long; the repeat counts in fieldsKeepWholeCharacters_data follow from these
// lengths.
const QString kGrin = QStringLiteral("\U0001F600");
// Three emoji of 2 units each, held together by two zero-width joiners of 1 unit: 8 units that the
// user sees as one character.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
// Two regional indicators of 2 units each, 4 in all, which make one flag together.
const QString kFlag = QStringLiteral("\U0001F1EE\U0001F1E9");
// A letter and two combining marks, 3 units without any surrogates, so a cut that minds surrogate
// pairs alone would still tear a mark from its letter.
const QString kMarkedE = QStringLiteral("e\u0301\u0323");

}  // namespace

// Qt Test calls the private slots by name: initTestCase once, then init and cleanup around each
// test function and around each row of its _data slot. So every test starts with a new window and
// no recorded boxes, with the clock at 14:44:50. The helpers work on that window through real
// events, and a repeating timer answers the modal boxes, which would otherwise hold the test.
class FmPesanTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    // A test that has a slot of the same name ending in _data runs once for each row which that
    // slot adds; the others run once.
    void windowAndControlsSitOnTheirPlaces();
    void fieldsKeepTheirLookWhenDisabled();
    void controlsAreNamedAsThePictureShowsThem_data();
    void controlsAreNamedAsThePictureShowsThem();
    void windowIsNamedAsThePictureShowsIt();
    void clickAreasAreReachedByTabAlone();
    void onlyPureWhiteIsKeyedOut();
    void focusRingLiesOnTheDrawingOffTheKeyColour_data();
    void focusRingLiesOnTheDrawingOffTheKeyColour();
    void focusStartsInTheMessageAndTabGoesRoundTheControls();
    void timerWaitsForTheFirstArming();
    void keysStartTheAlarm_data();
    void keysStartTheAlarm();
    void roadOfOneAlarm();
    void timesInAnyScriptArm_data();
    void timesInAnyScriptArm();
    void composedTextStaysDistinct_data();
    void composedTextStaysDistinct();
    void afterTheAnnouncementTheKeyboardIsOnStart();
    void everyEndEndsTheProgram_data();
    void everyEndEndsTheProgram();
    void announcementIsRepeatedWhenRearmed();
    void announcementShowsTheMessageAsPlainText();
    void refusals_data();
    void refusals();
    void longAnnouncementFitsTheScreenAndScrolls();
    void longAnnouncementScrollsFromTheKeyboard();
    void boxesShowAnyTextWhole_data();
    void boxesShowAnyTextWhole();
    void fieldsKeepWholeCharacters_data();
    void fieldsKeepWholeCharacters();
    void longAnnouncementCaretKeepsToTheView();

  private:
    template <typename T>
    T* Child(const char* name) const {
        // The search takes in nested children and needs both the name and the type to fit, so a
        // control that is there under another class also ends the run in the qFatal.
        T* const child = window_->findChild<T*>(QLatin1String(name));
        if (!child) {
            // Q_ASSERT would vanish from a release build, and the test go on with a null pointer.
            qFatal("the window has no %s", name);
        }
        return child;
    }
    // These look the control up afresh on every call. The window is rebuilt for each test, so a
    // pointer kept in a member would dangle after cleanup.
    QLineEdit* TxtPesan() const { return Child<QLineEdit>("TxtPesan"); }
    QLineEdit* TxtWaktu() const { return Child<QLineEdit>("TxtWaktu"); }
    QAbstractButton* TbStart() const { return Child<QAbstractButton>("TbStart"); }
    QAbstractButton* Label1() const { return Child<QAbstractButton>("Label1"); }
    QTimer* Timer1() const { return Child<QTimer>("Timer1"); }

    // Three ways into a field: Type sends single key events, Commit sends an input method's event,
    // and Paste goes through the clipboard. The first two empty the field beforehand; Paste
    // inserts at the cursor.
    void Type(QLineEdit* field, const QString& text);
    void Commit(QLineEdit* field, const QString& text);
    void Paste(QLineEdit* field, const QString& text);
    void Arm(const QString& message, const QString& time);
    void AnswerBoxes(Answer answer = Answer::Click);
    int StatusOfTheEnd(const std::function<void()>& end);

    // Declared before the window, so that it is destroyed after it. Tests move it on while the
    // window lives, and the alarm has to follow that.
    pesan::testing::ScriptedClock clock_{14, 44, 50};
    std::unique_ptr<FmPesan> window_;
    // In the order in which they were answered, so front() is the first box of the test and back()
    // the latest.
    std::vector<SeenBox> boxes_;
    // Repeats until it is stopped, so one start serves however many boxes a test brings up.
    QTimer answerer_;
};

// With Qt's default, Qt itself could end the event loop when the last window closes, and a status
// of 0 from StatusOfTheEnd would no longer show that the window had ended the program.
void FmPesanTest::initTestCase() {
    // As the program does: the window hides, and a closing box may be the last window shown.
    QApplication::setQuitOnLastWindowClosed(false);
}

void FmPesanTest::init() {
    // Earlier tests move the clock on, so it is set back, and before the window is built, because
    // the time field starts with the clock's hour and minute.
    clock_.Set(14, 44, 50);
    boxes_.clear();
    window_ = std::make_unique<FmPesan>(clock_);
    window_->show();
    window_->activateWindow();
    // QApplication::focusWidget() gives null while no window of the program is active, so the
    // keyboard tests need the window to be active before they start.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FmPesanTest::cleanup() {
    // The answerer goes before the window, because its callback looks up Timer1 through window_,
    // which is null after the reset. Stopping leaves the connection in place, so it is cut as
    // well; otherwise the next call of AnswerBoxes would add a second callback to the old one.
    answerer_.stop();
    answerer_.disconnect();
    window_.reset();
}

// The click gives the field the focus, and Ctrl+A with Delete clears what was there, such as the
// time that the window fills in. An empty text sends no keys after that and leaves the field
// empty. The field must be enabled, or the comparison at the end fails.
void FmPesanTest::Type(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

// Keys type Latin-1 alone; an input method, or another script's keyboard, commits the rest.
void FmPesanTest::Commit(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    // One event carries the whole string as a commit, with nothing left in composition, so the
    // field gets it in one piece as from a real input method. With an empty string the field just
    // stays cleared.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
    QCOMPARE(field->text(), text);
}

// Through the clipboard, as the user pastes.
void FmPesanTest::Paste(QLineEdit* field, const QString& text) {
    QApplication::clipboard()->setText(text);
    // Makes sure that the clipboard holds the text before the field is asked to paste it.
    // Comparing sizes keeps a failure from printing tens of thousands of characters.
    QCOMPARE(QApplication::clipboard()->text().size(), text.size());
    // The focus is set directly, since a mouse click would move the cursor, and one caller has
    // placed it between two letters. What the field kept is left for the caller to compare,
    // because a field may cut a long text.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Answers each message box with OK once it is up and has the keyboard (or after two seconds
// without it), writing down what it showed.
void FmPesanTest::AnswerBoxes(Answer answer) {
    // Has to run before whatever opens the box: a modal box runs its own event loop inside the
    // click or key that brought it up, and this timer firing in that loop is what lets the test go
    // on.
    answerer_.setInterval(20);
    // The counter lives in the closure and keeps its value from tick to tick, hence the mutable.
    // Every call connects one more callback, so a test that changes the kind of answer stops and
    // disconnects the timer first.
    answerer_.callOnTimeout([this, answer, waited = 0]() mutable {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        // Only ticks with a visible but inactive box are counted. At 20 ms a tick, 99 of them are
        // let pass and the 100th goes on after about two seconds, so a box that never gets the
        // keyboard is recorded as inactive and answered instead of hanging the test.
        if (!box->isActiveWindow() && ++waited < 100) {
            return;
        }
        // Counting starts again for the next box, which gets the full two seconds too.
        waited = 0;
        // Looked at before the answer, which closes the box and with it everything that depends on
        // being visible.
        SeenBox seen = Look(*box);
        seen.timer_running = Timer1()->isActive();
        boxes_.push_back(seen);
        if (answer == Answer::Click) {
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        } else {
            QWidget* const focus = QApplication::focusWidget();
            // Enter goes where the user's would go: to the focused widget if that is in the box.
            // If the focus is elsewhere the box gets the key, so that the test can end and report
            // keyboard_in_box as false.
            QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Return);
        }
    });
    answerer_.start();
}

// Needs a message and a time that the window accepts, typed with plain keys, and fields that are
// still enabled. It also expects that no box has been shown yet, so it serves for the first arming
// in a test; later ones press start directly.
void FmPesanTest::Arm(const QString& message, const QString& time) {
    Type(TxtPesan(), message);
    Type(TxtWaktu(), time);
    QTest::mouseClick(TbStart(), Qt::LeftButton);
    QVERIFY(boxes_.empty());
    QVERIFY(window_->isHidden());
    QVERIFY(Timer1()->isActive());
}

void FmPesanTest::windowAndControlsSitOnTheirPlaces() {
    QCOMPARE(window_->size(), kClientSize);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Form1"));
    QVERIFY(!window_->windowIcon().isNull());
    QVERIFY(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window_->windowType(), Qt::Tool);
    const QRect screen = window_->screen()->availableGeometry();
    // One pixel of leeway, because a rectangle with an even side has no middle pixel and
    // QRect::center() has to settle for one of the two beside the middle.
    QVERIFY(qAbs(window_->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window_->geometry().center().y() - screen.center().y()) <= 1);

    for (const pesan::layout::Control& control : pesan::layout::kControls) {
        // The name is given as data and a length, so a QString is built from both, and qPrintable
        // then makes the null-terminated string that Child needs.
        const QString name = QString::fromLatin1(control.name.data(), control.name.size());
        QCOMPARE(Child<QWidget>(qPrintable(name))->geometry(), InPixels(control.twips));
    }
    // The tick in milliseconds. Tests that wait 200 ms to see that nothing happens give the alarm
    // about four ticks to go wrong.
    QCOMPARE(Timer1()->interval(), 50);
}

void FmPesanTest::fieldsKeepTheirLookWhenDisabled() {
    for (QLineEdit* const field : {TxtPesan(), TxtWaktu()}) {
        QVERIFY(!field->hasFrame());
        // QFontInfo tells which font was really found, while font() would merely repeat the
        // request, so this fails on a system that puts another family in the place of Tahoma.
        QCOMPARE(QFontInfo(field->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(field->font().pointSizeF(), 8.25);
        // A style commonly greys a disabled field. Both states are drawn and compared with the
        // same colours, as the fields stay on view, disabled, after an alarm.
        for (const bool enabled : {true, false}) {
            field->setEnabled(enabled);
            const QImage look = field->grab().toImage();
            // Opposite corners of the field as drawn, which a frame or a disabled background in
            // another colour would change.
            QCOMPARE(look.pixelColor(0, 0), QColor(Qt::black));
            QCOMPARE(look.pixelColor(look.width() - 1, look.height() - 1), QColor(Qt::black));
            // Each state has a colour group of its own in the palette, so the group that goes with
            // the state is asked for by name.
            const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
            QCOMPARE(field->palette().color(group, QPalette::Text), QColor(200, 200, 200));
            QCOMPARE(field->palette().color(group, QPalette::Base), QColor(Qt::black));
        }
    }
}

void FmPesanTest::controlsAreNamedAsThePictureShowsThem_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // The role travels as a plain int, because QTest checks the type of each value against its
    // column; the enumerators are cast in the rows and the role again in the test.
    QTest::addColumn<int>("role");

    QTest::newRow("message field") << "TxtPesan"
                                   << "Pesan" << int(QAccessible::EditableText);
    QTest::newRow("time field") << "TxtWaktu"
                                << "Waktu" << int(QAccessible::EditableText);
    QTest::newRow("start area") << "TbStart"
                                << "Start" << int(QAccessible::Button);
    QTest::newRow("close area") << "Label1"
                                << "Close" << int(QAccessible::Button);
}

// The window is spoken by the title its picture draws, as a window; its caption stays the
// system's.
void FmPesanTest::windowIsNamedAsThePictureShowsIt() {
    QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(window_.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Alarm Pesan"));
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Form1"));
    // The four controls and nothing else: another widget put into the window and open to assistive
    // software would change this count.
    QCOMPARE(accessible->childCount(), 4);
}

// What a screen reader is told of each control.
void FmPesanTest::controlsAreNamedAsThePictureShowsThem() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);

    QWidget* const widget = Child<QWidget>(qPrintable(control));
    QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(int(accessible->role()), role);
    QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    QVERIFY(accessible->state().focusable);
    QVERIFY(!accessible->state().disabled);
    // Each has a place of its own in the window's accessible children, in the tab order.
    QAccessibleInterface* const parent = QAccessible::queryAccessibleInterface(window_.get());
    QVERIFY(parent);
    // indexOfChild gives -1 for an interface that is not among the window's children.
    QVERIFY(parent->indexOfChild(accessible) >= 0);
}

void FmPesanTest::clickAreasAreReachedByTabAlone() {
    for (QAbstractButton* const area : {TbStart(), Label1()}) {
        // Tab alone gives these areas the focus and a mouse press doesn't, so clicking one leaves
        // the keyboard where it was.
        QCOMPARE(area->focusPolicy(), Qt::TabFocus);
        QCOMPARE(area->cursor().shape(), Qt::UpArrowCursor);
    }
    // Only the left button clicks.
    QSignalSpy clicks(Label1(), &QAbstractButton::clicked);
    QTest::mouseClick(Label1(), Qt::RightButton);
    QCOMPARE(clicks.count(), 0);
}

void FmPesanTest::onlyPureWhiteIsKeyedOut() {
    QFile file(QStringLiteral(SKIN_PATH));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The picture is read again here, straight from its file, so that the window is compared with
    // the source pixel by pixel. The span merely views bytes, which lives to the end of the test,
    // and an unreadable picture gives an empty optional.
    const std::optional<pesan::skin::Bitmap555> skin =
        pesan::skin::ReadBitmap555(std::as_bytes(std::span(bytes.data(), bytes.size())));
    QVERIFY(skin);
    const QRegion shape = window_->mask();
    // The fields paint over the picture; everything else shows it unchanged, while no area has
    // the keyboard to show its ring.
    TxtPesan()->hide();
    TxtWaktu()->hide();
    window_->setFocus();
    // In this format the top byte of every pixel reads as FF, which is why the expected colour
    // below is built with 0xFF000000.
    const QImage look = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(look.size(), kClientSize);
    int wrong = 0;
    for (int y = 0; y < kClientSize.height(); ++y) {
        for (int x = 0; x < kClientSize.width(); ++x) {
            const quint16 pixel = skin->At(x, y);
            const bool keyed = pixel == pesan::skin::kKeyPixel;
            // Equality is the error here: a key pixel must lie outside the window's shape and any
            // other pixel inside it. So both kinds of mistake, a hole missing and a hole too many,
            // are caught by one comparison.
            if (shape.contains(QPoint(x, y)) == keyed) {
                qWarning("the shape at %d,%d is wrong (pixel %04x)", x, y, pixel);
                ++wrong;
            }
            // Key pixels are passed over, because they are cut out of the window. For the rest,
            // the 555 value is widened to 24 bits before it is compared with what was drawn.
            if (!keyed && look.pixel(x, y) != (0xFF000000 | pesan::skin::WidenedRgb(pixel))) {
                qWarning("%d,%d is drawn as %08x, not %06x", x, y, look.pixel(x, y),
                         pesan::skin::WidenedRgb(pixel));
                ++wrong;
            }
            // Past ten wrong pixels the test gives up, so that a wholly wrong picture doesn't fill
            // the log with a line for each pixel. Fewer than that are caught by the comparison
            // with zero at the end.
            if (wrong > 10) {
                QFAIL("the picture is keyed or drawn wrongly");
            }
        }
    }
    QCOMPARE(wrong, 0);
}

void FmPesanTest::focusRingLiesOnTheDrawingOffTheKeyColour_data() {
    QTest::addColumn<QString>("area");
    QTest::newRow("start") << "TbStart";
    QTest::newRow("close") << "Label1";
}

// The ring is all that changes when an area has the keyboard: inside the area, on pixels the
// window shows, and never the key colour, which would cut a hole there.
void FmPesanTest::focusRingLiesOnTheDrawingOffTheKeyColour() {
    QFETCH(QString, area);

    QWidget* const widget = Child<QWidget>(qPrintable(area));
    // Without the fields' caret, which blinks.
    TxtPesan()->hide();
    TxtWaktu()->hide();
    window_->setFocus();
    // The picture without a ring: the focus is on the window itself and on neither area. The
    // checks below are made on the pixels that differ from it.
    const QImage without = window_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    widget->setFocus();
    QVERIFY(widget->hasFocus());
    const QImage with = window_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(with.size(), without.size());

    const QRegion shape = window_->mask();
    const QRect place = widget->geometry();
    int changed = 0;
    int in_ring_colour = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb pixel = with.pixel(x, y);
            if (pixel == without.pixel(x, y)) {
                continue;
            }
            ++changed;
            // Adds one when the colour matches, with the alpha byte masked off. Not every changed
            // pixel needs to be in the ring's colour, so the two counts are kept apart.
            in_ring_colour += (pixel & 0xFFFFFF) == pesan::focus_ring::kRgb;
            QVERIFY2(place.contains(x, y),
                     qPrintable(QStringLiteral("%1,%2 is outside").arg(x).arg(y)));
            QVERIFY2(shape.contains(QPoint(x, y)),
                     qPrintable(QStringLiteral("%1,%2 is cut out of the window").arg(x).arg(y)));
            QVERIFY2((pixel & 0xFFFFFF) != pesan::look::kKeyRgb,
                     qPrintable(QStringLiteral("%1,%2 is the key colour").arg(x).arg(y)));
            QCOMPARE(qAlpha(pixel), 255);
        }
    }
    // A ring all round: more than the area's perimeter in pixels of its own colour.
    const int perimeter = 2 * (place.width() + place.height());
    // The bound is half the perimeter, which lets a ring be inset or broken. An area of 60 by 20
    // has a perimeter of 160, so at least 81 pixels have to be in the ring's colour.
    QVERIFY2(in_ring_colour > perimeter / 2,
             qPrintable(QStringLiteral("%1 of %2 changed pixels in the ring's colour")
                            .arg(in_ring_colour)
                            .arg(changed)));

    // A click with the mouse gives no ring.
    window_->setFocus();
    // The right button, since the left one would set off what the area does. The window must then
    // look exactly as it did before the ring.
    QTest::mouseClick(widget, Qt::RightButton);
    QVERIFY(!widget->hasFocus());
    QCOMPARE(window_->grab().toImage().convertToFormat(QImage::Format_ARGB32), without);
}

void FmPesanTest::focusStartsInTheMessageAndTabGoesRoundTheControls() {
    const std::vector<QWidget*> order{TxtPesan(), TxtWaktu(), TbStart(), Label1()};
    QCOMPARE(QApplication::focusWidget(), TxtPesan());
    // The remainder closes the round: with four controls, i runs from 1 to 4 and expects the time
    // field, start, close and, as 4 % 4 is 0, the message field again.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
    }
    // Counts down with an unsigned index: the test compares first and decrements after, so the
    // body sees 3, 2, 1 and 0 and the loop ends without running below zero. The focus starts at
    // the message, so the first step back lands on close.
    for (std::size_t i = order.size(); i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
    QCOMPARE(QApplication::focusWidget(), TxtPesan());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Label1());
    // A click on a click area leaves the focus where it was.
    TxtWaktu()->setFocus();
    for (QWidget* const area : {TbStart(), Label1()}) {
        QTest::mouseClick(area, Qt::RightButton);
        QCOMPARE(QApplication::focusWidget(), TxtWaktu());
    }
}

void FmPesanTest::timerWaitsForTheFirstArming() {
    QVERIFY(!Timer1()->isActive());
    // The clock stands at 14:44:50, and the field shows its hour and minute without the seconds.
    QCOMPARE(TxtWaktu()->text(), QStringLiteral("14:44"));
    QCOMPARE(TxtPesan()->text(), QString());
}

void FmPesanTest::keysStartTheAlarm_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("arms");
    QTest::addColumn<QString>("focused");  // after a refusal, or while the window stays

    // An int and not the enumerator, because a value of another type than its column's would stop
    // the run.
    const int none = Qt::NoModifier;
    QTest::newRow("Return in the message field")
        << "Rapat"
        << "TxtPesan" << int(Qt::Key_Return) << none << true << "";
    QTest::newRow("Return in the time field")
        << "Rapat"
        << "TxtWaktu" << int(Qt::Key_Return) << none << true << "";
    QTest::newRow("keypad Enter in the time field")
        << "Rapat"
        << "TxtWaktu" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "";
    QTest::newRow("Return on start") << "Rapat"
                                     << "TbStart" << int(Qt::Key_Return) << none << true << "";
    QTest::newRow("keypad Enter on start")
        << "Rapat"
        << "TbStart" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "";
    QTest::newRow("space on start") << "Rapat"
                                    << "TbStart" << int(Qt::Key_Space) << none << true << "";
    // The time is good in this row and the message is missing, so the refusal has to move the
    // focus from the time field to the message.
    QTest::newRow("Return in the time field, no message")
        << ""
        << "TxtWaktu" << int(Qt::Key_Return) << none << false << "TxtPesan";
    QTest::newRow("space on start, no message")
        << ""
        << "TbStart" << int(Qt::Key_Space) << none << false << "TxtPesan";
    // Neither arms nor brings up a box: the same key that presses start is plain text in a field.
    QTest::newRow("space in the message field types a space")
        << "Rapat"
        << "TxtPesan" << int(Qt::Key_Space) << none << false << "TxtPesan";
    QTest::newRow("a letter on start does nothing")
        << "Rapat"
        << "TbStart" << int(Qt::Key_S) << none << false << "TbStart";
}

void FmPesanTest::keysStartTheAlarm() {
    QFETCH(QString, message);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, arms);
    QFETCH(QString, focused);

    // Started before the key, because in the rows without a message the refusal box opens inside
    // keyClick and has to be answered there.
    AnswerBoxes(Answer::Enter);
    TxtPesan()->setText(message);
    // A minute ahead of the clock, so an armed alarm stays silent while the test checks that the
    // window is hidden and no box was shown.
    TxtWaktu()->setText(QStringLiteral("14:45"));
    QWidget* const widget = Child<QWidget>(qPrintable(control));
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (arms) {
        QVERIFY(boxes_.empty());
        QVERIFY(window_->isHidden());
        QVERIFY(Timer1()->isActive());
        // The key that armed the alarm must not have been typed into the message as well.
        QCOMPARE(TxtPesan()->text(), message);
        QVERIFY(!TxtPesan()->isEnabled());
        return;
    }
    QVERIFY(window_->isVisible());
    QVERIFY(!Timer1()->isActive());
    QVERIFY(TxtPesan()->isEnabled());
    // Of the rows that don't arm, those without a message bring one refusal; in the others the key
    // has nothing to do with start and no box may appear.
    if (message.isEmpty()) {
        QCOMPARE(boxes_.size(), size_t{1});
        QCOMPARE(boxes_.front().title, QStringLiteral("Info"));
    } else {
        QVERIFY(boxes_.empty());
    }
    // Tried repeatedly, since the window gets the keyboard back from a closed box through the
    // window system, some time later.
    QTRY_COMPARE(QApplication::focusWidget(), Child<QWidget>(qPrintable(focused)));
}

void FmPesanTest::roadOfOneAlarm() {
    AnswerBoxes();
    const QPoint place = window_->pos();
    Arm(QStringLiteral("Rapat jam tiga"), QStringLiteral("14:45"));
    QVERIFY(!TxtPesan()->isEnabled());
    QVERIFY(!TxtWaktu()->isEnabled());

    // One second before the armed minute. The wait covers several ticks, so this shows that the
    // timer does run and still keeps quiet.
    clock_.Set(14, 44, 59);
    QTest::qWait(200);
    QVERIFY(window_->isHidden());
    QVERIFY(boxes_.empty());

    clock_.Set(14, 45, 0);
    // The window comes back after the box has been answered, so once it is visible the box is
    // already on record. The wait processes events, and the timer, the box and its answer all
    // happen within it.
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    QCOMPARE(boxes_.size(), size_t{1});
    const SeenBox& box = boxes_.front();
    QCOMPARE(box.title, QStringLiteral("Announcement"));
    QCOMPARE(box.text, QStringLiteral("Rapat jam tiga"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(box.stays_on_top);
    QVERIFY(box.active);
    // Recorded while the box was up: the timer had to be stopped by then, or its ticks would go on
    // inside the box's own event loop.
    QVERIFY(!box.timer_running);

    QVERIFY(!Timer1()->isActive());
    // The window was hidden and shown again in between, and the window manager must not have put
    // it somewhere else.
    QCOMPARE(window_->pos(), place);
    QVERIFY(!TxtPesan()->isEnabled());
    QVERIFY(!TxtWaktu()->isEnabled());
    QCOMPARE(TxtPesan()->text(), QStringLiteral("Rapat jam tiga"));
    QCOMPARE(TxtWaktu()->text(), QStringLiteral("14:45"));
    // The clock still reads 14:45, the armed minute, so a timer that went on ticking would
    // announce the message a second time during this wait.
    QTest::qWait(200);
    QCOMPARE(boxes_.size(), size_t{1});
}

// The fields are disabled for good, so the keyboard goes to what the user can still do: start
// again, or close.
// As an input method or another script's keyboard types them.
void FmPesanTest::timesInAnyScriptArm_data() {
    // Each row writes the same time, 14:45, in another way, so the test can wait for the same
    // minute throughout.
    QTest::addColumn<QString>("time");

    QTest::newRow("full width") << "１４：４５";
    QTest::newRow("pinyin's colon") << "14：45";
    QTest::newRow("full-width full stop") << "１４．４５";
    // Twelve-hour time in full-width letters: 2:45 with PM is 12 hours later, 14:45.
    QTest::newRow("full-width PM after an ideographic space") << "２：４５　ＰＭ";
    QTest::newRow("Arabic-Indic") << "١٤:٤٥";
    QTest::newRow("Persian") << "۱۴:۴۵";
    QTest::newRow("Devanagari") << "१४:४५";
    QTest::newRow("Bengali") << "১৪:৪৫";
}

void FmPesanTest::timesInAnyScriptArm() {
    QFETCH(QString, time);

    AnswerBoxes();
    Type(TxtPesan(), QStringLiteral("Rapat"));
    Commit(TxtWaktu(), time);
    QTest::mouseClick(TbStart(), Qt::LeftButton);
    QVERIFY(boxes_.empty());
    QVERIFY(window_->isHidden());
    // Moving the clock to 14:45 and waiting for the announcement shows that the text was
    // understood as that time, and not merely accepted.
    clock_.Set(14, 45, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    QCOMPARE(boxes_.size(), size_t{1});
    QCOMPARE(boxes_.front().title, QStringLiteral("Announcement"));
    QCOMPARE(boxes_.front().text, QStringLiteral("Rapat"));
    // The field keeps the user's own script; reading the time doesn't rewrite it.
    QCOMPARE(TxtWaktu()->text(), time);
}

// An input method's highlight, drawn under the text it is still composing.
void FmPesanTest::composedTextStaysDistinct_data() {
    QTest::addColumn<QColor>("background");  // invalid: none asked for
    QTest::addColumn<QColor>("shown");       // invalid: the field's highlight

    // A highlight in the field's own background colour couldn't be seen, so here the field's
    // highlight colour has to take its place. A colour that differs is kept, and with none asked
    // for the background stays black.
    QTest::newRow("the field's own black, as ibus-hangul asks") << QColor(Qt::black) << QColor();
    QTest::newRow("another colour") << QColor(Qt::red) << QColor(Qt::red);
    QTest::newRow("an underline only") << QColor() << QColor(Qt::black);
}

void FmPesanTest::composedTextStaysDistinct() {
    QFETCH(QColor, background);
    QFETCH(QColor, shown);

    QLineEdit* const field = TxtPesan();
    const QColor highlight = field->palette().color(QPalette::Active, QPalette::Highlight);
    // Filled in here and not in the data slot, which runs while there is no window whose palette
    // could be asked.
    if (!shown.isValid()) {
        shown = highlight;
    }
    QTest::mouseClick(field, Qt::LeftButton);
    QTextCharFormat format;
    format.setFontUnderline(true);
    if (background.isValid()) {
        format.setBackground(background);
        format.setForeground(QColor(Qt::white));
    }
    const QString preedit = QStringLiteral("\uD55C\uAE00");
    // The format covers both composed syllables, units 0 and 1, and the cursor stands behind them
    // at 2; its length of 1 makes it visible.
    QInputMethodEvent composing(preedit,
                                {{QInputMethodEvent::TextFormat, 0, int(preedit.size()), format},
                                 {QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}});
    // One event can finish a syllable and carry on with the next ones. The commit goes into the
    // field's text, while the composed part is drawn behind it but isn't in text() yet.
    composing.setCommitString(QStringLiteral("\uC548"));
    QApplication::sendEvent(field, &composing);
    QCOMPARE(field->text(), QStringLiteral("\uC548"));

    const QImage look = field->grab().toImage();
    int shown_pixels = 0;
    int highlight_pixels = 0;
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x) {
            shown_pixels += look.pixelColor(x, y) == shown;
            highlight_pixels += look.pixelColor(x, y) == highlight;
        }
    }
    // Two syllables' cells, less their strokes.
    QVERIFY2(shown_pixels > 100, qPrintable(QStringLiteral("%1 pixels of %2 under the composed "
                                                           "text")
                                                .arg(shown_pixels)
                                                .arg(shown.name())));
    // When another colour is expected, the highlight must not turn up anywhere in the field. In
    // the first row the two colours are the same, and the count above is enough.
    if (shown != highlight) {
        QCOMPARE(highlight_pixels, 0);
    }

    // Ends the composition: the preedit is empty and its text comes as a commit, so the field
    // holds all three syllables in order.
    QInputMethodEvent committed;
    committed.setCommitString(preedit);
    QApplication::sendEvent(field, &committed);
    QCOMPARE(field->text(), QStringLiteral("\uC548") + preedit);
}

void FmPesanTest::afterTheAnnouncementTheKeyboardIsOnStart() {
    AnswerBoxes(Answer::Click);
    // The clock stands within 14:44, so the alarm is due in its own minute and is announced at the
    // first tick, without moving the clock.
    Arm(QStringLiteral("x"), QStringLiteral("14:44"));
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(QApplication::focusWidget(), TbStart());
    // Armed again from the keyboard, and the box answered from it.
    answerer_.stop();
    // Without this the first callback would stay connected and go on clicking OK beside the new
    // one that presses Enter.
    answerer_.disconnect();
    AnswerBoxes(Answer::Enter);
    QTest::keyClick(TbStart(), Qt::Key_Return);
    QVERIFY(window_->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    // The record is not cleared between the two alarms, so the second box makes two.
    QCOMPARE(boxes_.size(), size_t{2});
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(QApplication::focusWidget(), TbStart());

    // The disabled fields drop out of the tab order, which leaves start and close to take turns in
    // both directions.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Label1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), TbStart());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Label1());
    // A click on a disabled field must not take the keyboard away from close.
    QTest::mouseClick(TxtPesan(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), Label1());
}

// Runs the program's loop until the window ends it, and gives the loop's status; kNotEnded if
// it has not ended by a generous deadline.
constexpr int kNotEnded = 99;

// Needs the application's loop not to be running yet, since it starts that loop itself. A window
// that fails to end the program shows as kNotEnded instead of hanging the run.
int FmPesanTest::StatusOfTheEnd(const std::function<void()>& end) {
    // Local to the function, so it is destroyed on return and can't end a later loop.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(kNotEnded); });
    deadline.start(10000);
    // Queued to run from within the loop: an exit asked for before exec() has started would have
    // no effect, and the loop would then run to the deadline.
    QTimer::singleShot(0, this, end);
    return QCoreApplication::exec();
}

void FmPesanTest::everyEndEndsTheProgram_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("end");

    // Three states with five ways to end each give fifteen rows. The strings are both the row
    // names and the values that the test compares, so a changed wording has to be changed there
    // too.
    for (const char* const state : {"editing", "after a refusal", "announced"}) {
        for (const char* const end : {"space on close", "Return on close", "a click on close",
                                      "the window manager's close", "the window's own close"}) {
            QTest::addRow("%s, %s", state, end) << state << end;
        }
    }
}

void FmPesanTest::everyEndEndsTheProgram() {
    QFETCH(QString, state);
    QFETCH(QString, end);

    AnswerBoxes(Answer::Enter);
    if (state == QLatin1String("after a refusal")) {
        TxtPesan()->setFocus();
        // The message field is still empty, so Return brings the refusal, and the box is answered
        // before keyClick returns.
        QTest::keyClick(TxtPesan(), Qt::Key_Return);
        QCOMPARE(boxes_.size(), size_t{1});
        QTRY_COMPARE(QApplication::focusWidget(), TxtPesan());
    } else if (state == QLatin1String("announced")) {
        Arm(QStringLiteral("x"), QStringLiteral("14:44"));
        QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // No box is expected from here on. One that did appear would stay unanswered until the
    // deadline, and the status would tell of it.
    answerer_.stop();

    const int status = StatusOfTheEnd([this, end] {
        if (end == QLatin1String("the window manager's close")) {
            // Hands Qt the close request in the way a platform plugin does when the window manager
            // asks; synchronous delivery has it handled before the call returns.
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                window_->windowHandle());
        } else if (end == QLatin1String("the window's own close")) {
            // As Qt's Wayland plugin passes on the compositor's close.
            window_->windowHandle()->close();
        } else if (end == QLatin1String("a click on close")) {
            QTest::mouseClick(Label1(), Qt::LeftButton);
        } else {
            Label1()->setFocus();
            // The two ways left start with a small s and a capital R, so the first letter is
            // enough to choose between Space and Return.
            QTest::keyClick(Label1(), end.startsWith(u's') ? Qt::Key_Space : Qt::Key_Return);
        }
    });
    // The window ended the loop itself with a plain exit; 99 would mean that the deadline did.
    QCOMPARE(status, 0);
    QVERIFY(window_->isHidden());
}

void FmPesanTest::announcementIsRepeatedWhenRearmed() {
    AnswerBoxes();
    Arm(QStringLiteral("Minum obat"), QStringLiteral("14:44"));
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    QCOMPARE(boxes_.size(), size_t{1});

    // The fields still hold the armed texts, so start arms the same alarm again, and during
    // its own minute it is announced at the first tick.
    QTest::mouseClick(TbStart(), Qt::LeftButton);
    QVERIFY(window_->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    QCOMPARE(boxes_.size(), size_t{2});
    QCOMPARE(boxes_.back().title, QStringLiteral("Announcement"));
    QCOMPARE(boxes_.back().text, QStringLiteral("Minum obat"));
}

void FmPesanTest::announcementShowsTheMessageAsPlainText() {
    AnswerBoxes();
    // With Qt's automatic format this text would be taken for rich text: a bold x and an image in
    // place of the characters the user typed.
    Arm(QStringLiteral("<b>x</b> <img src=\"/nonexistent.png\">"), QStringLiteral("14:44"));
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    QCOMPARE(boxes_.size(), size_t{1});
    QCOMPARE(boxes_.front().text, QStringLiteral("<b>x</b> <img src=\"/nonexistent.png\">"));
    QCOMPARE(boxes_.front().format, Qt::PlainText);
    QCOMPARE(boxes_.front().label_format, Qt::PlainText);
}

void FmPesanTest::refusals_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("focused");

    QTest::newRow("empty message") << ""
                                   << "14:45"
                                   << "Tulis Pesan Alarm Anda"
                                   << "TxtPesan";
    // The message is checked before the time, so with both missing the user is asked for the
    // message.
    QTest::newRow("both empty") << ""
                                << ""
                                << "Tulis Pesan Alarm Anda"
                                << "TxtPesan";
    QTest::newRow("empty time") << "Rapat"
                                << ""
                                << "Isi Waktu pesan"
                                << "TxtWaktu";
    QTest::newRow("no such time") << "Rapat"
                                  << "25:00"
                                  << "Isi Waktu pesan"
                                  << "TxtWaktu";
    QTest::newRow("time with seconds") << "Rapat"
                                       << "14:45:30"
                                       << "Isi Waktu pesan"
                                       << "TxtWaktu";
    // The digits are what is refused: a full-width colon between ASCII digits, and full-width
    // digits throughout, both arm in timesInAnyScriptArm.
    QTest::newRow("full-width and ASCII digits in one time") << "Rapat"
                                                             << "１４:45"
                                                             << "Isi Waktu pesan"
                                                             << "TxtWaktu";
    // An hour and a separator with no minutes after it don't make a time.
    QTest::newRow("full-width hour alone") << "Rapat"
                                           << "１４："
                                           << "Isi Waktu pesan"
                                           << "TxtWaktu";
}

void FmPesanTest::refusals() {
    QFETCH(QString, message);
    QFETCH(QString, time);
    QFETCH(QString, prompt);
    QFETCH(QString, focused);

    AnswerBoxes();
    Type(TxtPesan(), message);
    Commit(TxtWaktu(), time);
    // Away from the field that is to get the focus, so that the box has to give it back.
    (focused == QLatin1String("TxtPesan") ? TxtWaktu() : TxtPesan())->setFocus();
    QTest::mouseClick(TbStart(), Qt::LeftButton);

    // Compared at once and not waited for: the box opens and is answered inside the click on
    // start, so it is on record when the click returns.
    QCOMPARE(boxes_.size(), size_t{1});
    QCOMPARE(boxes_.front().title, QStringLiteral("Info"));
    QCOMPARE(boxes_.front().text, prompt);
    QCOMPARE(boxes_.front().icon, QMessageBox::Critical);
    QCOMPARE(boxes_.front().format, Qt::PlainText);
    QVERIFY(boxes_.front().active);
    QVERIFY(window_->isVisible());
    QVERIFY(!Timer1()->isActive());
    QVERIFY(TxtPesan()->isEnabled());
    QVERIFY(TxtWaktu()->isEnabled());
    // The box hands the keyboard back some time after it closes, and it has to land on the field
    // that needs filling in, not on the one that had it before.
    QTRY_COMPARE(QApplication::focusWidget(), Child<QWidget>(qPrintable(focused)));
}

void FmPesanTest::longAnnouncementFitsTheScreenAndScrolls() {
    AnswerBoxes(Answer::Enter);
    // What the field should keep: the beginning of the pasted words, up to its limit. The time is
    // left as the window filled it in, the current minute, so the alarm is announced at the first
    // tick.
    const QString message = Words(40'000).left(kMaxLength);
    Paste(TxtPesan(), Words(40'000));
    // Compared by hand, so that a failure prints the length and the last units, not two texts of
    // over thirty thousand characters.
    QVERIFY2(TxtPesan()->text() == message, qPrintable(Ending(TxtPesan()->text())));
    QTest::mouseClick(TbStart(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);

    QCOMPARE(boxes_.size(), size_t{1});
    const SeenBox& box = boxes_.front();
    QCOMPARE(box.title, QStringLiteral("Announcement"));
    const QString problems = WhatDoesNotFit(box);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    QVERIFY2(box.shown == message, qPrintable(Ending(box.shown)));
    QVERIFY(!box.in_label);
    QVERIFY(box.scrolls);
}

// The keyboard stays on OK, the default, while the keys that scroll a page scroll the text.
void FmPesanTest::longAnnouncementScrollsFromTheKeyboard() {
    // The box is made directly and shown without exec(), so the test keeps control and presses the
    // keys itself, with no answerer running.
    MessageBox box(QMessageBox::Information, QStringLiteral("Announcement"), Words(kMaxLength),
                   window_.get());
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTRY_COMPARE(QApplication::focusWidget(), box.button(QMessageBox::Ok));
    const auto* const area = box.findChild<QPlainTextEdit*>();
    QVERIFY(area);
    const QScrollBar* const bar = area->verticalScrollBar();
    // There must be more than two pages to scroll, or the steps from the middle of the text would
    // be cut short at an end and prove little.
    QVERIFY(bar->maximum() > 2 * bar->pageStep());
    QCOMPARE(bar->value(), 0);

    // A page is what the text area shows, in pixels, so how many lines it holds is up to the
    // fonts: a page down must move on by more than a line and skip no line unseen, a page up
    // the same way back. The other keys scroll to where the bar says.
    const int last_row = area->viewport()->height() - 1;
    // The text position of the line that crosses height y, taken at the left edge. Lines can be
    // compared by it without knowing how high the fonts make them.
    const auto line_at = [area](int y) { return area->cursorForPosition(QPoint(0, y)).position(); };
    enum class To { StepDown, PageDown, StepUp, PageUp, Start, End };
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        To to;
    };
    // The order matters, as each press starts where the last one left the view. The first End is
    // followed by a page up from the bottom, the second Up is pressed at the very top, where
    // nothing may move, and the last page down at the very bottom, where nothing may move either.
    const Press presses[] = {
        {Qt::Key_Down, Qt::NoModifier, To::StepDown},
        {Qt::Key_PageDown, Qt::NoModifier, To::PageDown},
        {Qt::Key_Up, Qt::NoModifier, To::StepUp},
        {Qt::Key_End, Qt::ControlModifier, To::End},
        {Qt::Key_PageUp, Qt::NoModifier, To::PageUp},
        {Qt::Key_Home, Qt::ControlModifier, To::Start},
        {Qt::Key_Up, Qt::NoModifier, To::StepUp},
        {Qt::Key_End, Qt::NoModifier, To::End},
        {Qt::Key_PageDown, Qt::NoModifier, To::PageDown},
        {Qt::Key_Home, Qt::NoModifier, To::Start},
    };
    for (const Press& press : presses) {
        QWidget* const focus = QApplication::focusWidget();
        QCOMPARE(focus, box.button(QMessageBox::Ok));
        const int from = bar->value();
        // The first and last lines in view before the key, against which the page keys are judged
        // afterwards.
        const int top = line_at(0);
        const int bottom = line_at(last_row);
        QTest::keyClick(focus, press.key, press.modifiers);
        const int to = bar->value();
        bool right = false;
        switch (press.to) {
            case To::StepDown:
                // One step of the bar, cut at its end; the step up is cut at zero in the same way.
                right = to == std::min(from + bar->singleStep(), bar->maximum());
                break;
            case To::StepUp:
                right = to == std::max(from - bar->singleStep(), 0);
                break;
            case To::Start:
                right = to == 0;
                break;
            case To::End:
                right = to == bar->maximum();
                break;
            case To::PageDown:
                right = from == bar->maximum()
                            ? to == from
                            : to > from + bar->singleStep() && line_at(0) <= bottom;
                break;
            case To::PageUp:
                // The mirror image: the old first line must still be in view, at the lowest place
                // or above it, so nothing between the two pages goes unread.
                right =
                    from == 0 ? to == 0 : to < from - bar->singleStep() && line_at(last_row) >= top;
                break;
        }
        QVERIFY2(right, qPrintable(QStringLiteral("%1 from %2 scrolled to %3 (the bar's page: %4)")
                                       .arg(QKeySequence(press.key | press.modifiers).toString())
                                       .arg(from)
                                       .arg(to)
                                       .arg(bar->pageStep())));
    }
    QVERIFY(static_cast<QPushButton*>(box.button(QMessageBox::Ok))->isDefault());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return closes the box at once, after all the scrolling, which shows that the scroll keys
    // never took the default away from OK.
    QVERIFY(box.isHidden());
    QCOMPARE(box.clickedButton(), box.button(QMessageBox::Ok));
}

void FmPesanTest::boxesShowAnyTextWhole_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("in_label");
    QTest::addColumn<bool>("scrolls");

    const QString announcement = QStringLiteral("Announcement");
    QTest::newRow("short") << announcement << QStringLiteral("Rapat jam tiga") << true << false;
    QTest::newRow("one letter") << announcement << QStringLiteral("x") << true << false;
    QTest::newRow("refusal") << QStringLiteral("Info") << QStringLiteral("Tulis Pesan Alarm Anda")
                             << true << false;
    QTest::newRow("lines") << announcement << QStringLiteral("Rapat\njam tiga\n\n\tbesok") << true
                           << false;
    QTest::newRow("markup") << announcement
                            << QStringLiteral("<b>x</b> <img src=\"/nonexistent.png\"> &amp;")
                            << true << false;
    QTest::newRow("a paragraph") << announcement << Words(600) << true << false;
    // With no space to break at, a thousand letters go to the text area and not to the label, yet
    // they fit there without scrolling.
    QTest::newRow("a long word") << announcement << QString(1000, u'x') << false << false;
    QTest::newRow("the field's longest") << announcement << Words(kMaxLength) << false << true;
    QTest::newRow("emoji") << announcement << kGrin.repeated(16'383) << false << true;
    QTest::newRow("a mebibyte of words") << announcement << Words(1 << 20) << false << true;
    // Each line is 6 units with its line break, so 1048576 / 6 gives 174762 lines, or 1048572
    // units.
    QTest::newRow("a mebibyte of lines")
        << announcement << QStringLiteral("baris\n").repeated((1 << 20) / 6) << false << true;
    QTest::newRow("a mebibyte without a space")
        << announcement << QString(1 << 20, u'x') << false << true;
}

void FmPesanTest::boxesShowAnyTextWhole() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, in_label);
    QFETCH(bool, scrolls);

    AnswerBoxes(Answer::Enter);
    MessageBox box(QMessageBox::Information, title, text, window_.get());
    // Blocks until the answerer presses Enter, so the record is complete when it returns.
    box.exec();
    QCOMPARE(boxes_.size(), size_t{1});
    QCOMPARE(box.clickedButton(), box.button(QMessageBox::Ok));
    const SeenBox& seen = boxes_.front();
    const QString problems = WhatDoesNotFit(seen);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    QCOMPARE(seen.text, text);
    // The characters must come back exactly as they were given, tabs, blank lines and markup
    // included, from whichever widget showed them.
    QVERIFY2(seen.shown == text, qPrintable(Ending(seen.shown)));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.label_format, Qt::PlainText);
    QCOMPARE(seen.in_label, in_label);
    QCOMPARE(seen.scrolls, scrolls);

    // The title bar needs room for the title in its own font, and for its buttons.
    const QFontMetrics title_metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // The room for the buttons is reckoned as four times the height of the title font: at a height
    // of 20, the frame has to be at least 80 pixels wider than the title.
    QVERIFY(seen.frame.width() >=
            title_metrics.horizontalAdvance(title) + 4 * title_metrics.height());
    if (in_label) {
        // As high as the platform's own box.
        QMessageBox platform(QMessageBox::Information, title, QString(), QMessageBox::Ok,
                             window_.get());
        // The format is set before the text, which is why the box is built with no text: markup
        // given to the constructor would first be taken in the automatic format.
        platform.setTextFormat(Qt::PlainText);
        platform.setText(text);
        platform.show();
        QVERIFY(QTest::qWaitForWindowExposed(&platform));
        // The heights must be equal, while the width may be greater, since the title can ask for
        // more room than the text does.
        QCOMPARE(seen.frame.height(), platform.frameGeometry().height());
        QVERIFY(seen.frame.width() >= platform.frameGeometry().width());
    }
}

void FmPesanTest::fieldsKeepWholeCharacters_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    // The cursor's place in the text before, counted in UTF-16 units.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("kept");

    const QString pesan = QStringLiteral("TxtPesan");
    const QString paste = QStringLiteral("paste");
    // Words builds the same sequence for any length, so the shorter text is exactly the beginning
    // of the longer one, as a plain cut would leave it.
    QTest::newRow("words") << pesan << QString() << 0 << paste << Words(40'000)
                           << Words(kMaxLength);
    // These counts fit a limit of 32,766 or 32,767 units. 16,383 grins of 2 units make 32,766, and
    // one more would make 32,768.
    QTest::newRow("emoji") << pesan << QString() << 0 << paste << kGrin.repeated(20'000)
                           << kGrin.repeated(16'383);
    // 10,922 letters of 3 units make 32,766; the next one would end at 32,769 and is left out
    // whole, with its marks.
    QTest::newRow("letters with two marks")
        << pesan << QString() << 0 << paste << kMarkedE.repeated(12'000)
        << kMarkedE.repeated(10'922);
    // 4,095 families of 8 units make 32,760. Up to seven units stay free, because a part of a
    // family would be another character.
    QTest::newRow("families") << pesan << QString() << 0 << paste << kFamily.repeated(5'000)
                              << kFamily.repeated(4'095);
    // 8,191 flags of 4 units make 32,764; half a flag would still fit, and must not be kept.
    QTest::newRow("flags") << pesan << QString() << 0 << paste << kFlag.repeated(9'000)
                           << kFlag.repeated(8'191);
    // The brackets already there take 2 units, so 16,382 grins fit between them, 32,766 units in
    // all. The text behind the cursor must survive; it is the pasted text that gets cut.
    QTest::newRow("emoji between two letters")
        << pesan << QStringLiteral("[]") << 1 << paste << kGrin.repeated(20'000)
        << QStringLiteral("[") + kGrin.repeated(16'382) + QStringLiteral("]");
    QTest::newRow("emoji dropped") << pesan << QString() << 0 << QStringLiteral("drop")
                                   << kGrin.repeated(20'000) << kGrin.repeated(16'383);
    QTest::newRow("emoji set") << pesan << QString() << 0 << QStringLiteral("set")
                               << kGrin.repeated(20'000) << kGrin.repeated(16'383);
    QTest::newRow("emoji in the time field")
        << QStringLiteral("TxtWaktu") << QString() << 0 << paste << kGrin.repeated(20'000)
        << kGrin.repeated(16'383);
    const QString key = QStringLiteral("key");
    QTest::newRow("a letter typed into a full field")
        << pesan << Words(kMaxLength) << int(kMaxLength) << key << QStringLiteral("x")
        << Words(kMaxLength);
    // The emoji needs 2 units and one is free, so nothing of it is kept; with two free, as in the
    // next row, it fills the field exactly.
    QTest::newRow("an emoji typed with one unit left")
        << pesan << Words(kMaxLength - 1) << int(kMaxLength - 1) << key << kGrin
        << Words(kMaxLength - 1);
    QTest::newRow("an emoji typed with two units left")
        << pesan << Words(kMaxLength - 2) << int(kMaxLength - 2) << key << kGrin
        << Words(kMaxLength - 2) + kGrin;
}

void FmPesanTest::fieldsKeepWholeCharacters() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(QString, incoming);
    QFETCH(QString, kept);

    QLineEdit* const edit = Child<QLineEdit>(qPrintable(field));
    edit->setText(before);
    // Placed after setText, which moves the cursor to the end.
    edit->setCursorPosition(cursor);
    if (how == QLatin1String("paste")) {
        Paste(edit, incoming);
    } else if (how == QLatin1String("drop")) {
        // The events that a drop from another program brings.
        QMimeData data;
        data.setText(incoming);
        const QPoint at = edit->rect().center();
        // The line edit decides on the enter and move events whether it takes the data, so the
        // drop is sent after both, as in a real drag. All three events point to the same data,
        // which has to outlive them.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        QVERIFY(drop.isAccepted());
    } else if (how == QLatin1String("set")) {
        edit->setText(incoming);
    } else {
        edit->setFocus();
        // The whole text goes in a single key event. keyClicks would send one event per UTF-16
        // unit and split an emoji before the field ever saw it.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, incoming, Qt::NoModifier);
    }
    QVERIFY2(edit->text() == kept,
             qPrintable(QStringLiteral("kept %1, not %2").arg(Ending(edit->text()), Ending(kept))));
    QVERIFY(edit->text().size() <= kMaxLength);
}

// Until Tab gives the long text the keyboard, its caret keeps to the first line in view, however
// the keys on OK scroll it, so that a screen reader reads on from there; then the text's own keys
// move the caret, and the style's focus frame rings the text.
void FmPesanTest::longAnnouncementCaretKeepsToTheView() {
    // Shown without exec(), like the box in longAnnouncementScrollsFromTheKeyboard, so that the
    // test can press keys and look between them.
    MessageBox box(QMessageBox::Information, QStringLiteral("Announcement"), Words(kMaxLength),
                   window_.get());
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QAbstractButton* const ok = box.button(QMessageBox::Ok);
    QTRY_COMPARE(QApplication::focusWidget(), ok);
    auto* const area = box.findChild<QPlainTextEdit*>();
    QVERIFY(area);
    const auto* const frame = box.findChild<QFocusFrame*>();
    QVERIFY(frame);
    QVERIFY(!frame->isVisible());
    QCOMPARE(area->textCursor().position(), 0);
    const QScrollBar* const bar = area->verticalScrollBar();
    // The caret counts as being at the top when it stands at the start of its line as displayed
    // and that line begins less than one line's height below the top edge. The line's start is
    // found with a copy of the cursor, so checking doesn't move the caret.
    const auto caret_at_the_top = [area] {
        QTextCursor line_start = area->textCursor();
        line_start.movePosition(QTextCursor::StartOfLine);
        const QRect caret = area->cursorRect();
        return line_start.position() == area->textCursor().position() && caret.top() >= 0 &&
               caret.top() < area->fontMetrics().lineSpacing();
    };

    // Chosen so that every press moves the view and none brings it back to the beginning; the two
    // checks on the bar and on a caret above zero depend on that.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> scrolls[] = {
        {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_PageUp, Qt::NoModifier},
    };
    for (const auto& [key, modifiers] : scrolls) {
        const int was = bar->value();
        QTest::keyClick(ok, key, modifiers);
        // Put together before the checks, so that whichever of them fails tells the key, the caret
        // and the scroll position.
        const QString where = QStringLiteral("after %1: the caret at %2, the view at line %3")
                                  .arg(QKeySequence(key | modifiers).toString())
                                  .arg(area->textCursor().position())
                                  .arg(bar->value());
        QVERIFY2(bar->value() != was, qPrintable(where));
        QVERIFY2(area->textCursor().position() > 0, qPrintable(where));
        QVERIFY2(caret_at_the_top(), qPrintable(where));
        QCOMPARE(QApplication::focusWidget(), ok);
    }

    QTest::keyClick(ok, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), area);
    QVERIFY(frame->isVisible());
    QVERIFY(frame->geometry().contains(area->geometry()));
    const int caret = area->textCursor().position();
    const int view = bar->value();
    // The caret is on the first line in view, so one line down moves it without scrolling. The
    // same key pressed on OK scrolls the text instead.
    QTest::keyClick(area, Qt::Key_Down);
    QVERIFY(area->textCursor().position() > caret);
    QCOMPARE(bar->value(), view);
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    // The document counts one character more than the text holds, its closing paragraph separator,
    // so the last place for the caret is the count less one.
    QCOMPARE(area->textCursor().position(), area->document()->characterCount() - 1);
    // Tab leaves the text for OK instead of being swallowed by it, and the focus frame goes away
    // with the keyboard.
    QTest::keyClick(area, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(!frame->isVisible());
}

// Makes the main function with a QApplication and runs the slots. The class with Q_OBJECT is
// defined in this source file and not in a header, so its generated moc code has to be included
// below it.
QTEST_MAIN(FmPesanTest)
#include "fm_pesan_test.moc"
