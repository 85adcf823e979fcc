// Covers the screen with one colour, beneath every other window, until it is killed.
// Usage: backdrop RRGGBB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

void MarkAsDesktop(Display* display, Window window) {
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom desktop = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&desktop), 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).size() != 6) {
        std::fprintf(stderr, "usage: %s RRGGBB\n", argv[0]);
        return 2;
    }
    const unsigned long rgb = std::strtoul(argv[1], nullptr, 16);
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "backdrop: cannot open the display\n");
        return 1;
    }
    Display* const x = display.get();
    const int screen = DefaultScreen(x);

    // On the 24-bit TrueColor screens the tests use, the pixel value is the RGB value itself.
    XSetWindowAttributes attributes{};
    attributes.background_pixel = rgb;
    const Window window = XCreateWindow(x, RootWindow(x, screen), 0, 0, DisplayWidth(x, screen),
                                        DisplayHeight(x, screen), 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWBackPixel, &attributes);
    MarkAsDesktop(x, window);
    XStoreName(x, window, "backdrop");
    XSelectInput(x, window, ExposureMask);
    XMapWindow(x, window);
    XLowerWindow(x, window);

    // Says it is up, once it shows, for the script that waits on it.
    bool announced = false;
    for (XEvent event;;) {
        XNextEvent(x, &event);
        if (event.type == Expose && !announced) {
            XClearWindow(x, window);
            XSync(x, False);
            std::printf("%lu\n", window);
            std::fflush(stdout);
            announced = true;
        }
    }
}
