#!/usr/bin/python3
"""Renders a Markdown document as a readable, self-contained HTML page (in
Korean, large text) for the browser build: markdown_page.py IN.md OUT.html TITLE

The page is prose with words the game never shows, so it is set in one
installed family with every Hangul syllable (the first of the list the
system has), never in the game's built-in subset, whose missing syllables
would fall back to another face in the middle of a word."""
import html
import sys

import markdown

STYLE = """
body { margin: 0; background: #f8fafd; color: #30343e;
       font-family: "Noto Sans CJK KR", "Noto Sans KR", "NanumGothic", "Malgun Gothic", "Apple SD Gothic Neo", sans-serif;
       font-size: 22px; line-height: 1.7; word-break: keep-all; overflow-wrap: anywhere; }
code, pre, kbd { font-family: inherit; }
main { max-width: 880px; margin: 0 auto; padding: 32px 24px 64px; }
h1 { font-size: 40px; line-height: 1.3; }
h2 { font-size: 30px; line-height: 1.35; margin-top: 1.6em; }
h3 { font-size: 25px; }
a { color: #3f5a9a; }
a:focus-visible { outline: 4px solid #1f3f86; outline-offset: 3px; }
li { margin-bottom: 0.4em; }
"""


def main():
    source, target, title = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(source, encoding="utf-8") as f:
        body = markdown.markdown(f.read(), extensions=["extra", "sane_lists"])
    page = (
        "<!doctype html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n"
        f"<body>\n<main>\n{body}\n</main>\n</body>\n</html>\n"
    )
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
