// Reads the skin picture and screenshots for the end-to-end tests of both programs. The bitmap
// is decoded here, not by Qt, so that each program's own reading of it is checked too.
//
// skin_check compare SCREENSHOT SKIN.bmp BACKDROP_RRGGBB (LEFT TOP | find) [options]
//   Compares a screenshot of the running window with the picture, pixel by pixel: where the
//   picture is pure white the screen must show the backdrop, everywhere else the picture's
//   colour (inside the fields, which draw over the picture, anything but the backdrop).
//   --scale N        the window is drawn at N screen pixels per picture pixel
//   --dpi N          the window is laid out at N dpi, each of its pixels the picture's nearest
//                    (layout::PicturePixel); --scale N is --dpi 96N
//   --field X,Y,W,H  a field's place, in picture pixels (repeatable); on the screen it is where
//                    the layout puts it at that dpi
//   --ring X,Y,W,H   the place of the area that has the keyboard, which shows its ring: there
//                    a drawn pixel shows the picture's colour or the ring's (blended into it,
//                    but never the backdrop nor the key colour), and the ring's own colour
//                    goes round at least half the place's edge
//   "find" locates the window by the drawing's bounding box, for compositors that place it.
//
// skin_check locate SCREENSHOT SKIN.bmp [--scale N]
//   Prints "LEFT TOP" of the window's client area where the screenshot shows the drawing, among
//   other windows and on any background: for compositors that tell no client where its window
//   is. Fails when the drawing is nowhere on the screen.
//
// skin_check layout [--dpi N]
//   Prints the window's layout in pixels at 96 dpi (or N), one place a line: "NAME LEFT TOP
//   WIDTH HEIGHT", first the client area as "FmPesan", then the controls in tab order.
//
// skin_check place X,Y,W,H [--dpi N]
//   Prints "LEFT TOP WIDTH HEIGHT": where the window laid out at 96 dpi (or N) shows that part
//   of the picture, in its own pixels; for one pixel of the picture, the square it is drawn as.
//
// skin_check lightest SCREENSHOT X,Y,W,H
//   Prints "X Y RRGGBB": the lightest pixel of that part of the screen (the first of them), in
//   a field with selected text the strokes of the selected letters.
//
// skin_check probes SKIN.bmp
//   Prints three places of the picture, away from the controls, each at the middle of a 7 x 7
//   patch of its kind: "keyed X Y" (pure white, inside the drawing's bounds), "opaque X Y"
//   (drawn), and "near-white X Y" (a drawn pixel of at least 28 of 31 in every channel, alone
//   if need be; "near-white none" if there is none).
//
// skin_check ink SCREENSHOT X,Y,W,H
//   Prints how many pixels of that part of the screen differ from its commonest colour: in a
//   field, the pixels of its text and caret.
//
// skin_check colours SCREENSHOT X,Y,W,H
//   Prints "RRGGBB COUNT" for each colour of that part of the screen, commonest first: in a
//   field, its background, then the colours of its text and of any highlight under it.
//
// skin_check differ SCREENSHOT X,Y,W,H SCREENSHOT X,Y,W,H
//   Prints how many pixels differ between a part of one screenshot and a part of the same size
//   of another: a control before and after, wherever the window was each time.
//
// skin_check lowest-ink SCREENSHOT X,Y,W,H
//   Prints "X Y WIDTH HEIGHT" on the screen of the lowest patch of ink in that part (cut to the
//   screen): the run of rows nearest its bottom that hold pixels other than the colour of its
//   bottom-left corner, as wide as their ink. In a dialog, its row of buttons. Fails if the part
//   is blank.
//
// skin_check ink-groups SCREENSHOT X,Y,W,H
//   Prints "X Y WIDTH HEIGHT" on the screen of each group of ink in that part, left to right:
//   columns that hold pixels unlike its bottom-left corner's, apart from the next group's by at
//   least 8 blank columns, so that the words of a line stay together. In a dialog, its icon,
//   then its text: one line of it, or the lines of a text that wrapped.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "window/focus_ring.h"
#include "window/layout.h"
#include "window/look.h"
#include "window/skin_bitmap.h"

namespace {

using pesan::skin::Bitmap555;
using pesan::skin::kKeyPixel;

const int kClientWidth = pesan::layout::Pixels(pesan::layout::kClientArea).width;
const int kClientHeight = pesan::layout::Pixels(pesan::layout::kClientArea).height;

QRgb Widened(quint16 pixel) {
    return 0xFF000000 | pesan::skin::WidenedRgb(pixel);
}

std::optional<Bitmap555> ReadSkin(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    return pesan::skin::ReadBitmap555(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

// The drawing's bounding box within the client area: its non-white pixels.
QRect DrawingBounds(const Bitmap555& skin) {
    QRect bounds;
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            if (skin.At(x, y) != kKeyPixel) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QRect ScreenBounds(const QImage& screen, QRgb backdrop) {
    QRect bounds;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) != backdrop) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

std::optional<QRect> ParseRect(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

int Usage() {
    std::fprintf(stderr,
                 "usage: skin_check compare SCREENSHOT SKIN.bmp BACKDROP_RRGGBB (LEFT TOP | find) "
                 "[--scale N | --dpi N] [--field X,Y,W,H]... [--ring X,Y,W,H]\n"
                 "       skin_check locate SCREENSHOT SKIN.bmp [--scale N]\n"
                 "       skin_check layout [--dpi N]\n"
                 "       skin_check place X,Y,W,H [--dpi N]\n"
                 "       skin_check lightest SCREENSHOT X,Y,W,H\n"
                 "       skin_check probes SKIN.bmp\n"
                 "       skin_check ink SCREENSHOT X,Y,W,H\n"
                 "       skin_check colours SCREENSHOT X,Y,W,H\n"
                 "       skin_check differ SCREENSHOT X,Y,W,H SCREENSHOT X,Y,W,H\n"
                 "       skin_check lowest-ink SCREENSHOT X,Y,W,H\n"
                 "       skin_check ink-groups SCREENSHOT X,Y,W,H\n");
    return 2;
}

std::optional<int> DpiOption(QStringList args) {
    if (args.isEmpty()) {
        return pesan::layout::kBaseDpi;
    }
    bool number = false;
    const int dpi =
        args.size() == 2 && args[0] == QLatin1String("--dpi") ? args[1].toInt(&number) : 0;
    return number && dpi > 0 ? std::optional<int>(dpi) : std::nullopt;
}

int Layout(const QStringList& args) {
    const std::optional<int> dpi = DpiOption(args);
    if (!dpi) {
        return Usage();
    }
    const auto print = [&](std::string_view name, const pesan::layout::Rect& twips) {
        const pesan::layout::Rect pixels = pesan::layout::Pixels(twips, *dpi);
        std::printf("%.*s %d %d %d %d\n", static_cast<int>(name.size()), name.data(), pixels.left,
                    pixels.top, pixels.width, pixels.height);
    };
    print("FmPesan", pesan::layout::kClientArea);
    for (const pesan::layout::Control& control : pesan::layout::kControls) {
        print(control.name, control.twips);
    }
    return 0;
}

// Picture pixels to the window's pixels at `dpi`.
pesan::layout::Rect InWindow(const QRect& picture, int dpi) {
    constexpr int kTwips = pesan::layout::kTwipsPerPixel;
    return pesan::layout::Pixels({picture.x() * kTwips, picture.y() * kTwips,
                                  picture.width() * kTwips, picture.height() * kTwips},
                                 dpi);
}

int Place(const QStringList& arguments) {
    QStringList args = arguments;
    const std::optional<QRect> picture =
        args.isEmpty() ? std::nullopt : ParseRect(args.takeFirst());
    const std::optional<int> dpi = DpiOption(args);
    if (!picture || !dpi) {
        return Usage();
    }
    const pesan::layout::Rect place = InWindow(*picture, *dpi);
    std::printf("%d %d %d %d\n", place.left, place.top, place.width, place.height);
    return 0;
}

bool InAny(const std::vector<QRect>& rects, const QRect& area) {
    for (const QRect& rect : rects) {
        if (rect.intersects(area)) {
            return true;
        }
    }
    return false;
}

// The middle of the first 7 x 7 patch, within the bounds and away from the controls, whose
// pixels all pass the test.
template <typename Test>
std::optional<QPoint> FindPatch(const Bitmap555& skin, const QRect& bounds,
                                const std::vector<QRect>& controls, int half, Test test) {
    for (int y = bounds.top() + half; y <= bounds.bottom() - half; ++y) {
        for (int x = bounds.left() + half; x <= bounds.right() - half; ++x) {
            const QRect patch(x - half, y - half, 2 * half + 1, 2 * half + 1);
            if (InAny(controls, patch)) {
                continue;
            }
            bool all = true;
            for (int py = patch.top(); all && py <= patch.bottom(); ++py) {
                for (int px = patch.left(); all && px <= patch.right(); ++px) {
                    all = test(skin.At(px, py));
                }
            }
            if (all) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

void PrintPlace(const char* kind, const std::optional<QPoint>& place) {
    if (place) {
        std::printf("%s %d %d\n", kind, place->x(), place->y());
    } else {
        std::printf("%s none\n", kind);
    }
}

int Probes(const QStringList& args) {
    if (args.size() != 1) {
        return Usage();
    }
    const std::optional<Bitmap555> skin = ReadSkin(args.first());
    if (!skin) {
        std::fprintf(stderr, "skin_check: cannot read the skin\n");
        return 2;
    }
    std::vector<QRect> controls;
    for (const pesan::layout::Control& control : pesan::layout::kControls) {
        const pesan::layout::Rect pixels = pesan::layout::Pixels(control.twips);
        controls.emplace_back(pixels.left, pixels.top, pixels.width, pixels.height);
    }
    const QRect drawing = DrawingBounds(*skin);
    const auto white = [](quint16 pixel) { return pixel == kKeyPixel; };
    const auto drawn = [](quint16 pixel) { return pixel != kKeyPixel; };
    const auto near_white = [](quint16 pixel) {
        return pixel != kKeyPixel && (pixel >> 10 & 31) >= 28 && (pixel >> 5 & 31) >= 28 &&
               (pixel & 31) >= 28;
    };
    PrintPlace("keyed", FindPatch(*skin, drawing, controls, 3, white));
    PrintPlace("opaque", FindPatch(*skin, drawing, controls, 3, drawn));
    PrintPlace("near-white", FindPatch(*skin, drawing, controls, 0, near_white));
    return 0;
}

std::optional<QImage> ReadScreenshot(const QString& path, const QRect& part) {
    const QImage screen = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (screen.isNull() || !screen.rect().contains(part)) {
        std::fprintf(stderr, "skin_check: cannot read %s, or it does not hold %d,%d,%d,%d\n",
                     qPrintable(path), part.x(), part.y(), part.width(), part.height());
        return std::nullopt;
    }
    return screen.copy(part);
}

// How many of the picture's pixels have each colour (0xRRGGBB).
QHash<QRgb, long> ColourCounts(const QImage& picture) {
    QHash<QRgb, long> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ++counts[picture.pixel(x, y) & 0xFFFFFF];
        }
    }
    return counts;
}

// A command on a part of a screenshot (PATH X,Y,WxH): its status, or 2 when the screenshot
// cannot be read.
template <typename Command>
int OnScreenshotPart(const QStringList& args, Command&& command) {
    const std::optional<QRect> part = args.size() == 2 ? ParseRect(args[1]) : std::nullopt;
    if (!part) {
        return Usage();
    }
    const std::optional<QImage> seen = ReadScreenshot(args[0], *part);
    if (!seen) {
        return 2;
    }
    return command(*seen, *part);
}

int Ink(const QStringList& args) {
    return OnScreenshotPart(args, [](const QImage& seen, const QRect&) {
        const QHash<QRgb, long> counts = ColourCounts(seen);
        long commonest = 0;
        for (const long count : counts) {
            commonest = std::max(commonest, count);
        }
        std::printf("%ld\n", long{seen.width()} * seen.height() - commonest);
        return 0;
    });
}

int Colours(const QStringList& args) {
    return OnScreenshotPart(args, [](const QImage& seen, const QRect&) {
        const QHash<QRgb, long> counts = ColourCounts(seen);
        std::vector<std::pair<long, QRgb>> by_count;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            by_count.emplace_back(it.value(), it.key());
        }
        std::sort(by_count.begin(), by_count.end(), std::greater<>());
        for (const auto& [count, colour] : by_count) {
            std::printf("%06x %ld\n", colour, count);
        }
        return 0;
    });
}

int Lightest(const QStringList& args) {
    return OnScreenshotPart(args, [](const QImage& seen, const QRect& part) {
        QPoint lightest;
        int most = -1;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QRgb pixel = seen.pixel(x, y);
                if (const int sum = qRed(pixel) + qGreen(pixel) + qBlue(pixel); sum > most) {
                    most = sum;
                    lightest = QPoint(x, y);
                }
            }
        }
        std::printf("%d %d %06x\n", part.x() + lightest.x(), part.y() + lightest.y(),
                    seen.pixel(lightest) & 0xFFFFFF);
        return 0;
    });
}

int Differ(const QStringList& args) {
    const std::optional<QRect> part = args.size() == 4 ? ParseRect(args[1]) : std::nullopt;
    const std::optional<QRect> other = args.size() == 4 ? ParseRect(args[3]) : std::nullopt;
    if (!part || !other || part->size() != other->size()) {
        return Usage();
    }
    const std::optional<QImage> before = ReadScreenshot(args[0], *part);
    const std::optional<QImage> after = ReadScreenshot(args[2], *other);
    if (!before || !after) {
        return 2;
    }
    long differing = 0;
    for (int y = 0; y < before->height(); ++y) {
        for (int x = 0; x < before->width(); ++x) {
            differing += before->pixel(x, y) != after->pixel(x, y);
        }
    }
    std::printf("%ld\n", differing);
    return 0;
}

int LowestInk(const QStringList& args) {
    const std::optional<QRect> asked = args.size() == 2 ? ParseRect(args[1]) : std::nullopt;
    if (!asked) {
        return Usage();
    }
    const QImage screen = QImage(args[0]).convertToFormat(QImage::Format_RGB32);
    const QRect part = asked->intersected(screen.rect());
    if (screen.isNull() || part.isEmpty()) {
        std::fprintf(stderr, "skin_check: cannot read %s, or %d,%d,%d,%d is off it\n",
                     qPrintable(args[0]), asked->x(), asked->y(), asked->width(), asked->height());
        return 2;
    }
    const QImage seen = screen.copy(part);
    // The margin's colour: a dialog's text may be selected, and its highlight the commonest.
    const QRgb background = seen.pixel(0, seen.height() - 1);
    const auto ink_of_row = [&](int y) {
        int left = seen.width();
        int right = -1;
        for (int x = 0; x < seen.width(); ++x) {
            if (seen.pixel(x, y) != background) {
                left = std::min(left, x);
                right = x;
            }
        }
        return std::pair(left, right);
    };
    int y = seen.height() - 1;
    while (y >= 0 && ink_of_row(y).second < 0) {
        --y;
    }
    if (y < 0) {
        std::fprintf(stderr, "skin_check: no ink in %d,%d,%d,%d\n", part.x(), part.y(),
                     part.width(), part.height());
        return 1;
    }
    const int bottom = y;
    int left = seen.width();
    int right = -1;
    for (; y >= 0; --y) {
        const auto [row_left, row_right] = ink_of_row(y);
        if (row_right < 0) {
            break;
        }
        left = std::min(left, row_left);
        right = std::max(right, row_right);
    }
    std::printf("%d %d %d %d\n", part.x() + left, part.y() + y + 1, right - left + 1, bottom - y);
    return 0;
}

int InkGroups(const QStringList& args) {
    return OnScreenshotPart(args, [](const QImage& seen, const QRect& part) {
        const QRgb background = seen.pixel(0, seen.height() - 1);
        const auto ink_of_column = [&](int x) {
            int top = seen.height();
            int bottom = -1;
            for (int y = 0; y < seen.height(); ++y) {
                if (seen.pixel(x, y) != background) {
                    top = std::min(top, y);
                    bottom = y;
                }
            }
            return std::pair(top, bottom);
        };
        constexpr int kGap = 8;
        QRect group;
        int blank = 0;
        const auto print = [&] {
            if (!group.isNull()) {
                std::printf("%d %d %d %d\n", part.x() + group.x(), part.y() + group.y(),
                            group.width(), group.height());
            }
            group = QRect();
        };
        for (int x = 0; x < seen.width(); ++x) {
            const auto [top, bottom] = ink_of_column(x);
            if (bottom < 0) {
                if (++blank == kGap) {
                    print();
                }
                continue;
            }
            blank = 0;
            group |= QRect(x, top, 1, bottom - top + 1);
        }
        print();
        return 0;
    });
}

int Compare(const QStringList& arguments) {
    QStringList args = arguments;
    if (args.size() < 4) {
        return Usage();
    }
    const QImage screen = QImage(args.takeFirst()).convertToFormat(QImage::Format_RGB32);
    const std::optional<Bitmap555> skin = ReadSkin(args.takeFirst());
    const QRgb backdrop = 0xFF000000 | args.takeFirst().toUInt(nullptr, 16);
    if (screen.isNull() || !skin) {
        std::fprintf(stderr, "skin_check: cannot read the screenshot or the skin\n");
        return 2;
    }
    std::optional<QPoint> origin;
    if (args.first() == QLatin1String("find")) {
        args.removeFirst();
    } else if (args.size() >= 2) {
        const int left = args.takeFirst().toInt();
        const int top = args.takeFirst().toInt();
        origin = QPoint(left, top);
    } else {
        return Usage();
    }
    int dpi = pesan::layout::kBaseDpi;
    std::vector<QRect> picture_fields;
    std::optional<QRect> picture_ring;
    while (args.size() >= 2) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--scale")) {
            dpi = pesan::layout::kBaseDpi * value.toInt();
        } else if (option == QLatin1String("--dpi")) {
            dpi = value.toInt();
        } else if (const std::optional<QRect> field = ParseRect(value);
                   option == QLatin1String("--field") && field) {
            picture_fields.push_back(*field);
        } else if (option == QLatin1String("--ring") && field) {
            picture_ring = field;
        } else {
            return Usage();
        }
    }
    if (!args.isEmpty() || dpi < 1) {
        return Usage();
    }
    // Where the window puts the fields at that dpi.
    std::vector<QRect> fields;
    for (const QRect& field : picture_fields) {
        const pesan::layout::Rect place = InWindow(field, dpi);
        fields.emplace_back(place.left, place.top, place.width, place.height);
    }
    QRect ring;
    if (picture_ring) {
        const pesan::layout::Rect place = InWindow(*picture_ring, dpi);
        ring = QRect(place.left, place.top, place.width, place.height);
    }
    constexpr QRgb kRingColour = 0xFF000000 | pesan::focus_ring::kRgb;

    for (const quint16 pixel : skin->pixels) {
        if (pixel != kKeyPixel && Widened(pixel) == backdrop) {
            std::fprintf(stderr, "skin_check: the picture itself uses the backdrop colour\n");
            return 2;
        }
    }
    if (!origin) {
        const QRect drawing = DrawingBounds(*skin);
        const QRect found = ScreenBounds(screen, backdrop);
        origin = found.topLeft() -
                 QPoint(pesan::layout::Scaled(drawing.left() * pesan::layout::kTwipsPerPixel, dpi),
                        pesan::layout::Scaled(drawing.top() * pesan::layout::kTwipsPerPixel, dpi));
        std::printf("skin_check: window found at %d,%d\n", origin->x(), origin->y());
    }

    // A compositor's drop shadow: the backdrop darkened, its channels in the same proportions.
    const auto shaded = [backdrop](QRgb seen) {
        const int top = std::max({qRed(backdrop), qGreen(backdrop), qBlue(backdrop)});
        const int seen_top = std::max({qRed(seen), qGreen(seen), qBlue(seen)});
        if (seen == backdrop || top == 0 || 10 * seen_top < 3 * top) {
            return false;
        }
        const auto kept = [&](int seen_channel, int backdrop_channel) {
            return std::abs(seen_channel * top - backdrop_channel * seen_top) <= 2 * top;
        };
        return kept(qRed(seen), qRed(backdrop)) && kept(qGreen(seen), qGreen(backdrop)) &&
               kept(qBlue(seen), qBlue(backdrop));
    };
    long keyed_wrong = 0;
    long keyed_shaded = 0;
    long drawn_wrong = 0;
    long field_wrong = 0;
    long ring_pixels = 0;
    int reported = 0;
    const pesan::layout::Rect client = pesan::layout::Pixels(pesan::layout::kClientArea, dpi);
    for (int wy = 0; wy < client.height; ++wy) {
        for (int wx = 0; wx < client.width; ++wx) {
            const int x = pesan::layout::PicturePixel(wx, dpi);
            const int y = pesan::layout::PicturePixel(wy, dpi);
            const quint16 pixel = skin->At(x, y);
            const bool in_field = InAny(fields, QRect(wx, wy, 1, 1));
            const QPoint at = *origin + QPoint(wx, wy);
            const QRgb seen = screen.valid(at) ? screen.pixel(at) : backdrop;
            bool wrong = false;
            if (in_field) {
                wrong = seen == backdrop;
                field_wrong += wrong;
            } else if (pixel == kKeyPixel) {
                wrong = seen != backdrop;
                keyed_wrong += wrong;
                keyed_shaded += shaded(seen);
            } else if (ring.contains(wx, wy) && seen != Widened(pixel)) {
                // The ring, or where it is blended into the picture: anything but a hole.
                wrong = seen == backdrop || (seen & 0xFFFFFF) == pesan::look::kKeyRgb;
                drawn_wrong += wrong;
                ring_pixels += seen == kRingColour;
            } else {
                wrong = seen != Widened(pixel);
                drawn_wrong += wrong;
            }
            if (wrong && reported < 10) {
                ++reported;
                std::printf("  picture %d,%d (%06x%s%s): screen %d,%d shows %06x\n", x, y,
                            Widened(pixel) & 0xFFFFFF, pixel == kKeyPixel ? ", keyed out" : "",
                            in_field ? ", in a field" : "", at.x(), at.y(), seen & 0xFFFFFF);
            }
        }
    }
    std::printf(
        "skin_check: %ld keyed-out pixels not showing the backdrop (%ld of them a darker shade of "
        "it), %ld drawn pixels not matching the picture, %ld field pixels showing the backdrop\n",
        keyed_wrong, keyed_shaded, drawn_wrong, field_wrong);
    const bool ring_round = ring.isNull() || ring_pixels >= ring.width() + ring.height();
    if (!ring.isNull()) {
        std::printf("skin_check: %ld pixels of the focus ring%s\n", ring_pixels,
                    ring_round ? "" : ", too few to go round the area");
    }
    return keyed_wrong + drawn_wrong + field_wrong == 0 && ring_round ? 0 : 1;
}

// Where the screen shows the drawing: the origin at which nearly all of a sample of its drawn
// pixels, spread over the whole drawing, match. A pointer or a field's text may cover a few.
int Locate(const QStringList& arguments) {
    QStringList args = arguments;
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--scale"))) {
        return Usage();
    }
    const QImage screen = QImage(args[0]).convertToFormat(QImage::Format_RGB32);
    const std::optional<Bitmap555> skin = ReadSkin(args[1]);
    const int scale = args.size() == 4 ? args[3].toInt() : 1;
    if (screen.isNull() || !skin || scale < 1) {
        std::fprintf(stderr, "skin_check: cannot read the screenshot or the skin\n");
        return 2;
    }
    std::vector<std::pair<QPoint, QRgb>> sample;
    long drawn = 0;
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x) {
            // At a scale, both corners of the pixel's square: one alone matches a place a screen
            // pixel off as well.
            if (skin->At(x, y) != kKeyPixel && drawn++ % 97 == 0) {
                sample.emplace_back(QPoint(x * scale, y * scale), Widened(skin->At(x, y)));
                if (scale > 1) {
                    sample.emplace_back(QPoint(x * scale + scale - 1, y * scale + scale - 1),
                                        Widened(skin->At(x, y)));
                }
            }
        }
    }
    // The rarest colours first: a screen of the drawing's own black rules out few places.
    QHash<QRgb, int> uses;
    for (const auto& [at, colour] : sample) {
        ++uses[colour];
    }
    std::stable_sort(sample.begin(), sample.end(), [&uses](const auto& a, const auto& b) {
        return uses[a.second] < uses[b.second];
    });
    const long allowed_misses = static_cast<long>(sample.size()) / 20;
    for (int top = -kClientHeight * scale; top < screen.height(); ++top) {
        for (int left = -kClientWidth * scale; left < screen.width(); ++left) {
            // A place where few of the first pixels match is ruled out early.
            long misses = 0;
            long checked = 0;
            for (const auto& [at, colour] : sample) {
                if (++checked == 16 && misses > 2) {
                    break;
                }
                const int x = at.x() + left;
                const int y = at.y() + top;
                if (x < 0 || y < 0 || x >= screen.width() || y >= screen.height() ||
                    reinterpret_cast<const QRgb*>(screen.constScanLine(y))[x] != colour) {
                    if (++misses > allowed_misses) {
                        break;
                    }
                }
            }
            if (checked == static_cast<long>(sample.size()) && misses <= allowed_misses) {
                std::printf("%d %d\n", left, top);
                return 0;
            }
        }
    }
    std::fprintf(stderr, "skin_check: the drawing is nowhere on the screen\n");
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    static constexpr std::pair<const char*, int (*)(const QStringList&)> kCommands[] = {
        {"compare", Compare},      {"locate", Locate},        {"layout", Layout},
        {"place", Place},          {"probes", Probes},        {"ink", Ink},
        {"colours", Colours},      {"lightest", Lightest},    {"differ", Differ},
        {"lowest-ink", LowestInk}, {"ink-groups", InkGroups},
    };
    for (const auto& [name, run] : kCommands) {
        if (command == QLatin1String(name)) {
            return run(args);
        }
    }
    return Usage();
}
