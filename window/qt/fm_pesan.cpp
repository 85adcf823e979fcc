#include "window/qt/fm_pesan.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHideEvent>
#include <QIcon>
#include <QImageReader>
#include <QInputMethod>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QResource>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "core/tick_schedule.h"
#include "window/accessible_names.h"
#include "window/layout.h"
#include "window/look.h"
#include "window/qt/click_area.h"
#include "window/qt/field_limit.h"
#include "window/qt/message_box.h"
#include "window/qt/preedit_look.h"
#include "window/qt/x11_window.h"
#include "window/skin_bitmap.h"

namespace {

QRect InPixels(const pesan::layout::Rect& twips) {
    const pesan::layout::Rect pixels = pesan::layout::Pixels(twips);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

// The window's size in Qt's pixels, at every scale.
QSize ClientSize() {
    return InPixels(pesan::layout::kClientArea).size();
}

// The place nearest to the rectangle's that puts it wholly in the area, where it fits.
QPoint Within(const QRect& area, const QRect& rectangle) {
    const int x = std::clamp(rectangle.left(), area.left(),
                             std::max(area.left(), area.right() + 1 - rectangle.width()));
    const int y = std::clamp(rectangle.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - rectangle.height()));
    return {x, y};
}

constexpr QRgb kKeyColour = 0xFF000000 | pesan::look::kKeyRgb;

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The part of the skin that the window shows, opaque; the picture's white is the exact key
// colour. An unreadable skin gives a null image.
QImage LoadSkin(const QSize& shown) {
    // Stored uncompressed, so that it is read in place.
    const QResource resource(QStringLiteral(":/skin.bmp"));
    const QByteArray bytes = resource.uncompressedData();
    const std::optional<pesan::skin::Bitmap555> bitmap =
        pesan::skin::ReadBitmap555(std::as_bytes(std::span(bytes.data(), bytes.size())));
    if (!bitmap) {
        return {};
    }
    QImage skin(shown, QImage::Format_ARGB32_Premultiplied);
    skin.fill(kKeyColour);
    const int width = std::min(shown.width(), bitmap->width);
    for (int y = 0; y < std::min(shown.height(), bitmap->height); ++y) {
        const std::uint16_t* const stored =
            &bitmap->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->width)];
        auto* const line = reinterpret_cast<QRgb*>(skin.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = 0xFF000000 | pesan::skin::WidenedRgb(stored[x]);
        }
    }
    return skin;
}

// Makes the key colour's pixels transparent, and gives the region of the drawing's own, every
// other pixel, a row of runs at a time.
QRegion KeyOut(QImage& skin) {
    std::vector<QRect> runs;
    const int width = skin.width();
    for (int y = 0; y < skin.height(); ++y) {
        auto* const line = reinterpret_cast<QRgb*>(skin.scanLine(y));
        int run_start = -1;
        for (int x = 0; x < width; ++x) {
            if (line[x] != kKeyColour) {
                run_start = run_start < 0 ? x : run_start;
                continue;
            }
            line[x] = 0;
            if (run_start >= 0) {
                runs.emplace_back(run_start, y, x - run_start, 1);
                run_start = -1;
            }
        }
        if (run_start >= 0) {
            runs.emplace_back(run_start, y, width - run_start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

// The sizes a title bar and a window switcher take from a window; the installed theme icons
// serve the launcher and the software list. Read as PNG outright: letting Qt probe the format
// would load every image plugin.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32}) {
        QImageReader reader(QStringLiteral(":/icon/pesan-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

QFont WindowFont() {
    const QString family = ToQString(pesan::look::kFontFamily);
    // Debian's fonts-wine keeps its Tahoma out of fontconfig's folders.
    if (!QFontDatabase::hasFamily(family)) {
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    }
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pesan::look::kFontCentipoints / 100.0);
    font.setWeight(QFont::Normal);
    return font;
}

// A top-level QWidget is only a client area to a screen reader (AT-SPI's "filler"); this one is
// the program's window.
QAccessibleInterface* WindowAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("FmPesan") && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// sway tells its clients its socket.
bool MovesAfterRelease() {
    return !qEnvironmentVariableIsEmpty("SWAYSOCK");
}

}  // namespace

FmPesan::FmPesan(const pesan::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      skin_(LoadSkin(ClientSize())),
      alarm_(*this, clock) {
    setObjectName(QStringLiteral("FmPesan"));
    setWindowTitle(ToQString(pesan::look::kCaption));
    // What a screen reader speaks is the title drawn on the picture, not the caption.
    [[maybe_unused]] static const bool window_role_installed = [] {
        QAccessible::installFactory(WindowAccessible);
        return true;
    }();
    setAccessibleName(ToQString(pesan::accessible_name::kFmPesan));
    setWindowIcon(ProgramIcon());
    setFixedSize(ClientSize());
    // Before the fields, which take it on: they never lay out text in another font.
    setFont(WindowFont());

    // Created in the tab order.
    TxtPesan = CreateField("TxtPesan", ToQString(pesan::accessible_name::kTxtPesan),
                           tr("The message the alarm shows"), InPixels(pesan::layout::kTxtPesan));
    TxtWaktu = CreateField("TxtWaktu", ToQString(pesan::accessible_name::kTxtWaktu),
                           tr("The time of day the alarm goes off, hours and minutes"),
                           InPixels(pesan::layout::kTxtWaktu));
    TbStart = new ClickArea(ToQString(pesan::accessible_name::kTbStart),
                            pesan::focus_ring::kTbStart, this);
    TbStart->setObjectName(QStringLiteral("TbStart"));
    TbStart->setAccessibleDescription(
        tr("Hides the window until the time, then shows the message"));
    TbStart->setGeometry(InPixels(pesan::layout::kTbStart));
    connect(TbStart, &ClickArea::clicked, this, [this] {
        // A button that took the keyboard would have committed what an input method is still
        // composing in the field; Start never takes it, so it commits that first.
        QGuiApplication::inputMethod()->commit();
        alarm_.Start();
    });
    // Label1, Timer1: the design's own names for the close area and the timer.
    Label1 =
        new ClickArea(ToQString(pesan::accessible_name::kLabel1), pesan::focus_ring::kLabel1, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleDescription(tr("Ends the program"));
    Label1->setGeometry(InPixels(pesan::layout::kLabel1));
    connect(Label1, &ClickArea::clicked, this, &QWidget::close);
    // Return in a field starts, as a form's default button would.
    for (QLineEdit* const field : {TxtPesan, TxtWaktu}) {
        connect(field, &QLineEdit::returnPressed, this, [this] { alarm_.Start(); });
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(pesan::kTimerIntervalMs);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &FmPesan::Timer1Fired);

    Load();
    move(screen()->availableGeometry().center() - rect().center());
    FollowScreen(screen());
    TxtPesan->setFocus();
}

// Qt 6.4 takes a new scale that X programs are told (Xft/DPI) for the screen's, and the scale of
// the screen a window is moved to, but leaves the X window's size and shape in the pixels of the
// old scale. Queued: the screen tells its new geometry after the signal.
void FmPesan::FollowScreen(QScreen* screen) {
    if (!OnX11()) {
        return;
    }
    disconnect(dpi_change_);
    dpi_change_ = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                          &FmPesan::FitToNewScale, Qt::QueuedConnection);
}

// A scale that changes on the window's screen: the window keeps its middle where it was.
void FmPesan::FitToNewScale() {
    const qreal scale = devicePixelRatio();
    const QPointF half_size = QPointF(ClientSize().width(), ClientSize().height()) / 2;
    const QPointF middle = (QPointF(pos()) + half_size) * fitted_scale_ / scale;
    DrawAtScale((middle - half_size).toPoint());
}

// Moved onto a screen of another scale, the window keeps its corner where the move left it,
// pushed wholly onto the new screen where its new size would reach past it: Qt gives the window
// the screen its middle is on, and a middle that its new size took back over the edge would have
// it go back and forth between the two scales. Hidden, its screen gone, it is placed when it
// shows again.
void FmPesan::FitToNewScreen(QScreen* screen) {
    FollowScreen(screen);
    if (OnX11() && devicePixelRatio() != fitted_scale_) {
        DrawAtScale(isVisible() ? Within(screen->geometry(), QRect(pos(), ClientSize())) : pos());
    }
}

// The X window takes its size in the new pixels; the shape is given again, and the picture drawn
// again, in them, into a backing store of that size (Qt resizes it only when the window's size
// changes). Placed through the window, which reads its size from the X window's: after a move to
// another screen, the widget has already taken the old pixels' size at the new scale.
void FmPesan::DrawAtScale(const QPoint& place) {
    fitted_scale_ = devicePixelRatio();
    windowHandle()->setGeometry(QRect(place, ClientSize()));
    const QRegion shape = mask();
    clearMask();
    setMask(shape);
    if (QBackingStore* const store = backingStore()) {
        store->resize(ClientSize());
    }
    RedrawAll();
    redraw_when_exposed_ = true;
}

void FmPesan::RedrawAll() {
    update();
    // Their old pixels went with the old store.
    for (QWidget* const child : findChildren<QWidget*>()) {
        child->update();
    }
}

// A drawing flushed before the X window took its new size is cut to the old one, and nothing
// draws the rest (seen on a busy machine, the panel drawn only in its top-left quarter): so the
// window is drawn again when the display next shows it.
bool FmPesan::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && redraw_when_exposed_ &&
        windowHandle()->isExposed()) {
        redraw_when_exposed_ = false;
        RedrawAll();
    }
    return QWidget::eventFilter(watched, event);
}

QLineEdit* FmPesan::CreateField(const char* name, const QString& accessibleName,
                                const QString& accessibleDescription, const QRect& place) {
    auto* const field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(accessibleName);
    field->setAccessibleDescription(accessibleDescription);
    field->setGeometry(place);
    field->setFrame(false);
    new FieldLimit(field);
    new PreeditLook(field);
    // Filled to the edges: the style would round the corners of a field without a frame.
    field->setAutoFillBackground(true);
    // In every state: a disabled field keeps its look.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(pesan::look::kFieldBackDefaultRgb));
    palette.setColor(QPalette::Text, QColor::fromRgb(pesan::look::kFieldTextDefaultRgb));
    field->setPalette(palette);
    return field;
}

void FmPesan::Load() {
    MakeTransparent();
    alarm_.Prefill();
}

void FmPesan::MakeTransparent() {
    // The shape takes both the look and the mouse away from the keyed pixels on X11, and the
    // mouse on Wayland. The painted alpha gives the look on Wayland, and on X11 under a
    // compositor that draws no shape (sway through Xwayland), where the display offers a visual
    // with alpha.
    setMask(KeyOut(skin_));
    setAttribute(Qt::WA_TranslucentBackground);
}

void FmPesan::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Copied as it is, transparent pixels too: nothing lies beneath the picture to blend with.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, skin_);
}

// A place on no monitor, or partly off the monitors that are left (the one it was on unplugged
// while the window was hidden), can be neither seen nor grabbed, and a window manager may leave
// it there or only nudge it to the edge (openbox): the window comes back centred on the primary
// monitor's work area instead. One left across two monitors that are both there stays. On
// Wayland the compositor places the window.
void FmPesan::ComeBackOnAScreen() {
    if (!OnX11()) {
        return;
    }
    const QRect place = geometry();
    QRegion monitors;
    for (const QScreen* const screen : QGuiApplication::screens()) {
        monitors += screen->geometry();
    }
    if (monitors.intersected(place) == QRegion(place)) {
        return;
    }
    move(QGuiApplication::primaryScreen()->availableGeometry().center() - rect().center());
}

void FmPesan::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        ComeBackOnAScreen();
        SkipTaskbarPagerAndSwitcher(*this);
        windowHandle()->installEventFilter(this);
        connect(windowHandle(), &QWindow::screenChanged, this, &FmPesan::FitToNewScreen,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
        place_asked_ = pos();
        // Once shown, the window has its surface.
        QMetaObject::invokeMethod(
            this, [this] { plasma_surface_.SkipTaskbarAndSwitcher(*windowHandle()); },
            Qt::QueuedConnection);
    }
    QWidget::showEvent(event);
}

// Every close of the window ends the program: the close area's, and the window manager's
// (Alt+F4), which Qt passes on from X11 as the system's and from Wayland as its own. Hidden, the
// window could never be reached again. Ending closes the windows once more, which ends nothing.
void FmPesan::closeEvent(QCloseEvent* event) {
    if (!ending_) {
        ending_ = true;
        QCoreApplication::quit();
    }
    QWidget::closeEvent(event);
}

void FmPesan::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) {
        plasma_surface_.Release();
    }
    QWidget::hideEvent(event);
}

// The window manager's move is asked for at the press: a compositor's move follows the pointer
// from where it is when the move begins, so one asked at the first motion lost that motion
// (KWin). A move asked for by a tap reaches the manager after the release, and a manager that
// starts it then follows the pointer until the next click: on X11 the program asks only while
// the server still has the button down, and names the left button, since a manager moving on
// another button would wait for a left-button release that never comes; KWin and mutter refuse
// a move whose press has ended, sway starts it, so on sway the program asks at the first motion
// of the press, and that motion is lost.

void FmPesan::mousePressEvent(QMouseEvent* event) {
    grab_ = event->position().toPoint();
    grab_button_ = event->button();
    const bool may_ask =
        OnX11() ? grab_button_ == Qt::LeftButton && LeftButtonDown(*this) : !MovesAfterRelease();
    if (may_ask && windowHandle()->startSystemMove()) {
        grab_.reset();
    }
}

void FmPesan::mouseMoveEvent(QMouseEvent* event) {
    if (!grab_ || !(event->buttons() & grab_button_)) {
        return;
    }
    if (!OnX11() && MovesAfterRelease() && windowHandle()->startSystemMove()) {
        grab_.reset();
        return;
    }
    move(event->globalPosition().toPoint() - *grab_);
}

void FmPesan::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == grab_button_) {
        grab_.reset();
        grab_button_ = Qt::NoButton;
    }
}

bool FmPesan::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // A reparenting window manager may place the window while Qt asks where it is, leaving Qt
    // sure it is at 0, 0 (openbox): moves would then start, and a hidden window come back, from
    // there. Told again where the window was shown, Qt knows, and the manager keeps it there.
    // Where the server has it once mapped may be the manager's passing place (KWin: 0, 0).
    if (TellsMapped(eventType, message)) {
        QMetaObject::invokeMethod(
            this, [this, place = place_asked_] { move(place); }, Qt::QueuedConnection);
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
    // Shown again after the announcement, with the fields disabled: the keyboard goes to Start,
    // which arms the alarm again.
    TbStart->setFocus();
}

namespace {

// The wall clock's: the program's clock gives whole seconds only.
int MillisecondsIntoMark() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return pesan::MillisecondsIntoMark(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

// Timer1 ticks just after the wall clock's marks.
void FmPesan::Timer1Fired() {
    if (const std::optional<int> restart =
            pesan::NextTickInterval(MillisecondsIntoMark(), Timer1->interval())) {
        Timer1->start(*restart);
    }
    alarm_.Tick();
}

void FmPesan::StartTimer() {
    Timer1->start(pesan::FirstTickInterval(MillisecondsIntoMark()));
}

void FmPesan::StopTimer() {
    Timer1->stop();
}

void FmPesan::ShowMessageBox(std::string_view text, pesan::BoxIcon icon, std::string_view title) {
    MessageBox box(
        icon == pesan::BoxIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
        ToQString(title), ToQString(text), this);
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
    if (icon == pesan::BoxIcon::Information) {
        announcement_sound_.Play();
    }
    box.exec();
}
