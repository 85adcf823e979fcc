#include "window/qt/announcement_sound.h"

#include <canberra.h>
#include <gio/gio.h>

#include <memory>
#include <string>

namespace {

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};
using Context = std::unique_ptr<ca_context, ContextDeleter>;

struct SoundSettings {
    bool event_sounds = true;
    std::string theme = "freedesktop";
};

// The desktop's own settings for event sounds, where it keeps them in GSettings (GNOME, and GTK
// on any Wayland desktop); elsewhere the sound theme's defaults. Read at each announcement, as
// the user may change them while an alarm waits.
SoundSettings DesktopSettings() {
    SoundSettings found;
    GSettingsSchemaSource* const schemas = g_settings_schema_source_get_default();
    const std::unique_ptr<GSettingsSchema, decltype(&g_settings_schema_unref)> schema(
        schemas ? g_settings_schema_source_lookup(schemas, "org.gnome.desktop.sound", TRUE)
                : nullptr,
        &g_settings_schema_unref);
    if (!schema) {
        return found;
    }
    const std::unique_ptr<GSettings, decltype(&g_object_unref)> settings(
        g_settings_new_full(schema.get(), nullptr, nullptr), &g_object_unref);
    found.event_sounds = g_settings_get_boolean(settings.get(), "event-sounds");
    const std::unique_ptr<gchar, decltype(&g_free)> theme(
        g_settings_get_string(settings.get(), "theme-name"), &g_free);
    if (theme && *theme.get() != '\0') {
        found.theme = theme.get();
    }
    return found;
}

// A connection to the sound server (or the sound card), or none.
Context OpenContext() {
    ca_context* opened = nullptr;
    if (ca_context_create(&opened) != CA_SUCCESS) {
        return {};
    }
    Context context(opened);
    ca_context_change_props(opened, CA_PROP_APPLICATION_NAME, "Pesan",
                            CA_PROP_APPLICATION_ICON_NAME, "pesan", nullptr);
    if (ca_context_open(opened) != CA_SUCCESS) {
        return {};
    }
    return context;
}

void PlayAlarmSound(ca_context* context, const std::string& theme) {
    // The theme falls back from a name to its shorter forms and to the freedesktop theme; a
    // theme without any alarm still has the sound of an information box.
    for (const char* const event : {"alarm-clock-elapsed", "dialog-information"}) {
        if (ca_context_play(context, 0, CA_PROP_EVENT_ID, event, CA_PROP_EVENT_DESCRIPTION,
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
    // Kept until the next sound: the sound ends with its connection. A new one each time, as
    // the sound server may have restarted during the hours an alarm waits.
    Context context;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!asked_.wait(lock, stop, [this] { return wanted_; })) {
                return;
            }
            wanted_ = false;
        }
        context.reset();
        const SoundSettings settings = DesktopSettings();
        if (!settings.event_sounds) {
            continue;
        }
        context = OpenContext();
        if (context) {
            PlayAlarmSound(context.get(), settings.theme);
        }
    }
}
