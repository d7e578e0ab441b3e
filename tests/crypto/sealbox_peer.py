#!/usr/bin/python3
"""An independent reader and writer of Seal Box envelopes, the tests' peer of the C++ library.

It is written from docs/sealbox-format.md and the ECIES message format on python3's cryptography package, and
shares no code with the library. Run as: sealbox_peer.py JOBS.json, where the file holds a list of jobs; for each
job one line of compact JSON goes to standard output, {"result": NAME} plus the header's fields for "header".

Jobs (texts and keys in hexadecimal, so that any bytes pass; paths as they are):
  {"op": "protect-pin", "plain", "envelope", "name", "marking", "pin", "cost": [logN, r, p]}
  {"op": "protect-cert", "plain", "envelope", "name", "marking", "holders": [{"public", "issuer", "serial"}]}
  {"op": "open-pin", "envelope", "plain", "pin"}
  {"op": "open-cert", "envelope", "plain", "issuer", "serial", "private"}
  {"op": "header", "envelope"}
An open job writes the plain file only when the whole envelope authenticated.
"""
import datetime
import hashlib
import hmac
import json
import os
import struct
import sys
import unicodedata

import crc32c
from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC
from cryptography.hazmat.primitives.kdf.scrypt import Scrypt
from cryptography.hazmat.primitives.serialization import Encoding, PublicFormat

MAGIC = b"MkwSealBoxCrypt\x1a"
NEAR_MAGIC_BITS = 8
VERSION = 1
CERTIFICATE, PIN = 1, 2
KDF_SCRYPT = 1
MAX_NAME, MAX_MARKING, MAX_STANZAS = 1024, 65536, 256
STANZA_SIZE = 292
CHUNK = 65536
GCM_TAG = 16

# The ECIES messages of the key stanzas: the certificate wrapper's salts and rounds, algorithm 1 (AES-256-CFB).
ECIES_MAGIC = b"MkwEccEncrypted\x1a"
ECIES_HEADER = 228
KDF_SALT, KDF_ROUNDS = "Rw7pQx2Lm4Nc8Vb1Ty6Hs3Kd5Gf9!Ja@".encode(), 104
MAC_SALT, MAC_ROUNDS = "Pw3xRv8#kqLs2Ye\u00a4t5Kc9Vd3WbXmNqZr".encode(), 143
ECC_EPOCH = datetime.date(2016, 8, 1)


class Refused(Exception):
    """An envelope this reader will not open; the argument is the result's name."""


def hmac_sha256(key, data):
    return hmac.new(key, data, hashlib.sha256).digest()


# ---- ECIES: one 32-byte content key for one certificate holder --------------------------------------------------

def pbkdf2(secret, salt, rounds):
    return PBKDF2HMAC(hashes.SHA256(), 32, salt, rounds).derive(secret)


def ecies_wrap(content_key, public, issuer, serial):
    one_time = ec.generate_private_key(ec.SECP256R1())
    recipient = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), public)
    secret = one_time.exchange(ec.ECDH(), recipient)
    aes_key, mac_key = pbkdf2(secret, KDF_SALT, KDF_ROUNDS), pbkdf2(secret, MAC_SALT, MAC_ROUNDS)
    iv = os.urandom(16)
    padded = content_key + bytes([16]) * 16
    encryptor = Cipher(algorithms.AES(aes_key), modes.CFB(iv)).encryptor()
    aes_output = iv + encryptor.update(padded) + encryptor.finalize()
    mac = hmac_sha256(mac_key, aes_output)
    today = (datetime.date.today() - ECC_EPOCH).days
    ephemeral = one_time.public_key().public_bytes(Encoding.X962, PublicFormat.CompressedPoint)
    header = ECIES_MAGIC + issuer + serial + struct.pack("<IHIB", len(content_key), today, 0, 1) + ephemeral
    header += b"\xff" * 100 + mac
    crc = crc32c.crc32c(header, int.from_bytes(mac[:4], "little"))
    return header + struct.pack("<I", crc) + aes_output


def ecies_unwrap(message, private):
    header, aes_output = message[:ECIES_HEADER], message[ECIES_HEADER:]
    mac = header[192:224]
    if header[:16] != ECIES_MAGIC or header[58] != 1:
        raise Refused("Damaged")
    if struct.unpack("<I", header[224:228])[0] != crc32c.crc32c(header[:224], int.from_bytes(mac[:4], "little")):
        raise Refused("Damaged")
    try:
        ephemeral = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), header[59:92])
    except ValueError:
        raise Refused("Damaged")
    key = ec.derive_private_key(int.from_bytes(private, "big"), ec.SECP256R1())
    secret = key.exchange(ec.ECDH(), ephemeral)
    if not hmac.compare_digest(hmac_sha256(pbkdf2(secret, MAC_SALT, MAC_ROUNDS), aes_output), mac):
        raise Refused("WrongKey")
    decryptor = Cipher(algorithms.AES(pbkdf2(secret, KDF_SALT, KDF_ROUNDS)), modes.CFB(aes_output[:16])).decryptor()
    padded = decryptor.update(aes_output[16:]) + decryptor.finalize()
    plain = padded[: len(padded) - padded[-1]] if 1 <= padded[-1] <= 16 else b""
    if len(plain) != struct.unpack("<I", header[48:52])[0] or len(plain) != 32:
        raise Refused("Damaged")
    return plain


# ---- the envelope ------------------------------------------------------------------------------------------------

def subkeys(content_key):
    return hmac_sha256(content_key, b"MkwSealBox header key"), hmac_sha256(content_key, b"MkwSealBox body key")


def pin_bytes(pin):
    """The PIN as the derivation takes it: its UTF-8 in normal form C; Refused when it is not UTF-8."""
    try:
        return unicodedata.normalize("NFC", pin.decode("utf-8")).encode("utf-8")
    except UnicodeDecodeError:
        raise Refused("WrongKey")


def scrypt(pin, salt, cost):
    log_n, r, p = cost
    return Scrypt(salt=salt, length=32, n=1 << log_n, r=r, p=p).derive(pin_bytes(pin))


def cost_accepted(cost):
    log_n, r, p = cost
    return 10 <= log_n <= 18 and 1 <= r <= 8 and 1 <= p <= 4


def plain_name(name):
    try:
        name.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return name not in (b"", b".", b"..") and not any(c in name for c in b"/\\:\0")


def near_magic(first):
    """A file beginning close to the magic is a damaged envelope: the magic's first ten bytes, or the whole magic
    but a few bits."""
    if len(first) >= 10 and first[:10] == MAGIC[:10]:
        return True
    if len(first) < 16:
        return False
    return sum(bin(a ^ b).count("1") for a, b in zip(first[:16], MAGIC)) <= NEAR_MAGIC_BITS


def canonical_stanza(stanza):
    """An ECIES message in the one form a writer makes for a content key."""
    header = stanza[:ECIES_HEADER]
    seed = int.from_bytes(header[192:196], "little")
    crc_ok = struct.unpack("<I", header[224:228])[0] == crc32c.crc32c(header[:224], seed)
    plain_size, _, file_time, algorithm = struct.unpack("<IHIB", header[48:59])
    return (header[:16] == ECIES_MAGIC and crc_ok and plain_size == 32 and file_time == 0 and algorithm == 1
            and header[59] in (2, 3) and header[92:192] == b"\xff" * 100)


def common_prefix(mode, name, marking):
    return MAGIC + bytes([VERSION, mode]) + struct.pack("<H", len(name)) + name + struct.pack("<I", len(marking)) + marking


def seal(prefix, content_key, plain):
    header_key, body_key = subkeys(content_key)
    tag = hmac_sha256(header_key, prefix)
    check = hashlib.sha256(prefix + tag).digest()
    out = [prefix, tag, check]
    gcm = AESGCM(body_key)
    pieces = [plain[i:i + CHUNK] for i in range(0, len(plain), CHUNK)] or [b""]
    for index, piece in enumerate(pieces):
        final = index == len(pieces) - 1
        out.append(gcm.encrypt(index.to_bytes(8, "little") + b"\0\0\0" + bytes([final]), piece, check))
    return b"".join(out)


class Header:
    pass


def read_header(data):
    """The header's fields and the offset of the body; raises Refused."""
    h = Header()
    pos = 0

    def take(size):
        nonlocal pos
        if pos + size > len(data):
            raise Refused("Damaged")
        pos += size
        return data[pos - size:pos]

    if data[:16] != MAGIC:
        raise Refused("Damaged" if near_magic(data[:16]) else "NotAnEnvelope")
    take(16)
    if take(1)[0] != VERSION:
        raise Refused("UnsupportedVersion")
    h.mode = take(1)[0]
    if h.mode not in (CERTIFICATE, PIN):
        raise Refused("Damaged")
    (name_size,) = struct.unpack("<H", take(2))
    if name_size > MAX_NAME:
        raise Refused("Damaged")
    h.name = take(name_size)
    if not plain_name(h.name):
        raise Refused("Damaged")
    (marking_size,) = struct.unpack("<I", take(4))
    if marking_size > MAX_MARKING:
        raise Refused("Damaged")
    h.marking = take(marking_size)
    h.stanzas, h.cost, h.salt = [], None, None
    if h.mode == CERTIFICATE:
        (count,) = struct.unpack("<H", take(2))
        if not 1 <= count <= MAX_STANZAS:
            raise Refused("Damaged")
        h.stanzas = [take(STANZA_SIZE) for _ in range(count)]
        if not all(canonical_stanza(s) for s in h.stanzas):
            raise Refused("Damaged")
        if len({s[16:48] for s in h.stanzas}) != count:
            raise Refused("Damaged")
    else:
        kdf, log_n, r, p = take(4)
        h.cost = (log_n, r, p)
        if kdf != KDF_SCRYPT or not cost_accepted(h.cost):
            raise Refused("Damaged")
        h.salt = take(32)
    h.prefix = data[:pos]
    h.tag = take(32)
    h.check = take(32)
    if hashlib.sha256(h.prefix + h.tag).digest() != h.check:
        raise Refused("Damaged")
    h.body = pos
    return h


def open_body(data, h, content_key, mismatch):
    header_key, body_key = subkeys(content_key)
    if not hmac.compare_digest(hmac_sha256(header_key, h.prefix), h.tag):
        raise Refused(mismatch)
    gcm = AESGCM(body_key)
    pos, index, out = h.body, 0, []
    while True:
        size = min(len(data) - pos, CHUNK + GCM_TAG)
        final = size < CHUNK + GCM_TAG or pos + size == len(data)
        if size < GCM_TAG or (final and index > 0 and size == GCM_TAG):
            raise Refused("Damaged")
        nonce = index.to_bytes(8, "little") + b"\0\0\0" + bytes([final])
        try:
            out.append(gcm.decrypt(nonce, data[pos:pos + size], h.check))
        except InvalidTag:
            raise Refused("Damaged")
        pos += size
        index += 1
        if final:
            return b"".join(out)


# ---- jobs --------------------------------------------------------------------------------------------------------

def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def protect_pin(job):
    name, marking, pin = (bytes.fromhex(job[k]) for k in ("name", "marking", "pin"))
    cost = tuple(job["cost"])
    salt = os.urandom(32)
    prefix = common_prefix(PIN, name, marking) + bytes([KDF_SCRYPT, *cost]) + salt
    write(job["envelope"], seal(prefix, scrypt(pin, salt, cost), read(job["plain"])))
    return {}


def protect_cert(job):
    name, marking = bytes.fromhex(job["name"]), bytes.fromhex(job["marking"])
    content_key = os.urandom(32)
    stanzas = [ecies_wrap(content_key, *(bytes.fromhex(h[k]) for k in ("public", "issuer", "serial")))
               for h in job["holders"]]
    prefix = common_prefix(CERTIFICATE, name, marking) + struct.pack("<H", len(stanzas)) + b"".join(stanzas)
    write(job["envelope"], seal(prefix, content_key, read(job["plain"])))
    return {}


def open_pin(job):
    data = read(job["envelope"])
    h = read_header(data)
    if h.mode != PIN:
        raise Refused("WrongKey")
    write(job["plain"], open_body(data, h, scrypt(bytes.fromhex(job["pin"]), h.salt, h.cost), "WrongKey"))
    return {}


def open_cert(job):
    data = read(job["envelope"])
    h = read_header(data)
    if h.mode != CERTIFICATE:
        raise Refused("WrongKey")
    own = bytes.fromhex(job["issuer"]) + bytes.fromhex(job["serial"])
    stanza = next((s for s in h.stanzas if s[16:48] == own), None)
    if stanza is None:
        raise Refused("ForSomeoneElse")
    content_key = ecies_unwrap(stanza, bytes.fromhex(job["private"]))
    write(job["plain"], open_body(data, h, content_key, "Damaged"))
    return {}


def header(job):
    h = read_header(read(job["envelope"]))
    return {"mode": h.mode, "name": h.name.hex(), "marking": h.marking.hex(),
            "stanzas": [s[16:32].hex() + ":" + s[32:48].hex() for s in h.stanzas],
            "cost": list(h.cost) if h.cost else []}


OPS = {"protect-pin": protect_pin, "protect-cert": protect_cert, "open-pin": open_pin, "open-cert": open_cert,
       "header": header}


def main():
    for job in json.loads(read(sys.argv[1])):
        try:
            answer = {"result": "Ok", **OPS[job["op"]](job)}
        except Refused as refused:
            answer = {"result": refused.args[0]}
        print(json.dumps(answer, separators=(",", ":")), flush=True)


if __name__ == "__main__":
    main()
