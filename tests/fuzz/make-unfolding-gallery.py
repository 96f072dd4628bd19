#!/usr/bin/env python3
"""Writes a gallery that is small on disk and enormous once parsed, to measure what reading it costs.

    tests/fuzz/make-unfolding-gallery.py OUT.vistrel [REFERENCES] [MEGABYTES]

A real gallery (corpus/document/tessal.vistrel) with REFERENCES (300) references to one data object
of MEGABYTES (8) appended to its objects: the file stores the data once, a parser that copies it at
every reference holds it REFERENCES times. Replay it with the document reader under /usr/bin/time -v
(see README.md). Too large for the corpus, whose inputs are at most 64 KB.
"""
import os
import plistlib
import sys

out = sys.argv[1]
references = int(sys.argv[2]) if len(sys.argv) > 2 else 300
megabytes = int(sys.argv[3]) if len(sys.argv) > 3 else 8

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'document', 'tessal.vistrel'),
          'rb') as f:
    document = plistlib.loads(f.read())
shared = bytes(megabytes * 1024 * 1024)
document['$objects'].extend([shared] * references)
with open(out, 'wb') as f:
    f.write(plistlib.dumps(document, fmt=plistlib.FMT_BINARY))
