"""cmake --install puts the program, a valid desktop entry and the icon in each of the hicolor
theme's sizes under the prefix."""
import subprocess

ICON_SIZES = (16, 24, 32, 48, 128, 256)


def test_install(record, tools):
    prefix = record.folder / "prefix"
    record.step("cmake --install puts the program in bin/")
    done = subprocess.run(["cmake", "--install", tools.build, "--prefix", prefix],
                          capture_output=True, text=True)
    assert done.returncode == 0, f"cmake --install failed: {done.stdout}{done.stderr}"
    program = prefix / "bin" / "pesan"
    assert program.is_file() and program.stat().st_mode & 0o111, "no program in bin/"

    record.step("with a valid desktop entry that starts it and names its icon")
    entry = prefix / "share" / "applications" / "pesan.desktop"
    assert entry.is_file(), "no desktop entry"
    valid = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    assert valid.returncode == 0, f"the desktop entry is not valid: {valid.stdout}{valid.stderr}"
    lines = entry.read_text().splitlines()
    assert "Exec=pesan" in lines and "Icon=pesan" in lines, (
        "the entry names another program or icon")

    record.step("and the icon in each size of the hicolor theme")
    for size in ICON_SIZES:
        icon = prefix / "share" / "icons" / "hicolor" / f"{size}x{size}" / "apps" / "pesan.png"
        shown = subprocess.run(["identify", "-format", "%wx%h", icon], capture_output=True,
                               text=True)
        assert shown.stdout == f"{size}x{size}", f"no {size}x{size} icon in the hicolor theme"
