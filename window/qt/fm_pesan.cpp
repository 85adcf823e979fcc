#include "window/qt/fm_pesan.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <span>
#include <vector>

#include "window/layout.h"
#include "window/qt/click_area.h"
#include "window/qt/x11_window.h"
#include "window/skin_bitmap.h"

namespace {

QRect InPixels(const pesan::layout::Rect& twips) {
    const pesan::layout::Rect pixels = pesan::layout::Pixels(twips);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

constexpr QRgb kKeyColour = 0xFF000000 | pesan::skin::kKeyRgb;

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The part of the skin that the window shows, opaque; the picture's white is the exact key
// colour. An unreadable skin gives a null image.
QImage LoadSkin(const QSize& shown) {
    QFile file(QStringLiteral(":/skin.bmp"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    const std::optional<pesan::skin::Bitmap555> bitmap =
        pesan::skin::ReadBitmap555(std::as_bytes(std::span(bytes.data(), bytes.size())));
    if (!bitmap) {
        return {};
    }
    QImage skin(shown, QImage::Format_ARGB32_Premultiplied);
    skin.fill(Qt::white);
    for (int y = 0; y < std::min(shown.height(), bitmap->height); ++y) {
        auto* const line = reinterpret_cast<QRgb*>(skin.scanLine(y));
        for (int x = 0; x < std::min(shown.width(), bitmap->width); ++x) {
            line[x] = 0xFF000000 | pesan::skin::WidenedRgb(bitmap->At(x, y));
        }
    }
    return skin;
}

// The drawing's own pixels, every one but the key colour's, a row of runs at a time.
QRegion OpaqueRegion(const QImage& skin) {
    std::vector<QRect> runs;
    for (int y = 0; y < skin.height(); ++y) {
        const auto* const line = reinterpret_cast<const QRgb*>(skin.constScanLine(y));
        for (int x = 0; x < skin.width();) {
            if (line[x] == kKeyColour) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < skin.width() && line[x] != kKeyColour) {
                ++x;
            }
            runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

// The sizes a title bar, a task list and a window switcher ask of a window; read when first
// drawn. The installed theme icons serve the larger places, the launcher and the software list.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        icon.addFile(QStringLiteral(":/icon/pesan-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QFont WindowFont() {
    // Debian's fonts-wine keeps its Tahoma out of fontconfig's folders.
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    return font;
}

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

FmPesan::FmPesan(const pesan::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      skin_(LoadSkin(InPixels(pesan::layout::kClientArea).size())),
      TxtPesan(CreateField("TxtPesan", tr("Message"), InPixels(pesan::layout::kTxtPesan))),
      TxtWaktu(CreateField("TxtWaktu", tr("Time"), InPixels(pesan::layout::kTxtWaktu))),
      TbStart(new ClickArea(tr("Start"), this)),
      Label1(new ClickArea(tr("Close"), this)),
      Timer1(new QTimer(this)),
      alarm_(*this, clock) {
    setObjectName(QStringLiteral("FmPesan"));
    // The design's caption, never drawn: the window has no title bar.
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(ProgramIcon());
    setFixedSize(InPixels(pesan::layout::kClientArea).size());
    setFont(WindowFont());

    TbStart->setObjectName(QStringLiteral("TbStart"));
    TbStart->setGeometry(InPixels(pesan::layout::kTbStart));
    connect(TbStart, &ClickArea::clicked, this, [this] { alarm_.Start(); });
    // Label1, Timer1: the design's own names for the close area and the timer.
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(InPixels(pesan::layout::kLabel1));
    connect(Label1, &ClickArea::clicked, qApp, &QCoreApplication::quit);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(pesan::kTimerIntervalMs);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &FmPesan::Timer1Fired);

    Load();
    move(screen()->availableGeometry().center() - rect().center());
    TxtPesan->setFocus();
}

QLineEdit* FmPesan::CreateField(const char* name, const QString& accessibleName,
                                const QRect& place) {
    auto* const field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(accessibleName);
    field->setGeometry(place);
    field->setFrame(false);
    // Filled to the edges: the style would round the corners of a field without a frame.
    field->setAutoFillBackground(true);
    // The Windows defaults of the fields' system colours, desktop background and scroll bars,
    // in every state: a disabled field keeps its look.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(200, 200, 200));
    field->setPalette(palette);
    return field;
}

void FmPesan::Load() {
    MakeTransparent();
    alarm_.Prefill();
}

void FmPesan::MakeTransparent() {
    // The shape takes both the look and the mouse away from the keyed pixels on X11, and the
    // mouse on Wayland, where the look comes from the painted alpha alone.
    setMask(OpaqueRegion(skin_));
    if (OnWayland()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    for (int y = 0; y < skin_.height(); ++y) {
        auto* const line = reinterpret_cast<QRgb*>(skin_.scanLine(y));
        std::replace(line, line + skin_.width(), kKeyColour, QRgb{0});
    }
}

void FmPesan::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, skin_);
}

void FmPesan::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        SkipTaskbarAndPager(*this);
    }
    QWidget::showEvent(event);
}

void FmPesan::mousePressEvent(QMouseEvent* event) {
    // X11's move request names the left button: a window manager moving on another button
    // would wait for a left-button release that never comes, as it would for one that came
    // before the request.
    const bool systemMoveFits =
        !OnX11() || (event->button() == Qt::LeftButton && LeftButtonDown(*this));
    if (systemMoveFits && windowHandle()->startSystemMove()) {
        return;
    }
    grab_ = event->position().toPoint();
    grab_button_ = event->button();
}

void FmPesan::mouseMoveEvent(QMouseEvent* event) {
    if (grab_) {
        move(event->globalPosition().toPoint() - *grab_);
    }
}

void FmPesan::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == grab_button_) {
        grab_.reset();
        grab_button_ = Qt::NoButton;
    }
}

bool FmPesan::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // A reparenting window manager may place the window while Qt asks where it is, leaving Qt
    // sure it is at 0, 0 (seen with openbox); moves would then start, and a hidden window come
    // back, from there. Once the window is mapped, the X server knows its place.
    if (const std::optional<QPoint> place = PlaceWhenMapped(*this, eventType, message)) {
        QMetaObject::invokeMethod(
            this, [this, place = *place] { move(place); }, Qt::QueuedConnection);
    }
    return QWidget::nativeEvent(eventType, message, result);
}

QLineEdit* FmPesan::FieldWidget(pesan::Field field) const {
    return field == pesan::Field::TxtPesan ? TxtPesan : TxtWaktu;
}

std::string FmPesan::FieldText(pesan::Field field) const {
    return FieldWidget(field)->text().toStdString();
}

void FmPesan::SetFieldText(pesan::Field field, std::string_view text) {
    FieldWidget(field)->setText(ToQString(text));
}

void FmPesan::SetFieldEnabled(pesan::Field field, bool enabled) {
    FieldWidget(field)->setEnabled(enabled);
}

void FmPesan::FocusField(pesan::Field field) {
    activateWindow();
    FieldWidget(field)->setFocus();
}

void FmPesan::HideWindow() {
    hide();
}

void FmPesan::ShowWindow() {
    show();
    activateWindow();
}

// Timer1 ticks just after the wall clock's 50 ms marks, so that the tick that finds the armed
// minute comes as the minute begins rather than up to 50 ms into it. A tick that comes later
// than kTickLateMs after its mark (the wall clock drifts from the timer's own) puts the timer
// back; the margin kTickAfterMarkMs keeps a tick that fires a little early after its mark.
namespace {

constexpr int kTickAfterMarkMs = 2;
constexpr int kTickLateMs = 7;

int MillisecondsIntoMark() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                            pesan::kTimerIntervalMs);
}

int ToNextTickPlace() {
    return pesan::kTimerIntervalMs - MillisecondsIntoMark() + kTickAfterMarkMs;
}

}  // namespace

void FmPesan::Timer1Fired() {
    if (MillisecondsIntoMark() > kTickLateMs) {
        Timer1->start(ToNextTickPlace());
    } else if (Timer1->interval() != pesan::kTimerIntervalMs) {
        Timer1->start(pesan::kTimerIntervalMs);
    }
    alarm_.Tick();
}

void FmPesan::StartTimer() {
    Timer1->start(ToNextTickPlace());
}

void FmPesan::StopTimer() {
    Timer1->stop();
}

void FmPesan::ShowMessageBox(std::string_view text, pesan::BoxIcon icon, std::string_view title) {
    QMessageBox box(
        icon == pesan::BoxIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
        ToQString(title), ToQString(text), QMessageBox::Ok, this);
    // The user's message as typed: as rich text, "<b>" would turn bold and "<img>" load a file.
    box.setTextFormat(Qt::PlainText);
    if (isHidden()) {
        // The announcement, while the window is away: the box comes to the front and takes the
        // keyboard itself, or it could wait unseen behind the window the user is working in.
        // In this order: QMessageBox::setWindowModality resets the window flags.
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
}
