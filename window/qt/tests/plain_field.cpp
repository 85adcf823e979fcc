// A plain QLineEdit in a plain window, named and filled as the command line says: what Qt
// itself tells a screen reader of a field, beside which the program's fields are read.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        qFatal("usage: plain_field NAME TEXT");
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain"));
    auto* const field = new QLineEdit(arguments[2], &window);
    field->setAccessibleName(arguments[1]);
    // A second field, so that Tab brings the keyboard into the first as into the program's.
    auto* const other = new QLineEdit(&window);
    other->setAccessibleName(QStringLiteral("Other"));
    auto* const layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    other->setFocus();
    window.show();
    return QApplication::exec();
}
