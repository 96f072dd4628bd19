"""The layer check on a small tree with known crossings, and on tables it cannot read."""

import importlib.util
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
FIXTURE = os.path.join(SOURCE, "tests", "fixtures", "layer-check")

spec = importlib.util.spec_from_file_location("check_layers", os.path.join(SOURCE, "scripts", "check-layers.py"))
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
        f.write(text)


class LayerCheckTest(unittest.TestCase):
    def test_finds_exactly_the_crossing_includes(self):
        layers = check_layers.read_layer_table(os.path.join(FIXTURE, "docs", "ARCHITECTURE.md"))
        self.assertEqual(
            check_layers.crossings(FIXTURE, layers),
            [
                "model/Document.cpp:4: includes themehost/plugins/Manager.h, "
                "but model/ may use only platform/, themehost/contract/",
                "platform/Leak.cpp:3: includes model/Catalog.h, but platform/ may use no folder of ours",
            ],
        )
        self.assertEqual(check_layers.main(["check-layers.py", FIXTURE]), 1)

    def test_a_table_it_cannot_read_fails_the_check(self):
        tables = {
            "no layers heading": "# Doc\n\n| folder | may use |\n|---|---|\n| `model/` | `platform/` |\n",
            "no may-use column": "## Layers\n\n| folder | what |\n|---|---|\n| `model/` | model |\n",
            "a row without a folder in backticks": "## Layers\n\n| folder | may use |\n|---|---|\n| model/ | `platform/` |\n",
        }
        for name, text in tables.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write(root, "docs/ARCHITECTURE.md", text)
                write(root, "model/A.cpp", '#include "themehost/B.h"\n')
                self.assertEqual(check_layers.main(["check-layers.py", root]), 2)


if __name__ == "__main__":
    unittest.main()
