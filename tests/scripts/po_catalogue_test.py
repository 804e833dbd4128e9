#!/usr/bin/env python3
"""The message catalogues as translators' tools see them: the template and
every catalogue up to date with the sources (scripts/po-update --check), and
every catalogue complete and well formed (msgfmt -c --statistics: no fuzzy
and no untranslated entries). Usage: po_catalogue_test.py SOURCE_ROOT"""
import os
import pathlib
import subprocess
import sys
import unittest

ROOT = None


class Catalogues(unittest.TestCase):
    def test_up_to_date_with_the_sources(self):
        r = subprocess.run([str(ROOT / "scripts/po-update"), "--check"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_complete_and_well_formed(self):
        catalogues = sorted((ROOT / "po").glob("*.po"))
        self.assertTrue(catalogues, "no catalogue under po/")
        for po in catalogues:
            r = subprocess.run(["msgfmt", "-c", "--statistics", "-o", "/dev/null", str(po)],
                               capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertRegex(r.stderr, r"^\d+ translated messages?\.\n$", f"{po.name}: {r.stderr}")


if __name__ == "__main__":
    ROOT = pathlib.Path(sys.argv.pop(1))
    unittest.main()
