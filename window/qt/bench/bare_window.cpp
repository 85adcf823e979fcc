// The anchors for the start-up figures: a Qt program that only shows a frameless 413 x 292 tool
// window, or with "field" the same window with one text field showing a time, to show what
// Qt's fonts cost a window that shows any text.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(413, 292);
    if (QApplication::arguments().contains(QStringLiteral("field"))) {
        auto* const field = new QLineEdit(QStringLiteral("12:34"), &window);
        field->setGeometry(120, 192, 113, 19);
    }
    window.show();
    return QApplication::exec();
}
