#include "window/qt/announcement_sound.h"

#include <canberra.h>
#include <gio/gio.h>

#include <QLibrary>

#include <memory>
#include <optional>
#include <string>

namespace {

// libcanberra and GIO's settings, loaded at the first announcement: linked, they took 1.4 MiB
// for all the hours the program waits. Without them there is no sound, and nothing else.
struct SoundLibraries {
    decltype(&ca_context_create) context_create;
    decltype(&ca_context_destroy) context_destroy;
    decltype(&ca_context_change_props) context_change_props;
    decltype(&ca_context_open) context_open;
    decltype(&ca_context_play) context_play;
    decltype(&g_settings_schema_source_get_default) schema_source_get_default;
    decltype(&g_settings_schema_source_lookup) schema_source_lookup;
    decltype(&g_settings_schema_unref) schema_unref;
    decltype(&g_settings_new_full) settings_new_full;
    decltype(&g_settings_get_boolean) settings_get_boolean;
    decltype(&g_settings_get_string) settings_get_string;
    decltype(&g_object_unref) object_unref;
    decltype(&g_free) free;
};

template <typename Function>
bool Resolve(QLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

std::optional<SoundLibraries> LoadSoundLibraries() {
    // Loaded for good: QLibrary leaves a library loaded when it goes.
    QLibrary canberra(QStringLiteral("canberra"), 0);
    QLibrary gio(QStringLiteral("gio-2.0"), 0);
    SoundLibraries found{};
    const bool loaded =
        Resolve(canberra, "ca_context_create", found.context_create) &&
        Resolve(canberra, "ca_context_destroy", found.context_destroy) &&
        Resolve(canberra, "ca_context_change_props", found.context_change_props) &&
        Resolve(canberra, "ca_context_open", found.context_open) &&
        Resolve(canberra, "ca_context_play", found.context_play) &&
        Resolve(gio, "g_settings_schema_source_get_default", found.schema_source_get_default) &&
        Resolve(gio, "g_settings_schema_source_lookup", found.schema_source_lookup) &&
        Resolve(gio, "g_settings_schema_unref", found.schema_unref) &&
        Resolve(gio, "g_settings_new_full", found.settings_new_full) &&
        Resolve(gio, "g_settings_get_boolean", found.settings_get_boolean) &&
        Resolve(gio, "g_settings_get_string", found.settings_get_string) &&
        Resolve(gio, "g_object_unref", found.object_unref) && Resolve(gio, "g_free", found.free);
    return loaded ? std::optional(found) : std::nullopt;
}

struct SoundSettings {
    bool event_sounds = true;
    std::string theme = "freedesktop";
};

// The desktop's own settings for event sounds, where it keeps them in GSettings (GNOME, and GTK
// on any Wayland desktop); elsewhere the sound theme's defaults. Read at each announcement, as
// the user may change them while an alarm waits.
SoundSettings DesktopSettings(const SoundLibraries& with) {
    SoundSettings found;
    GSettingsSchemaSource* const schemas = with.schema_source_get_default();
    const std::unique_ptr<GSettingsSchema, decltype(with.schema_unref)> schema(
        schemas ? with.schema_source_lookup(schemas, "org.gnome.desktop.sound", TRUE) : nullptr,
        with.schema_unref);
    if (!schema) {
        return found;
    }
    const std::unique_ptr<GSettings, decltype(with.object_unref)> settings(
        with.settings_new_full(schema.get(), nullptr, nullptr), with.object_unref);
    found.event_sounds = with.settings_get_boolean(settings.get(), "event-sounds");
    const std::unique_ptr<gchar, decltype(with.free)> theme(
        with.settings_get_string(settings.get(), "theme-name"), with.free);
    if (theme && *theme.get() != '\0') {
        found.theme = theme.get();
    }
    return found;
}

using Context = std::unique_ptr<ca_context, decltype(&ca_context_destroy)>;

// A connection to the sound server (or the sound card), or none.
Context OpenContext(const SoundLibraries& with) {
    ca_context* opened = nullptr;
    if (with.context_create(&opened) != CA_SUCCESS) {
        return {nullptr, with.context_destroy};
    }
    Context context(opened, with.context_destroy);
    with.context_change_props(opened, CA_PROP_APPLICATION_NAME, "Pesan",
                              CA_PROP_APPLICATION_ICON_NAME, "pesan", nullptr);
    if (with.context_open(opened) != CA_SUCCESS) {
        context.reset();
    }
    return context;
}

void PlayAlarmSound(const SoundLibraries& with, ca_context* context, const std::string& theme) {
    // The theme falls back from a name to its shorter forms and to the freedesktop theme; a
    // theme without any alarm still has the sound of an information box.
    for (const char* const event : {"alarm-clock-elapsed", "dialog-information"}) {
        if (with.context_play(context, 0, CA_PROP_EVENT_ID, event, CA_PROP_EVENT_DESCRIPTION,
                              "Announcement", CA_PROP_CANBERRA_XDG_THEME_NAME, theme.c_str(),
                              nullptr) != CA_ERROR_NOTFOUND) {
            return;
        }
    }
}

}  // namespace

void AnnouncementSound::Play() {
    {
        const std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    if (!player_.joinable()) {
        player_ = std::jthread([this](std::stop_token stop) { PlayWhenAsked(stop); });
    }
    asked_.notify_one();
}

void AnnouncementSound::PlayWhenAsked(std::stop_token stop) {
    const std::optional<SoundLibraries> libraries = LoadSoundLibraries();
    // Kept until the next sound: the sound ends with its connection. A new one each time, as
    // the sound server may have restarted during the hours an alarm waits.
    std::optional<Context> context;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!asked_.wait(lock, stop, [this] { return wanted_; })) {
                return;
            }
            wanted_ = false;
        }
        context.reset();
        if (!libraries) {
            continue;
        }
        const SoundSettings settings = DesktopSettings(*libraries);
        if (!settings.event_sounds) {
            continue;
        }
        context = OpenContext(*libraries);
        if (*context) {
            PlayAlarmSound(*libraries, context->get(), settings.theme);
        }
    }
}
