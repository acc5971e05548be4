"""Which build's facts a script gets, and what it is told when the build has none."""
import json
import os
import tempfile
import unittest
from unittest import mock

from ocrpages import REPO, facts


class Facts(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.builds = {}
        for name in ("env", "named"):
            build = os.path.join(folder.name, name)
            os.makedirs(os.path.join(build, "bin"))
            with open(os.path.join(build, facts.FILE), "w") as f:
                json.dump({"convert": "convert of " + name}, f)
            self.builds[name] = build
        self.empty = folder.name
        self.addCleanup(facts.use, None)

    def test_a_named_build_then_the_environment_then_the_repository(self):
        env, named = self.builds["env"], self.builds["named"]
        cases = [
            # (ZALDORIN_BUILD, the build the script named, the build read)
            (None, None, os.path.join(REPO, "build")),
            (env, None, env),
            (env, named, named),
        ]
        for variable, name, expected in cases:
            with self.subTest(variable=variable, named=name), \
                    mock.patch.dict(os.environ, {"ZALDORIN_BUILD": variable or ""}):
                facts.use(name)
                self.assertEqual(facts.folder(), expected)
                if variable:
                    self.assertEqual(facts.get("convert"),
                                     "convert of " + os.path.basename(expected))

    def test_a_bin_dir_names_its_build(self):
        # As typed on a command line: relative, with a trailing slash.
        bin_dir = os.path.relpath(os.path.join(self.builds["named"], "bin")) + os.sep
        facts.use_bin(bin_dir)
        self.assertEqual(facts.get("convert"), "convert of named")

    def test_a_build_without_facts_says_to_build_first_in_one_line(self):
        facts.use(self.empty)
        with self.assertRaises(SystemExit) as raised:
            facts.get("convert")
        message = str(raised.exception.code)
        self.assertNotIn("\n", message)
        self.assertIn(os.path.join(self.empty, facts.FILE), message)
        self.assertIn("build first", message)


if __name__ == "__main__":
    unittest.main()
