#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests (aiosmtpd); prints its port, then serves until killed or for
60 s at most.

usage: smtp_peer.py FOLDER [BEHAVIOUR [SECONDS]]
  Each message received is written as FOLDER/N.eml (the bytes as they arrived) and FOLDER/N.json
  ({"mail_from": ..., "rcpt_tos": [...]}), the .json last. BEHAVIOUR:
    accept            takes every message (the default)
    reject            refuses every recipient (550)
    refuse            refuses every message at its end (554)
    slow SECONDS      takes every message, SECONDS after its end
    silent            never answers the end of a message
"""
import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Handler:
    def __init__(self, folder, behaviour, seconds):
        self.folder = folder
        self.behaviour = behaviour
        self.seconds = seconds
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.behaviour == "reject":
            return "550 5.1.1 No such mailbox here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.behaviour == "refuse":
            return "554 5.7.1 Message refused: the content is not accepted"
        if self.behaviour == "silent":
            await asyncio.sleep(3600)
        if self.behaviour == "slow":
            await asyncio.sleep(self.seconds)
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        with open(base + ".json.tmp", "w") as out:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, out)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 Message accepted"


async def main():
    behaviour = sys.argv[2] if len(sys.argv) > 2 else "accept"
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
    handler = Handler(sys.argv[1], behaviour, seconds)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler, hostname="peer.localhost"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.sleep(60)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
