#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests (aiosmtpd); prints its port, then serves until killed or for
60 s at most.

usage: smtp_peer.py FOLDER [reject]
  Each message received is written as FOLDER/N.eml (the bytes as they arrived) and FOLDER/N.json
  ({"mail_from": ..., "rcpt_tos": [...]}), the .json last. With "reject" every recipient is refused (550).
"""
import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Handler:
    def __init__(self, folder, reject):
        self.folder = folder
        self.reject = reject
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.reject:
            return "550 5.1.1 No such mailbox here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        with open(base + ".json.tmp", "w") as out:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, out)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 Message accepted"


async def main():
    handler = Handler(sys.argv[1], len(sys.argv) > 2 and sys.argv[2] == "reject")
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler, hostname="peer.localhost"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.sleep(60)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
