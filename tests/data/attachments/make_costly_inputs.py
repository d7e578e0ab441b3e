#!/usr/bin/python3
"""Writes the inputs that cost the package and mail readers most (run by make.sh, in this folder, with a scratch
folder as its argument), and there the flat source of a large real document for LibreOffice to convert.

shared_header.docx          2,000 directory entries that all point at one local header whose 64 KiB extra field
                            holds 16,383 empty fields: an archive library that copies the extra field for every entry
                            spends a gigabyte on these 160 KB
parts_without_headers.eml   a multipart message of 5,000 parts that have no header line: "--b", an empty line, "x"
SCRATCH/links_45k.fodt      a text document marked SECRET whose 45,000 paragraphs are each a link; as a .docx its
                            relationships part is 9 MB
"""
import os
import struct
import sys
import zlib

scratch = sys.argv[1]


def shared_header(entries, fields):
    name = b"word/document.xml"
    extra = struct.pack("<HH", 0x7A7A, 0) * fields
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0, zlib.crc32(b""), 0, 0, len(name),
                        len(extra)) + name + extra
    record = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0, zlib.crc32(b""), 0, 0, len(name), 0,
                         0, 0, 0, 0, 0) + name
    directory = record * entries
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, entries, entries, len(directory), len(local), 0)
    return local + directory + end


def parts_without_headers(parts):
    head = (b"From: ann@example.org\r\nTo: bob@example.org\r\nSubject: parts\r\nMIME-Version: 1.0\r\n"
            b"Content-Type: multipart/mixed; boundary=b\r\n\r\n")
    return head + b"--b\r\n\r\nx\r\n" * parts + b"--b--\r\n"


MARKING = ("{&quot;type&quot;:&quot;Normal&quot;,&quot;x-class&quot;:&quot;SECRET&quot;,&quot;x-rel&quot;:[],"
           "&quot;app&quot;:&quot;Word&quot;}")


def links(count):
    head = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
            ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:xlink="http://www.w3.org/1999/xlink"'
            ' office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">\n'
            ' <office:body>\n  <office:text>\n   <text:user-field-decls>\n'
            '    <text:user-field-decl office:value-type="string" text:name="xMarkingName" office:string-value="%s"/>\n'
            '   </text:user-field-decls>\n' % MARKING)
    paragraph = ('   <text:p><text:a xlink:type="simple" xlink:href="https://intranet.example.org/reports/2024/'
                 'item-%05d.html">Item %d</text:a></text:p>\n')
    return head + "".join(paragraph % (i, i) for i in range(count)) + "  </office:text>\n </office:body>\n" \
        "</office:document>\n"


with open("shared_header.docx", "wb") as out:
    out.write(shared_header(2000, 16383))
with open("parts_without_headers.eml", "wb") as out:
    out.write(parts_without_headers(5000))
with open(os.path.join(scratch, "links_45k.fodt"), "w", encoding="utf-8") as out:
    out.write(links(45000))
