#include <QApplication>
#include <QByteArray>
#include <QList>

#include "core/time_of_day.h"
#include "window/qt/fm_pesan.h"

namespace {

void PreferXwaylandOnGnome() {
    // GNOME Shell lists any Wayland window and places it; an X window it leaves out and centres.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
        qgetenv("XDG_CURRENT_DESKTOP").split(':').contains("GNOME")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    PreferXwaylandOnGnome();
    QApplication app(argc, argv);
    // The window hides while an alarm is armed, and a message box may be the last window to
    // close: only the window's own end (the close area, or the window manager's close of it)
    // ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("pesan"));

    const pesan::LocalClock clock;
    FmPesan window(clock);
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
