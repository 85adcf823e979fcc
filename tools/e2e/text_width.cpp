// Prints how wide the platform's fonts lay out a message box's text and title, in pixels:
// "TEXT_WIDTH TITLE_WIDTH LINE_HEIGHT", the text in the default font, the title in the title
// font made bold (as many window managers draw it), and the default font's line spacing. Run on the
// session's display, with the program's environment, it measures what the program's own boxes must
// show whole. Usage: text_width TEXT TITLE
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    const QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: text_width TEXT TITLE\n");
        return 2;
    }
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    const QFontMetrics text_metrics(QGuiApplication::font());
    std::printf("%d %d %d\n", text_metrics.horizontalAdvance(args[1]),
                QFontMetrics(title_font).horizontalAdvance(args[2]), text_metrics.lineSpacing());
    return 0;
}
