#!/usr/bin/python3
"""Reads the named values of a document package with python3's zipfile and XML parser, following the package's
relationships as the office applications do, independent of the reader under test.

values_peer.py FILE word|sheet|slides
Prints one "name=value" line per document variable (word) or custom property of a simple type (sheet, slides).
"""
import posixpath
import sys
import urllib.parse
import zipfile
from xml.etree import ElementTree

path, kind = sys.argv[1], sys.argv[2]
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}Relationship"
TYPES = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
CP = "{http://schemas.openxmlformats.org/officeDocument/2006/custom-properties}"


def relationships(package, source):
    folder, name = posixpath.split(source)
    rels = posixpath.join(folder, "_rels", name + ".rels")
    if rels not in package.namelist():
        return {}
    found = {}
    for rel in ElementTree.fromstring(package.read(rels)).iter(REL):
        target = urllib.parse.unquote(rel.get("Target"))
        part = target.lstrip("/") if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
        found.setdefault(rel.get("Type").rsplit("/", 1)[1], part)
    return found


with zipfile.ZipFile(path) as package:
    main = relationships(package, "")["officeDocument"]
    if kind == "word":
        root = ElementTree.fromstring(package.read(relationships(package, main)["settings"]))
        # The transitional and the strict vocabulary alike: by local names.
        for variable in (e for e in root.iter() if e.tag.endswith("}docVar")):
            attributes = {name.rsplit("}", 1)[-1]: value for name, value in variable.attrib.items()}
            if "name" in attributes and "val" in attributes:
                print("%s=%s" % (attributes["name"], attributes["val"]))
    else:
        root = ElementTree.fromstring(package.read(relationships(package, "")["custom-properties"]))
        for prop in root.iter(CP + "property"):
            print("%s=%s" % (prop.get("name"), "".join(prop[0].itertext())))
