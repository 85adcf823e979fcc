#include "window/qt/fm_pesan.h"

#include <QApplication>
#include <QBitmap>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>

#include "window/qt/click_area.h"
#include "window/qt/x11_window.h"

namespace {

// The layout, in pixels at 96 dpi; at other scales Qt scales the whole window with the picture.
constexpr QSize kClientSize(413, 292);
constexpr QRect kTxtPesanPlace(120, 152, 113, 19);
constexpr QRect kTxtWaktuPlace(120, 192, 113, 19);
constexpr QRect kTbStartPlace(112, 224, 81, 25);
constexpr QRect kLabel1Place(288, 152, 33, 33);

constexpr QRgb kKeyColour = qRgb(255, 255, 255);

const QString kSkinPath = QStringLiteral(":/skin.bmp");

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether the file is a 16-bit bitmap without bit fields, whose channels are 5 bits each.
bool HoldsFiveBitChannels(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray header = file.read(34);
    const auto word = [&header](int at) {
        return static_cast<uchar>(header[at]) | static_cast<uchar>(header[at + 1]) << 8;
    };
    return header.size() == 34 && header.startsWith("BM") && word(28) == 16 && word(30) == 0 &&
           word(32) == 0;
}

// Qt reads a 5-bit channel v as v << 3, which makes the picture's white 248, 248, 248. The full
// widening, v << 3 | v >> 2, gives white as 255, 255, 255, the colour that is keyed out.
void WidenFiveBitChannels(QImage& image) {
    const auto widen = [](int channel) { return channel | channel >> 5; };
    for (int y = 0; y < image.height(); ++y) {
        auto* const line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qRgb(widen(qRed(pixel)), widen(qGreen(pixel)), widen(qBlue(pixel)));
        }
    }
}

// Reads an image of a known format; letting Qt probe for it would load every image plugin.
QImage ReadImage(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage LoadSkin() {
    QImage skin = ReadImage(kSkinPath, "bmp").convertToFormat(QImage::Format_RGB32);
    if (HoldsFiveBitChannels(kSkinPath)) {
        WidenFiveBitChannels(skin);
    }
    return skin;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 128, 256}) {
        icon.addPixmap(
            QPixmap::fromImage(ReadImage(QStringLiteral(":/icon/pesan-%1.png").arg(size), "png")));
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

// Timer1 ticks just after the wall clock's 50 ms marks, so that the tick that finds the armed
// minute comes as the minute begins rather than up to 50 ms into it. A tick that comes later
// than kTickLateMs after its mark (the wall clock drifts from the timer's own) puts the timer
// back; the margin kTickAfterMarkMs keeps a tick that fires a little early after its mark.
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

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

FmPesan::FmPesan(const pesan::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      skin_(LoadSkin()),
      TxtPesan(CreateField("TxtPesan", tr("Message"), kTxtPesanPlace)),
      TxtWaktu(CreateField("TxtWaktu", tr("Time"), kTxtWaktuPlace)),
      TbStart(new ClickArea(tr("Start"), this)),
      Label1(new ClickArea(tr("Close"), this)),
      Timer1(new QTimer(this)),
      alarm_(*this, clock) {
    setObjectName(QStringLiteral("FmPesan"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(ProgramIcon());
    setFixedSize(kClientSize);
    setFont(WindowFont());

    TbStart->setObjectName(QStringLiteral("TbStart"));
    TbStart->setGeometry(kTbStartPlace);
    connect(TbStart, &ClickArea::clicked, this, [this] { alarm_.Start(); });
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(kLabel1Place);
    connect(Label1, &ClickArea::clicked, qApp, [] { QCoreApplication::exit(0); });

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(pesan::kTimerIntervalMs);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (MillisecondsIntoMark() > kTickLateMs) {
            Timer1->start(ToNextTickPlace());
        } else if (Timer1->interval() != pesan::kTimerIntervalMs) {
            Timer1->start(pesan::kTimerIntervalMs);
        }
        alarm_.Tick();
    });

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
    setMask(QPixmap::fromImage(skin_).createMaskFromColor(kKeyColour, Qt::MaskInColor));
    if (OnWayland()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    skin_ = skin_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    // would wait for a left-button release that never comes.
    const bool systemMoveFits = event->button() == Qt::LeftButton || !OnX11();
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
