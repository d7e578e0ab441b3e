#!/usr/bin/python3
"""Lists what a document package holds where the office programs keep a marking, read with python3's zipfile and XML
parser, independent of the writer under test.

package_marking.py FILE...
For each member of each package, in archive order, one line per finding, "member kind: value":
  word processing parts: "control TAG TITLE LOCK: TEXT" for each content control (w:sdt), and "text: TEXT" (all of
  the part's text);
  docProps/core.xml and docProps/app.xml: "NAME: VALUE" for each property (the element's local name);
  xl/workbook.xml: "sheet: NAME" for each sheet; a worksheet or chart sheet: "header: TEXT" and "footer: TEXT";
  a slide: "shape NAME: TEXT" for each shape; a notes or handout master: "text: TEXT".
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
S = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def text_of(element, tag):
    return "".join(t.text or "" for t in element.iter(tag))


def value_of(element, tag):
    found = element.find(tag)
    return "" if found is None else found.get(W + "val", "")


def word_part(name, root):
    for control in root.iter(W + "sdt"):
        properties = control.find(W + "sdtPr")
        print(name, "control", value_of(properties, W + "tag"), value_of(properties, W + "alias"),
              value_of(properties, W + "lock") + ":", text_of(control.find(W + "sdtContent"), W + "t"))
    print(name, "text:", text_of(root, W + "t"))


def member(name, root):
    local = root.tag.split("}")[-1]
    if name.startswith("word/") and local in ("document", "hdr", "ftr"):
        word_part(name, root)
    elif name.startswith("docProps/") and local in ("coreProperties", "Properties") and "custom" not in name:
        for child in root:
            print(name, child.tag.split("}")[-1] + ":", child.text or "")
    elif local == "workbook":
        for sheet in root.iter(S + "sheet"):
            print(name, "sheet:", sheet.get("name"))
    elif local in ("worksheet", "chartsheet"):
        for kind in ("oddHeader", "oddFooter"):
            for found in root.iter(S + kind):
                print(name, kind[3:].lower() + ":", found.text or "")
    elif local == "sld":
        for shape in root.iter(P + "sp"):
            print(name, "shape", shape.find(P + "nvSpPr/" + P + "cNvPr").get("name") + ":", text_of(shape, A + "t"))
    elif local in ("notesMaster", "handoutMaster"):
        print(name, "text:", text_of(root, A + "t"))


for path in sys.argv[1:]:
    with zipfile.ZipFile(path) as package:
        for name in package.namelist():
            if name.endswith(".xml"):
                member(name, ET.fromstring(package.read(name)))
