#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests (aiosmtpd); prints its port, then serves until killed or for
60 s at most.

usage: smtp_peer.py FOLDER [BEHAVIOUR[+BEHAVIOUR...] [SECONDS]]
  Each message received is written as FOLDER/N.eml (the bytes as they arrived) and FOLDER/N.json
  ({"mail_from": ..., "rcpt_tos": [...]}), the .json last. BEHAVIOURs, which may be joined by "+":
    accept            takes every message (the default)
    reject            refuses every recipient (550)
    reject-unknown    refuses the recipients whose address starts with "unknown" (550), takes the others
    defer-unknown     refuses the recipients whose address starts with "unknown" for the time being (450)
    refuse            refuses every message at its end (554)
    mixed-reply       keeps every message, and answers its end with a reply whose lines have two codes (250, 550)
    slow SECONDS      takes every message, SECONDS after its end
    silent            never answers the end of a message
    drop              keeps every message but closes the connection at its end, before any reply
    hangup            closes the connection at the first recipient, before any reply
    gate              holds the reply to each message's end until two messages wait at once (20 s at most), then
                      answers every one at once: clients that deliver at the same time are sure to overlap
    no-ehlo           answers EHLO with 502 (HELO is taken)
    late-ehlo SECONDS answers EHLO SECONDS late
    mute-goodbye      never answers QUIT; writes FOLDER/goodbye when it arrives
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
    def __init__(self, folder, behaviours, seconds):
        self.folder = folder
        self.behaviours = behaviours
        self.seconds = seconds
        self.count = 0
        self.waiting = 0
        self.gate = asyncio.Event()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        unknown = address.startswith("unknown")
        if "reject" in self.behaviours or ("reject-unknown" in self.behaviours and unknown):
            return "550 5.1.1 No such mailbox here"
        if "defer-unknown" in self.behaviours and unknown:
            return "450 4.2.1 Mailbox busy, try again later"
        if "hangup" in self.behaviours:
            server.transport.abort()
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if "refuse" in self.behaviours:
            return "554 5.7.1 Message refused: the content is not accepted"
        if "silent" in self.behaviours:
            await asyncio.sleep(3600)
        if "slow" in self.behaviours:
            await asyncio.sleep(self.seconds)
        if "gate" in self.behaviours:
            self.waiting += 1
            if self.waiting >= 2:
                self.gate.set()
            try:
                await asyncio.wait_for(self.gate.wait(), 20)
            except asyncio.TimeoutError:
                pass
        self.keep(envelope)
        if "drop" in self.behaviours:
            server.transport.abort()
        if "mixed-reply" in self.behaviours:
            return "250-first\r\n550 last"
        return "250 Message accepted"

    def keep(self, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        self.write(base + ".json", json.dumps({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}))

    def write(self, path, text):
        with open(path + ".tmp", "w") as out:
            out.write(text)
        os.rename(path + ".tmp", path)


class Peer(SMTP):
    """The server's own steps that a behaviour changes: its answers to EHLO and QUIT."""

    def __init__(self, handler, **kwargs):
        super().__init__(handler, **kwargs)
        self.behaviours = handler.behaviours

    async def smtp_EHLO(self, hostname):
        if "no-ehlo" in self.behaviours:
            await self.push("502 5.5.2 EHLO not implemented")
            return
        if "late-ehlo" in self.behaviours:
            await asyncio.sleep(self.event_handler.seconds)
        await super().smtp_EHLO(hostname)

    async def smtp_QUIT(self, arg):
        if "mute-goodbye" in self.behaviours:
            self.event_handler.write(os.path.join(self.event_handler.folder, "goodbye"), "QUIT\n")
            await asyncio.sleep(3600)
        await super().smtp_QUIT(arg)


class Trickle(Peer):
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
    behaviours = set((sys.argv[2] if len(sys.argv) > 2 else "accept").split("+"))
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
    handler = Handler(sys.argv[1], behaviours, seconds)
    loop = asyncio.get_running_loop()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if "trickle" in behaviours:
        # Taken over by every connection: the link holds little, so what it has not carried waits at the sender.
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        protocol = lambda: Trickle(handler, seconds, hostname="peer.localhost")
    else:
        protocol = lambda: Peer(handler, hostname="peer.localhost")
    listener.bind(("127.0.0.1", 0))
    server = await loop.create_server(protocol, sock=listener)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.sleep(60)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
