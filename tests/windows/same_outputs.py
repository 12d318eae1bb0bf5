#!/usr/bin/env python3
"""same_outputs.py LINUX_DIR WINDOWS_DIR INPUT...: the outputs the Windows
program wrote in WINDOWS_DIR are those the Linux program wrote in LINUX_DIR,
and nothing else was written: the same names, and the same content once the
Windows documents' CR LF are read as LF (for an archive: the same members,
with the same names and content). The files named INPUT are the logs both
were given and are left out. Prints each difference; the status is 1 when
there is one."""
import os
import sys
import zipfile

DOCUMENTS = ('.kml', '.gpx', '.html')


def lf(data):
    return data.replace(b'\r\n', b'\n')


def members(path):
    with zipfile.ZipFile(path) as z:
        if z.testzip() is not None:
            raise ValueError(f'{path}: a member fails its CRC')
        return [(info.filename, z.read(info)) for info in z.infolist()]


def content(path, windows):
    """What a file holds, as comparable: the text of a document, the members of an archive."""
    if path.endswith(('.kmz', '.zip')):
        return [(name, lf(data) if windows and name.endswith(DOCUMENTS) else data) for name, data in members(path)]
    with open(path, 'rb') as f:
        data = f.read()
    return lf(data) if windows and path.endswith(DOCUMENTS) else data


def first_difference(a, b):
    """Where two contents part, with a little of each around it."""
    if isinstance(a, list) or isinstance(b, list):
        if not (isinstance(a, list) and isinstance(b, list)) or [n for n, _ in a] != [n for n, _ in b]:
            return f'members {a if not isinstance(a, list) else [n for n, _ in a]} and ' \
                   f'{b if not isinstance(b, list) else [n for n, _ in b]}'
        for (name, x), (_, y) in zip(a, b):
            if x != y:
                return f'member {name}: {first_difference(x, y)}'
        return 'the same'
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    start = max(0, at - 40)
    return f'at byte {at}: Linux {a[start:at + 40]!r}, Windows {b[start:at + 40]!r}'


def main():
    linux_dir, windows_dir, inputs = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    linux = sorted(set(os.listdir(linux_dir)) - inputs)
    windows = sorted(set(os.listdir(windows_dir)) - inputs)
    problems = []
    if linux != windows:
        problems.append(f'written on Linux only: {sorted(set(linux) - set(windows))}; '
                        f'on Windows only: {sorted(set(windows) - set(linux))}')
    if not linux:
        problems.append('no output at all')
    for name in sorted(set(linux) & set(windows)):
        a = content(os.path.join(linux_dir, name), False)
        b = content(os.path.join(windows_dir, name), True)
        if a != b:
            problems.append(f'{name} differs {first_difference(a, b)}')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
