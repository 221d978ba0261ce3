#!/usr/bin/env python3
"""The layer check: src/ as it is passes; an upward include, a folder missing from the table and
a table with a circle each fail."""

import os
import sys
import unittest

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
sys.path.insert(0, os.path.join(root, "tools"))
import check_layers  # noqa: E402


class CheckLayers(unittest.TestCase):
    def test_the_sources_include_only_downward(self):
        self.assertEqual(check_layers.problems(os.path.join(root, "src")), [])

    def test_an_include_reaching_up_is_named(self):
        found = check_layers.problems(os.path.join(here, "layers", "upward"))
        self.assertEqual(len(found), 1, found)
        self.assertIn("upward.cpp:2 includes ui/screen.h: diary may not include ui", found[0])

    def test_a_folder_outside_the_table_is_named(self):
        found = check_layers.problems(os.path.join(here, "layers", "unlisted"))
        self.assertEqual(len(found), 1, found)
        self.assertIn("gadgets is not in the table of layers", found[0])

    def test_a_circle_in_the_table_is_found(self):
        self.assertIsNone(check_layers.circle_in(check_layers.MAY_INCLUDE))
        circle = check_layers.circle_in({"a": {"b"}, "b": {"c"}, "c": {"a"}, "d": set()})
        self.assertEqual(circle, ["a", "b", "c", "a"])

    def test_a_nested_folder_is_a_folder_of_its_own(self):
        folders = {"ui": set(), "ui/terminal": set()}
        self.assertEqual(check_layers.folder_of("ui/terminal/key_parser.h", folders), "ui/terminal")
        self.assertEqual(check_layers.folder_of("ui/screen.h", folders), "ui")


if __name__ == "__main__":
    unittest.main()
