# Reads a per-user data file with python3's json module, as an independent reader: checks that the file is pure
# ASCII, then prints its document with sorted keys and no whitespace, non-ASCII characters as UTF-8.
import json
import sys

raw = open(sys.argv[1], "rb").read()
raw.decode("ascii")
document = json.loads(raw)
sys.stdout.write(json.dumps(document, sort_keys=True, ensure_ascii=False, separators=(",", ":")))
