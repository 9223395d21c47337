#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers

"""Writes the resources linked into a Windows executable as a .res file, the
form windres writes, so that tst_versionrecord reads them back as they ship.
    pe2res.py <program.exe> <out.res>
"""
import struct
import sys

import pefile


def ident(value):
    """A type or name field: a number, or a zero-ended UTF-16 string."""
    if isinstance(value, int):
        return struct.pack("<HH", 0xFFFF, value)
    return value.encode("utf-16-le") + b"\0\0"


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def entry(type_, name, language, data):
    ids = pad4(ident(type_) + ident(name))
    tail = struct.pack("<IHHII", 0, 0x1030, language, 0, 0)
    header = struct.pack("<II", len(data), 8 + len(ids) + len(tail)) + ids + tail
    return pad4(header + data)


def key(node):
    return node.id if node.name is None else str(node.name)


def main(program, out):
    pe = pefile.PE(program, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        sys.exit(f"{program}: no resources")
    res = entry(0, 0, 0, b"")
    for type_ in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in type_.directory.entries:
            for language in name.directory.entries:
                rva, size = language.data.struct.OffsetToData, language.data.struct.Size
                res += entry(key(type_), key(name), language.id, pe.get_data(rva, size))
    with open(out, "wb") as f:
        f.write(res)


if __name__ == "__main__":
    main(*sys.argv[1:])
