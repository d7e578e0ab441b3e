#!/usr/bin/python3
"""Checks a document package with python3's zipfile and XML parser, independent of the writer under test.

package_peer.py FILE
Every member must unpack with its checksum intact, every XML part and relationships part must be well-formed, and
the content-types part must name a type for every part that is not covered by its defaults. Prints one line per
member, "name root-element", in archive order; exits non-zero on the first fault.
"""
import sys
import zipfile
from xml.dom import minidom

with zipfile.ZipFile(sys.argv[1]) as package:
    bad = package.testzip()
    if bad is not None:
        sys.exit("checksum fails: " + bad)
    names = package.namelist()
    if names[0] != "[Content_Types].xml":
        sys.exit("the content types are not first")
    types = minidom.parseString(package.read("[Content_Types].xml"))
    overrides = {o.getAttribute("PartName") for o in types.getElementsByTagName("Override")}
    for name in names:
        root = minidom.parseString(package.read(name)).documentElement
        if name.endswith(".xml") and name != "[Content_Types].xml" and "/" + name not in overrides:
            sys.exit("no content type for " + name)
        print(name, root.tagName)
