"""A minimal writer of compound files (OLE2 structured storage, version 3), for crafting test documents.

Every stream is written in regular 512-byte sectors: a stream shorter than the 4096-byte cutoff, which readers
expect in the mini stream, is padded with zero bytes to the cutoff, and its size is given as padded. That suits the
streams of the binary office formats, whose structures give their own lengths. The directory is a chain of
right siblings, which readers accept without regard to the red-black colouring.
"""
import struct

SECTOR = 512
CUTOFF = 4096
END_OF_CHAIN, FREE, FAT_SECTOR = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def _entry(name, kind, child, right, start, size):
    raw = name.encode("utf-16-le") + b"\0\0"
    return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw) if name else 0, kind, 1) +
            struct.pack("<III", FREE, right, child) + bytes(16 + 4 + 16) + struct.pack("<IQ", start, size))


def compound_file(streams):
    """The bytes of a compound file holding the streams ({name: bytes}) at its top."""
    names = sorted(streams, key=lambda n: (len(n), n.upper()))
    data = [streams[n].ljust(CUTOFF, b"\0") for n in names]
    data = [d + bytes(-len(d) % SECTOR) for d in data]
    directory_sectors = ((len(names) + 1) * 128 + SECTOR - 1) // SECTOR
    data_sectors = sum(len(d) // SECTOR for d in data)
    fat_sectors = 1
    while fat_sectors + directory_sectors + data_sectors > fat_sectors * (SECTOR // 4):
        fat_sectors += 1
    if fat_sectors > 109:
        raise ValueError("too large for a header-only sector table")

    def chain(first, count):
        return [first + i + 1 for i in range(count - 1)] + [END_OF_CHAIN]

    fat = [FAT_SECTOR] * fat_sectors
    first_directory = len(fat)
    fat += chain(len(fat), directory_sectors)
    starts = []
    for d in data:
        starts.append(len(fat))
        fat += chain(len(fat), len(d) // SECTOR)
    fat += [FREE] * (fat_sectors * (SECTOR // 4) - len(fat))

    entries = [_entry("Root Entry", 5, 1 if names else FREE, FREE, END_OF_CHAIN, 0)]
    for i, name in enumerate(names):
        right = i + 2 if i + 1 < len(names) else FREE
        entries.append(_entry(name, 2, FREE, right, starts[i], len(data[i])))
    entries += [_entry("", 0, FREE, FREE, 0, 0)] * (directory_sectors * (SECTOR // 128) - len(entries))

    header = (bytes.fromhex("D0CF11E0A1B11AE1") + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) +
              bytes(6) + struct.pack("<9I", 0, fat_sectors, first_directory, 0, CUTOFF, END_OF_CHAIN, 0,
                                     END_OF_CHAIN, 0) +
              struct.pack("<109I", *(list(range(fat_sectors)) + [FREE] * (109 - fat_sectors))))
    return header + struct.pack("<%dI" % len(fat), *fat) + b"".join(entries) + b"".join(data)
