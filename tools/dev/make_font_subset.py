#!/usr/bin/python3
"""Build the game's built-in font: a small subset of NanumGothic Bold.

The subset holds printable ASCII, a few punctuation marks, and every other
character that appears in the game's sources (UTF-8 text as well as escapes
such as \\u00b7, &middot; or CSS \\b7), so re-run this script whenever new
text is added:

    /usr/bin/python3 tools/dev/make_font_subset.py [--source-dir tamsel_54]

"Nanum" and "NanumGothic" are Reserved Font Names under the font's SIL Open
Font License, so the modified font is renamed TamselGothic (file name and
'name' table).  The script also writes the licence file that must travel
with the font.  Output is byte-for-byte reproducible: the 'head' timestamps
come from the source font (or SOURCE_DATE_EPOCH), never from the clock.
"""

import argparse
import html
import io
import os
import re
import sys
import unicodedata
from pathlib import Path

try:
    from fontTools import subset
    from fontTools.misc.timeTools import timestampSinceEpoch
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("make_font_subset: fontTools is missing; on Debian run it with "
             "/usr/bin/python3 after `apt-get install python3-fonttools`")

REPO_ROOT = Path(__file__).resolve().parent.parent.parent
DEFAULT_SOURCE_DIR = REPO_ROOT / "tamsel_54"
DEFAULT_OUTPUT = DEFAULT_SOURCE_DIR / "assets" / "builtin" / "TamselGothic-Bold.ttf"
DEFAULT_LICENSE = DEFAULT_SOURCE_DIR / "assets" / "builtin" / "LICENSE-NanumGothic.txt"
NANUM_DIR = Path("/usr/share/fonts/truetype/nanum")
DEFAULT_FONT = NANUM_DIR / "NanumGothicBold.ttf"
DEBIAN_COPYRIGHT = Path("/usr/share/doc/fonts-nanum/copyright")

FAMILY = "TamselGothic"
STYLE = "Bold"
SOURCE_EXTENSIONS = {".h", ".cpp", ".html", ".js", ".css", ".json"}
SKIPPED_DIRS = {"node_modules"}  # plus <source-dir>/assets and hidden dirs

# Always present: printable ASCII and the middle dot used between phrases.
BASE_CHARS = [chr(c) for c in range(0x20, 0x7F)] + ["\u00b7"]
# Cheap insurance for text that has not been written yet; taken only when
# the source font has them.
MARGIN_CHARS = ["\u2018", "\u2019", "\u201c", "\u201d", "\u2026", "\u3000"]

# Escapes that stand for a character in the sources.  A doubled backslash is
# matched first so that "\\u00b7" (a literal backslash) is not decoded.
_BACKSLASH_ESCAPE = re.compile(
    r"\\(?:(\\)|u\{([0-9A-Fa-f]{1,6})\}|u([0-9A-Fa-f]{4})|U([0-9A-Fa-f]{8})"
    r"|x([0-9A-Fa-f]{2}))")
_CSS_ESCAPE = re.compile(r"\\(\\|[0-9A-Fa-f]{1,6})")
_HTML_ENTITY = re.compile(r"&(?:#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);")


def _backslash_escapes(text, x_is_utf8_byte):
    """Characters written as \\u, \\U, \\u{...} or \\x escapes.

    In C++ a run of \\xHH escapes spells UTF-8 bytes; in JavaScript each \\xHH
    is one code point.  \\u surrogate pairs (JavaScript, JSON) are joined.
    Yields (character, offset of its escape).
    """
    pending_bytes, bytes_start, bytes_end = bytearray(), 0, -1
    high, high_end = None, -1

    def flush_bytes():
        if pending_bytes:
            try:
                for ch in pending_bytes.decode("utf-8"):
                    yield ch, bytes_start
            except UnicodeDecodeError:
                pass
            pending_bytes.clear()

    for m in _BACKSLASH_ESCAPE.finditer(text):
        if m.group(5) is not None and x_is_utf8_byte:
            if m.start() != bytes_end:
                yield from flush_bytes()
                bytes_start = m.start()
            pending_bytes.append(int(m.group(5), 16))
            bytes_end = m.end()
            continue
        yield from flush_bytes()
        if m.group(1) is not None:
            continue
        code = int(next(g for g in m.groups()[1:] if g is not None), 16)
        if 0xDC00 <= code <= 0xDFFF and high is not None and m.start() == high_end:
            code = 0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00)
        high = code if 0xD800 <= code <= 0xDBFF else None
        high_end = m.end()
        if code <= 0x10FFFF and not 0xD800 <= code <= 0xDFFF:
            yield chr(code), m.start()
    yield from flush_bytes()


def chars_in_source(text, extension):
    """(character, offset) for every character a source file can display."""
    for i, ch in enumerate(text):
        yield ch, i
    if extension in {".h", ".cpp"}:
        yield from _backslash_escapes(text, x_is_utf8_byte=True)
    elif extension in {".js", ".json", ".html"}:
        yield from _backslash_escapes(text, x_is_utf8_byte=False)
    if extension == ".css":
        for m in _CSS_ESCAPE.finditer(text):
            if m.group(1) != "\\":
                code = int(m.group(1), 16)
                if code <= 0x10FFFF and not 0xD800 <= code <= 0xDFFF:
                    yield chr(code), m.start()
    if extension == ".html":
        for m in _HTML_ENTITY.finditer(text):
            for ch in html.unescape(m.group(0)):
                yield ch, m.start()


def is_wanted(ch):
    """Characters beyond ASCII that need a glyph (no controls, BOM, etc.)."""
    return ord(ch) > 0x7E and unicodedata.category(ch) not in {"Cc", "Cf", "Cs", "Zl", "Zp"}


def source_files(source_dir):
    for root, dirs, files in os.walk(source_dir):
        root = Path(root)
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(".") and d not in SKIPPED_DIRS
                         and not (root == source_dir and d == "assets"))
        for name in sorted(files):
            if Path(name).suffix in SOURCE_EXTENSIONS:
                yield root / name


def scan_sources(source_dir):
    """Map each wanted character to where it is first seen ("file:line")."""
    found = {}
    for path in source_files(source_dir):
        try:
            text = path.read_text(encoding="utf-8")
        except UnicodeDecodeError as err:
            sys.exit(f"make_font_subset: {path} is not UTF-8: {err}")
        for ch, offset in chars_in_source(text, path.suffix):
            if is_wanted(ch) and ch not in found:
                line = text.count("\n", 0, offset) + 1
                found[ch] = f"{path.relative_to(source_dir)}:{line}"
    return found


def english_names(font):
    """The Windows English 'name' records, by name ID."""
    return {n.nameID: n.toUnicode() for n in font["name"].names
            if (n.platformID, n.platEncID, n.langID) == (3, 1, 0x409)}


def rename(font, original, source_version):
    """Give the subset its own name; credit and license stay with it."""
    name = font["name"]
    name.names = []
    records = {
        0: original.get(0, "Copyright (c) 2010, NAVER Corporation"),
        1: FAMILY,
        2: STYLE,
        3: f"{source_version};TAMSEL;{FAMILY}-{STYLE}",
        4: f"{FAMILY} {STYLE}",
        5: f"Version {source_version}; subset",
        6: f"{FAMILY}-{STYLE}",
        8: original.get(8, ""),
        9: original.get(9, ""),
        10: ("Subset of NanumGothic Bold by NAVER Corporation, cut down to "
             "the characters of the game and renamed, as \"Nanum\" and "
             "\"NanumGothic\" are Reserved Font Names."),
        13: ("This Font Software is licensed under the SIL Open Font License, "
             "Version 1.1. This license is available with a FAQ at: "
             "http://scripts.sil.org/OFL"),
        14: "http://scripts.sil.org/OFL",
    }
    for name_id, text in records.items():
        if text:
            name.setName(text, name_id, 3, 1, 0x409)


def license_text(copyright_path, font_file, source_version):
    """The licence file: a note on the subset, then the font's DEP-5 stanza."""
    stanza = None
    for paragraph in copyright_path.read_text(encoding="utf-8").split("\n\n"):
        if re.search(r"^Files:\s*\*\s*$", paragraph, re.M):
            stanza = paragraph
            break
    if stanza is None or "Reserved Font Name" not in stanza:
        sys.exit(f"make_font_subset: no OFL 'Files: *' stanza in {copyright_path}")
    body = []
    for line in stanza.splitlines():
        if line.startswith(" "):
            body.append("" if line.strip() == "." else line[1:].rstrip())
        elif not line.startswith("Files:"):
            body.append(line.rstrip())
    header = (
        f"{font_file} is a Modified Version of NanumGothic Bold {source_version} (Debian\n"
        f"package fonts-nanum), made by tools/dev/make_font_subset.py with fontTools'\n"
        f"subsetter: it keeps only the glyphs the game uses, and it is renamed\n"
        f"\"{FAMILY}\" because \"Nanum\" and \"NanumGothic\" are Reserved Font Names in\n"
        f"the notice below. It is distributed under the same SIL Open Font License 1.1.\n"
        f"\n"
        f"Original copyright and licence, from {copyright_path}:\n"
    )
    return header + "\n" + "\n".join(body).rstrip() + "\n"


def write_if_changed(path, data):
    """Leave an unchanged file alone so its timestamp stays put."""
    if path.exists() and path.read_bytes() == data:
        return False
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    tmp.replace(path)
    return True


def build(font_path, chars):
    """Subset font_path to chars; returns the new font's bytes."""
    options = subset.Options()
    options.layout_features = ["kern"]  # NanumGothic has no GSUB/GPOS anyway
    options.hinting = True              # keep fpgm/prep/cvt and glyph programs
    options.legacy_kern = True          # the 'kern' table is what FreeType reads
    options.notdef_outline = True       # a visible box for any missing character
    options.name_IDs = []               # rewritten by rename()
    options.drop_tables += ["TSI0", "TSI1", "TSI2", "TSI3", "TSI5"]  # VTT sources
    font = subset.load_font(str(font_path), options, dontLoadGlyphNames=True)
    original = english_names(font)
    # 'head' says 4.000 but the name table carries the real release number.
    match = re.search(r"Version\s+([0-9.]+)", original.get(5, ""))
    source_version = match.group(1) if match else f"{font['head'].fontRevision:.3f}"
    created, modified = font["head"].created, font["head"].modified

    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in chars))
    subsetter.subset(font)
    rename(font, original, source_version)

    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    head = font["head"]
    head.created = created
    head.modified = timestampSinceEpoch(int(epoch)) if epoch else modified
    font.recalcTimestamp = False
    out = io.BytesIO()
    font.save(out)
    return out.getvalue(), source_version


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source-dir", type=Path, default=DEFAULT_SOURCE_DIR,
                        help="game sources to scan (default: %(default)s)")
    parser.add_argument("--font", type=Path, default=DEFAULT_FONT,
                        help="source font (default: %(default)s)")
    parser.add_argument("--output", type=Path, default=DEFAULT_OUTPUT,
                        help="subset font to write (default: %(default)s)")
    parser.add_argument("--license-output", type=Path, default=None,
                        help="licence file to write (default: LICENSE-NanumGothic.txt "
                             "next to --output)")
    parser.add_argument("--copyright", type=Path, default=DEBIAN_COPYRIGHT,
                        help="Debian copyright file of fonts-nanum (default: %(default)s)")
    parser.add_argument("--allow-missing", action="store_true",
                        help="warn instead of failing when the font lacks a character")
    args = parser.parse_args()
    source_dir = args.source_dir.resolve()
    if not source_dir.is_dir():
        sys.exit(f"make_font_subset: no source directory {source_dir}")
    license_path = args.license_output or args.output.parent / DEFAULT_LICENSE.name

    found = scan_sources(source_dir)
    cmap = TTFont(str(args.font), lazy=True)["cmap"].getBestCmap()
    missing = {ch: where for ch, where in found.items() if ord(ch) not in cmap}
    for ch, where in sorted(missing.items()):
        print(f"{where}: U+{ord(ch):04X} {ch!r} is not in {args.font.name}", file=sys.stderr)
    if missing and not args.allow_missing:
        sys.exit(f"make_font_subset: {len(missing)} character(s) would show as a box")

    chars = set(BASE_CHARS) | set(found) | {c for c in MARGIN_CHARS if ord(c) in cmap}
    chars = {c for c in chars if ord(c) in cmap}
    data, source_version = build(args.font, chars)
    changed = write_if_changed(args.output, data)
    write_if_changed(license_path,
                     license_text(args.copyright, args.output.name, source_version).encode())

    glyphs = len(TTFont(io.BytesIO(data))["glyf"].keys())
    print(f"{args.output}: {len(data)} bytes, {glyphs} glyphs for {len(chars)} characters "
          f"({len(found)} found in {source_dir}){'' if changed else ', unchanged'}")


if __name__ == "__main__":
    main()
