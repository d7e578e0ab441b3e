#!/usr/bin/python3
"""Derives the crafted binary documents from the ones LibreOffice wrote (run by make.sh, in this folder).

variables.doc           lo_plain.doc with document variables: the table stream gains the string table of their names
                        followed by their values, and the FIB points at it (fcStwUser, lcbStwUser)
encrypted.doc           lo_marked.doc with the FIB's fEncrypted flag set
word95.doc              lo_plain.doc with the FIB version of Word 95
encrypted.xls           lo_marked.xls whose record after BOF is a FILEPASS record
encrypted.ppt           lo_marked.ppt whose "Current User" header token is the encrypted one
encrypted_package.docx  a compound file with the EncryptionInfo and EncryptedPackage streams of a protected package
"""
import shutil
import struct

import olefile

from compound_file import compound_file

VARIABLES = [
    ("xMarkingName", '{"type":"Normal","x-class":"TOP SECRET","x-rel":[],"app":"Word"}'),
    ("Reviewer", "Zo\u00eb & \u0141ukasz \u20ac \U0001F600"),
    ("Empty", ""),
]


def streams_of(path):
    with olefile.OleFileIO(path) as ole:
        return {"/".join(p): ole.openstream(p).read() for p in ole.listdir()}


def fib_pairs_offset(word_document):
    shorts = struct.unpack_from("<H", word_document, 32)[0]
    longs = struct.unpack_from("<H", word_document, 34 + shorts * 2)[0]
    return 34 + shorts * 2 + 2 + longs * 4 + 2


def utf16_string(text):
    units = text.encode("utf-16-le")
    return struct.pack("<H", len(units) // 2) + units


def with_variables(source, target):
    streams = streams_of(source)
    word_document = bytearray(streams["WordDocument"])
    table_name = "1Table" if struct.unpack_from("<H", word_document, 0x0A)[0] & 0x0200 else "0Table"
    table = bytearray(streams[table_name])
    table_strings = (struct.pack("<HHH", 0xFFFF, len(VARIABLES), 0) +
                     b"".join(utf16_string(name) for name, _ in VARIABLES) +
                     b"".join(utf16_string(value) for _, value in VARIABLES))
    struct.pack_into("<II", word_document, fib_pairs_offset(word_document) + 60 * 8, len(table), len(table_strings))
    streams["WordDocument"] = bytes(word_document)
    streams[table_name] = bytes(table + table_strings)
    with open(target, "wb") as out:
        out.write(compound_file(streams))


def patched(source, target, stream, patch):
    """A copy of source whose stream is patched in place (its size unchanged)."""
    shutil.copyfile(source, target)
    with olefile.OleFileIO(target, write_mode=True) as ole:
        data = bytearray(ole.openstream(stream).read())
        patch(data)
        ole.write_stream(stream, bytes(data))


def set_encrypted_flag(data):
    struct.pack_into("<H", data, 0x0A, struct.unpack_from("<H", data, 0x0A)[0] | 0x0100)


def set_word95_version(data):
    struct.pack_into("<H", data, 2, 0x0065)


def second_record_is_filepass(data):
    bof_size = struct.unpack_from("<H", data, 2)[0]
    struct.pack_into("<H", data, 4 + bof_size, 0x002F)


def encrypted_token(data):
    struct.pack_into("<I", data, 12, 0xF3D1C4DF)


with_variables("lo_plain.doc", "variables.doc")
patched("lo_marked.doc", "encrypted.doc", "WordDocument", set_encrypted_flag)
patched("lo_plain.doc", "word95.doc", "WordDocument", set_word95_version)
patched("lo_marked.xls", "encrypted.xls", "Workbook", second_record_is_filepass)
patched("lo_marked.ppt", "encrypted.ppt", "Current User", encrypted_token)

agile = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<encryption '
         b'xmlns="http://schemas.microsoft.com/office/2006/encryption"><keyData saltSize="16" blockSize="16" '
         b'keyBits="256" hashSize="64" cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" '
         b'hashAlgorithm="SHA512" saltValue="AAAAAAAAAAAAAAAAAAAAAA=="/></encryption>')
with open("encrypted_package.docx", "wb") as out:
    out.write(compound_file({
        "EncryptionInfo": struct.pack("<HHI", 4, 4, 0x40) + agile,
        "EncryptedPackage": struct.pack("<Q", 4096) + bytes(range(256)) * 16,
    }))
