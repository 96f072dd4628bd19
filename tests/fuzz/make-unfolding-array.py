#!/usr/bin/env python3
"""Writes a gallery whose one extra array unfolds into millions of nodes, to measure what refusing it costs.

    tests/fuzz/make-unfolding-array.py OUT.vistrel [WIDTH]

A real gallery (corpus/document/tessal.vistrel) with one array appended to its objects: the array holds
the same inner array WIDTH (1999) times, and the inner array holds WIDTH distinct numbers. Python's
plistlib stores an array once however often it is used, so the file is about 23 KB; a parser that copies
a shared object at every use builds WIDTH * (WIDTH + 1), about 4 million, nodes. Replay it with the document reader
under /usr/bin/time -v (see README.md): it must be refused at once, in a few megabytes.
"""
import os
import plistlib
import sys

out = sys.argv[1]
width = int(sys.argv[2]) if len(sys.argv) > 2 else 1999

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'document', 'tessal.vistrel'),
          'rb') as f:
    document = plistlib.loads(f.read())
inner = list(range(width))
document['$objects'].append([inner] * width)
with open(out, 'wb') as f:
    f.write(plistlib.dumps(document, fmt=plistlib.FMT_BINARY))
