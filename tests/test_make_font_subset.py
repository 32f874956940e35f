#!/usr/bin/python3
"""Checks for tools/dev/make_font_subset.py.

Run with: /usr/bin/python3 -m unittest discover -s tests -p 'test_make_font_subset.py'
"""

import io
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parent.parent / "tools" / "dev"
sys.path.insert(0, str(TOOLS))
import make_font_subset as mfs  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402


def wanted(text, extension):
    return "".join(sorted({ch for ch, _ in mfs.chars_in_source(text, extension)
                           if mfs.is_wanted(ch)}))


class CharsInSource(unittest.TestCase):
    CASES = [
        # (source text, extension, characters that need a glyph)
        ('auto s = "솔가람";', ".cpp", "가람솔"),
        ('"a \\u00b7 b"', ".h", "\u00b7"),
        ('"\\U0000AC00"', ".cpp", "가"),
        ('"\\xea\\xb0\\x80"', ".cpp", "가"),            # UTF-8 bytes in C++
        ('"\\xea\\xb0"', ".cpp", ""),                    # broken UTF-8 is ignored
        ('"\\\\u00b7"', ".cpp", ""),                     # escaped backslash, no escape
        ('"\\\\\\u00b7"', ".cpp", "\u00b7"),             # backslash then an escape
        ("'\\xb7'", ".js", "\u00b7"),                    # a code point in JavaScript
        ("'\\u{2192}'", ".js", "\u2192"),
        ('"\\ud55c\\uae00"', ".json", "글한"),
        ('"\\ud83d\\ude00"', ".json", "\U0001F600"),     # surrogate pair joined
        ('"\\ud83d"', ".json", ""),                      # lone surrogate dropped
        ("<p>&middot; &#x2026; &#8230; &amp;</p>", ".html", "\u00b7\u2026"),
        ('p::before { content: "\\b7 \\2026"; }', ".css", "\u00b7\u2026"),
        ('p::before { content: "\\\\b7"; }', ".css", ""),
        ("\ufeff// BOM, tab\t and a zero-width joiner \u200d", ".cpp", ""),
        ('"\\u00b7"', ".css", ""),                       # not an escape in CSS
    ]

    def test_cases(self):
        for text, extension, expected in self.CASES:
            with self.subTest(text=text, extension=extension):
                self.assertEqual(wanted(text, extension), expected)


@unittest.skipUnless(mfs.DEFAULT_FONT.exists() and mfs.DEBIAN_COPYRIGHT.exists(),
                     "needs Debian's fonts-nanum")
class BuildSubset(unittest.TestCase):
    def run_tool(self, source_dir, output, *extra):
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        return subprocess.run(
            [sys.executable, str(TOOLS / "make_font_subset.py"),
             "--source-dir", str(source_dir), "--output", str(output), *extra],
            capture_output=True, text=True, env=env)

    def test_subset_from_sources(self):
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            src = tmp / "game"
            (src / "web").mkdir(parents=True)
            (src / "assets").mkdir()
            (src / "main.cpp").write_text('auto t = "훈련 \\u2192";\n', encoding="utf-8")
            (src / "web" / "app.js").write_text("const s = '잎';\n", encoding="utf-8")
            (src / "notes.txt").write_text("뷁\n", encoding="utf-8")        # not a source
            (src / "assets" / "x.json").write_text('"뷁"', encoding="utf-8")  # skipped
            out = tmp / "out" / "font.ttf"

            first = self.run_tool(src, out)
            self.assertEqual(first.returncode, 0, first.stderr)
            data = out.read_bytes()
            font = TTFont(io.BytesIO(data))
            cmap = set(font.getBestCmap())
            expected = {ord(c) for c in "훈련잎\u2192\u00b7\u2026\u3000"} | set(range(0x20, 0x7F))
            self.assertTrue(expected <= cmap, expected - cmap)
            self.assertNotIn(ord("뷁"), cmap)
            self.assertIn("kern", font)
            self.assertIn("fpgm", font)
            names = {n.nameID: n.toUnicode() for n in font["name"].names}
            self.assertEqual(names[1], "TamselGothic")
            for name_id in (1, 3, 4, 6, 16, 17):
                self.assertNotIn("Nanum", names.get(name_id, ""))
            license_text = (out.parent / "LICENSE-NanumGothic.txt").read_text()
            self.assertIn("SIL OPEN FONT LICENSE", license_text)
            self.assertIn("Reserved Font Name Nanum", license_text)

            # Same input, same bytes: no clock time in 'head'.
            source_head = TTFont(str(mfs.DEFAULT_FONT), lazy=True)["head"]
            self.assertEqual(font["head"].modified, source_head.modified)
            self.assertEqual(font["head"].created, source_head.created)
            out.unlink()
            second = self.run_tool(src, out)
            self.assertEqual(second.returncode, 0, second.stderr)
            self.assertEqual(out.read_bytes(), data)

    def test_character_missing_from_font_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            (tmp / "a.h").write_text("// \U0001F600\n", encoding="utf-8")
            result = self.run_tool(tmp, tmp / "f.ttf")
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("a.h:1: U+1F600", result.stderr)
            self.assertEqual(self.run_tool(tmp, tmp / "f.ttf", "--allow-missing").returncode, 0)


if __name__ == "__main__":
    unittest.main()
