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
    drop              keeps every message but closes the connection at its end, before any reply
    hangup            closes the connection at the first recipient, before any reply
    trickle BYTES     takes every message, reading no more than BYTES a second through a small receive buffer
                      (a slow link: the sender's system holds what the link has not carried yet)
"""
import asyncio
import json
import os
import socket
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
        if self.behaviour == "hangup":
            server.transport.abort()
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.behaviour == "refuse":
            return "554 5.7.1 Message refused: the content is not accepted"
        if self.behaviour == "silent":
            await asyncio.sleep(3600)
        if self.behaviour == "slow":
            await asyncio.sleep(self.seconds)
        self.keep(envelope)
        if self.behaviour == "drop":
            server.transport.abort()
        return "250 Message accepted"

    def keep(self, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        with open(base + ".json.tmp", "w") as out:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, out)
        os.rename(base + ".json.tmp", base + ".json")


class Trickle(SMTP):
    """Carries what the client sends to the server at no more than `rate` bytes a second. What arrived waits here, and
    the connection is not read while it does, so the rest waits at the client."""

    PIECE = 256  # well below what makes the server's own reader stop and restart the connection

    def __init__(self, handler, rate, **kwargs):
        super().__init__(handler, **kwargs)
        self.rate = rate
        self.waiting = bytearray()

    def data_received(self, data):
        self.transport.pause_reading()
        carrying = bool(self.waiting)
        self.waiting += data
        if not carrying:
            self.carry()

    def carry(self):
        piece = bytes(self.waiting[: self.PIECE])
        del self.waiting[: self.PIECE]
        super().data_received(piece)
        if self.waiting:
            asyncio.get_running_loop().call_later(len(piece) / self.rate, self.carry)
        elif not self.transport.is_closing():
            self.transport.resume_reading()


async def main():
    behaviour = sys.argv[2] if len(sys.argv) > 2 else "accept"
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
    handler = Handler(sys.argv[1], behaviour, seconds)
    loop = asyncio.get_running_loop()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if behaviour == "trickle":
        # Taken over by every connection: the link holds little, so what it has not carried waits at the sender.
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        protocol = lambda: Trickle(handler, seconds, hostname="peer.localhost")
    else:
        protocol = lambda: SMTP(handler, hostname="peer.localhost")
    listener.bind(("127.0.0.1", 0))
    server = await loop.create_server(protocol, sock=listener)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.sleep(60)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
