#!/usr/bin/python3
"""Independent model of the configuration digest, used as the oracle of the signature tests.

usage: config_canonical.py canonical FILE      writes the hashed bytes between the framing texts
       config_canonical.py digest FILE BEGIN END
       config_canonical.py sign FILE BEGIN END  fills an existing "signature": "" member in place

Characters are one per byte unless the file starts with FF FE (UTF-16 LE); a UTF-8 mark is skipped; a character above
127 hashes as '?'.
"""
import hashlib
import json
import re
import sys


def decode(raw):
    if raw[:2] == b"\xff\xfe":
        return raw[2:].decode("utf-16-le", "surrogatepass")
    if raw[:3] == b"\xef\xbb\xbf":
        raw = raw[3:]  # the UTF-8 mark lies outside every value
    return raw.decode("latin-1")


def units(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def name_hash(name):
    h = 0
    for code in units(name):
        h = (h * 129 + code + 0x9E370001) & 0xFFFFFFFF
    return h


def quote(text):
    out = ['"']
    for ch in text:
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "/":
            out.append("\\/")
        elif ch == "\0":
            out.append("\\u0000")
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


class Fixed:
    def __init__(self, lexeme):
        self.lexeme = lexeme


def number(lexeme):
    if "e" in lexeme or "E" in lexeme:
        raise SystemExit("doubles are outside this model: " + lexeme)
    negative = lexeme.startswith("-")
    whole, fraction = lexeme.lstrip("-").split(".")
    if len(fraction) > 4:
        raise SystemExit("doubles are outside this model: " + lexeme)
    whole = str(int(whole))
    fraction = fraction.rstrip("0")
    if whole == "0" and not fraction:
        return "0"
    return ("-" if negative else "") + whole + "." + fraction


def compact(value):
    if isinstance(value, dict):
        names = sorted(value, key=lambda n: (-name_hash(n), units(n)))
        return "{" + ",".join(quote(n) + ":" + compact(value[n]) for n in names) + "}"
    if isinstance(value, list):
        return "[" + ",".join(compact(v) for v in value) + "]"
    if isinstance(value, Fixed):
        return number(value.lexeme)
    if value is True:
        return "true"
    if value is False:
        return "false"
    if value is None:
        return "null"
    if isinstance(value, int):
        return str(value)
    return quote(value)


def reject(name):
    raise SystemExit("not JSON: " + name)


def canonical(raw):
    document = json.loads(decode(raw), object_pairs_hook=dict, parse_float=Fixed, parse_constant=reject)
    if isinstance(document, dict) and isinstance(document.get("version_control"), dict):
        document["version_control"].pop("signature", None)
    return bytes(code if code < 128 else 0x3F for code in units(compact(document)))


def digest(raw, begin, end):
    return hashlib.sha1(begin.encode() + canonical(raw) + end.encode()).hexdigest().upper()


def main():
    command, path = sys.argv[1], sys.argv[2]
    raw = open(path, "rb").read()
    if command == "canonical":
        sys.stdout.buffer.write(canonical(raw))
    elif command == "digest":
        print(digest(raw, sys.argv[3], sys.argv[4]))
    elif command == "sign":
        value = digest(raw, sys.argv[3], sys.argv[4])
        signed, count = re.subn(rb'"signature"\s*:\s*"[0-9A-Fa-f]*"', b'"signature": "' + value.encode() + b'"', raw)
        if count != 1:
            raise SystemExit("expected one signature member")
        open(path, "wb").write(signed)
        print(value)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
