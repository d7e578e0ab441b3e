#!/usr/bin/python3
"""Writes the hostile PDFs of this folder (run by make.sh, in this folder): small files that a PDF library without
limits reads at great cost, each otherwise a valid one-page PDF whose metadata carries the marking line of a PUBLIC
document, so that a reader that got through would find a marking that passes.

objstm_bomb.pdf    the catalog sits in an object stream padded with 64 MiB of blanks (about 64 KiB compressed)
metadata_bomb.pdf  the metadata stream inflates to the marking line followed by 64 MiB of blanks
xref_claims.pdf    a compressed cross-reference stream that lists 3,000,000 entries in about 15 KiB
"""
import zlib

MARKING = b'xMarkingName={"type":"Normal","x-class":"PUBLIC","x-rel":[],"app":"Word"}\n'
PAGES = b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
PAGE = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"
PADDING = 64 << 20


def stream(dictionary, data):
    return b"<< %s /Length %d >>\nstream\n" % (dictionary, len(data)) + data + b"\nendstream"


def objects_text(objects):
    """The header and the numbered objects; returns the text and each object's offset."""
    pdf, offsets = b"%PDF-1.5\n", {}
    for number in sorted(objects):
        offsets[number] = len(pdf)
        pdf += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    return pdf, offsets


def xref_stream_pdf(objects, entries, size=None):
    """The objects, then a cross-reference stream (the last object) whose rows are (type, field 2) by object number;
    an entry given as None is the stream itself."""
    number = max(objects) + 1
    pdf, offsets = objects_text(objects)
    start = len(pdf)
    rows = b"".join(bytes([kind]) + (start if field is None else field).to_bytes(4, "big") + b"\0\0"
                    for kind, field in entries)
    size = len(entries) if size is None else size
    data = zlib.compress(rows + b"\0" * 7 * (size - len(entries)), 9)
    pdf += b"%d 0 obj\n" % number + stream(
        b"/Type /XRef /Size %d /W [1 4 2] /Root 1 0 R /Filter /FlateDecode" % size, data) + b"\nendobj\n"
    return pdf + b"startxref\n%d\n%%%%EOF\n" % start, offsets


def objstm_bomb():
    catalog = b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>"
    header = b"1 %d " % PADDING
    data = zlib.compress(header + b" " * PADDING + catalog, 9)
    objects = {2: PAGES, 3: PAGE, 4: stream(b"/Type /Metadata /Subtype /XML", MARKING),
               5: stream(b"/Type /ObjStm /N 1 /First %d /Filter /FlateDecode" % len(header), data)}
    _, offsets = objects_text(objects)
    entries = [(0, 0), (2, 5)] + [(1, offsets[n]) for n in (2, 3, 4, 5)] + [(1, None)]
    return xref_stream_pdf(objects, entries)[0]


def classic_pdf(objects):
    pdf, offsets = objects_text(objects)
    start = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    pdf += b"".join(b"%010d 00000 n \n" % offsets[n] for n in sorted(objects))
    return pdf + b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, start)


def metadata_bomb():
    data = zlib.compress(MARKING + b" " * PADDING, 9)
    return classic_pdf({1: b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>", 2: PAGES, 3: PAGE,
                        4: stream(b"/Type /Metadata /Subtype /XML /Filter /FlateDecode", data)})


def xref_claims():
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>", 2: PAGES, 3: PAGE,
               4: stream(b"/Type /Metadata /Subtype /XML", MARKING)}
    _, offsets = objects_text(objects)
    entries = [(0, 0)] + [(1, offsets[n]) for n in (1, 2, 3, 4)] + [(1, None)]
    return xref_stream_pdf(objects, entries, size=3_000_000)[0]


for name, make in (("objstm_bomb.pdf", objstm_bomb), ("metadata_bomb.pdf", metadata_bomb),
                   ("xref_claims.pdf", xref_claims)):
    with open(name, "wb") as out:
        out.write(make())
