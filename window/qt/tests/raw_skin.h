#pragma once

// The skin picture as stored, decoded without Qt's image reader, for checking what the window
// makes of it.
#include <QFile>
#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

namespace raw_skin {

constexpr int kClientWidth = 413;
constexpr int kClientHeight = 292;

struct Skin {
    int width = 0;
    int height = 0;
    std::vector<quint16> pixels;  // top-down, 5-5-5

    quint16 At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// A 16-bit uncompressed Windows bitmap, as the artwork is stored.
inline std::optional<Skin> ReadSkin(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    const auto u16 = [&data](int at) {
        return static_cast<quint32>(static_cast<uchar>(data[at]) | static_cast<uchar>(data[at + 1])
                                                                       << 8);
    };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    if (data.size() < 54 || !data.startsWith("BM") || u16(28) != 16 || u32(30) != 0) {
        return std::nullopt;
    }
    Skin skin;
    skin.width = static_cast<int>(u32(18));
    const auto height = static_cast<qint32>(u32(22));
    skin.height = height < 0 ? -height : height;
    const int offset = static_cast<int>(u32(10));
    const int stride = (skin.width * 2 + 3) / 4 * 4;
    if (data.size() < offset + stride * skin.height) {
        return std::nullopt;
    }
    skin.pixels.resize(static_cast<size_t>(skin.width * skin.height));
    for (int row = 0; row < skin.height; ++row) {
        const int y = height < 0 ? row : skin.height - 1 - row;
        for (int x = 0; x < skin.width; ++x) {
            skin.pixels[static_cast<size_t>(y * skin.width + x)] =
                static_cast<quint16>(u16(offset + row * stride + x * 2));
        }
    }
    return skin;
}

constexpr quint16 kPureWhite = 0x7FFF;

// Each 5-bit channel v widened to 8 bits as v << 3 | v >> 2, so that 31 gives 255.
inline QRgb Widened(quint16 pixel) {
    const auto widen = [](int five) { return five << 3 | five >> 2; };
    return qRgb(widen(pixel >> 10 & 31), widen(pixel >> 5 & 31), widen(pixel & 31));
}

}  // namespace raw_skin
