#!/usr/bin/python3
"""Reads mail messages with python's email package and prints what they hold as JSON, for the mail tests.

usage: mail_peer.py FILE...
  a JSON array with one object per file:
  {"headers": [[name, decoded value], ...],
   "mailboxes": [[header name, display name, address], ...],   the mailboxes of From, To and Cc, in order
   "defects": [text, ...],                       every defect the parser noted, in any part
   "parts": [{"type", "filename", "disposition", "charset", "content"}, ...]}   leaf parts in order;
  content is the decoded payload in hex (text parts too, as bytes in their charset).
"""
import email
import email.policy
import json
import sys


def read(file):
    with open(file, "rb") as source:
        message = email.message_from_binary_file(source, policy=email.policy.default)
    defects = [repr(d) for d in message.defects]
    parts = []
    for part in message.walk():
        defects += [repr(d) for d in part.defects]
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        parts.append({
            "type": part.get_content_type(),
            "filename": part.get_filename(),
            "disposition": part.get_content_disposition(),
            "charset": part.get_content_charset(),
            "content": payload.hex(),
        })
    headers = [[name, str(value)] for name, value in message.items()]
    mailboxes = [[name, address.display_name, address.addr_spec]
                 for name in ("From", "To", "Cc") for value in message.get_all(name, [])
                 for address in value.addresses]
    return {"headers": headers, "mailboxes": mailboxes, "defects": defects, "parts": parts}


def main():
    json.dump([read(file) for file in sys.argv[1:]], sys.stdout)


if __name__ == "__main__":
    main()
