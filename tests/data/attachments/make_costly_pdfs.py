#!/usr/bin/python3
"""Writes PDFs that cost a PDF library without bounds on what it builds far more than their size, and real documents
whose structure is large but sound. Each carries a marking line in its metadata: PUBLIC in the costly ones, so that a
reader that got through would find a marking that passes; SECRET in the real documents, which must read.

Run with no argument (make.sh does, in this folder), it writes the small costly ones here:
objstm_repeats.pdf    one object stream lists 200 objects all at offset 0, where the catalog with a 100 KB array stands
objstm_many.pdf       the metadata's /Filter names 30 objects, each in its own object stream of about 1 MiB
encrypt_objstm.pdf    /Encrypt names an object kept in an object stream that also holds a 3 MB array
ascii85_zeros.pdf     the catalog's object stream is ASCII85 after Flate: 2 MB of "z" that decode to 9 MB of zeros

Run as `make_costly_pdfs.py FOLDER NAME...`, it writes the large ones named into FOLDER (tests and benchmarks make them
when they run, to keep the repository small):
catalog_integers.pdf  a 20 MB catalog holding 10 million integers
chained_sections.pdf  100,000 chained incremental cross-reference sections (10 MB)
pages_objstm.pdf      120,000 pages written in object streams, the catalog's holding the 1.1 MB /Kids array, SECRET
updates_707k.pdf      707,000 objects in object streams and 2 incremental updates, SECRET
linearized.pdf        20,000 pages, linearised by the qpdf command, SECRET
The last three are clean to `qpdf --check`.
"""
import base64
import os
import subprocess
import sys
import tempfile
import zlib

PUBLIC = b'xMarkingName={"type":"Normal","x-class":"PUBLIC","x-rel":[],"app":"Word"}\n'
SECRET = b'xMarkingName={"type":"Normal","x-class":"SECRET","x-rel":[],"app":"Word"}\n'
PAGES = b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
PAGE = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"


def stream(dictionary, data):
    return b"<< %s /Length %d >>\nstream\n" % (dictionary, len(data)) + data + b"\nendstream"


def metadata(marking):
    return stream(b"/Type /Metadata /Subtype /XML", marking)


def plain_objects(objects, header=b"%PDF-1.5\n"):
    """The header and the numbered objects; returns the parts and each object's offset."""
    parts, offsets, at = [header], {}, len(header)
    for number in sorted(objects):
        offsets[number] = at
        part = b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
        parts.append(part)
        at += len(part)
    return b"".join(parts), offsets


def object_stream(members):
    """An object stream holding members [(number, text)], each at its own offset unless given one."""
    header, body = [], b""
    for number, text in members:
        header.append(b"%d %d" % (number, len(body)))
        body += text + b"\n"
    first = b" ".join(header) + b"\n"
    data = zlib.compress(first + body, 9)
    return stream(b"/Type /ObjStm /N %d /First %d /Filter /FlateDecode" % (len(members), len(first)), data)


def with_xref_stream(objects, in_streams, trailer=b"/Root 1 0 R"):
    """The plain objects, then a cross-reference stream listing them and the objects kept in object streams
    (in_streams: number -> (stream number, index))."""
    pdf, offsets = plain_objects(objects)
    number = max(list(objects) + list(in_streams)) + 1
    size = number + 1
    rows = []
    for n in range(size):
        if n in offsets:
            rows.append(bytes([1]) + offsets[n].to_bytes(4, "big") + b"\0\0")
        elif n in in_streams:
            holder, index = in_streams[n]
            rows.append(bytes([2]) + holder.to_bytes(4, "big") + index.to_bytes(2, "big"))
        elif n == number:
            rows.append(bytes([1]) + len(pdf).to_bytes(4, "big") + b"\0\0")
        else:
            rows.append(b"\0" * 7)
    data = zlib.compress(b"".join(rows), 9)
    start = len(pdf)
    pdf += b"%d 0 obj\n" % number + stream(
        b"/Type /XRef /Size %d /W [1 4 2] %s /Filter /FlateDecode" % (size, trailer), data) + b"\nendobj\n"
    return pdf + b"startxref\n%d\n%%%%EOF\n" % start


def classic(objects, trailer=b"/Root 1 0 R"):
    pdf, offsets = plain_objects(objects)
    size = max(objects) + 1
    rows = [b"0000000000 65535 f \n"] + [
        b"%010d 00000 n \n" % offsets[n] if n in offsets else b"0000000000 00000 f \n" for n in range(1, size)]
    return pdf + b"xref\n0 %d\n" % size + b"".join(rows) + b"trailer\n<< /Size %d %s >>\nstartxref\n%d\n%%%%EOF\n" % (
        size, trailer, len(pdf))


def objstm_repeats():
    catalog = b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R /Filler [" + b"0 " * 50_000 + b"] >>"
    listed = [1] + list(range(10, 209))
    first = b" ".join(b"%d 0" % n for n in listed) + b"\n"
    data = zlib.compress(first + catalog, 9)
    objects = {2: PAGES, 3: PAGE, 4: metadata(PUBLIC),
               5: stream(b"/Type /ObjStm /N %d /First %d /Filter /FlateDecode" % (len(listed), len(first)), data)}
    return with_xref_stream(objects, {n: (5, i) for i, n in enumerate(listed)})


def objstm_many():
    filters = list(range(100, 130))
    data = PUBLIC
    for _ in filters:
        data = zlib.compress(data, 9)
    refs = b" ".join(b"%d 0 R" % n for n in filters)
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>", 2: PAGES, 3: PAGE,
               4: stream(b"/Type /Metadata /Subtype /XML /Filter [" + refs + b"]", data)}
    in_streams = {}
    filler = b"[" + b"0 " * 500_000 + b"]"
    for i, n in enumerate(filters):
        holder = 200 + i
        objects[holder] = object_stream([(n, b"/FlateDecode"), (300 + i, filler)])
        in_streams[n] = (holder, 0)
        in_streams[300 + i] = (holder, 1)
    return with_xref_stream(objects, in_streams)


def encrypt_objstm():
    encrypt = b"<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>"
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>", 2: PAGES, 3: PAGE, 4: metadata(PUBLIC),
               6: object_stream([(5, encrypt), (7, b"[" + b"0 " * 1_500_000 + b"]")])}
    return with_xref_stream(objects, {5: (6, 0), 7: (6, 1)},
                            trailer=b"/Root 1 0 R /Encrypt 5 0 R /ID [<00112233> <00112233>]")


def ascii85_zeros():
    catalog = b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>"
    first = b"1 0\n"
    text = base64.a85encode(first + catalog + b"\0" * (9 << 20), adobe=True)[2:]
    objects = {2: PAGES, 3: PAGE, 4: metadata(PUBLIC),
               5: stream(b"/Type /ObjStm /N 1 /First %d /Filter [/FlateDecode /ASCII85Decode]" % len(first),
                         zlib.compress(text, 9))}
    return with_xref_stream(objects, {1: (5, 0)})


def catalog_integers():
    return classic({1: b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R /Filler [" + b"0 " * 10_000_000 + b"] >>",
                    2: PAGES, 3: PAGE, 4: metadata(PUBLIC)})


def chained_sections():
    """A one-page PDF, then 100,000 incremental updates, each rewriting the page and listing it in a section of its
    own whose /Prev is the one before."""
    pdf = classic({1: b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>", 2: PAGES, 3: PAGE, 4: metadata(PUBLIC)})
    parts, at = [pdf], len(pdf)
    previous = int(pdf[pdf.rindex(b"startxref") + 10:].split()[0])
    for _ in range(100_000):
        page = b"3 0 obj\n" + PAGE + b"\nendobj\n"
        section = b"xref\n3 1\n%010d 00000 n \ntrailer\n<< /Size 5 /Root 1 0 R /Prev %d >>\n" % (at, previous)
        previous = at + len(page)
        tail = b"startxref\n%d\n%%%%EOF\n" % previous
        parts += [page, section, tail]
        at += len(page) + len(section) + len(tail)
    return b"".join(parts)


def pages_in_object_streams(count):
    """`count` pages marked SECRET, written as qpdf writes object streams: the catalog and the page tree, with its
    /Kids array of every page, in the first object stream, the pages a hundred to a stream after it."""
    kids = b" ".join(b"%d 0 R" % (n + 4) for n in range(count))
    members = [(1, b"<< /Type /Catalog /Pages 2 0 R /Metadata 3 0 R >>"),
               (2, b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % count)]
    members += [(n + 4, PAGE) for n in range(count)]
    objects, in_streams = {3: metadata(SECRET)}, {}
    holder = count + 4
    for start in range(0, len(members), 100):
        group = members[start:start + 100]
        objects[holder] = object_stream(group)
        in_streams.update({number: (holder, i) for i, (number, _) in enumerate(group)})
        holder += 1
    return with_xref_stream(objects, in_streams)


def linearized(folder, name):
    with tempfile.TemporaryDirectory(dir=folder) as work:
        source = os.path.join(work, "source.pdf")
        write(source, pages_in_object_streams(20_000))
        subprocess.run(["qpdf", "--linearize", source, os.path.join(folder, name)], check=True)


def incremental_update(pdf, objects):
    """Appends a section giving the objects {number: text}, listed by a cross-reference stream numbered after them."""
    previous = int(pdf[pdf.rindex(b"startxref") + 10:].split()[0])
    root = int(pdf[pdf.rindex(b"/Root") + 5:].split()[0])
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(pdf)
        pdf += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    number = max(objects) + 1
    offsets[number] = len(pdf)
    rows = b"".join(bytes([1]) + offsets[n].to_bytes(4, "big") + b"\0\0" for n in sorted(offsets))
    index = b" ".join(b"%d 1" % n for n in sorted(offsets))
    pdf += b"%d 0 obj\n" % number + stream(
        b"/Type /XRef /Size %d /Index [%s] /W [1 4 2] /Root %d 0 R /Prev %d" % (number + 1, index, root, previous),
        rows)
    return pdf + b"\nendobj\nstartxref\n%d\n%%%%EOF\n" % offsets[number]


def updates_707k():
    """707,000 objects in object streams, then two updates that each give the catalog a new metadata stream."""
    pdf = pages_in_object_streams(700_000)
    size = int(pdf[pdf.rindex(b"/Size") + 5:].split()[0])
    for update in range(2):
        number = size + 2 * update
        pdf = incremental_update(pdf, {1: b"<< /Type /Catalog /Pages 2 0 R /Metadata %d 0 R >>" % number,
                                       number: metadata(SECRET)})
    return pdf


SMALL = {"objstm_repeats.pdf": objstm_repeats, "objstm_many.pdf": objstm_many, "encrypt_objstm.pdf": encrypt_objstm,
         "ascii85_zeros.pdf": ascii85_zeros}
LARGE = {
    "catalog_integers.pdf": lambda folder, name: write(os.path.join(folder, name), catalog_integers()),
    "chained_sections.pdf": lambda folder, name: write(os.path.join(folder, name), chained_sections()),
    "pages_objstm.pdf": lambda folder, name: write(os.path.join(folder, name), pages_in_object_streams(120_000)),
    "updates_707k.pdf": lambda folder, name: write(os.path.join(folder, name), updates_707k()),
    "linearized.pdf": linearized,
}


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    if len(sys.argv) == 1:
        for file, make in SMALL.items():
            write(file, make())
    else:
        for file in sys.argv[2:]:
            LARGE[file](sys.argv[1], file)
