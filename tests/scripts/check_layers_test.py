#!/usr/bin/env python3
"""The layer check on small source trees written into a temporary directory:
a table of includes it must let through and includes it must refuse, and the
form of what it prints. Usage: check_layers_test.py PATH_TO_check-layers"""
import importlib.machinery
import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

# (including file under src/, included path, allowed)
CASES = [
    ("text/code_page.cpp", "text/blanks.h", True),
    ("text/code_page.cpp", "expr/number_text.h", False),
    ("expr/evaluator.cpp", "text/blanks.h", True),
    ("expr/evaluator.cpp", "platform/files.h", False),
    ("platform/files.cpp", "screen/keys.h", False),
    ("screen/grid.cpp", "platform/files.h", True),
    ("screen/grid.cpp", "expr/complex_value.h", False),
    ("plot/draw_plot.cpp", "screen/grid.h", True),
    ("plot/draw_plot.cpp", "expr/evaluator.h", True),
    ("plot/draw_plot.cpp", "package/core/report.h", False),
    ("package/core/report.cpp", "expr/complex_value.h", True),
    ("package/core/report.cpp", "package/numeric/polynomial.h", False),
    ("package/core/report.cpp", "plot/draw_plot.h", False),
    ("package/numeric/expansion.cpp", "package/core/report.h", True),
    ("package/numeric/expansion.cpp", "package/polynomial_roots.h", False),
    ("package/numeric/expansion.cpp", "package/circuits/netlist.h", False),
    ("package/linear_systems.cpp", "package/numeric/solve_system.h", True),
    ("package/linear_systems.cpp", "package/circuits/netlist.h", False),
    ("package/linear_systems.cpp", "screen/keys.h", False),
    ("package/linear_systems.cpp", "package/prompts.h", False),
    ("package/circuits/netlist.h", "package/numeric/polynomial.h", True),
    ("package/circuits/netlist.h", "package/expansion_theorem.h", False),
    ("package/circuits/netlist.h", "plot/draw_plot.h", False),
    ("package/prompts.cpp", "screen/field_editor.h", True),
    ("package/prompts.cpp", "package/core/input_error.h", True),
    ("package/package_state.h", "package/circuits/netlist.h", True),
    ("package/package_menu.cpp", "package/screens/program_screens.h", False),
    ("package/package_menu.cpp", "shell/workbench.h", False),
    ("package/screens/menu.cpp", "package/prompts.h", True),
    ("package/screens/menu.cpp", "package/linear_systems.h", True),
    ("package/screens/menu.cpp", "package/circuits/netlist.h", True),
    ("package/screens/menu.cpp", "screen/window_layer.h", True),
    ("package/screens/menu.cpp", "shell/workbench.h", False),
    ("shell/startup.cpp", "package/screens/package_programs.h", True),
    ("shell/startup.cpp", "platform/files.h", True),
    ("shell/startup.cpp", "cli/cli.h", False),
    ("cli/cli.cpp", "shell/startup.h", True),
    ("cli/cli.cpp", "text/blanks.h", True),
    ("main.cpp", "cli/cli.h", True),
    ("expr/evaluator.cpp", "nowhere/thing.h", False),
    ("tools/thing.cpp", "text/blanks.h", False),
]


def write_tree(root, tree):
    for path, text in tree.items():
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text(text, encoding="utf-8")


def run_on(tree):
    """Writes the files {path: text} under src/ and runs the check on it."""
    with tempfile.TemporaryDirectory() as directory:
        root = pathlib.Path(directory) / "src"
        write_tree(root, tree)
        done = subprocess.run([sys.executable, SCRIPT, str(root)], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


def load_script():
    sys.dont_write_bytecode = True  # nothing left beside the script
    loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


class LayerTable(unittest.TestCase):
    def test_allowed_and_refused_includes(self):
        check = load_script()
        for source, target, allowed in CASES:
            with self.subTest(source=source, target=target), tempfile.TemporaryDirectory() as directory:
                root = pathlib.Path(directory)
                write_tree(root, {source: f'#pragma once\n#include "{target}"\n'})
                lines = check.refusals(root)
                if allowed:
                    self.assertEqual(lines, [])
                else:
                    self.assertEqual(len(lines), 1)
                    self.assertTrue(lines[0].startswith(f"{source}:2: "), lines[0])
                    self.assertIn(f'"{target}"', lines[0])

    def test_every_refusal_with_its_line(self):
        status, lines = run_on({
            "expr/a.cpp": '#include "expr/a.h"\n#include <vector>\n#include "screen/keys.h"\n'
                          '  #  include "plot/draw_plot.h"\n// #include "cli/cli.h"\n',
            "expr/a.h": "#pragma once\n",
            "text/b.h": '#pragma once\n#include "text/c.h"\n#include "package/core/report.h"\n',
        })
        self.assertEqual(status, 1)
        self.assertEqual([line.split(" ")[0] for line in lines],
                         ["expr/a.cpp:3:", "expr/a.cpp:4:", "text/b.h:3:"])

    def test_other_files_and_system_includes_are_not_checked(self):
        status, lines = run_on({
            "screen/grid.cpp": "#include <ncurses.h>\n#include <vector>\n",
            "screen/notes.txt": '#include "cli/cli.h"\n',
        })
        self.assertEqual((status, lines), (0, []))


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
