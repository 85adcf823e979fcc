#pragma once

#include <cstdint>
#include <memory>

class QWindow;
struct org_kde_plasma_shell;
struct org_kde_plasma_surface;
struct wl_event_queue;

// What Qt 6.4 does not do for a top-level window on Wayland: ask KDE Plasma's compositor, through
// its shell surface protocol (org_kde_plasma_shell), to leave the window out of the task manager
// and the window switcher.
// Does nothing where the program is not on Wayland or the compositor does not offer the protocol.
// Qt gives a window a new surface each time it is shown, and the old one goes when it is hidden.
class PlasmaSurface {
  public:
    PlasmaSurface();
    ~PlasmaSurface();
    PlasmaSurface(const PlasmaSurface&) = delete;
    PlasmaSurface& operator=(const PlasmaSurface&) = delete;

    // Call it once the window is shown.
    void SkipTaskbarAndSwitcher(QWindow& window);
    // Call it once the window is hidden.
    void Release();

  private:
    struct QueueDeleter {
        void operator()(wl_event_queue* queue) const;
    };
    struct ShellDeleter {
        void operator()(org_kde_plasma_shell* shell) const;
    };
    struct SurfaceDeleter {
        void operator()(org_kde_plasma_surface* surface) const;
    };

    // The shell's events go to a queue of the program's own, away from Qt's.
    std::unique_ptr<wl_event_queue, QueueDeleter> queue_;
    std::unique_ptr<org_kde_plasma_shell, ShellDeleter> shell_;
    std::uint32_t version_ = 0;
    std::unique_ptr<org_kde_plasma_surface, SurfaceDeleter> surface_;
};
