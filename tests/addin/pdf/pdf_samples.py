#!/usr/bin/python3
"""Writes a small one-page PDF, built here by hand, for the metadata tests.

pdf_samples.py OUT.pdf [METADATA_FILE [flate]]
Without METADATA_FILE the PDF has no metadata stream; with it, the file's bytes become the metadata stream, compressed
with zlib when "flate" is given.
"""
import sys
import zlib

out_name = sys.argv[1]
metadata = open(sys.argv[2], "rb").read() if len(sys.argv) > 2 else None
flate = len(sys.argv) > 3 and sys.argv[3] == "flate"

content = b"BT /F1 12 Tf 72 760 Td (Sample) Tj ET\n"
objects = [
    b"<< /Type /Catalog /Pages 2 0 R" + (b" /Metadata 6 0 R" if metadata is not None else b"") + b" >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
    b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
    b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
]
if metadata is not None:
    data = zlib.compress(metadata) if flate else metadata
    extra = b" /Filter /FlateDecode" if flate else b""
    objects.append(b"<< /Type /Metadata /Subtype /XML /Length %d%s >>\nstream\n" % (len(data), extra) + data +
                   b"\nendstream")

pdf = b"%PDF-1.5\n"
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(pdf))
    pdf += b"%d 0 obj\n" % number + body + b"\nendobj\n"
xref = len(pdf)
pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for offset in offsets:
    pdf += b"%010d 00000 n \n" % offset
pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(out_name, "wb").write(pdf)
