#!/usr/bin/env python3
"""Fails on any #include that crosses the layer table of docs/ARCHITECTURE.md.

The table is the one under the heading "## Layers". Its "folder" column names one or more
folders in backticks (`model/`); its "may use" column names, in backticks, the folders of ours
those files may include besides their own. Anything else in that column (Qt Widgets, libplist)
is not ours and not checked; a row whose "may use" says "anything" is not checked at all.

Only quoted includes are ours. One is read relative to the including file when such a file
exists there, else relative to the source root (as the build's include path does).

    check-layers.py [ROOT]      ROOT defaults to the folder above this script
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".mm")
SKIPPED_FOLDERS = {".git", "build", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
FOLDER = re.compile(r"`([^`]+/)`")


class LayerTableError(Exception):
    pass


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def read_layer_table(architecture_path):
    """Returns [(folders, allowed folders or None for unchecked)], in table order."""
    with open(architecture_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = lines.index("## Layers")
    except ValueError:
        raise LayerTableError(f'{architecture_path}: no "## Layers" heading')
    table = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.lstrip().startswith("|"):
            table.append(cells(line))
        elif table:
            break
    if len(table) < 3:
        raise LayerTableError(f"{architecture_path}: no layer table under \"## Layers\"")
    header = [name.lower() for name in table[0]]
    if "folder" not in header or "may use" not in header:
        raise LayerTableError(f'{architecture_path}: the layer table needs "folder" and "may use" columns')
    folder_column = header.index("folder")
    allowed_column = header.index("may use")
    layers = []
    for row in table[2:]:
        folders = FOLDER.findall(row[folder_column])
        if not folders:
            raise LayerTableError(f"{architecture_path}: a layer row names no folder: {'|'.join(row)}")
        allowed_text = row[allowed_column] if allowed_column < len(row) else ""
        allowed = None if "anything" in allowed_text.lower() else FOLDER.findall(allowed_text)
        layers.append((folders, allowed))
    return layers


def layer_of(path, layers):
    """The row whose folder is the longest prefix of `path`, and that folder; (None, None) if none."""
    best = (None, None)
    for folders, allowed in layers:
        for folder in folders:
            if path.startswith(folder) and (best[1] is None or len(folder) > len(best[1])):
                best = ((folders, allowed), folder)
    return best


def resolve(include, including_path, root):
    beside = os.path.normpath(os.path.join(os.path.dirname(including_path), include))
    if os.path.isfile(os.path.join(root, beside)) and not beside.startswith(".."):
        return beside.replace(os.sep, "/")
    return os.path.normpath(include).replace(os.sep, "/")


def source_files(root, folders):
    """Every source file below the given folders, as paths relative to `root`, each once."""
    paths = set()
    for folder in folders:
        for directory, subdirectories, files in os.walk(os.path.join(root, folder)):
            subdirectories[:] = [d for d in subdirectories if d not in SKIPPED_FOLDERS]
            paths.update(os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                         for name in files if name.endswith(SOURCE_SUFFIXES))
    return sorted(paths)


def crossings(root, layers):
    ours = [folder for folders, _ in layers for folder in folders]
    checked = [folder for folders, allowed in layers if allowed is not None for folder in folders]
    found = []
    for path in source_files(root, checked):
        layer, _ = layer_of(path, layers)
        if layer is None or layer[1] is None:
            continue
        folders, allowed = layer
        permitted = folders + allowed
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(match.group(1), path, root)
                if not any(target.startswith(folder) for folder in ours):
                    continue
                if not any(target.startswith(folder) for folder in permitted):
                    may_use = f"only {', '.join(allowed)}" if allowed else "no folder of ours"
                    found.append(f"{path}:{number}: includes {target}, but {' '.join(folders)} may use {may_use}")
    return found


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    try:
        layers = read_layer_table(os.path.join(root, "docs", "ARCHITECTURE.md"))
    except (LayerTableError, OSError) as error:
        print(f"layer check: {error}", file=sys.stderr)
        return 2
    found = crossings(root, layers)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) cross the layer table of docs/ARCHITECTURE.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
