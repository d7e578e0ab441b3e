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


def docx(name, settings_xml, compression=zipfile.ZIP_DEFLATED, extra=()):
    path = os.path.join(folder, name)
    with zipfile.ZipFile(path, "w", compression) as z:
        z.writestr("[Content_Types].xml", DECLARATION + "<Types/>")
        z.writestr("word/document.xml", DECLARATION + '<w:document xmlns:w="%s"><w:body/></w:document>' % W)
        if settings_xml is not None:
            z.writestr("word/settings.xml", settings_xml)
        for part, data in extra:
            z.writestr(part, data)
    return path


def workbook(name, custom_xml):
    with zipfile.ZipFile(os.path.join(folder, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", DECLARATION + "<Types/>")
        z.writestr("xl/workbook.xml", DECLARATION + "<workbook/>")
        z.writestr("docProps/custom.xml", custom_xml)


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
docx("strict.docx", settings([("xMarkingName", MARKING)], W_STRICT))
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
open(os.path.join(folder, "text.docx"), "w").write("just some text")
open(os.path.join(folder, "empty.docx"), "w").write("")
