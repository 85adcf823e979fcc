// The window as a widget on a real X server, with a scripted clock and real message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/testing/scripted_clock.h"
#include "window/layout.h"
#include "window/qt/fm_pesan.h"
#include "window/skin_bitmap.h"

namespace {

QRect InPixels(const pesan::layout::Rect& twips) {
    const pesan::layout::Rect pixels = pesan::layout::Pixels(twips);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

const QSize kClientSize = InPixels(pesan::layout::kClientArea).size();

// What a message box showed the user before the test answered it with OK.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat label_format = Qt::AutoText;
    bool stays_on_top = false;
    bool active = false;
    bool timer_running = false;
};

}  // namespace

class FmPesanTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAndControlsSitOnTheirPlaces();
    void fieldsKeepTheirLookWhenDisabled();
    void clickAreasTakeNoFocus();
    void onlyPureWhiteIsKeyedOut();
    void focusStartsInTheMessageAndTabMovesBetweenTheFields();
    void timerWaitsForTheFirstArming();
    void roadOfOneAlarm();
    void afterTheAnnouncementNoControlTakesFocus();
    void announcementIsRepeatedWhenRearmed();
    void announcementShowsTheMessageAsPlainText();
    void refusals_data();
    void refusals();

  private:
    template <typename T>
    T* Child(const char* name) const {
        T* const child = window_->findChild<T*>(QLatin1String(name));
        if (!child) {
            // Q_ASSERT would vanish from a release build, and the test go on with a null pointer.
            qFatal("the window has no %s", name);
        }
        return child;
    }
    QLineEdit* TxtPesan() const { return Child<QLineEdit>("TxtPesan"); }
    QLineEdit* TxtWaktu() const { return Child<QLineEdit>("TxtWaktu"); }
    QAbstractButton* TbStart() const { return Child<QAbstractButton>("TbStart"); }
    QAbstractButton* Label1() const { return Child<QAbstractButton>("Label1"); }
    QTimer* Timer1() const { return Child<QTimer>("Timer1"); }

    void Type(QLineEdit* field, const QString& text);
    void Arm(const QString& message, const QString& time);
    void AnswerBoxes();

    pesan::testing::ScriptedClock clock_{14, 44, 50};
    std::unique_ptr<FmPesan> window_;
    std::vector<SeenBox> boxes_;
    QTimer answerer_;
};

void FmPesanTest::initTestCase() {
    // As the program does: the window hides, and a closing box may be the last window shown.
    QApplication::setQuitOnLastWindowClosed(false);
}

void FmPesanTest::init() {
    clock_.Set(14, 44, 50);
    boxes_.clear();
    window_ = std::make_unique<FmPesan>(clock_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FmPesanTest::cleanup() {
    answerer_.stop();
    answerer_.disconnect();
    window_.reset();
}

void FmPesanTest::Type(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

// Answers each message box with OK once it is up and has the keyboard (or after two seconds
// without it), writing down what it showed.
void FmPesanTest::AnswerBoxes() {
    answerer_.setInterval(20);
    answerer_.callOnTimeout([this, waited = 0]() mutable {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        if (!box->isActiveWindow() && ++waited < 100) {
            return;
        }
        waited = 0;
        const auto* const label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->textFormat(),
                          label ? label->textFormat() : Qt::AutoText,
                          box->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                          box->isActiveWindow(), Timer1()->isActive()});
        box->button(QMessageBox::Ok)->click();
    });
    answerer_.start();
}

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
    QVERIFY(qAbs(window_->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window_->geometry().center().y() - screen.center().y()) <= 1);

    for (const pesan::layout::Control& control : pesan::layout::kControls) {
        const QString name = QString::fromLatin1(control.name.data(), control.name.size());
        QCOMPARE(Child<QWidget>(qPrintable(name))->geometry(), InPixels(control.twips));
    }
    QCOMPARE(Timer1()->interval(), 50);
}

void FmPesanTest::fieldsKeepTheirLookWhenDisabled() {
    for (QLineEdit* const field : {TxtPesan(), TxtWaktu()}) {
        QVERIFY(!field->hasFrame());
        QCOMPARE(QFontInfo(field->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(field->font().pointSizeF(), 8.25);
        for (const bool enabled : {true, false}) {
            field->setEnabled(enabled);
            const QImage look = field->grab().toImage();
            QCOMPARE(look.pixelColor(0, 0), QColor(Qt::black));
            QCOMPARE(look.pixelColor(look.width() - 1, look.height() - 1), QColor(Qt::black));
            const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
            QCOMPARE(field->palette().color(group, QPalette::Text), QColor(200, 200, 200));
            QCOMPARE(field->palette().color(group, QPalette::Base), QColor(Qt::black));
        }
    }
}

void FmPesanTest::clickAreasTakeNoFocus() {
    QCOMPARE(TbStart()->accessibleName(), QStringLiteral("Start"));
    QCOMPARE(Label1()->accessibleName(), QStringLiteral("Close"));
    for (QAbstractButton* const area : {TbStart(), Label1()}) {
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);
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
    const std::optional<pesan::skin::Bitmap555> skin =
        pesan::skin::ReadBitmap555(std::as_bytes(std::span(bytes.data(), bytes.size())));
    QVERIFY(skin);
    const QRegion shape = window_->mask();
    // The fields paint over the picture; everything else shows it unchanged.
    TxtPesan()->hide();
    TxtWaktu()->hide();
    const QImage look = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(look.size(), kClientSize);
    int wrong = 0;
    for (int y = 0; y < kClientSize.height(); ++y) {
        for (int x = 0; x < kClientSize.width(); ++x) {
            const quint16 pixel = skin->At(x, y);
            const bool keyed = pixel == pesan::skin::kKeyPixel;
            if (shape.contains(QPoint(x, y)) == keyed) {
                qWarning("the shape at %d,%d is wrong (pixel %04x)", x, y, pixel);
                ++wrong;
            }
            if (!keyed && look.pixel(x, y) != (0xFF000000 | pesan::skin::WidenedRgb(pixel))) {
                qWarning("%d,%d is drawn as %08x, not %06x", x, y, look.pixel(x, y),
                         pesan::skin::WidenedRgb(pixel));
                ++wrong;
            }
            if (wrong > 10) {
                QFAIL("the picture is keyed or drawn wrongly");
            }
        }
    }
    QCOMPARE(wrong, 0);
}

void FmPesanTest::focusStartsInTheMessageAndTabMovesBetweenTheFields() {
    QCOMPARE(QApplication::focusWidget(), TxtPesan());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), TxtWaktu());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), TxtPesan());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), TxtWaktu());
    // A click on a click area leaves the focus where it was.
    QTest::mouseClick(Label1(), Qt::RightButton);
    QCOMPARE(QApplication::focusWidget(), TxtWaktu());
}

void FmPesanTest::timerWaitsForTheFirstArming() {
    QVERIFY(!Timer1()->isActive());
    QCOMPARE(TxtWaktu()->text(), QStringLiteral("14:44"));
    QCOMPARE(TxtPesan()->text(), QString());
}

void FmPesanTest::roadOfOneAlarm() {
    AnswerBoxes();
    const QPoint place = window_->pos();
    Arm(QStringLiteral("Rapat jam tiga"), QStringLiteral("14:45"));
    QVERIFY(!TxtPesan()->isEnabled());
    QVERIFY(!TxtWaktu()->isEnabled());

    clock_.Set(14, 44, 59);
    QTest::qWait(200);
    QVERIFY(window_->isHidden());
    QVERIFY(boxes_.empty());

    clock_.Set(14, 45, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    QCOMPARE(boxes_.size(), size_t{1});
    const SeenBox& box = boxes_.front();
    QCOMPARE(box.title, QStringLiteral("Announcement"));
    QCOMPARE(box.text, QStringLiteral("Rapat jam tiga"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(box.stays_on_top);
    QVERIFY(box.active);
    QVERIFY(!box.timer_running);

    QVERIFY(!Timer1()->isActive());
    QCOMPARE(window_->pos(), place);
    QVERIFY(!TxtPesan()->isEnabled());
    QVERIFY(!TxtWaktu()->isEnabled());
    QCOMPARE(TxtPesan()->text(), QStringLiteral("Rapat jam tiga"));
    QCOMPARE(TxtWaktu()->text(), QStringLiteral("14:45"));
    QTest::qWait(200);
    QCOMPARE(boxes_.size(), size_t{1});
}

void FmPesanTest::afterTheAnnouncementNoControlTakesFocus() {
    AnswerBoxes();
    Arm(QStringLiteral("x"), QStringLiteral("14:44"));
    QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(window_.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QTest::mouseClick(TxtPesan(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), nullptr);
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
}

void FmPesanTest::refusals() {
    QFETCH(QString, message);
    QFETCH(QString, time);
    QFETCH(QString, prompt);
    QFETCH(QString, focused);

    AnswerBoxes();
    Type(TxtPesan(), message);
    Type(TxtWaktu(), time);
    // Away from the field that is to get the focus, so that the box has to give it back.
    (focused == QLatin1String("TxtPesan") ? TxtWaktu() : TxtPesan())->setFocus();
    QTest::mouseClick(TbStart(), Qt::LeftButton);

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
    QTRY_COMPARE(QApplication::focusWidget(), Child<QWidget>(qPrintable(focused)));
}

QTEST_MAIN(FmPesanTest)
#include "fm_pesan_test.moc"
