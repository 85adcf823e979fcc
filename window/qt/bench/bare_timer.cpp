// The anchor for the armed figures: a Qt event loop with a 50 ms timer and nothing shown.
#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTimer timer;
    long ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    return QApplication::exec();
}
