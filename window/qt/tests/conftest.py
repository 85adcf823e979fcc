import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "e2e"))
pytest_plugins = ["pesan_e2e.namespaces"]
