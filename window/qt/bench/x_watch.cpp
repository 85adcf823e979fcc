// Watches an X display (without a window manager) for the mapping of a window by its title.
//
// x_watch launch TITLE COMMAND...  starts COMMAND, prints "PID MS" once a window of that title
//                                  is mapped, MS counted from the start, and leaves it running
// x_watch mapped TITLE             prints "ready", then the wall-clock time in nanoseconds at
//                                  which a window of that title is next mapped
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

std::string Title(Display* display, Window window) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) {
        return {};
    }
    std::string title(name);
    XFree(name);
    return title;
}

// Waits for the next MapNotify of a top-level window with that title.
void AwaitMapped(Display* display, const std::string& title) {
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && Title(display, event.xmap.window) == title) {
            return;
        }
    }
}

int Usage() {
    std::fprintf(stderr, "usage: x_watch launch TITLE COMMAND... | x_watch mapped TITLE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const std::string mode = argv[1];
    const std::string title = argv[2];
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "x_watch: cannot open the display\n");
        return 1;
    }
    XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
    XSync(display.get(), False);

    if (mode == "mapped" && argc == 3) {
        std::printf("ready\n");
        std::fflush(stdout);
        AwaitMapped(display.get(), title);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        return 0;
    }
    if (mode == "launch" && argc > 3) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execvp(argv[3], argv + 3);
            std::perror("x_watch: exec");
            _exit(127);
        }
        AwaitMapped(display.get(), title);
        const std::chrono::duration<double, std::milli> taken =
            std::chrono::steady_clock::now() - start;
        std::printf("%d %.1f\n", static_cast<int>(pid), taken.count());
        return 0;
    }
    return Usage();
}
