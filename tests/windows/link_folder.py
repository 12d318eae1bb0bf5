#!/usr/bin/env python3
"""link_folder.py LINK: prints the working folder ("Start in") of a Windows
shortcut (.lnk), empty when it has none; status 1 when LINK is no shortcut."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, _, _, IS_UNICODE = (1 << k for k in range(8))


def working_folder(data):
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76:
        raise ValueError("no shell link header")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & HAS_LINK_INFO:
        at += struct.unpack_from("<I", data, at)[0]
    width = 2 if flags & IS_UNICODE else 1
    # The strings follow in this order, each its length in characters first.
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if not flags & flag:
            continue
        count = struct.unpack_from("<H", data, at)[0]
        raw = data[at + 2:at + 2 + count * width]
        at += 2 + count * width
        if flag == HAS_WORKING_DIR:
            return raw.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0")
    return ""


if __name__ == "__main__":
    try:
        with open(sys.argv[1], "rb") as f:
            print(working_folder(f.read()))
    except (OSError, ValueError, struct.error) as e:
        print(f"link_folder.py: {sys.argv[1]}: {e}", file=sys.stderr)
        sys.exit(1)
