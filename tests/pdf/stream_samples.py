#!/usr/bin/python3
"""Writes streams encoded every way the PDF decoders undo, for the decoder tests, with encoders written here.

stream_samples.py FOLDER
For each sample NAME: NAME.bin (the encoded bytes; for Flate, the bytes before compression, as the predictor reads
them), NAME.txt (the decoder's parameters: LZW or Flate, early change, predictor, colors, bits per component, columns)
and NAME.pdf, a one-page PDF whose metadata stream is the sample with
its /Filter and /DecodeParms, for the PDF library's own decoders (the qpdf command) to decode as the peer.
"""
import os
import random
import sys
import zlib

folder = sys.argv[1]


def lzw(data, early=1):
    """PDF LZW: codes of 9 to 12 bits, most significant bit first, a clear code first, the end code last. Each code
    is written at the width the decoder reads it with: the decoder adds a string for every code but the first after
    a clear, and widens its codes as soon as the next free code plus the early change reaches a power of two."""
    out, bits, count = bytearray(), 0, 0
    width, decoded_next, has_previous = 9, 258, False

    def put(code):
        nonlocal bits, count, width, decoded_next, has_previous
        bits, count = bits << width | code, count + width
        while count >= 8:
            count -= 8
            out.append(bits >> count & 0xFF)
        if code == 256:
            width, decoded_next, has_previous = 9, 258, False
        elif code != 257:
            if has_previous and decoded_next < 4096:
                decoded_next += 1
                if decoded_next + early >= (1 << width) and width < 12:
                    width += 1
            has_previous = True

    def fresh():
        return {bytes([i]): i for i in range(256)}, 258

    put(256)
    table, next_code = fresh()
    w = b""
    for byte in data:
        wc = w + bytes([byte])
        if wc in table:
            w = wc
            continue
        put(table[w])
        table[wc] = next_code
        next_code += 1
        if next_code == 4000:  # well before the table is full
            put(256)
            table, next_code = fresh()
        w = bytes([byte])
    if w:
        put(table[w])
    put(257)
    if count:
        out.append(bits << (8 - count) & 0xFF)
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def png_rows(data, row_bytes, pixel_bytes, types):
    out, previous = bytearray(), bytes(row_bytes)
    for r in range(0, len(data), row_bytes):
        row, kind = data[r:r + row_bytes], types[(r // row_bytes) % len(types)]
        out.append(kind)
        for x, value in enumerate(row):
            a = row[x - pixel_bytes] if x >= pixel_bytes else 0
            b = previous[x] if x < len(previous) else 0
            c = previous[x - pixel_bytes] if x >= pixel_bytes else 0
            predicted = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            out.append((value - predicted) & 0xFF)
        previous = row
    return bytes(out)


def tiff_rows(data, row_bytes, colors, bits, columns):
    out = bytearray()
    for r in range(0, len(data), row_bytes):
        row = data[r:r + row_bytes]
        number = int.from_bytes(row, "big")
        total = row_bytes * 8
        samples = [number >> (total - (i + 1) * bits) & ((1 << bits) - 1) for i in range(colors * columns)]
        diffs = samples[:colors] + [(samples[i] - samples[i - colors]) % (1 << bits) for i in range(colors, len(samples))]
        packed = 0
        for value in diffs:
            packed = packed << bits | value
        packed <<= total - len(diffs) * bits
        out += packed.to_bytes(row_bytes, "big")
    return bytes(out)


def write_pdf(path, encoded, filter_name, parms):
    content = b"<< /Type /Metadata /Subtype /XML /Length %d /Filter /%s /DecodeParms %s >>" % (
        len(encoded), filter_name.encode(), parms.encode())
    objects = [b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
               content + b"\nstream\n" + encoded + b"\nendstream"]
    pdf, offsets = b"%PDF-1.4\n", []
    for number, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    start = len(pdf)
    pdf += b"xref\n0 5\n0000000000 65535 f \n" + b"".join(b"%010d 00000 n \n" % o for o in offsets)
    pdf += b"trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % start
    open(path, "wb").write(pdf)


def sample(name, plain, lzw_coded, early=1, predictor=1, colors=1, bits=8, columns=1, png_types=(0,)):
    row_bytes = (colors * bits * columns + 7) // 8
    data = plain
    if predictor == 2:
        data = tiff_rows(plain, row_bytes, colors, bits, columns)
    elif predictor >= 10:
        data = png_rows(plain, row_bytes, max(1, (colors * bits + 7) // 8), png_types)
    encoded = lzw(data, early) if lzw_coded else zlib.compress(data)
    base = os.path.join(folder, name)
    open(base + ".bin", "wb").write(encoded if lzw_coded else data)
    open(base + ".txt", "w").write("%s %d %d %d %d %d\n" % ("lzw" if lzw_coded else "flate", early, predictor,
                                                           colors, bits, columns))
    parms = "<< /EarlyChange %d /Predictor %d /Colors %d /BitsPerComponent %d /Columns %d >>" % (
        early, predictor, colors, bits, columns)
    write_pdf(base + ".pdf", encoded, "LZWDecode" if lzw_coded else "FlateDecode", parms)


rng = random.Random(7)
text = b"".join(b"line %d of the metadata, with repeats: abcabcabcabc\n" % i for i in range(400))
noise = bytes(rng.randrange(256) for _ in range(30000))
smooth = bytes((i // 7 + (i % 5)) & 0xFF for i in range(24000))
# LZW: text and noise (the table fills and is cleared), with and without early change.
sample("lzw_text", text, True)
sample("lzw_noise", noise, True)
sample("lzw_late", text, True, early=0)
sample("lzw_png", smooth, True, predictor=12, colors=3, columns=40, png_types=(1, 2, 4))
# PNG rows of every filter type, pixels of one to eight bytes and of less than one.
sample("png_types", smooth, False, predictor=15, colors=3, columns=100, png_types=(0, 1, 2, 3, 4))
sample("png_wide", smooth, False, predictor=10, colors=4, bits=16, columns=50, png_types=(4, 3))
sample("png_bits", smooth, False, predictor=11, colors=1, bits=2, columns=96, png_types=(1, 3, 4))
# TIFF rows at every bit width.
for bits in (1, 2, 4, 8, 16):
    sample("tiff_%d" % bits, smooth, False, predictor=2, colors=3, bits=bits, columns=64)
sample("tiff_short_row", smooth[:1000], False, predictor=2, colors=1, bits=4, columns=7)
