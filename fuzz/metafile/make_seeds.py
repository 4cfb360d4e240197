#!/usr/bin/env python3
"""Writes small WMF and EMF seeds that reach the records LibreOffice's files do not use:
blits with DIBs of several depths and RLE, regions, clipping, arcs, paths, transforms,
extended pens, hatch brushes, text with advances. Run from the repository root."""
import struct

def dib(width, height, bits, colors=(), compression=0, data=b''):
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, len(data), 0, 0, len(colors), 0)
    return header + b''.join(struct.pack('<I', c) for c in colors) + data

DIBS = [
    dib(2, 2, 24, data=bytes([0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0])),
    dib(8, 2, 1, colors=(0x000000, 0xFFFFFF), data=bytes([0xA5, 0, 0, 0, 0x5A, 0, 0, 0])),
    dib(4, 4, 8, colors=(0xFF0000, 0x00FF00), compression=1, data=bytes([4, 1, 0, 0, 2, 0, 0, 2, 0, 1])),
    dib(4, 2, 4, colors=(0xFF0000, 0x0000FF), compression=2, data=bytes([4, 0x01, 0, 0, 0, 3, 0x10, 0x10, 0, 1])),
    struct.pack('<IiiHHIIiiII', 40, 2, 1, 1, 16, 3, 4, 0, 0, 0, 0) + struct.pack('<III', 0xF800, 0x07E0, 0x001F) + bytes([0x00, 0xF8, 0x1F, 0x00]),
    dib(1, 1, 32, data=bytes([10, 20, 30, 128])),
]

# ---- EMF ----
def emr(kind, payload):
    return struct.pack('<II', kind, 8 + len(payload)) + payload

def emf(records, width=64, height=48):
    body = b''.join(records) + emr(14, struct.pack('<III', 0, 16, 20))
    frame = (0, 0, width * 2540 // 96, height * 2540 // 96)
    header = struct.pack('<II4i4iIIIIHHIIIiiii', 1, 88, 0, 0, width - 1, height - 1, *frame, 0x464D4520, 0x10000,
                         88 + len(body), len(records) + 2, 16, 0, 0, 0, 0, 96 * 10, 96 * 10, 254, 254)
    return header + body

def rectl(l, t, r, b):
    return struct.pack('<4i', l, t, r, b)

def emf_blit(kind, d, rop=0x00CC0020):
    if kind == 81:  # STRETCHDIBITS
        fixed = 80
        w, h = struct.unpack_from('<ii', d, 4)
        p = rectl(0, 0, 10, 10) + struct.pack('<iiiiiiIIIIIIii', 2, 2, 0, 0, w, abs(h), fixed, 40 + (len(d) - 40 - 0) * 0 , 0, 0, 0, rop, 20, 20)
        # fix offsets: info at fixed, bits after the info block
        info_len = 40 + (struct.unpack_from('<I', d, 32)[0] or 0) * 4
        if struct.unpack_from('<H', d, 14)[0] == 16 and struct.unpack_from('<I', d, 16)[0] == 3:
            info_len = 52
        if struct.unpack_from('<H', d, 14)[0] <= 8 and struct.unpack_from('<I', d, 32)[0] == 0:
            info_len = 40 + 4 * (1 << struct.unpack_from('<H', d, 14)[0])
        p = rectl(0, 0, 10, 10) + struct.pack('<iiiiiiIIIIIIii', 2, 2, 0, 0, w, abs(h), fixed, info_len, fixed + info_len,
                                              len(d) - info_len, 0, rop, 20, 20)
        return emr(81, p + d)
    # BITBLT with the same DIB
    info_len = 40 + (struct.unpack_from('<I', d, 32)[0] or 0) * 4
    if struct.unpack_from('<H', d, 14)[0] == 16 and struct.unpack_from('<I', d, 16)[0] == 3:
        info_len = 52
    w, h = struct.unpack_from('<ii', d, 4)
    fixed = 100
    p = rectl(0, 0, 10, 10) + struct.pack('<iiiiIii', 30, 5, w, abs(h), rop, 0, 0) + struct.pack('<6f', 1, 0, 0, 1, 0, 0)
    p += struct.pack('<IIIIII', 0, 0, fixed, info_len, fixed + info_len, len(d) - info_len)
    return emr(76, p + d)

def region(rects):
    data = struct.pack('<IIII', 32, 1, len(rects), 16 * len(rects)) + rectl(0, 0, 64, 48)
    return data + b''.join(rectl(*r) for r in rects)

text = 'Текст'.encode('utf-16-le')
emf_text = rectl(0, 0, 60, 20) + struct.pack('<Iff', 1, 1, 1) + struct.pack('<iiIIIIiiiiI', 4, 20, 5, 76, 2, 0, 0, 60, 30, 76 + 12, 0)
emf_text = emf_text[:-4] + struct.pack('<I', 76 + 12)
emf_text_record = emr(84, emf_text + text + b'\0\0' + struct.pack('<5i', 8, 8, 8, 8, 8))
font = struct.pack('<5i8B', -12, 0, 300, 0, 700, 1, 1, 0, 204, 0, 0, 0, 0) + 'DejaVu Sans'.encode('utf-16-le').ljust(64, b'\0')

seeds = {
    'shapes-records.emf': emf([
        emr(17, struct.pack('<I', 8)), emr(9, struct.pack('<ii', 128, 96)), emr(11, struct.pack('<ii', 64, 48)),
        emr(39, struct.pack('<IIII', 1, 2, 0x0000FF, 3)), emr(37, struct.pack('<I', 1)),
        emr(95, struct.pack('<IIIIIIIIIII', 2, 0, 0, 0, 0, 0x10000 | 0x200 | 0x2000 | 7, 3, 0, 0x00FF00, 0, 2) + struct.pack('<II', 6, 2)),
        emr(37, struct.pack('<I', 2)),
        emr(42, rectl(2, 2, 60, 40)), emr(44, rectl(4, 4, 50, 30) + struct.pack('<ii', 8, 8)),
        emr(45, rectl(10, 10, 80, 60) + struct.pack('<4i', 80, 30, 10, 30)),
        emr(46, rectl(10, 10, 80, 60) + struct.pack('<4i', 10, 30, 80, 30)),
        emr(47, rectl(20, 20, 100, 90) + struct.pack('<4i', 100, 50, 60, 20)),
        emr(57, struct.pack('<I', 2)), emr(55, rectl(0, 0, 40, 40) + struct.pack('<4i', 40, 20, 20, 0)),
        emr(41, struct.pack('<iiIff', 30, 30, 10, 45.0, 270.0)),
        emr(33, b''), emr(30, rectl(5, 5, 100, 80)), emr(29, rectl(20, 20, 30, 30)),
        emr(35, struct.pack('<6f', 0.8, 0.3, -0.3, 0.8, 5, 5)),
        emr(36, struct.pack('<6fI', 1, 0, 0, 1, 2, 2, 2)),
        emr(59, b''), emr(27, struct.pack('<ii', 10, 10)), emr(54, struct.pack('<ii', 50, 12)),
        emr(5, rectl(0, 0, 0, 0) + struct.pack('<I', 3) + struct.pack('<6i', 60, 30, 40, 50, 10, 40)),
        emr(61, b''), emr(60, b''), emr(63, rectl(0, 0, 0, 0)),
        emr(59, b''), emr(43, rectl(10, 10, 40, 40)), emr(60, b''), emr(67, struct.pack('<I', 1)),
        emr(56, rectl(0, 0, 0, 0) + struct.pack('<I', 4) + struct.pack('<8i', 1, 1, 20, 2, 30, 10, 40, 20) + bytes([6, 2, 4, 4])),
        emr(91, rectl(0, 0, 0, 0) + struct.pack('<II', 2, 6) + struct.pack('<II', 3, 3) + struct.pack('<12h', 0, 0, 30, 0, 15, 20, 5, 5, 25, 5, 15, 15)),
        emr(34, struct.pack('<i', -1)), emr(20, struct.pack('<I', 7)), emr(43, rectl(0, 0, 30, 30)), emr(20, struct.pack('<I', 13)),
        emr(75, struct.pack('<II', len(region([(0, 0, 30, 30), (40, 10, 60, 40)])), 5) + region([(0, 0, 30, 30), (40, 10, 60, 40)])),
        emr(71, rectl(0, 0, 64, 48) + struct.pack('<II', len(region([(5, 5, 25, 25)])), 1) + region([(5, 5, 25, 25)])),
        emr(75, struct.pack('<II', 0, 5)),
        emr(37, struct.pack('<I', 0x80000004)), emr(37, struct.pack('<I', 0x80000008)),
        emr(86, rectl(0, 0, 0, 0) + struct.pack('<I', 3) + struct.pack('<6h', 0, 40, 20, 10, 40, 40)),
        emr(40, struct.pack('<I', 1)),
    ]),
    'text-records.emf': emf([
        emr(82, struct.pack('<I', 1) + font), emr(37, struct.pack('<I', 1)), emr(22, struct.pack('<I', 24 | 6)),
        emr(18, struct.pack('<I', 2)), emr(25, struct.pack('<I', 0x00FFFF)), emr(24, struct.pack('<I', 0xFF0000)),
        emf_text_record,
    ]),
    'blits.emf': emf([emf_blit(81, d) for d in DIBS] + [emf_blit(76, d, 0x00660046) for d in DIBS[:2]] +
                     [emr(76, rectl(0, 0, 9, 9) + struct.pack('<iiiiIii', 0, 0, 10, 10, 0x00F00021, 0, 0) + struct.pack('<6f', 1, 0, 0, 1, 0, 0) + bytes(24))]),
}

# ---- WMF ----
def wmr(function, payload):
    if len(payload) % 2:
        payload += b'\0'
    return struct.pack('<IH', 3 + len(payload) // 2, function) + payload

def wmf(records, box=(0, 0, 64, 48), inch=96):
    body = b''.join(records) + wmr(0, b'')
    placeable = struct.pack('<IHhhhhHIH', 0x9AC6CDD7, 0, *box, inch, 0, 0)
    header = struct.pack('<HHHIHIH', 1, 9, 0x300, 9 + len(body) // 2, 8, 0, 0)
    return placeable + header + body

def h(*values):
    return struct.pack('<%dh' % len(values), *values)

wmf_region = struct.pack('<hhIhhh', 0, 6, 0, 0, 2, 0) + h(0, 0, 60, 40) + h(2, 0, 20, 0, 30, 2) + h(4, 20, 40, 10, 20, 30, 50, 4)
wmf_font = h(-14, 0, 450, 0, 400) + bytes([0, 1, 0, 204, 0, 0, 0, 0]) + b'DejaVu Sans\0'
seeds.update({
    'records.wmf': wmf([
        wmr(0x020B, h(0, 0)), wmr(0x020C, h(48, 64)), wmr(0x0103, h(8)),
        wmr(0x02FC, struct.pack('<HIH', 2, 0x0000FF, 5)), wmr(0x012D, h(0)),
        wmr(0x02FA, struct.pack('<Hhh', 1, 1, 0) + struct.pack('<I', 0xFF0000)), wmr(0x012D, h(1)),
        wmr(0x0418, h(40, 60, 2, 2)), wmr(0x061C, h(10, 10, 30, 50, 5, 5)),
        wmr(0x0817, h(30, 80, 30, 10, 60, 80, 10, 10)), wmr(0x081A, h(20, 60, 50, 100, 90, 100, 20, 20)),
        wmr(0x0830, h(30, 10, 30, 80, 60, 80, 10, 10)),
        wmr(0x01F0, h(0)), wmr(0x02FC, struct.pack('<HIH', 0, 0x00FF00, 0)), wmr(0x012D, h(0)),
        wmr(0x06FF, wmf_region), wmr(0x0228, h(2, 0)), wmr(0x0429, h(2, 0, 2, 2)), wmr(0x012C, h(2)),
        wmr(0x001E, b''), wmr(0x0416, h(40, 50, 5, 5)), wmr(0x0415, h(20, 20, 10, 10)),
        wmr(0x0324, h(3, 0, 0, 30, 5, 10, 40)), wmr(0x0538, h(2, 3, 3, 0, 0, 20, 0, 10, 20, 30, 30, 50, 30, 40, 45)),
        wmr(0x0127, h(-1)), wmr(0x0214, h(5, 5)), wmr(0x0213, h(40, 60)), wmr(0x0325, h(3, 0, 40, 30, 10, 60, 40)),
        wmr(0x02FB, wmf_font), wmr(0x012D, h(3)), wmr(0x012E, h(6)), wmr(0x0209, struct.pack('<I', 0x800000)),
        wmr(0x0521, h(6) + 'Привет'.encode('cp1251') + h(20, 30)),
        wmr(0x0A32, h(30, 5, 4, 6) + h(0, 20, 60, 40) + b'ab\xe9d' + h(8, 8, 8, 8)),
        wmr(0x061D, struct.pack('<I', 0x005A0049) + h(10, 10, 0, 0)), wmr(0x041F, struct.pack('<I', 0xFF) + h(3, 3)),
        wmr(0x0104, h(6)), wmr(0x041B, h(30, 30, 0, 0)),
    ]),
    'blits.wmf': wmf([wmr(0x0F43, struct.pack('<IH', 0x00CC0020, 0) + h(2, 2, 0, 0, 20, 20, 5, 5) + d) for d in DIBS] +
                     [wmr(0x0940, struct.pack('<I', 0x00CC0020) + h(0, 0, 2, 2, 30, 30) + DIBS[0]),
                      wmr(0x0B41, struct.pack('<I', 0x00880000) + h(2, 2, 0, 0, 16, 16, 10, 10) + DIBS[1]),
                      wmr(0x0D33, h(0, 2, 0, 0, 0, 2, 2, 40, 40) + DIBS[0]),
                      wmr(0x0142, h(5, 0) + DIBS[1]), wmr(0x012D, h(0)), wmr(0x041B, h(40, 60, 20, 20))]),
})

for name, data in seeds.items():
    target = 'emf_fuzzer' if name.endswith('.emf') else 'wmf_fuzzer'
    with open('fuzz/corpus/%s/%s' % (target, name), 'wb') as f:
        f.write(data)
