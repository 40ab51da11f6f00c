"""A throw-away SMTP server on 127.0.0.1 for the mail tests.

Run by tests/support/SmtpServer.cpp with the system Python (it needs aiosmtpd). Modes:

  starttls  STARTTLS with the given certificate, required before anything else; AUTH required
            and only offered once the connection is encrypted.
  implicit  TLS from the first byte (smtps) with the given certificate; AUTH required.
  plain     no encryption at all; AUTH is offered (so a careless client would send its password)
            but not required, like an open relay inside a practice network.
  silent    a listening socket that accepts connections and never says a word.

Every received message is written to DIR/message-NNN.json, together with how Python's own e-mail
parser reads it, so the tests compare against an independent decoder. Every command line the
server reads is appended to DIR/commands.log (the verb only, plus the AUTH mechanism).

Recipients named nosuch@... are refused for good (550), busy@... for now (451).

With --reply-delay the server stores each message and then holds its reply for that many
seconds, or for ever when negative.

Prints "READY <port>" once listening. Stops when its standard input closes, so it never outlives
the test that started it. The password it accepts comes from FRONTWISE_TEST_SMTP_PASSWORD.
"""

import argparse
import asyncio
import base64
import email
import email.policy
import email.utils
import json
import logging
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class CommandRecorder(logging.Handler):
    """aiosmtpd logs each command line it reads ("%r >> %r") before it decides whether to
    accept it, so this sees refused commands too, e.g. an AUTH before STARTTLS."""

    def __init__(self, path):
        super().__init__(level=logging.INFO)
        self.path = path
        self.file_lock = threading.Lock()

    def emit(self, record):
        if record.msg != "%r >> %r" or len(record.args) != 2:
            return
        line = record.args[1]
        if isinstance(line, bytes):
            line = line.decode("ascii", "replace")
        words = line.split()
        if not words:
            return
        verb = words[0].upper()
        entry = verb + (" " + words[1].upper() if verb == "AUTH" and len(words) > 1 else "")
        with self.file_lock, open(self.path, "a", encoding="utf-8") as log:
            log.write(entry + "\n")


def addresses(message, name):
    header = message[name]
    if header is None:
        return []
    return [[a.display_name, a.addr_spec] for a in header.addresses]


def describe(envelope):
    raw = envelope.original_content or envelope.content
    parsed = email.message_from_bytes(raw, policy=email.policy.default)
    defects = [type(d).__name__ for d in parsed.defects]
    headers = []
    for name, value in parsed.items():
        headers.append([name, str(value)])
        defects += [name + ": " + type(d).__name__ for d in getattr(value, "defects", [])]
    try:
        body = parsed.get_content()
    except Exception as error:  # reported to the test rather than hidden
        body = None
        defects.append("body: " + repr(error))
    try:
        date = email.utils.parsedate_to_datetime(parsed["Date"]).isoformat()
    except Exception:
        date = None
    return {
        "mail_from": envelope.mail_from,
        "rcpt_tos": list(envelope.rcpt_tos),
        "raw": base64.b64encode(raw).decode("ascii"),
        "headers": headers,
        "defects": defects,
        "subject": str(parsed["Subject"]) if parsed["Subject"] is not None else None,
        "from": addresses(parsed, "From"),
        "to": addresses(parsed, "To"),
        "cc": addresses(parsed, "Cc"),
        "date": date,
        "message_id": str(parsed["Message-ID"]) if parsed["Message-ID"] else None,
        "content_type": parsed.get_content_type(),
        "charset": parsed.get_content_charset(),
        "transfer_encoding": parsed["Content-Transfer-Encoding"],
        "body": body,
    }


class Saver:
    def __init__(self, directory, reply_delay):
        self.directory = directory
        self.reply_delay = reply_delay
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # Two kinds of recipient a real server refuses: one that does not exist, and one it
        # cannot take just now.
        local = address.split("@")[0].lower()
        if local == "nosuch":
            return "550 5.1.1 No such user"
        if local == "busy":
            return "451 4.3.2 Mailbox busy"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            number = self.count
        path = os.path.join(self.directory, "message-%03d.json" % number)
        with open(path + ".tmp", "w", encoding="utf-8") as out:
            json.dump(describe(envelope), out)
        os.replace(path + ".tmp", path)  # the test never sees half a file
        if self.reply_delay < 0:
            await asyncio.Event().wait()  # holds the message and never says so
        elif self.reply_delay > 0:
            await asyncio.sleep(self.reply_delay)
        return "250 Message accepted"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_stdin_to_close():
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except Exception:
        pass


def ready(port):
    print("READY %d" % port, flush=True)


def run_silent():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)  # the kernel completes the handshakes; nobody ever accepts or speaks
    ready(listener.getsockname()[1])
    wait_for_stdin_to_close()
    listener.close()


def run_smtp(mode, directory, user, password, cert, key, reply_delay):
    recorder = CommandRecorder(os.path.join(directory, "commands.log"))
    mail_log = logging.getLogger("mail.log")
    mail_log.setLevel(logging.INFO)
    mail_log.addHandler(recorder)
    mail_log.propagate = False

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode("utf-8")
              and auth_data.password == password.encode("utf-8"))
        return AuthResult(success=ok, handled=False)

    options = dict(hostname="127.0.0.1", authenticator=authenticator)
    if mode in ("starttls", "implicit"):
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
    if mode == "starttls":
        options.update(tls_context=context, require_starttls=True, auth_required=True,
                       auth_require_tls=True)
    elif mode == "implicit":
        # aiosmtpd only counts STARTTLS as encryption; here the whole connection already is.
        options.update(ssl_context=context, auth_required=True, auth_require_tls=False)
    else:
        options.update(auth_required=False, auth_require_tls=False)

    controller = None
    for _ in range(20):  # the probed port may be taken again before we bind it
        port = free_port()
        try:
            controller = Controller(Saver(directory, reply_delay), port=port, **options)
            controller.start()
            break
        except OSError:
            controller = None
    if controller is None:
        print("ERROR no free port", flush=True)
        return 1
    ready(port)
    wait_for_stdin_to_close()
    controller.stop()
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["starttls", "implicit", "plain", "silent"],
                        required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--reply-delay", type=float, default=0.0,
                        help="seconds to hold the reply to a stored message; negative: forever")
    args = parser.parse_args()
    if args.mode == "silent":
        run_silent()
        return 0
    password = os.environ.get("FRONTWISE_TEST_SMTP_PASSWORD", "")
    return run_smtp(args.mode, args.dir, args.user, password, args.cert, args.key,
                    args.reply_delay)


if __name__ == "__main__":
    sys.exit(main())
