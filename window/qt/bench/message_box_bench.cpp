// How long a message box takes from its construction until it is drawn on the screen, for
// texts from a word to a mebibyte. Needs a display; QT_QPA_PLATFORM=offscreen will do.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTest>

#include "window/qt/message_box.h"
#include "window/qt/testing/words.h"

namespace {

using pesan::testing::Words;

void BM_OpenMessageBox(benchmark::State& state, const QString& text) {
    for (auto _ : state) {
        MessageBox box(QMessageBox::Information, QStringLiteral("Announcement"), text);
        box.show();
        // Runs the event loop until the window system exposes the box; false means that Qt's
        // default timeout ran out first.
        if (!QTest::qWaitForWindowExposed(&box)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the box was never shown");
            break;
        }
        // Exposed need not mean painted, so grab renders the whole box into a pixmap within the
        // timed pass. The box's destructor runs inside the loop too and is counted.
        benchmark::DoNotOptimize(box.grab());
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // Comes before any widget, and takes Qt's own options out of argv before benchmark::Initialize
    // reads the rest.
    QApplication app(argc, argv);
    const QString short_text = QStringLiteral("Rapat jam tiga");
    // The same number as pesan::field::kMaxLength, written out here, so the two must change
    // together.
    const QString field_longest = Words(32767);
    const QString mebibyte_of_words = Words(1 << 20);
    // 1,048,576 units with no space to wrap at.
    const QString mebibyte_of_one_word(1 << 20, u'x');
    benchmark::RegisterBenchmark("BM_OpenMessageBox/short", BM_OpenMessageBox, short_text)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenMessageBox/32767_units", BM_OpenMessageBox, field_longest)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenMessageBox/mebibyte_of_words", BM_OpenMessageBox,
                                 mebibyte_of_words)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenMessageBox/mebibyte_without_a_space", BM_OpenMessageBox,
                                 mebibyte_of_one_word)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
