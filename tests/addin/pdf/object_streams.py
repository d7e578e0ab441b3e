#!/usr/bin/python3
"""Writes a one-page PDF whose catalog refers to COUNT objects, each in an object stream of its own that decodes to
SIZE blanks before it, compressed, with a cross-reference stream.

object_streams.py OUT.pdf COUNT SIZE
"""
import sys
import zlib

out_name, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
first_pad = 4
stream_numbers = [first_pad + count + i for i in range(count)]
objects = {
    1: b"<< /Type /Catalog /Pages 2 0 R /Pads [%s] >>" % b" ".join(b"%d 0 R" % (first_pad + i) for i in range(count)),
    2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
}
for i, number in enumerate(stream_numbers):
    header = b"%d %d " % (first_pad + i, size)
    data = zlib.compress(header + b" " * size + b"0", 9)
    objects[number] = b"<< /Type /ObjStm /N 1 /First %d /Length %d /Filter /FlateDecode >>\nstream\n" % (
        len(header), len(data)) + data + b"\nendstream"
pdf, offsets = b"%PDF-1.5\n", {}
for number in sorted(objects):
    offsets[number] = len(pdf)
    pdf += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
xref_number = first_pad + 2 * count
start = len(pdf)
rows = [(0, 0, 255), (1, offsets[1], 0), (1, offsets[2], 0), (1, offsets[3], 0)]
rows += [(2, stream_numbers[i], 0) for i in range(count)]
rows += [(1, offsets[n], 0) for n in stream_numbers] + [(1, start, 0)]
data = zlib.compress(b"".join(bytes([t]) + f.to_bytes(4, "big") + g.to_bytes(2, "big") for t, f, g in rows))
pdf += b"%d 0 obj\n<< /Type /XRef /Size %d /W [1 4 2] /Root 1 0 R /Length %d /Filter /FlateDecode >>\nstream\n" % (
    xref_number, len(rows), len(data)) + data + b"\nendstream\nendobj\n"
pdf += b"startxref\n%d\n%%%%EOF\n" % start
open(out_name, "wb").write(pdf)
