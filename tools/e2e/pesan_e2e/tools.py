"""Where the programs and the harness's tools are: the environment that CTest gives each test
(pesan_discover_pytests), or, run by hand, PESAN_E2E_BUILD (a build folder) alone."""
import functools
import os
import pathlib
from dataclasses import dataclass

from pesan_e2e.skin import SkinCheck

SOURCE = pathlib.Path(__file__).resolve().parents[3]


@dataclass(frozen=True)
class Tools:
    program: pathlib.Path
    skin: pathlib.Path
    skin_check_tool: pathlib.Path
    backdrop: pathlib.Path
    desktop_backdrop: pathlib.Path
    text_width: pathlib.Path
    build: pathlib.Path
    # The test's folder: a failing test keeps it.
    output: pathlib.Path
    source: pathlib.Path = SOURCE

    @classmethod
    def from_environment(cls, env=os.environ):
        build = env.get("PESAN_E2E_BUILD")
        if build is None and "PESAN_E2E_PROGRAM" not in env:
            raise LookupError("run the test with ctest, or set PESAN_E2E_BUILD to a build folder")
        build = pathlib.Path(build or env["PESAN_E2E_PROGRAM"]).resolve().parent if build is None \
            else pathlib.Path(build).resolve()
        tools = build / "tools" / "e2e"

        def path(name, default):
            return pathlib.Path(env.get(f"PESAN_E2E_{name}", default))
        return cls(program=path("PROGRAM", build / "pesan"),
                   skin=path("SKIN", SOURCE / "assets" / "skin.bmp"),
                   skin_check_tool=path("SKIN_CHECK", tools / "skin_check"),
                   backdrop=path("BACKDROP", tools / "backdrop"),
                   desktop_backdrop=path("DESKTOP_BACKDROP", tools / "desktop_backdrop"),
                   text_width=path("TEXT_WIDTH", tools / "text_width"),
                   build=build,
                   output=path("OUTPUT", build / "Testing" / "e2e" / "by-hand"))

    @functools.cached_property
    def skin_check(self):
        return SkinCheck(self.skin_check_tool, self.skin)
