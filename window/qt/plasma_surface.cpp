/*
 * Asks a Wayland compositor, over the connection Qt already holds, to leave a window out of the
 * taskbar and switcher. The constructor searches the registry once and keeps the shell if it is
 * offered; without one, SkipTaskbarAndSwitcher returns early and Release has nothing to drop. The
 * shell surface made for a shown window is held until Release or until a later request replaces
 * it.
 */
#include "window/qt/plasma_surface.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QWindow>

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plasma-shell-client-protocol.h"

namespace {

// set_skip_taskbar came with the protocol's second version, set_skip_switcher with its fifth.
constexpr std::uint32_t kSkipTaskbarVersion = 2;
constexpr std::uint32_t kSkipSwitcherVersion = 5;

struct Bound {
    org_kde_plasma_shell* shell = nullptr;
    std::uint32_t version = 0;
};

wl_display* WaylandDisplay() {
    // A prefix, since Qt also has platform names such as wayland-egl.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return nullptr;
    }
    return static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
}

void Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
    auto* const bound = static_cast<Bound*>(data);
    if (bound->shell || std::strcmp(interface, org_kde_plasma_shell_interface.name) != 0 ||
        version < kSkipTaskbarVersion) {
        return;
    }
    // The lower of the two versions: an offer of 8 is bound as 5, an offer of 3 stays 3 and gets
    // no switcher request.
    bound->version = std::min(version, kSkipSwitcherVersion);
    bound->shell = static_cast<org_kde_plasma_shell*>(
        wl_registry_bind(registry, name, &org_kde_plasma_shell_interface, bound->version));
}

// Does nothing, but must be there: libwayland aborts on an event whose handler is null.
void Withdrawn(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {Announced, Withdrawn};

}  // namespace

void PlasmaSurface::QueueDeleter::operator()(wl_event_queue* queue) const {
    wl_event_queue_destroy(queue);
}

void PlasmaSurface::ShellDeleter::operator()(org_kde_plasma_shell* shell) const {
    org_kde_plasma_shell_destroy(shell);
}

void PlasmaSurface::SurfaceDeleter::operator()(org_kde_plasma_surface* surface) const {
    org_kde_plasma_surface_destroy(surface);
}

PlasmaSurface::PlasmaSurface() {
    wl_display* const display = WaylandDisplay();
    if (!display) {
        return;
    }
    queue_.reset(wl_display_create_queue(display));
    // Proxies inherit their parent's queue, so the registry is on the private queue from birth.
    // Moved there afterwards, it could have its first events dispatched by Qt before the listener
    // is added.
    auto* const on_queue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(on_queue), queue_.get());
    wl_registry* const registry = wl_display_get_registry(on_queue);
    wl_proxy_wrapper_destroy(on_queue);
    Bound bound;
    wl_registry_add_listener(registry, &kRegistryListener, &bound);
    wl_display_roundtrip_queue(display, queue_.get());
    // Destroyed before `bound`, a local that the listener points to, goes out of scope.
    wl_registry_destroy(registry);
    shell_.reset(bound.shell);
    version_ = bound.version;
}

PlasmaSurface::~PlasmaSurface() {
    // The members then go in reverse order, the queue last, after the proxies attached to it.
    Release();
}

void PlasmaSurface::SkipTaskbarAndSwitcher(QWindow& window) {
    if (!shell_) {
        return;
    }
    auto* const surface = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", &window));
    if (!surface) {
        return;
    }
    surface_.reset(org_kde_plasma_shell_get_surface(shell_.get(), surface));
    org_kde_plasma_surface_set_skip_taskbar(surface_.get(), 1);
    if (version_ >= kSkipSwitcherVersion) {
        org_kde_plasma_surface_set_skip_switcher(surface_.get(), 1);
    }
    // Requests are only buffered until a flush.
    wl_display_flush(WaylandDisplay());
}

void PlasmaSurface::Release() {
    if (surface_) {
        surface_.reset();
        wl_display_flush(WaylandDisplay());
    }
}
