"""The announcement is heard: the Linux program plays the desktop's alarm sound, from the user's
sound theme, unless the user turned event sounds off, into a sound server of the test's own
(PulseAudio), where it is recorded and measured. Without a sound server or a theme there is no
sound, and the announcement comes all the same. Only the announcement sounds: the Info box
that refuses an empty message makes no sound of the program's."""
from typing import NamedTuple, Optional

import pytest

from pesan_e2e import wait_until
from pesan_e2e.clock import FakedClock
from pesan_e2e.sound import SoundServer, write_sound_settings, write_theme

pytestmark = pytest.mark.ctest(timeout=120)

ANY = "any"
THEME = "pesan-test"


class Case(NamedTuple):
    settings: dict
    # The tones (Hz) of a theme of the user's, by the names of its sounds.
    theme: dict = {}
    # The system's themes out of sight, as on a system without them.
    system_themes: bool = True
    sound_server: bool = True
    # What is heard: ANY sound, a tone of that pitch, or None.
    heard: Optional[object] = ANY


CASES = {
    "freedesktop_alarm": Case({}),
    "user_theme_alarm": Case({"theme_name": THEME},
                             theme={"alarm-clock-elapsed": 600, "dialog-information": 1500},
                             heard=600),
    "information_sound_without_alarm": Case({"theme_name": THEME},
                                            theme={"dialog-information": 1500},
                                            system_themes=False, heard=1500),
    "event_sounds_off": Case({"event_sounds": False}, heard=None),
    "no_theme": Case({}, system_themes=False, heard=None),
    "no_sound_server": Case({}, sound_server=False, heard=None),
}


def until_quiet(recording, seconds=2.0):
    """The sounds heard, once SECONDS of silence have followed the last one."""
    def over():
        sounds = recording.sounds()
        return sounds if sounds and recording.seconds - sum(sounds[-1]) >= seconds else None
    return wait_until(over, 30)


@pytest.mark.parametrize("name", CASES)
def test_the_announcement_is_heard(display, pesan, name, record):
    case = CASES[name]
    server = SoundServer(display)
    home = display.folder / "home"
    config, data = home / ".config", home / ".local" / "share"
    write_sound_settings(config, **case.settings)
    if case.theme:
        write_theme(data, THEME, case.theme)
    # The user's own folders; libcanberra keeps where it found each sound in the cache.
    env = {"XDG_CONFIG_HOME": str(config), "XDG_DATA_HOME": str(data),
           "XDG_CACHE_HOME": str(home / ".cache"),
           "PULSE_SERVER": server.address if case.sound_server else f"unix:{home}/no-server"}
    if not case.system_themes:
        (home / "nothing").mkdir()
        env.update(XDG_DATA_DIRS=str(home / "nothing"),
                   GSETTINGS_SCHEMA_DIR="/usr/share/glib-2.0/schemas")
    recording = server.recording()
    clock = FakedClock(display.folder)
    clock.set("2026-03-09 14:30:00")

    record.step("the program starts; start with no message is refused with the Info box")
    pesan.start(env=env, faked_clock=clock)
    window = pesan.window()
    assert wait_until(lambda: window.has_focus), "the window did not take the keyboard"
    pesan.click_on("TbStart")
    info = pesan.box("Info")
    assert info, "start with no message showed no Info box"
    assert wait_until(lambda: info.has_focus), "the Info box did not take the keyboard"
    pesan.dismiss(info)
    assert wait_until(lambda: pesan.no_box("Info")), "Enter did not dismiss the Info box"

    record.step("the user arms 14:45 with a message; the window hides, and nothing has sounded")
    pesan.arm("14:45", "Rapat")
    assert wait_until(lambda: window.unmapped), "start did not hide the window"
    assert recording.covers(0.2), "the recording stopped"
    assert recording.silent(), (
        f"sound reached the sound server before the announcement: {recording.sounding():.2f} s"
        f" of it loud, in {recording.sounds()} (start, length)")

    record.step("at 14:45 the announcement shows")
    clock.set("2026-03-09 14:44:59")
    box = pesan.box("Announcement")
    assert box, "no announcement came at 14:45"

    if case.heard is None:
        # A sound is heard within a tenth of a second of its box: a second of silence with the
        # box up is none at all.
        record.step("and for a second nothing reaches the sound server")
        assert recording.covers(1.0), "the recording stopped"
        assert recording.silent(), (
            f"the announcement played sound: {recording.sounding():.2f} s of it loud, in "
            f"{recording.sounds()} (start, length)")
    else:
        record.step("and a sound reaches the sound server, once" +
                    ("" if case.heard is ANY else f": the theme's tone of {case.heard} Hz"))
        assert wait_until(lambda: recording.sounding() >= 0.5, 30), (
            f"the announcement played {recording.sounding():.2f} s of sound")
        sounds = until_quiet(recording)
        assert sounds and len(sounds) == 1, f"the announcement played {sounds} (start, length)"
        if case.heard is not ANY:
            pitch = recording.pitch()
            assert abs(pitch - case.heard) < 0.05 * case.heard, (
                f"the sound heard is at {pitch:.0f} Hz, not the theme's {case.heard} Hz")

    record.step("dismissed, the window comes back; the close area ends the program")
    assert wait_until(lambda: box.has_focus), "the announcement did not take the keyboard"
    pesan.dismiss(box)
    assert pesan.shown(), "the window did not come back after the announcement"
    assert pesan.no_box("Announcement"), "the announcement stayed"
    pesan.click_on("Label1")
    pesan.ends_with(0)
