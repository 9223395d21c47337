# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A folder as an initramfs, the kernel's "newc" cpio format, on standard
# output: its folders and files, owned by root, with no dates.
#   cpio.py FOLDER
import os
import sys


def entry(out, inode, name, mode, data=b""):
    fields = [inode, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name) + 1, 0]
    header = b"070701" + b"".join(b"%08x" % f for f in fields) + name.encode() + b"\0"
    out.write(header + b"\0" * (-len(header) % 4))
    out.write(data + b"\0" * (-len(data) % 4))


def main(folder):
    out = sys.stdout.buffer
    inode = 1
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        relative = os.path.relpath(top, folder)
        if relative != ".":
            entry(out, inode, relative, 0o040755)
            inode += 1
        for name in sorted(files):
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                data = f.read()
            mode = 0o100755 if os.access(path, os.X_OK) else 0o100644
            entry(out, inode, os.path.normpath(os.path.join(relative, name)), mode, data)
            inode += 1
    entry(out, 0, "TRAILER!!!", 0)


main(sys.argv[1])
