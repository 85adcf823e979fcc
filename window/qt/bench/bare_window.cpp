// The anchors for the start-up figures: a Qt program that only shows a frameless tool window of
// the program's size, or with "field" the same window with one text field, at the time field's
// place, showing a time, to show what Qt's fonts cost a window that shows any text.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "window/layout.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Bare"));
    const pesan::layout::Rect client = pesan::layout::Pixels(pesan::layout::kClientArea);
    window.setFixedSize(client.width, client.height);
    if (QApplication::arguments().contains(QStringLiteral("field"))) {
        auto* const field = new QLineEdit(QStringLiteral("12:34"), &window);
        const pesan::layout::Rect place = pesan::layout::Pixels(pesan::layout::kTxtWaktu);
        field->setGeometry(place.left, place.top, place.width, place.height);
    }
    window.show();
    return QApplication::exec();
}
