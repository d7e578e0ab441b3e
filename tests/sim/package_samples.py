#!/usr/bin/python3
"""Writes crafted document packages into a folder, with python3's zipfile as the archive writer.

package_samples.py FOLDER SECRET_FILE
Each sample is named after what it shows. SECRET_FILE is a file the external-entity samples point at; no reader may
ever show its content.
"""
import os
import struct
import sys
import zipfile
import zlib

folder, secret = sys.argv[1], sys.argv[2]

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
W_STRICT = "http://purl.oclc.org/ooxml/wordprocessingml/main"
CP = "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"
VT = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"
DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
MARKING = '{&quot;type&quot;:&quot;Normal&quot;,&quot;x-class&quot;:&quot;SECRET&quot;,&quot;x-rel&quot;:[],&quot;app&quot;:&quot;Word&quot;}'


def settings(variables, namespace=W):
    body = "".join('<w:docVar w:name="%s" w:val="%s"/>' % pair for pair in variables)
    return DECLARATION + '<w:settings xmlns:w="%s"><w:zoom w:percent="100"/><w:docVars>%s</w:docVars></w:settings>' % (
        namespace, body)


def custom(properties):
    body = "".join('<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="%d" name="%s">%s</property>' %
                   (i + 2, name, value) for i, (name, value) in enumerate(properties))
    return DECLARATION + '<Properties xmlns="%s" xmlns:vt="%s">%s</Properties>' % (CP, VT, body)


RELATIONSHIPS = "http://schemas.openxmlformats.org/package/2006/relationships"
TYPES = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
STRICT_TYPES = {"officeDocument": "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument",
                "settings": "http://purl.oclc.org/ooxml/officeDocument/relationships/settings"}
MAIN_TYPES = {
    "word": "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "sheet": "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
    "slides": "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
}


def relationships(*pairs):
    """A relationships part of (type, target) pairs; a type with ":" in it is written as it is."""
    body = "".join('<Relationship Id="rId%d" Type="%s" Target="%s"/>' % (i + 1, t if ":" in t else TYPES + t, target)
                   for i, (t, target) in enumerate(pairs))
    return DECLARATION + '<Relationships xmlns="%s">%s</Relationships>' % (RELATIONSHIPS, body)


def content_types(main_part, main_type):
    return DECLARATION + ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                          '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
                          'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
                          '<Override PartName="/%s" ContentType="%s"/></Types>' % (main_part, main_type))


def package(name, kind, main_part, main_xml, values_part, values_xml, compression=zipfile.ZIP_DEFLATED, extra=(),
            settings_target=None, strict=False):
    """A package found through its relationships: the word processor's settings through the main part's, custom
    properties through the package's. No values part when values_xml is None."""
    path = os.path.join(folder, name)
    types = STRICT_TYPES if strict else {"officeDocument": "officeDocument", "settings": "settings"}
    package_relationships = [(types["officeDocument"], main_part)]
    main_relationships = []
    if values_xml is not None and kind == "word":
        target = settings_target or os.path.relpath(values_part, os.path.dirname(main_part))
        main_relationships.append((types["settings"], target))
    elif values_xml is not None:
        package_relationships.append(("custom-properties", values_part))
    with zipfile.ZipFile(path, "w", compression) as z:
        z.writestr("[Content_Types].xml", content_types(main_part, MAIN_TYPES[kind]))
        z.writestr("_rels/.rels", relationships(*package_relationships))
        z.writestr(main_part, main_xml)
        if main_relationships:
            folder_of_main, main_name = os.path.split(main_part)
            z.writestr("%s/_rels/%s.rels" % (folder_of_main, main_name), relationships(*main_relationships))
        if values_xml is not None:
            z.writestr(values_part.lstrip("/"), values_xml)
        for part, data in extra:
            z.writestr(part, data)
    return path


def docx(name, settings_xml, compression=zipfile.ZIP_DEFLATED, extra=(), main_part="word/document.xml",
         settings_part="word/settings.xml", settings_target=None, strict=False):
    return package(name, "word", main_part, DECLARATION + '<w:document xmlns:w="%s"><w:body/></w:document>' % W,
                   settings_part, settings_xml, compression, extra, settings_target, strict)


def workbook(name, custom_xml, custom_part="docProps/custom.xml"):
    return package(name, "sheet", "xl/workbook.xml", DECLARATION + "<workbook/>", custom_part, custom_xml)


def presentation(name, custom_xml, custom_part="docProps/custom.xml"):
    return package(name, "slides", "ppt/presentation.xml", DECLARATION + "<presentation/>", custom_part, custom_xml)


def patch_sizes(path, member, size=None, flags=None):
    """Rewrites a member's declared uncompressed size, or its flags, in both its local header and the directory."""
    data = bytearray(open(path, "rb").read())
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(member)
    local, central = info.header_offset, data.find(b"PK\x01\x02")
    while data[central + 46:central + 46 + len(member)] != member.encode():
        central = data.find(b"PK\x01\x02", central + 4)
    if size is not None:
        struct.pack_into("<I", data, local + 22, size)
        struct.pack_into("<I", data, central + 24, size)
    if flags is not None:
        struct.pack_into("<H", data, local + 6, flags)
        struct.pack_into("<H", data, central + 8, flags)
    open(path, "wb").write(bytes(data))


# Readable
docx("variables.docx", settings([("xMarkingName", MARKING), ("R&amp;D", "a &amp; b &#38; c &lt;&#x20AC;&gt;"),
                                  ("Spaces", "  two  "), ("NoValue", "x")]).replace(' w:val="x"', ""))
docx("stored.docx", settings([("xMarkingName", MARKING)]), zipfile.ZIP_STORED)
docx("strict.docx", settings([("xMarkingName", MARKING)], W_STRICT), strict=True)
docx("utf16.docx", settings([("xMarkingName", MARKING)]).replace('encoding="UTF-8"', 'encoding="UTF-16"').encode("utf-16"))
docx("no_settings.docx", None)
docx("no_variables.docx", DECLARATION + '<w:settings xmlns:w="%s"><w:compat><w:docVar w:name="v" w:val="x"/>'
     '</w:compat></w:settings>' % W)
workbook("types.xlsx", custom([
    ("Text", "<vt:lpwstr>caf\u00e9</vt:lpwstr>"), ("Count", "<vt:i4>-12</vt:i4>"), ("Done", "<vt:bool>true</vt:bool>"),
    ("Ratio", "<vt:r8>0.5</vt:r8>"), ("When", "<vt:filetime>2024-01-02T03:04:05Z</vt:filetime>"),
    ("List", "<vt:vector size=\"1\" baseType=\"lpwstr\"><vt:lpwstr>x</vt:lpwstr></vt:vector>"),
    ("Two", "<vt:lpwstr>a</vt:lpwstr><vt:lpwstr>b</vt:lpwstr>"), ("Inner", "<vt:lpwstr>a<b/>c</vt:lpwstr>"),
    ("Cdata", "<vt:lpwstr><![CDATA[<x>&]]></vt:lpwstr>"),
]))

# Parts under other names, found through the relationships (relative with a percent escape, and absolute); a
# presentation larger than 256 MiB (mostly a hole: a stored video of zeros) of which only a few parts are read.
docx("relocated.docx", settings([("xMarkingName", MARKING)]), main_part="word/main.xml",
     settings_part="settings/word settings.xml", settings_target="../settings/word%20settings.xml")
workbook("relocated.xlsx", custom([("xMarkingName", "<vt:lpwstr>relocated</vt:lpwstr>")]), "docProps/props.xml")
presentation("relocated.pptx", custom([("xMarkingName", "<vt:lpwstr>relocated</vt:lpwstr>")]), "/extra/custom.xml")


def with_video(path, size):
    """Appends a stored member of `size` zero bytes, written as a hole, and the directory again."""
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
    data = bytearray(open(path, "rb").read())
    directory = data.find(b"PK\x01\x02")
    crc = 0
    chunk = bytes(1 << 20)
    for _ in range(size // len(chunk)):
        crc = zlib.crc32(chunk, crc)
    name = b"ppt/media/video1.mp4"
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0, crc, size, size, len(name), 0) + name
    with open(path, "wb") as out:
        out.write(data[:directory])
        video_offset = directory
        out.write(local)
        out.seek(size, os.SEEK_CUR)
        start = out.tell()
        entries = data[directory:data.find(b"PK\x05\x06")]
        entry = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0, crc, size, size, len(name), 0, 0,
                            0, 0, 0, video_offset) + name
        out.write(entries + entry)
        end = out.tell()
        out.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(infos) + 1, len(infos) + 1, end - start, start, 0))


with_video(presentation("video.pptx", custom([("xMarkingName", "<vt:lpwstr>video</vt:lpwstr>")])), 300 << 20)

# Refused XML
docx("not_xml.docx", "this is not xml")
docx("wrong_root.docx", DECLARATION + '<w:document xmlns:w="%s"/>' % W)
docx("unclosed.docx", settings([("xMarkingName", MARKING)])[:-20])
docx("deep.docx", DECLARATION + '<w:settings xmlns:w="%s">' % W + "<a>" * 100 + "</a>" * 100 + "</w:settings>")
docx("external_entity.docx", DECLARATION + '<!DOCTYPE w:settings [<!ENTITY x SYSTEM "file://%s">]>' % secret +
     '<w:settings xmlns:w="%s"><w:docVars><w:docVar w:name="v" w:val="&x;"/></w:docVars></w:settings>' % W)
docx("external_dtd.docx", DECLARATION + '<!DOCTYPE w:settings SYSTEM "file://%s">' % secret +
     '<w:settings xmlns:w="%s"/>' % W)
laughs = "".join('<!ENTITY l%d "&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;">' % ((i,) + (i - 1,) * 10)
                 for i in range(1, 10))
docx("laughs.docx", DECLARATION + '<!DOCTYPE w:settings [<!ENTITY l0 "ha">%s]>' % laughs +
     '<w:settings xmlns:w="%s"><w:docVars><w:docVar w:name="v" w:val="&l9;"/></w:docVars></w:settings>' % W)
docx("undeclared_entity.docx", settings([("v", "&nbsp;")]))
# One start tag with 100,000 attributes, or namespace declarations, which an XML parser takes quadratic time over.
many = " ".join('a%d="x"' % i for i in range(100000))
declarations = " ".join('xmlns:p%d="urn:p%d"' % (i, i) for i in range(100000))
docx("attributes.docx", settings([("xMarkingName", MARKING)]).replace("<w:settings ", "<w:settings %s " % many))
docx("namespaces.docx", settings([("xMarkingName", MARKING)]).replace("<w:settings ", "<w:settings %s " % declarations))
workbook("attributes.xlsx", custom([("xMarkingName", "<vt:lpwstr>x</vt:lpwstr>")]).replace(
    "<Properties ", "<Properties %s " % many))

# Refused archives
bomb = settings([("xMarkingName", MARKING)]).replace("</w:settings>", " " * (8 << 20) + "</w:settings>")
patch_sizes(docx("bomb.docx", bomb), "word/settings.xml", size=4096)
patch_sizes(docx("declared_huge.docx", settings([("v", "x")])), "word/settings.xml", size=100 << 20)
patch_sizes(docx("encrypted_entry.docx", settings([("v", "x")])), "word/settings.xml", flags=1)
path = docx("crc.docx", settings([("xMarkingName", MARKING)]), zipfile.ZIP_STORED)
data = bytearray(open(path, "rb").read())
at = data.find(b"SECRET")
data[at] = ord("T")
open(path, "wb").write(bytes(data))
whole = open(os.path.join(folder, "variables.docx"), "rb").read()
open(os.path.join(folder, "truncated.docx"), "wb").write(whole[:len(whole) - 40])
docx("many_entries.docx", settings([("v", "x")]), zipfile.ZIP_STORED, [("media/%d" % i, "") for i in range(20001)])


def patched_end_record(name, entries=None, directory_size=None, zip64_entries=None):
    """A copy of variables.docx whose end record claims other counts, or that points to a Zip64 end record that
    claims zip64_entries."""
    data = bytearray(open(os.path.join(folder, "variables.docx"), "rb").read())
    end = data.rfind(b"PK\x05\x06")
    if entries is not None:
        struct.pack_into("<HH", data, end + 8, entries, entries)
    if directory_size is not None:
        struct.pack_into("<I", data, end + 12, directory_size)
    if zip64_entries is not None:
        size, offset = struct.unpack_from("<II", data, end + 12)
        record = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, zip64_entries, zip64_entries, size, offset)
        locator = struct.pack("<IIQI", 0x07064B50, 0, end, 1)
        struct.pack_into("<HH", data, end + 8, 0xFFFF, 0xFFFF)
        data = data[:end] + record + locator + data[end:]
    open(os.path.join(folder, name), "wb").write(bytes(data))


patched_end_record("claims_entries.docx", entries=60000)
patched_end_record("claims_directory.docx", directory_size=32 << 20)
patched_end_record("claims_zip64.docx", zip64_entries=2000000)

# Packages whose relationships lead nowhere sound: no relationships at all (the parts at the usual names), a settings
# relationship to a missing part, a main part of another kind.
path = os.path.join(folder, "no_relationships.docx")
with zipfile.ZipFile(path, "w") as z:
    z.writestr("[Content_Types].xml", content_types("word/document.xml", MAIN_TYPES["word"]))
    z.writestr("word/document.xml", DECLARATION + '<w:document xmlns:w="%s"><w:body/></w:document>' % W)
    z.writestr("word/settings.xml", settings([("xMarkingName", MARKING)]))
docx("missing_settings.docx", settings([("v", "x")]), settings_target="elsewhere.xml")
package("sheet_as_word.docx", "sheet", "word/document.xml", DECLARATION + "<workbook/>", "docProps/custom.xml", None)
open(os.path.join(folder, "text.docx"), "w").write("just some text")
open(os.path.join(folder, "empty.docx"), "w").write("")

# Archives whose directory costs an archive library more than their size, judged before it opens them: extra fields
# of 64 KiB in the directory records and local headers of 36 entries (4.5 MiB in a package that reads otherwise);
# the extra fields zip writers do add (Info-ZIP's timestamps and owner ids) on every entry, which read; a directory
# record that points, through its Zip64 field, at the local header of another; and end records in the comment, each
# claiming a directory that ends where the real one does, so that the directories overlap.
EMPTY_FIELDS = struct.pack("<HH", 0x7A7A, 0) * 16383
path = os.path.join(folder, "extra_fields.docx")
with zipfile.ZipFile(os.path.join(folder, "variables.docx")) as source, zipfile.ZipFile(path, "w") as z:
    for info in source.infolist():
        z.writestr(info, source.read(info))
    for i in range(36):
        info = zipfile.ZipInfo("media/%d.bin" % i)
        info.extra = EMPTY_FIELDS
        z.writestr(info, "")


def info_zip_fields():
    return struct.pack("<HHBII", 0x5455, 9, 3, 1700000000, 1700000000) + struct.pack("<HHBBIBI", 0x7875, 11, 1, 4,
                                                                                       1000, 4, 1000)


path = os.path.join(folder, "timestamps.docx")
with zipfile.ZipFile(os.path.join(folder, "variables.docx")) as source, zipfile.ZipFile(path, "w") as z:
    for info in source.infolist():
        copy = zipfile.ZipInfo(info.filename, info.date_time)
        copy.compress_type = zipfile.ZIP_DEFLATED
        copy.extra = info_zip_fields()
        z.writestr(copy, source.read(info))


def with_directory_record(source, name, record_of):
    """A copy of source whose directory gains one record, made by record_of(directory, offset of the record to
    copy)."""
    data = bytearray(open(os.path.join(folder, source), "rb").read())
    end = data.rfind(b"PK\x05\x06")
    entries, size, offset = struct.unpack_from("<HII", data, end + 10)
    directory = bytes(data[offset:offset + size])
    directory += record_of(directory, directory.find(b"PK\x01\x02"))
    data = data[:offset] + directory + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, entries + 1, entries + 1,
                                                   len(directory), offset, 0)
    open(os.path.join(folder, name), "wb").write(bytes(data))


def zip64_copy(directory, at):
    """The record at `at`, renamed, its offset moved into a Zip64 extra field."""
    name_length, extra_length, comment_length = struct.unpack_from("<HHH", directory, at + 28)
    record = bytearray(directory[at:at + 46])
    local = struct.unpack_from("<I", record, 42)[0]
    struct.pack_into("<I", record, 42, 0xFFFFFFFF)
    name = b"copy.xml"
    extra = struct.pack("<HHQ", 0x0001, 8, local)
    struct.pack_into("<HHH", record, 28, len(name), len(extra), 0)
    return bytes(record) + name + extra


with_directory_record("variables.docx", "zip64_shared.docx", zip64_copy)

path = docx("end_records.docx", settings([("xMarkingName", MARKING)]), zipfile.ZIP_STORED,
            [("media/%d" % i, "") for i in range(200)])
data = bytearray(open(path, "rb").read())
end = data.rfind(b"PK\x05\x06")
entries, size, offset = struct.unpack_from("<HII", data, end + 10)
suffixes, at = b"", offset
for left in range(entries, 0, -1):
    suffixes += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, left, left, offset + size - at, at, 0)
    name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
    at += 46 + name_length + extra_length + comment_length
data = data[:end + 20] + struct.pack("<H", len(suffixes)) + suffixes
open(path, "wb").write(bytes(data))

# Parts that grow with a document's content: the relationships of 70,000 links (14 MB, about a twentieth of that
# packed, as a document's links are); relationships that unpack to 16 MiB of blanks in 16 KB; and two parts of 7 MiB
# of blanks each, which together exceed what a package of their size may unpack to.
def word_package(name, document_xml, document_relationships, settings_xml):
    with zipfile.ZipFile(os.path.join(folder, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", content_types("word/document.xml", MAIN_TYPES["word"]))
        z.writestr("_rels/.rels", relationships(("officeDocument", "word/document.xml")))
        z.writestr("word/document.xml", document_xml)
        z.writestr("word/_rels/document.xml.rels", document_relationships)
        z.writestr("word/settings.xml", settings_xml)


LINKS = 70000
link_relationships = relationships(("settings", "settings.xml")).replace("</Relationships>", "".join(
    '<Relationship Id="rId%d" Type="%shyperlink" Target="https://intranet.example.org/reports/2024/item-%06d.html" '
    'TargetMode="External"/>' % (i + 2, TYPES, i) for i in range(LINKS)) + "</Relationships>")
link_document = DECLARATION + '<w:document xmlns:w="%s" xmlns:r="%s"><w:body>%s</w:body></w:document>' % (
    W, TYPES[:-1], "".join('<w:p><w:hyperlink r:id="rId%d"><w:r><w:t>Item %d</w:t></w:r></w:hyperlink></w:p>' %
                           (i + 2, i) for i in range(LINKS)))
word_package("many_links.docx", link_document, link_relationships, settings([("xMarkingName", MARKING)]))
EMPTY_DOCUMENT = DECLARATION + '<w:document xmlns:w="%s"><w:body/></w:document>' % W
SETTINGS_RELATIONSHIP = relationships(("settings", "settings.xml"))
word_package("relationships_bomb.docx", EMPTY_DOCUMENT,
             SETTINGS_RELATIONSHIP.replace("<Relationship ", " " * (16 << 20) + "<Relationship "),
             settings([("xMarkingName", MARKING)]))
word_package("blank_parts.docx", EMPTY_DOCUMENT,
             SETTINGS_RELATIONSHIP.replace("<Relationship ", " " * (7 << 20) + "<Relationship "),
             settings([("xMarkingName", MARKING)]).replace("<w:zoom", " " * (7 << 20) + "<w:zoom"))
