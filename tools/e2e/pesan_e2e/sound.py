"""A sound server of the test's own, PulseAudio with a sink that plays into nothing, and what
reaches it, recorded from the sink's monitor and measured: how long it sounds, in how many
sounds, at what pitch. The desktop's settings for event sounds, and sound themes, as a user has
them."""
import array
import math
import os
import pathlib
import pwd
import shutil
import subprocess
import tempfile
import wave

import pytest

from pesan_e2e.waiting import wait_until

RATE = 44100
SINK = "pesan_sink"
# 10 ms blocks: one sounds when its loudness (root mean square) is above about -40 dBFS; the
# sink's monitor gives zeros where nothing plays.
BLOCK = RATE // 100
LOUD = 330


class SoundServer:
    """PulseAudio, run as root system-wide (it then runs as its user, pulse), with one null
    sink; programs reach it at `address` (PULSE_SERVER)."""

    def __init__(self, session):
        session.require("pulseaudio", "parec", "pactl")
        if os.geteuid() != 0:
            pytest.skip("needs root: PulseAudio's server of the test's own runs system-wide")
        try:
            pwd.getpwnam("pulse")
        except KeyError:
            pytest.skip("PulseAudio's user pulse is missing (the pulseaudio package makes it)")
        self.session = session
        # Where its user can make the socket: a folder of the test's, in /tmp, its own.
        folder = pathlib.Path(tempfile.mkdtemp(prefix="pesan-sound-"))
        session.later(shutil.rmtree, folder, True)
        shutil.chown(folder, user="pulse")
        os.chmod(folder, 0o755)
        self.socket = folder / "pulse.sock"
        self.address = f"unix:{self.socket}"
        session.spawn("pulseaudio", "--system", "-n", "--daemonize=no", "--use-pid-file=no",
                      "--disallow-exit", "--exit-idle-time=-1", "--log-target=stderr",
                      "-L", f"module-null-sink sink_name={SINK}",
                      "-L", f"module-native-protocol-unix auth-anonymous=1 socket={self.socket}",
                      log=session.folder / "pulseaudio.log")
        if not wait_until(self.answers, 30):
            raise AssertionError(f"PulseAudio did not start ({session.folder / 'pulseaudio.log'})")

    def answers(self):
        done = subprocess.run(["pactl", "info"], env=self.env(), capture_output=True, text=True)
        return done.returncode == 0 and SINK in done.stdout

    def env(self):
        return {**os.environ, "PULSE_SERVER": self.address}

    def recording(self):
        """What reaches the sink from now on, until the session ends."""
        return Recording(self)


class Recording:
    """The sink's monitor, recorded as it plays (mono, 16 bits, RATE), into monitor.raw in the
    test's folder, and read in 10 ms blocks as it grows."""

    def __init__(self, server):
        self.path = server.session.folder / "monitor.raw"
        self._read = 0
        self._loudness = []
        self._crossings = []
        self._last = 0
        server.session.spawn(
            "parec", f"--device={SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
            "--channels=1", "--latency-msec=20", self.path,
            log=server.session.folder / "parec.log", env={"PULSE_SERVER": server.address})
        if not wait_until(lambda: self.seconds > 0.1, 30):
            raise AssertionError("nothing was recorded from the sound server's monitor")

    def _update(self):
        if not self.path.exists():
            return
        with open(self.path, "rb") as recorded:
            recorded.seek(self._read)
            data = recorded.read()
        whole = len(data) // (2 * BLOCK) * 2 * BLOCK
        self._read += whole
        samples = array.array("h", data[:whole])
        for at in range(0, len(samples), BLOCK):
            block = samples[at:at + BLOCK]
            self._loudness.append(math.sqrt(sum(x * x for x in block) / BLOCK))
            before = [self._last, *block]
            self._crossings.append(sum((a < 0) != (b < 0) for a, b in zip(before, block)))
            self._last = block[-1]

    @property
    def seconds(self):
        self._update()
        return len(self._loudness) * BLOCK / RATE

    def covers(self, seconds):
        """Waits until the recording goes on SECONDS past its present end: it then holds all
        that played before now."""
        end = self.seconds
        return wait_until(lambda: self.seconds >= end + seconds, 30 + seconds)

    def sounds(self, gap=1.5):
        """The sounds heard, each [start, length] in seconds: blocks that sound, with less than
        GAP seconds of silence between them, are one sound."""
        self._update()
        found = []
        for index, loudness in enumerate(self._loudness):
            if loudness <= LOUD:
                continue
            at = index * BLOCK / RATE
            if found and at - sum(found[-1]) < gap:
                found[-1][1] = at + BLOCK / RATE - found[-1][0]
            else:
                found.append([at, BLOCK / RATE])
        return found

    def sounding(self):
        """How long it has sounded, in seconds."""
        self._update()
        return sum(loudness > LOUD for loudness in self._loudness) * BLOCK / RATE

    def silent(self):
        """Nothing at all has played, not even below what sounds."""
        self._update()
        return not any(self._loudness)

    def pitch(self):
        """The frequency of what sounded, in Hz, from its zero crossings; None if nothing did."""
        self._update()
        loud = [crossings for crossings, loudness in zip(self._crossings, self._loudness)
                if loudness > LOUD]
        return sum(loud) / 2 / (len(loud) * BLOCK / RATE) if loud else None


def write_tone(path, frequency, seconds=1.0):
    """A sound file of a pure tone, as a sound theme may hold."""
    path.parent.mkdir(parents=True, exist_ok=True)
    frames = array.array("h", (round(12000 * math.sin(2 * math.pi * frequency * n / RATE))
                               for n in range(round(seconds * RATE))))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames.tobytes())


def write_theme(data_home, name, tones):
    """A sound theme NAME in the user's data folder, of sounds named as the freedesktop naming
    names them, each a tone: {"dialog-information": 1500, ...}."""
    theme = data_home / "sounds" / name
    theme.mkdir(parents=True)
    (theme / "index.theme").write_text(
        f"[Sound Theme]\nName={name}\nDirectories=stereo\n\n[stereo]\nOutputProfile=stereo\n")
    for sound, frequency in tones.items():
        write_tone(theme / "stereo" / f"{sound}.wav", frequency)


def write_sound_settings(config_home, **keys):
    """The desktop's settings for sounds (GSettings org.gnome.desktop.sound, kept by dconf),
    as the user's: write_sound_settings(folder, event_sounds=False, theme_name="x")."""
    if shutil.which("dconf") is None:
        pytest.skip("dconf is not installed (tools/setup.sh test installs dconf-cli)")
    keyfiles = config_home / "dconf-keyfiles"
    keyfiles.mkdir(parents=True, exist_ok=True)
    lines = ["[org/gnome/desktop/sound]"]
    for key, value in keys.items():
        lines.append(f"{key.replace('_', '-')}=" +
                     (str(value).lower() if isinstance(value, bool) else f"'{value}'"))
    (keyfiles / "sound").write_text("\n".join(lines) + "\n")
    (config_home / "dconf").mkdir(exist_ok=True)
    subprocess.run(["dconf", "compile", str(config_home / "dconf" / "user"), str(keyfiles)],
                   check=True)
