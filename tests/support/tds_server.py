#!/usr/bin/env python3
"""A SQL Server stand-in for the tests: enough TDS 7.x for FreeTDS's ODBC driver.

It answers pre-login (no encryption, or a mode that demands it), checks LOGIN7's login and
password, sends the environment changes and LOGINACK, and answers the statements a client sends
for the practice tables: SET and USE statements, "SELECT * FROM dbo.<table>" (with or without
"WHERE 1=0"), as language batches or through sp_prepare/sp_execute/sp_executesql/sp_prepexec.
Rows come from the tables of a SQLite file; a column's SQL Server type is its declared type there
(INT, BIGINT, BIT, NVARCHAR(n), VARCHAR(n) in code page 1252, DECIMAL(p,s), FLOAT, DATE,
DATETIME2), or what its values suggest when it has none. SQLite reads no "MAX" in a type, so
NVARCHAR(n) longer than SQL Server allows (n > 4000) stands for NVARCHAR(MAX).

Modes for failures: --stall TABLE stops sending halfway through that table's rows (answering
an ATTENTION then, unless --ignore-attention), --close TABLE closes the connection there, --encryption required demands
TLS at pre-login (which this peer cannot do), and an unknown database is refused with error
4060. --browser-port answers SQL Server Browser requests on UDP for --instance.

Prints "READY <tcp port>" on standard output once listening, and stops when standard input
closes. Every request is logged on standard error ("batch: ...", "rpc: ...", "login: ...").
The password is read from FRONTWISE_TEST_TDS_PASSWORD, never from the command line.
"""

import argparse
import datetime
import decimal
import os
import re
import select
import socket
import socketserver
import sqlite3
import struct
import sys
import threading

# The collation of SQL_Latin1_General_CP1_CI_AS (LCID 1033, sort order 52, code page 1252).
COLLATION = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])
SERVER_NAME = "FRONTWISE-TDS"

TYPE_BATCH, TYPE_RPC, TYPE_REPLY, TYPE_ATTENTION, TYPE_LOGIN7, TYPE_PRELOGIN = 1, 3, 4, 6, 16, 18
DONE_MORE, DONE_ERROR, DONE_COUNT, DONE_ATTN = 0x01, 0x02, 0x10, 0x20

ARGS = None
PASSWORD = ""


def log(text):
    sys.stderr.write(text.replace("\n", " ") + "\n")
    sys.stderr.flush()


def b_varchar(text):
    data = text.encode("utf-16-le")
    return bytes([len(data) // 2]) + data


def us_varchar(text):
    data = text.encode("utf-16-le")
    return struct.pack("<H", len(data) // 2) + data


def token(kind, body):
    return bytes([kind]) + struct.pack("<H", len(body)) + body


def done(status=0, count=0, kind=0xFD, command=0xC1):
    if count:
        status |= DONE_COUNT
    return struct.pack("<BHHQ", kind, status, command, count)


def error(number, state, severity, text, kind=0xAA):
    body = (struct.pack("<IBB", number, state, severity) + us_varchar(text) +
            b_varchar(SERVER_NAME) + b_varchar("") + struct.pack("<I", 1))
    return token(kind, body)


def envchange(kind, new, old):
    return token(0xE3, bytes([kind]) + b_varchar(new) + b_varchar(old))


# ---- column types -------------------------------------------------------------------------

class ColumnType:
    """One column's TYPE_INFO and the encoder of its values."""

    SQL_SERVER = {"INT", "BIGINT", "BIT", "FLOAT", "DECIMAL", "NUMERIC", "DATE", "DATETIME2",
                  "DATETIME", "NVARCHAR", "VARCHAR"}

    def __init__(self, declared, stats):
        d = (declared or "").upper().replace(" ", "")
        m = re.match(r"(\w+)(?:\((\w+)(?:,(\d+))?\))?$", d)
        if not m or m.group(1) not in self.SQL_SERVER:
            m = re.match(r"(\w+)(?:\((\w+)\))?$", self.guess(*stats))
        base, size, scale = m.group(1), m.group(2), m.group(3) if m.lastindex == 3 else None
        if base == "INT":
            self.info, self.encode = b"\x26\x04", self.int4
        elif base == "BIGINT":
            self.info, self.encode = b"\x26\x08", self.int8
        elif base == "BIT":
            self.info, self.encode = b"\x68\x01", self.bit
        elif base == "FLOAT":
            self.info, self.encode = b"\x6d\x08", self.float8
        elif base in ("DECIMAL", "NUMERIC"):
            self.precision, self.scale = int(size or 18), int(scale or 0)
            self.size = 5 if self.precision <= 9 else 9 if self.precision <= 19 else \
                13 if self.precision <= 28 else 17
            self.quantum = decimal.Decimal(1).scaleb(-self.scale)
            self.info = bytes([0x6A, self.size, self.precision, self.scale])
            self.encode = self.decimal
        elif base == "DATE":
            self.info, self.encode = b"\x28", self.date
        elif base in ("DATETIME2", "DATETIME"):
            self.info, self.encode = b"\x2a\x07", self.datetime2
        elif base == "VARCHAR":
            n = 8000 if size in (None, "MAX") else int(size)
            self.info, self.encode = b"\xa7" + struct.pack("<H", n) + COLLATION, self.varchar
        elif size == "MAX" or int(size or 0) > 4000:
            self.info, self.encode = b"\xe7\xff\xff" + COLLATION, self.plp
        else:
            n = int(size or 4000)
            self.info = b"\xe7" + struct.pack("<H", 2 * n) + COLLATION
            self.encode = self.nvarchar

    @staticmethod
    def guess(texts, reals, lowest, highest, longest):
        """A type for a column SQLite holds without a SQL Server type, from its values."""
        if not texts and not reals:
            fits = lowest is None or (-2**31 <= lowest and highest < 2**31)
            return "INT" if fits else "BIGINT"
        if not texts:
            return "FLOAT"
        return "NVARCHAR(MAX)" if (longest or 0) > 4000 else "NVARCHAR(4000)"

    @staticmethod
    def int4(v):
        return b"\x00" if v is None else b"\x04" + struct.pack("<i", int(v))

    @staticmethod
    def int8(v):
        return b"\x00" if v is None else b"\x08" + struct.pack("<q", int(v))

    @staticmethod
    def bit(v):
        return b"\x00" if v is None else (b"\x01\x01" if int(v) else b"\x01\x00")

    @staticmethod
    def float8(v):
        return b"\x00" if v is None else b"\x08" + struct.pack("<d", float(v))

    def decimal(self, v):
        if v is None:
            return b"\x00"
        d = decimal.Decimal(str(v)).quantize(self.quantum)
        unscaled = int(d.scaleb(self.scale))
        return (bytes([self.size, 1 if unscaled >= 0 else 0]) +
                abs(unscaled).to_bytes(self.size - 1, "little"))

    @staticmethod
    def date(v):
        if v is None:
            return b"\x00"
        days = datetime.date.fromisoformat(str(v)[:10]).toordinal() - 1
        return b"\x03" + days.to_bytes(3, "little")

    @staticmethod
    def datetime2(v):
        if v is None:
            return b"\x00"
        t = datetime.datetime.fromisoformat(str(v))
        ticks = ((t.hour * 60 + t.minute) * 60 + t.second) * 10**7 + t.microsecond * 10
        days = t.date().toordinal() - 1
        return b"\x08" + ticks.to_bytes(5, "little") + days.to_bytes(3, "little")

    @staticmethod
    def nvarchar(v):
        if v is None:
            return b"\xff\xff"
        data = str(v).encode("utf-16-le")
        return struct.pack("<H", len(data)) + data

    @staticmethod
    def varchar(v):
        if v is None:
            return b"\xff\xff"
        data = str(v).encode("cp1252")
        return struct.pack("<H", len(data)) + data

    @staticmethod
    def plp(v):
        if v is None:
            return b"\xff" * 8
        data = str(v).encode("utf-16-le")
        if not data:
            return b"\x00" * 12
        return struct.pack("<QI", len(data), len(data)) + data + b"\x00\x00\x00\x00"


class Practice:
    """The fixture's tables, each encoded once on first use: its metadata and its rows."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.cache = {}

    def table(self, name, metadata_only=False):
        key = (name.lower(), metadata_only)
        with self.lock:
            if key not in self.cache:
                self.cache[key] = self.encode(name, metadata_only)
            return self.cache[key]

    def encode(self, name, metadata_only):
        db = sqlite3.connect("file:%s?mode=ro" % self.path, uri=True)
        try:
            found = db.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                               "lower(name) = lower(?)", (name,)).fetchone()
            if not found:
                return None
            quoted = '"%s"' % found[0].replace('"', '""')
            columns = db.execute("PRAGMA table_info(%s)" % quoted).fetchall()
            # What each column holds, in one pass: text, reals, the integer range, the longest.
            parts = []
            for c in columns:
                q = '"%s"' % c[1].replace('"', '""')
                parts.append("max(typeof({0}) IN ('text', 'blob')), max(typeof({0}) = 'real'), "
                             "min(CASE typeof({0}) WHEN 'integer' THEN {0} END), "
                             "max(CASE typeof({0}) WHEN 'integer' THEN {0} END), "
                             "max(length({0}))".format(q))
            stats = db.execute("SELECT %s FROM %s" % (", ".join(parts), quoted)).fetchone()
            types = [ColumnType(c[2], stats[5 * i:5 * i + 5]) for i, c in enumerate(columns)]
            meta = struct.pack("<BH", 0x81, len(columns))
            for column, kind in zip(columns, types):
                meta += struct.pack("<IH", 0, 0x0009) + kind.info + b_varchar(column[1])
            if metadata_only:
                return meta, []
            encoders = [t.encode for t in types]
            rows = [b"\xd1" + b"".join(e(v) for e, v in zip(encoders, row))
                    for row in db.execute("SELECT * FROM %s" % quoted)]
        finally:
            db.close()
        return meta, rows


# ---- requests -----------------------------------------------------------------------------

SELECT = re.compile(r'^\s*select\s+\*\s+from\s+(?:["\[]?(\w+)["\]]?\s*\.\s*)?["\[]?(\w+)["\]]?'
                    r'(\s+where\s+1\s*=\s*0)?\s*;?\s*$', re.I | re.S)
HARMLESS = re.compile(r"^\s*(set\s|if\s+@@trancount|commit|rollback|begin\s+tran)", re.I)
USE = re.compile(r"^\s*use\s+\[?(\w+)\]?\s*;?\s*$", re.I)


class Closed(Exception):
    pass


class Session(socketserver.BaseRequestHandler):

    def setup(self):
        self.packet_size = 4096
        self.database = ARGS.database
        self.prepared = {}
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    # -- packets --

    def read_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.request.recv(n - len(data))
            if not chunk:
                raise Closed()
            data += chunk
        return data

    def read_message(self):
        kind, payload = None, b""
        while True:
            header = self.read_exact(8)
            kind, status, length = header[0], header[1], struct.unpack(">H", header[2:4])[0]
            payload += self.read_exact(length - 8)
            if status & 1:
                return kind, payload

    def packets(self, data, last=True):
        size = self.packet_size - 8
        out = []
        for start in range(0, max(len(data), 1), size):
            piece = data[start:start + size]
            final = last and start + size >= len(data)
            out.append(struct.pack(">BBHHBB", TYPE_REPLY, 1 if final else 0, len(piece) + 8,
                                   0, 1, 0) + piece)
        return b"".join(out)

    def send(self, data):
        self.request.sendall(self.packets(data))

    def attention_waiting(self, timeout=0):
        readable, _, _ = select.select([self.request], [], [], timeout)
        if not readable:
            return False
        kind, _ = self.read_message()
        if kind != TYPE_ATTENTION:
            log("unexpected packet %d while sending" % kind)
        return True

    # -- the exchange --

    def handle(self):
        try:
            kind, payload = self.read_message()
            if kind != TYPE_PRELOGIN:
                log("expected pre-login, got %d" % kind)
                return
            if not self.prelogin(payload):
                return
            kind, payload = self.read_message()
            if kind != TYPE_LOGIN7 or not self.login(payload):
                return
            while True:
                kind, payload = self.read_message()
                if kind == TYPE_BATCH:
                    self.batch(payload)
                elif kind == TYPE_RPC:
                    self.rpc(payload)
                elif kind == TYPE_ATTENTION:
                    self.send(done(DONE_ATTN))
                else:
                    log("unknown packet type %d" % kind)
                    return
        except Closed as closed:
            if closed.args:
                log("connection ended: %s" % closed.args[0])
        except ConnectionError:
            pass

    def prelogin(self, payload):
        encryption = 2  # not supported
        pos = 0
        while payload[pos] != 0xFF:
            option, offset, length = struct.unpack(">BHH", payload[pos:pos + 5])
            if option == 1 and length:
                log("pre-login: client encryption %d" % payload[offset])
            pos += 5
        if ARGS.encryption == "required":
            encryption = 3
        options = [(0, bytes([16, 0, 0x03, 0xE8, 0, 0])), (1, bytes([encryption])),
                   (2, b"\x00"), (3, b""), (4, b"\x00")]
        head, body = b"", b""
        offset = 5 * len(options) + 1
        for option, value in options:
            head += struct.pack(">BHH", option, offset + len(body), len(value))
            body += value
        self.send(head + b"\xff" + body)
        log("pre-login: answered encryption %d" % encryption)
        # Encryption this peer cannot give: a client that goes on with a TLS handshake is cut off.
        return encryption != 3

    def login(self, payload):
        version, packet_size = struct.unpack("<II", payload[4:12])

        def field(at, password=False):
            offset, length = struct.unpack("<HH", payload[at:at + 4])
            raw = payload[offset:offset + 2 * length]
            if password:
                raw = bytes((((b ^ 0xA5) << 4) & 0xF0) | ((b ^ 0xA5) >> 4) for b in raw)
            return raw.decode("utf-16-le")

        user, password, app = field(40), field(44, True), field(48)
        database, language = field(68), field(64)
        log("login: user %r application %r database %r tds %08x packet %d"
            % (user, app, database, version, packet_size))
        if user != ARGS.user or password != PASSWORD:
            self.send(error(18456, 1, 14, "Login failed for user '%s'." % user) +
                      done(DONE_ERROR, command=0))
            return False
        wanted = database or ARGS.database
        if wanted.lower() != ARGS.database.lower():
            self.send(error(4060, 1, 11, 'Cannot open database "%s" requested by the login. '
                            "The login failed." % wanted) +
                      error(18456, 1, 14, "Login failed for user '%s'." % user) +
                      done(DONE_ERROR, command=0))
            return False
        if packet_size:
            self.packet_size = max(512, min(packet_size, 32767))
        tds = {0x74000004: 0x74000004, 0x730B0003: 0x730B0003, 0x730A0003: 0x730A0003,
               0x72090002: 0x72090002, 0x71000001: 0x71000001}.get(version, 0x74000004)
        ack = (b"\x01" + struct.pack(">I", tds) + b_varchar("Microsoft SQL Server") +
               bytes([16, 0, 0x03, 0xE8]))
        self.send(envchange(1, ARGS.database, "master") +
                  error(5701, 2, 0, "Changed database context to '%s'." % ARGS.database, 0xAB) +
                  envchange(2, language or "us_english", "") +
                  token(0xE3, b"\x07" + bytes([len(COLLATION)]) + COLLATION + b"\x00") +
                  envchange(4, str(self.packet_size), "4096") +
                  token(0xAD, ack) + done(command=0))
        return True

    @staticmethod
    def statement_reply(sql, kind=0xFD, more=False):
        """The tokens that answer one statement other than a table's SELECT."""
        more = DONE_MORE if more else 0
        if USE.match(sql):
            name = USE.match(sql).group(1)
            if name.lower() != ARGS.database.lower():
                return error(911, 1, 16, "Database '%s' does not exist. Make sure that the name "
                             "is entered correctly." % name) + done(DONE_ERROR | more, kind=kind)
            return envchange(1, ARGS.database, ARGS.database) + done(more, kind=kind)
        if HARMLESS.match(sql):
            return done(more, kind=kind)
        log("not understood: %s" % sql)
        return error(2812, 62, 16, "This test server does not understand: " + sql[:200]) + \
            done(DONE_ERROR | more, kind=kind)

    def batch(self, payload):
        headers = struct.unpack("<I", payload[:4])[0]
        sql = payload[headers:].decode("utf-16-le")
        log("batch: " + sql)
        if SELECT.match(sql):
            self.select(SELECT.match(sql))
            return
        statements = [s for s in re.split(r";|\n(?=\s*(?:set|use)\s)", sql, flags=re.I)
                      if s.strip()] or [""]
        self.send(b"".join(self.statement_reply(s, more=i < len(statements) - 1)
                           for i, s in enumerate(statements)))

    def select(self, match, rpc_tail=None, only_metadata=False):
        schema, name, nothing = match.group(1), match.group(2), match.group(3)
        empty = bool(nothing) or only_metadata
        encoded = ARGS.practice.table(name, empty) if (schema or "dbo").lower() == "dbo" else None
        tail_kind = 0xFF if rpc_tail is not None else 0xFD
        if encoded is None:
            text = "Invalid object name '%s'." % ((schema + "." if schema else "") + name)
            self.send(error(208, 1, 16, text) + done(DONE_ERROR, kind=tail_kind) +
                      (rpc_tail or b""))
            return
        meta, rows = encoded
        if name.lower() == (ARGS.stall or "").lower() or name.lower() == (ARGS.close or "").lower():
            return self.interrupted(name, meta, rows)
        self.stream(meta, rows, tail_kind, rpc_tail)

    def stream(self, meta, rows, tail_kind, rpc_tail):
        # Whole packets go out as the rows fill them; a waiting ATTENTION stops the rows at the
        # next packet, as a server's cancel does.
        size = self.packet_size - 8
        pending = bytearray(meta)
        sent = 0
        for row in rows:
            pending += row
            sent += 1
            if len(pending) >= 16 * size:
                cut = len(pending) - len(pending) % size
                self.request.sendall(self.packets(bytes(pending[:cut]), last=False))
                del pending[:cut]
                if self.attention_waiting():
                    self.send(bytes(pending) + done(DONE_ATTN))
                    return
        finish = done(DONE_MORE if rpc_tail is not None else 0, sent, kind=tail_kind)
        self.send(bytes(pending) + finish + (rpc_tail or b""))

    def interrupted(self, name, meta, rows):
        half = rows[:max(1, len(rows) // 2)]
        self.request.sendall(self.packets(meta + b"".join(half), last=False))
        if ARGS.close and name.lower() == ARGS.close.lower():
            log("closing in the middle of %s" % name)
            self.request.shutdown(socket.SHUT_RDWR)
            raise Closed()
        log("stalling in the middle of %s" % name)
        while not self.attention_waiting(1.0):
            pass
        log("attention while stalled")
        if ARGS.ignore_attention:
            # A server that no longer answers at all: the client's cancel goes unanswered too.
            while self.request.recv(4096):
                pass
            raise Closed()
        self.send(done(DONE_ATTN))

    # -- remote procedure calls --

    def rpc(self, payload):
        pos = struct.unpack("<I", payload[:4])[0]
        length = struct.unpack("<H", payload[pos:pos + 2])[0]
        pos += 2
        if length == 0xFFFF:
            proc = {2: "sp_cursoropen", 8: "sp_cursoroption", 9: "sp_cursorclose",
                    10: "sp_executesql", 11: "sp_prepare", 12: "sp_execute", 13: "sp_prepexec",
                    15: "sp_unprepare"}.get(struct.unpack("<H", payload[pos:pos + 2])[0], "?")
            pos += 2
        else:
            proc = payload[pos:pos + 2 * length].decode("utf-16-le")
            pos += 2 * length
        pos += 2  # option flags
        params = []
        while pos < len(payload):
            value, pos = self.parameter(payload, pos)
            params.append(value)
        log("rpc: %s %r" % (proc, params))
        proc = proc.lower()
        if proc in ("sp_prepare", "sp_prepexec"):
            handle = len(self.prepared) + 1
            sql = params[2] if len(params) > 2 else ""
            self.prepared[handle] = sql
            tail = self.return_handle(handle)
            match = SELECT.match(sql or "")
            if match:
                return self.select(match, tail, only_metadata=proc == "sp_prepare")
            return self.send(self.statement_reply(sql or "", 0xFF, True) + tail)
        if proc == "sp_execute":
            sql = self.prepared.get(params[0] if params else None, "")
        elif proc == "sp_executesql":
            sql = params[0] if params else ""
        elif proc == "sp_cursoropen" and not SELECT.match(params[1] if len(params) > 1 else ""):
            # A statement that makes no rows (Qt's SET QUOTED_IDENTIFIER ON on a scrollable
            # statement) runs at once and leaves no cursor: handle 0, the options as given.
            outputs = b"".join(self.return_int(i, "", value or 0)
                               for i, value in enumerate(params) if i != 1)
            return self.send(self.statement_reply(params[1] if len(params) > 1 else "", 0xFF, True)
                             + self.return_status() + outputs + done(kind=0xFE))
        elif proc in ("sp_cursorclose", "sp_cursoroption"):
            return self.send(self.return_status() + done(kind=0xFE))
        elif proc == "sp_unprepare":
            self.prepared.pop(params[0] if params else None, None)
            return self.send(self.return_status() + done(kind=0xFE))
        else:
            log("not understood: procedure " + proc)
            return self.send(error(2812, 62, 16, "Could not find stored procedure '%s'." % proc) +
                             done(DONE_ERROR, kind=0xFE))
        match = SELECT.match(sql or "")
        if match:
            return self.select(match, self.return_status() + done(kind=0xFE))
        self.send(self.statement_reply(sql or "", 0xFF, True) + self.return_status() +
                  done(kind=0xFE))

    @staticmethod
    def return_status():
        return b"\x79\x00\x00\x00\x00"

    @staticmethod
    def return_int(ordinal, name, value):
        return (struct.pack("<BH", 0xAC, ordinal) + b_varchar(name) + b"\x01" +
                struct.pack("<IH", 0, 0x0009) + b"\x26\x04\x04" + struct.pack("<i", value))

    def return_handle(self, handle):
        return self.return_status() + self.return_int(0, "@handle", handle) + done(kind=0xFE)

    @staticmethod
    def parameter(payload, pos):
        pos += 1 + 2 * payload[pos] + 1  # name, status
        kind = payload[pos]
        pos += 1
        if kind in (0x26, 0x68, 0x6D):  # INTN, BITN, FLTN
            pos += 1
            size = payload[pos]
            raw = payload[pos + 1:pos + 1 + size]
            pos += 1 + size
            if not size:
                return None, pos
            if kind == 0x6D:
                return struct.unpack("<d", raw)[0], pos
            return int.from_bytes(raw, "little", signed=True), pos
        if kind in (0xE7, 0xEF, 0xA7, 0xAF):  # NVARCHAR, NCHAR, VARCHAR, CHAR
            maxlen = struct.unpack("<H", payload[pos:pos + 2])[0]
            pos += 2 + 5
            text = "utf-16-le" if kind in (0xE7, 0xEF) else "cp1252"
            if maxlen == 0xFFFF:
                total = struct.unpack("<Q", payload[pos:pos + 8])[0]
                pos += 8
                if total == 0xFFFFFFFFFFFFFFFF:
                    return None, pos
                data = b""
                while True:
                    chunk = struct.unpack("<I", payload[pos:pos + 4])[0]
                    pos += 4
                    if not chunk:
                        return data.decode(text), pos
                    data += payload[pos:pos + chunk]
                    pos += chunk
            size = struct.unpack("<H", payload[pos:pos + 2])[0]
            pos += 2
            if size == 0xFFFF:
                return None, pos
            return payload[pos:pos + size].decode(text), pos + size
        if kind == 0x63:  # NTEXT
            pos += 4 + 5
            size = struct.unpack("<I", payload[pos:pos + 4])[0]
            if size == 0xFFFFFFFF:
                return None, pos + 4
            return payload[pos + 4:pos + 4 + size].decode("utf-16-le"), pos + 4 + size
        raise Closed("parameter type 0x%02x not understood" % kind)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def browser(sock, port):
    while True:
        data, peer = sock.recvfrom(1024)
        name = data[1:].rstrip(b"\x00").decode("ascii", "replace")
        log("browser: %02x %r" % (data[0], name))
        if data[0] in (3, 4) and name.upper() == ARGS.instance.upper():
            text = ("ServerName;%s;InstanceName;%s;IsClustered;No;Version;16.0.1000.6;tcp;%d;;"
                    % (SERVER_NAME, ARGS.instance, port)).encode("ascii")
            sock.sendto(b"\x05" + struct.pack("<H", len(text)) + text, peer)


def main():
    global ARGS, PASSWORD
    parser = argparse.ArgumentParser()
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--database", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--encryption", choices=["off", "required"], default="off")
    parser.add_argument("--stall")
    parser.add_argument("--close")
    parser.add_argument("--ignore-attention", action="store_true")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--browser-port", type=int, default=0)
    parser.add_argument("--instance", default="SQLEXPRESS")
    ARGS = parser.parse_args()
    PASSWORD = os.environ.get("FRONTWISE_TEST_TDS_PASSWORD", "")
    ARGS.practice = Practice(ARGS.fixture)
    server = Server(("127.0.0.1", ARGS.port), Session)
    port = server.server_address[1]
    if ARGS.browser_port:
        udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            udp.bind(("127.0.0.1", ARGS.browser_port))
        except OSError as e:
            print("BUSY %s" % e, flush=True)
            return 1
        threading.Thread(target=browser, args=(udp, port), daemon=True).start()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("READY %d" % port, flush=True)
    sys.stdin.read()
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
