#!/usr/bin/python3
"""Writes NAME.gz and NAME.br beside every compressible file of a folder.

Usage: precompress.py FOLDER

A web host then sends the compressed file as is (tools/dev/serve_web.py does),
instead of compressing on every request or not at all. Each is written only
when it is smaller than the file itself; both are made the same way every
time (no time stamp inside), so an unchanged build gives unchanged files.
"""

import gzip
import os
import sys

import brotli

COMPRESSIBLE = {".html", ".js", ".css", ".wasm", ".svg", ".md", ".txt", ".webmanifest",
                ".ttf", ".json"}


def write_if_smaller(path, data, original_size):
    if len(data) < original_size:
        with open(path, "wb") as out:
            out.write(data)
    elif os.path.exists(path):
        os.remove(path)


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: precompress.py FOLDER")
    folder = sys.argv[1]
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path) or os.path.splitext(name)[1].lower() not in COMPRESSIBLE:
            continue
        with open(path, "rb") as f:
            data = f.read()
        write_if_smaller(path + ".gz", gzip.compress(data, compresslevel=9, mtime=0), len(data))
        write_if_smaller(path + ".br", brotli.compress(data, quality=11), len(data))


if __name__ == "__main__":
    main()
