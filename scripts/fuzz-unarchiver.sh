#!/usr/bin/env bash
# Builds the keyed-unarchiver fuzz target with clang and libFuzzer, and runs it.
#   scripts/fuzz-unarchiver.sh [--build-only] [seconds]   (default 120 seconds)
# Output in build-fuzz/ (or $VISTREL_FUZZ_DIR): the binary, corpus/ and any crash-* files.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
seconds=${1:-120}
out=${VISTREL_FUZZ_DIR:-build-fuzz}
mkdir -p "$out/corpus"

cxx=${CXX_FUZZ:-clang++}
sources=(platform/VTPlist.cpp platform/VTKeyedArchiver.cpp platform/VTKeyedUnarchiver.cpp
         platform/VTGeometryStrings.cpp platform/VTCoding.cpp platform/VTValue.cpp platform/VTError.cpp
         tests/fuzz/UnarchiverFuzzer.cpp)
# shellcheck disable=SC2046
"$cxx" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. $(pkg-config --cflags Qt6Core libplist-2.0) "${sources[@]}" \
  $(pkg-config --libs Qt6Core libplist-2.0) -o "$out/unarchiver-fuzzer"

if [ "$build_only" = 1 ]; then
  exit 0
fi

# Seeds: small keyed archives of each shape the reader knows.
python3 - "$out/corpus" <<'PY'
import plistlib, sys, os
from plistlib import UID
def archive(top, objects):
    return plistlib.dumps({'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': top,
                           '$objects': ['$null'] + objects}, fmt=plistlib.FMT_BINARY)
cls = lambda name, *supers: {'$classname': name, '$classes': [name, *supers, 'NSObject']}
seeds = {
  'list': archive({'root': UID(1)}, [{'NS.objects': [UID(3), UID(4)], '$class': UID(2)}, cls('NSArray'), 'a', 1.5]),
  'dict': archive({'root': UID(1)}, [{'NS.keys': [UID(3)], 'NS.objects': [UID(4)], '$class': UID(2)},
                                     cls('NSMutableDictionary', 'NSDictionary'), 'k', b'data']),
  'value': archive({'$0': UID(1), 'VTDocumentVersion': 2},
                   [{'NS.special': 1, 'NS.pointval': UID(3), '$class': UID(2)}, cls('NSValue'), '{1, 2}']),
  'url': archive({'root': UID(1)}, [{'NS.base': UID(0), 'NS.relative': UID(3), '$class': UID(2)}, cls('NSURL'), 'file:///a']),
  'object': archive({'root': UID(1)}, [{'members': UID(3), '$0': UID(4), '$class': UID(2)}, cls('FuzzObject'),
                                       {'NS.objects': [UID(1)], '$class': UID(5)}, 'note', cls('NSArray')]),
}
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        f.write(data)
PY

cd "$out"
QT_QPA_PLATFORM=offscreen ./unarchiver-fuzzer -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
  -timeout=10 corpus
