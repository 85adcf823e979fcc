#pragma once

#include <QString>

#include <iterator>

namespace pesan::testing {

// Ordinary words, cut at `units`: a long message as people write one.
inline QString Words(qsizetype units) {
    static const QString kWords[] = {QStringLiteral("rapat "), QStringLiteral("jam "),
                                     QStringLiteral("tiga "),  QStringLiteral("besok "),
                                     QStringLiteral("pagi "),  QStringLiteral("di "),
                                     QStringLiteral("kantor ")};
    QString text;
    for (int i = 0; text.size() < units; ++i) {
        text += kWords[i % std::size(kWords)];
    }
    text.truncate(units);
    return text;
}

}  // namespace pesan::testing
