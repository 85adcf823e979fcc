"""Input methods of a session's own, which the programs started after them type through:
ibus with its Hangul engine, on a bus of its own, and fcitx5 with pinyin, on the session's bus.
Their settings live in the test's folder, never the user's."""
import subprocess

from pesan_e2e.sessions import SessionError
from pesan_e2e.waiting import wait_until


class IBus:
    """ibus-daemon on a bus of its own, with ibus-hangul as its engine. It starts in Latin mode,
    as a Korean user's does; Shift+space (or the Hangul key) switches to Hangul."""

    def __init__(self, session):
        session.require("ibus-daemon", "ibus")
        self.session = session
        config = session.folder / "ibus-config"
        config.mkdir(exist_ok=True)
        address = f"unix:path={session.runtime_folder() / 'ibus'}"
        # IBUS_ADDRESS is where ibus's clients (Qt's ibus plugin among them) find the daemon.
        session.env.update({"XDG_CONFIG_HOME": str(config), "IBUS_ADDRESS": address,
                            "QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus"})
        # Its settings in memory: the engine asks for them, and the user's stay untouched.
        session.spawn("ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                      "--config=/usr/libexec/ibus-memconf", "--address", address, "--verbose")
        if not wait_until(lambda: self._ibus("engine", "hangul").returncode == 0, 30, every=0.2):
            raise SessionError(f"ibus took no Hangul engine: {self._ibus('engine', 'hangul')}")
        engine = wait_until(lambda: self._ibus("engine").stdout.strip() == "hangul", 10)
        if not engine:
            raise SessionError(f"ibus's engine is {self._ibus('engine').stdout!r}, not hangul")

    def _ibus(self, *arguments):
        return subprocess.run(["ibus", *arguments], capture_output=True, text=True, timeout=20,
                              env=self.session.environment())


# Pinyin after the US keyboard in the one group; Ctrl+space, fcitx5's own trigger, turns it on.
FCITX5_PROFILE = """\
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""


# Shift+space, the key Chinese users know for full width, which fcitx5 5.0 leaves unset.
FCITX5_FULL_WIDTH = """\
[Hotkey]
0=Shift+space
"""


class Fcitx5:
    """fcitx5 on the session's own bus, with pinyin; Ctrl+space turns pinyin on, Shift+space
    full width."""

    def __init__(self, session):
        session.require("fcitx5", "dbus-send")
        self.session = session
        config = session.folder / "fcitx5-config"
        (config / "fcitx5").mkdir(parents=True, exist_ok=True)
        (config / "fcitx5" / "profile").write_text(FCITX5_PROFILE)
        (config / "fcitx5" / "conf").mkdir(exist_ok=True)
        (config / "fcitx5" / "conf" / "fullwidth.conf").write_text(FCITX5_FULL_WIDTH)
        session.env.update({"XDG_CONFIG_HOME": str(config), "QT_IM_MODULE": "fcitx",
                            "XMODIFIERS": "@im=fcitx"})
        # Only the frontend the program talks to, and no other way to take the keyboard.
        session.spawn("fcitx5", "--disable=wayland,waylandim,xim,ibusfrontend,fcitx4frontend,"
                      "kimpanel,notificationitem,clipboard,cloudpinyin", "--verbose=default=5,key_trace=5")

        if not wait_until(lambda: session.owned_on_bus("org.fcitx.Fcitx5"), 30, every=0.1):
            raise SessionError("fcitx5 did not come on the session bus")
