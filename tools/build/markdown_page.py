#!/usr/bin/python3
"""Renders a Markdown document as a readable, self-contained HTML page (in
Korean, large text) for the browser build: markdown_page.py IN.md OUT.html TITLE"""
import html
import sys

import markdown

STYLE = """
body { margin: 0; background: #f8fafd; color: #30343e;
       font-family: "TamselGothic", "Noto Sans CJK KR", "Malgun Gothic", sans-serif;
       font-size: 22px; line-height: 1.7; word-break: keep-all; overflow-wrap: anywhere; }
@font-face { font-family: "TamselGothic"; src: url("TamselGothic-Bold.ttf") format("truetype"); }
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
