// A Wayland window of one colour that fills the desktop beneath the program (maximized, or tiled
// alone), as an application the user works in would lie beneath it; it tells each press it gets.
// Prints "shown" once it is drawn, then "press" for each mouse press, until it is killed.
// Usage: desktop_backdrop RRGGBB
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {

class Backdrop : public QRasterWindow {
  public:
    explicit Backdrop(QColor colour) : colour_(colour) {
        setTitle(QStringLiteral("backdrop"));
        // No title bar, the compositor's or Qt's own: the colour reaches the top of the screen.
        setFlag(Qt::FramelessWindowHint);
    }

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), colour_);
        if (!shown_) {
            shown_ = true;
            std::printf("shown\n");
            std::fflush(stdout);
        }
    }

    void mousePressEvent(QMouseEvent* /*event*/) override {
        std::printf("press\n");
        std::fflush(stdout);
    }

  private:
    QColor colour_;
    bool shown_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication::setDesktopFileName(QStringLiteral("pesan-backdrop"));
    const QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    const QColor colour(QLatin1Char('#') + args.value(1));
    if (args.size() != 2 || args[1].size() != 6 || !colour.isValid()) {
        std::fprintf(stderr, "usage: desktop_backdrop RRGGBB\n");
        return 2;
    }
    Backdrop backdrop(colour);
    backdrop.showMaximized();
    return QGuiApplication::exec();
}
