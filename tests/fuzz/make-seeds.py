#!/usr/bin/env python3
"""Writes the hand-made seeds of tests/fuzz/corpus/ (run from the repository's top folder).

Documents and theme settings are not made here: they come from real documents written by the
build (see tests/fuzz/README.md). Everything else is small, one shape of input per file, including
the hostile shapes each reader must refuse calmly.
"""
import os
import plistlib
import struct
import zlib
from plistlib import UID

corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def put(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def archive(top, objects):
    return plistlib.dumps({'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': top,
                           '$objects': ['$null'] + objects}, fmt=plistlib.FMT_BINARY)


def cls(name, *supers):
    return {'$classname': name, '$classes': [name, *supers, 'NSObject']}


# Keyed archives of each shape the unarchiver knows.
put('unarchiver', 'list', archive({'root': UID(1)}, [{'NS.objects': [UID(3), UID(4)], '$class': UID(2)},
                                                     cls('NSArray'), 'a', 1.5]))
put('unarchiver', 'dict', archive({'root': UID(1)}, [{'NS.keys': [UID(3)], 'NS.objects': [UID(4)], '$class': UID(2)},
                                                     cls('NSMutableDictionary', 'NSDictionary'), 'k', b'data']))
put('unarchiver', 'value', archive({'$0': UID(1), 'VTDocumentVersion': 2},
                                   [{'NS.special': 1, 'NS.pointval': UID(3), '$class': UID(2)}, cls('NSValue'),
                                    '{1, 2}']))
put('unarchiver', 'url', archive({'root': UID(1)}, [{'NS.base': UID(0), 'NS.relative': UID(3), '$class': UID(2)},
                                                    cls('NSURL'), 'file:///a']))
put('unarchiver', 'object', archive({'root': UID(1)}, [{'members': UID(3), '$0': UID(4), '$class': UID(2)},
                                                       cls('FuzzObject'), {'NS.objects': [UID(1)], '$class': UID(5)},
                                                       'note', cls('NSArray')]))
put('unarchiver', 'self-reference', archive({'root': UID(1)}, [{'NS.objects': [UID(1)], '$class': UID(2)},
                                                               cls('NSArray')]))

# Property lists as bundles carry them.
info = {'CFBundleIdentifier': 'app.vistrel.fuzz', 'CFBundleVersion': '1.2', 'CFBundleExecutable': 'Fuzz.so',
        'NSPrincipalClass': 'FuzzTheme', 'VTPlugInType': 'VTPlugInTypeTheme',
        'Nested': {'list': [1, 2.5, True, b'\x00\x01', 'text']}}
put('plist', 'info-xml.plist', plistlib.dumps(info, fmt=plistlib.FMT_XML))
put('plist', 'info-binary.plist', plistlib.dumps(info, fmt=plistlib.FMT_BINARY))
put('plist', 'deep.plist', plistlib.dumps(
    {'a': [[[[[[[[[[[[[[[[[[[[['deep']]]]]]]]]]]]]]]]]]]]]}, fmt=plistlib.FMT_BINARY))

# String tables: UTF-8 and UTF-16 with every escape, and a damaged one.
text = ('/* comment */ // line\n"document.exportTitle" = "Export";\n"esc" = "\\"q\\"\\n\\t\\U00E9\\101";\n'
        'plain = value;\n"key.only";\n')
put('strings', 'utf8.strings', text.encode('utf-8'))
put('strings', 'utf8-bom.strings', b'\xef\xbb\xbf' + text.encode('utf-8'))
put('strings', 'utf16le.strings', b'\xff\xfe' + text.encode('utf-16-le'))
put('strings', 'utf16be.strings', b'\xfe\xff' + text.encode('utf-16-be'))
put('strings', 'damaged.strings', b'"open = "never closed;\n/* unterminated')
with open(os.path.join(root, 'resources', 'en.lproj', 'Localizable.strings'), 'rb') as f:
    put('strings', 'application.strings', f.read()[:60000])


# Bookmark data: ours for an existing and a missing file, a newer version, and someone else's.
def bookmark(path, version=1, device=1, inode=2, size=3, mtime=4):
    raw = path.encode()
    return b'VTBM' + struct.pack('>BQQQqI', version, device, inode, size, mtime, len(raw)) + raw


put('bookmark', 'existing', bookmark('/etc/hostname'))
put('bookmark', 'missing', bookmark('/nonexistent/folder/photo.jpg'))
put('bookmark', 'newer', bookmark('/etc/hostname', version=9))
put('bookmark', 'short-path', bookmark('/etc/hostname')[:-4])
put('bookmark', 'foreign', b'book\x00\x00\x00\x00mark' + b'\x00' * 40)


# Images. The first byte picks the extension the file is given: 0 jpg, 1 png, 2 gif, 3 tif,
# 4 webp, 5 heic, 6 bmp.
def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)


def png(width, height, rows=None):
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    raw = rows if rows is not None else b''.join(b'\x00' + b'\x80\x40\x20' * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + png_chunk(b'IDAT', zlib.compress(raw))
            + png_chunk(b'IEND', b''))


def tiff_exif(orientation=6, gps_loop=False, huge_count=False):
    # Little-endian TIFF: IFD0 (orientation, GPS pointer), then a GPS IFD with latitude.
    entries0 = [(0x0112, 3, 1, orientation), (0x8825, 4, 1, 38)]
    ifd0 = struct.pack('<H', len(entries0))
    for tag, kind, count, value in entries0:
        ifd0 += struct.pack('<HHII', tag, kind, count, value) if kind == 4 else struct.pack('<HHIHH', tag, kind, count,
                                                                                             value, 0)
    ifd0 += struct.pack('<I', 0)
    gps_offset_target = 8 if gps_loop else 0
    lat_count = 0x3fffffff if huge_count else 3
    gps = struct.pack('<H', 2) + struct.pack('<HHI2sH', 1, 2, 2, b'N\x00', 0) \
        + struct.pack('<HHII', 2, 5, lat_count, 68) + struct.pack('<I', gps_offset_target)
    body = b'II*\x00' + struct.pack('<I', 8) + ifd0 + gps
    body += struct.pack('<IIIIII', 48, 1, 51, 1, 30, 1)
    return body


def jpeg_with_segments(jpeg, segments):
    return jpeg[:2] + b''.join(segments) + jpeg[2:]


def segment(marker, payload):
    return bytes([0xff, marker]) + struct.pack('>H', len(payload) + 2) + payload


with open(os.path.join(root, 'resources', 'lake.jpg'), 'rb') as f:
    lake = f.read()
iptc = b'Photoshop 3.0\x00' + b'8BIM\x04\x04\x00\x00' + struct.pack('>I', 16) + b'\x1c\x02\x05\x00\x05Title' \
    + b'\x1c\x02\x78\x00\x03abc' + b'\x00' * 0
xmp = (b'http://ns.adobe.com/xap/1.0/\x00<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF '
       b'xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:exif='
       b'"http://ns.adobe.com/exif/1.0/" exif:GPSLatitude="48,51.5N"/></rdf:RDF></x:xmpmeta>')
exif = segment(0xe1, b'Exif\x00\x00' + tiff_exif())
put('image', 'exif-gps-iptc-xmp.jpg', b'\x00' + jpeg_with_segments(lake, [exif, segment(0xed, iptc), segment(0xe1, xmp)]))
put('image', 'exif-loop.jpg', b'\x00' + jpeg_with_segments(lake, [segment(0xe1, b'Exif\x00\x00' + tiff_exif(gps_loop=True))]))
put('image', 'exif-absurd.jpg', b'\x00' + jpeg_with_segments(
    lake, [segment(0xe1, b'Exif\x00\x00' + tiff_exif(orientation=65535, huge_count=True))]))
put('image', 'truncated.jpg', b'\x00' + lake[:len(lake) // 2])
sof = lake.index(b'\xff\xc0')
bomb = bytearray(lake)
bomb[sof + 5:sof + 9] = struct.pack('>HH', 60000, 60000)
put('image', 'bomb.jpg', b'\x00' + bytes(bomb))
put('image', 'small.png', b'\x01' + png(4, 3))
put('image', 'bomb.png', b'\x01' + png(60000, 60000, rows=b'\x00' * 64))
put('image', 'truncated.png', b'\x01' + png(16, 16)[:-12])
put('image', 'tiny.gif', b'\x02' + b'GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00'
    b'\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;')
put('image', 'exif.tif', b'\x03' + tiff_exif())
put('image', 'tiny.bmp', b'\x06' + b'BM' + struct.pack('<IHHI', 58, 0, 0, 54) + struct.pack('<IiiHHIIiiII', 40, 1, 1, 1,
                                                                                         24, 0, 4, 0, 0, 0, 0)
    + b'\x00\x00\xff\x00')
put('image', 'not-an-image.jpg', b'\x00' + b'<html>not a picture</html>')


# Galleries a reader must take calmly. A binary property list stores an equal value once however
# often it is referenced, and libplist copies it at every reference: a real gallery with such
# objects appended unfolds to 256 MB from a file of under 100 KB, and must be refused before it is
# parsed. Rotations of any integer and zooms of NaN or infinity must read as drawable framings.
with open(os.path.join(corpus, 'document', 'tessal.vistrel'), 'rb') as f:
    tessal = f.read()


def gallery_with(objects=(), images=(), texts=None):
    document = plistlib.loads(tessal)
    found = [o for o in document['$objects'] if isinstance(o, dict) and 'VTImageThumbRotation' in o]
    for image, changes in zip(found, images):
        image.update(changes)
    document['$objects'] = [(texts or {}).get(o, o) if isinstance(o, str) else o for o in document['$objects']]
    document['$objects'].extend(objects)
    return plistlib.dumps(document, fmt=plistlib.FMT_BINARY)


put('document', 'shared-data-unfolds-to-256-mb.vistrel', gallery_with([[[bytes(64 * 1024)] * 64] * 64]))
put('document', 'shared-string-unfolds-to-256-mb.vistrel', gallery_with(['x' * 65536] * 4096))
put('document', 'framings-out-of-range.vistrel', gallery_with(images=[
    {'VTImageThumbRotation': 2 ** 60, 'VTImageLargeRotation': -2 ** 63, 'VTImageThumbZoom': float('nan')},
    {'VTImageThumbRotation': 2 ** 63 - 1, 'VTImageLargeRotation': 1e300, 'VTImageLargeZoom': float('inf')}]))
put('document', 'texts-holding-nul.vistrel', gallery_with(texts={'</script>': '</scr\x00pt>',
                                                                  'Z\u00fcrich <b>&amp;</b>': 'Z\u00fc\x00rich'}))


# The grid's item properties as another program may write them: an array of dictionaries, each a
# photo's texts and framings (offsets, crops, its URL and its size as keyed archives) and its
# bookmark data.
def value_archive(special, key, text):
    return archive({'root': UID(1)}, [{'NS.special': special, key: UID(3), '$class': UID(2)}, cls('NSValue'), text])


def item(**changes):
    properties = {
        'VTImageInfoURLKey': archive({'root': UID(1)}, [{'NS.base': UID(0), 'NS.relative': UID(3), '$class': UID(2)},
                                                        cls('NSURL'), 'file:///nonexistent/folder/photo.jpg']),
        'VTImageInfoTitleKey': 'Beach', 'VTImageInfoDescriptionKey': 'first line\r\nsecond line',
        'VTImageInfoLinkURLKey': 'https://example.org/',
        'VTImageInfoThumbScaleKey': 1.5, 'VTImageInfoThumbOffsetKey': value_archive(1, 'NS.pointval', '{10, -4}'),
        'VTImageInfoThumbRotationKey': 90, 'VTImageInfoThumbCropKey': value_archive(2, 'NS.sizeval', '{200, 100}'),
        'VTImageInfoLargeScaleKey': 1.0, 'VTImageInfoLargeOffsetKey': value_archive(1, 'NS.pointval', '{0, 0}'),
        'VTImageInfoLargeRotationKey': 270, 'VTImageInfoLargeCropKey': value_archive(2, 'NS.sizeval', '{0, 0}'),
        'VTImageInfoSourceSizeKey': value_archive(2, 'NS.sizeval', '{320, 240}'),
        'VTImageInfoSecurityBookmarkKey': bookmark('/nonexistent/folder/photo.jpg'),
    }
    properties.update(changes)
    return properties


def items(*dictionaries):
    return plistlib.dumps(list(dictionaries), fmt=plistlib.FMT_BINARY)


put('pasteboard', 'one-item', items(item()))
put('pasteboard', 'an-existing-file', items(item(VTImageInfoSecurityBookmarkKey=bookmark('/etc/hostname'))))
put('pasteboard', 'indexes', plistlib.dumps([0, 2, 5], fmt=plistlib.FMT_BINARY))
put('pasteboard', 'rotations-out-of-range', items(
    item(VTImageInfoThumbRotationKey=2 ** 60, VTImageInfoLargeRotationKey=-2 ** 63),
    item(VTImageInfoThumbRotationKey=float('nan'), VTImageInfoLargeRotationKey=float('-inf')),
    item(VTImageInfoThumbRotationKey=1e300, VTImageInfoLargeRotationKey=450.0)))
put('pasteboard', 'sizes-claimed', items(
    item(VTImageInfoSourceSizeKey=value_archive(2, 'NS.sizeval', '{1000, 500}')),
    item(VTImageInfoSourceSizeKey=value_archive(2, 'NS.sizeval', '{1e300, nan}'))))
put('pasteboard', 'text-holding-nul', items(item(VTImageInfoTitleKey='Be\x00ch')))
put('pasteboard', 'wrong-kinds', items(item(VTImageInfoTitleKey=5, VTImageInfoThumbOffsetKey='{1, 2}',
                                            VTImageInfoSecurityBookmarkKey='not data'), 'not a dictionary'))
put('pasteboard', 'shared-data-unfolds-to-256-mb', items(item(VTImageInfoURLKey=[[bytes(64 * 1024)] * 64] * 64)))
