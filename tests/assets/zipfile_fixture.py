#!/usr/bin/env python3
"""Writes a zip archive with Python's zipfile, so tests read archives made by another writer.

usage: zipfile_fixture.py OUT.zip ENTRIES.json
ENTRIES.json: a list of {"name": entry name, "method": "stored" | "deflated" | "dir",
                      "text": content | "file": path of the content}
"""
import json
import os
import sys
import zipfile

METHODS = {"stored": zipfile.ZIP_STORED, "deflated": zipfile.ZIP_DEFLATED}


def main():
    out, listing = sys.argv[1], sys.argv[2]
    with open(listing, encoding="utf-8") as f:
        entries = json.load(f)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with zipfile.ZipFile(out, "w") as archive:
        for entry in entries:
            if entry["method"] == "dir":
                archive.writestr(zipfile.ZipInfo(entry["name"]), b"")
                continue
            if "file" in entry:
                with open(entry["file"], "rb") as f:
                    data = f.read()
            else:
                data = entry.get("text", "").encode("utf-8")
            archive.writestr(entry["name"], data, compress_type=METHODS[entry["method"]])


if __name__ == "__main__":
    main()
