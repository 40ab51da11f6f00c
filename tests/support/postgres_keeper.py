#!/usr/bin/python3
"""Throwaway PostgreSQL clusters for every test, and SMTP servers and TDS peers for test programs
that cannot run Linux programs themselves.

Each test that needs a cluster asks this keeper for it, one connection per cluster, and the
keeper makes it, pauses and resumes it, and removes it when the connection closes: when the
test ends, or dies. A Linux test starts the keeper as its own child and talks to it over its
standard input and output; a Windows test under Wine cannot (initdb and postgres are Linux
programs that a Windows program can start and never wait for, and under root they must run as
the "postgres" system user), so the Windows test command starts one keeper on the host and
each test reaches it over loopback:

    postgres_keeper.py --stdio       serve one connection on standard input and output
    postgres_keeper.py PORT_FILE     listen on 127.0.0.1, write the port into PORT_FILE

Requests and answers are JSON, one line each: {"op": "check"} (with "odbc_driver", the ODBC
driver the test reaches the cluster through) answers why no cluster can be made or reached
here; {"op": "start"} answers {"ok": true, "port": N};
"query" (with "database" and "sql") answers the rows psql prints in "output"; "hold" (with
"database" and "sql") starts a psql session that runs the sql and stays open, answering its
number in "session", until "release" names it; "pause" stops the server's processes where they
stand, "resume" lets them go on, "stop" shuts it down. A
failure answers {"ok": false, "error": "..."}. When the connection closes (the test ended, or
died) the cluster is stopped and removed, and when the keeper is told to end, all of them are.
The server programs die with the keeper too, should it be killed before it could remove them.

The mail tests' SMTP server (smtp_server.py, on the host's Python with aiosmtpd) is kept the
same way for a Windows test, one per connection whose first request is {"op": "smtp"} with
"mode" (as smtp_server.py takes it), "names" (what its certificate is valid for, for the TLS
modes), "user" and "password" (the login it accepts) and "reply_delay". It answers "port",
"certificate", the PEM text the test must trust (empty without TLS), and "dir", the host folder
where the server writes what it received (which the test reads through Wine's drive Z:, from
any thread); "stop" ends the server, after which its port refuses.

The TDS peer (tds_server.py, the Python standard library only) is kept alike, for a connection
whose first request is {"op": "tds"} with "fixture" (the SQLite file it serves, base64),
"database", "user", "password" and "instance" (as tds_server.py takes them), and its failure
modes: "encryption" ("off" or "required"), "stall" and "close" (a table), "ignore_attention" and
"browser_port" (the UDP port of its SQL Server Browser answer: 1434, where FreeTDS asks, which
only a keeper run as root may bind). It answers "port" and "dir", the host folder whose
server.log says what the peer was asked.
"""

import base64
import glob
import json
import os
import pwd
import shutil
import signal
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

START_SECONDS = 60  # initdb and the first start, on a machine busy with other tests
TOOL_SECONDS = 60
STOP_SECONDS = 10
PORT_ATTEMPTS = 5
SUPERUSER = "postgres"

# A server program gets SIGKILL when the keeper's thread that started it ends: the keeper
# removes its clusters as it ends, yet killed outright it could not.
DIE_WITH_KEEPER = ["setpriv", "--pdeathsig", "KILL", "--"] if shutil.which("setpriv") else []


def find_bin_dir():
    """The newest installed server version's programs: Debian keeps each major version apart."""
    found = []
    for postgres in glob.glob("/usr/lib/postgresql/*/bin/postgres"):
        version = postgres.split("/")[4]
        try:
            found.append((tuple(int(part) for part in version.split(".")), os.path.dirname(postgres)))
        except ValueError:
            continue
    found.sort(reverse=True)
    if found:
        return found[0][1]
    # Elsewhere the programs are on the PATH.
    initdb = shutil.which("initdb")
    if initdb and os.access(os.path.join(os.path.dirname(initdb), "postgres"), os.X_OK):
        return os.path.dirname(initdb)
    return ""


BIN_DIR = find_bin_dir()


def missing_reason(odbc_driver):
    """Why no cluster can be made here, or reached through the ODBC driver named; empty when
    one can."""
    if not BIN_DIR:
        return ("the PostgreSQL server programs are not installed (package postgresql, see "
                "scripts/install-deps.sh)")
    if os.geteuid() == 0:
        try:
            pwd.getpwnam(SUPERUSER)
        except KeyError:
            return ('running as root and there is no "postgres" system user to run the server '
                    'as')
    if odbc_driver:
        try:
            drivers = subprocess.run(["odbcinst", "-q", "-d"], capture_output=True,
                                     timeout=TOOL_SECONDS).stdout.decode(errors="replace")
        except (OSError, subprocess.TimeoutExpired) as error:
            return f"unixODBC's odbcinst could not list the ODBC drivers: {error}"
        if f"[{odbc_driver}]" not in drivers.split("\n"):
            return f'the ODBC driver "{odbc_driver}" is not installed (package odbc-postgresql)'
    return ""


def wait_or_kill(process):
    """Waits for a process that was told to end; kills it if it lingers."""
    try:
        process.wait(STOP_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(STOP_SECONDS)


class Cluster:
    def __init__(self):
        if not BIN_DIR:
            raise RuntimeError(missing_reason(""))
        self.as_server_user = os.geteuid() == 0
        self.user = {}
        if self.as_server_user:
            account = pwd.getpwnam(SUPERUSER)
            self.user = {"user": account.pw_uid, "group": account.pw_gid, "extra_groups": []}
        # The server user must reach the folder: under root it lives in /tmp, open to all.
        self.dir = tempfile.mkdtemp(prefix="frontwise-pg-",
                                    dir="/tmp" if self.as_server_user else None)
        if self.as_server_user:
            os.chown(self.dir, self.user["user"], self.user["group"])
        self.server = None
        self.port = 0
        self.paused = []
        self.sessions = {}
        self.last_session = 0

    def environment(self):
        # Nothing from the keeper's own PostgreSQL set-up may steer the tools elsewhere.
        environment = {key: value for key, value in os.environ.items() if not key.startswith("PG")}
        environment.update(PGCLIENTENCODING="UTF8", HOME=self.dir)
        return environment

    def run(self, tool, arguments, given=b""):
        try:
            done = subprocess.run([os.path.join(BIN_DIR, tool)] + arguments, input=given,
                                  capture_output=True, timeout=TOOL_SECONDS, cwd=self.dir,
                                  env=self.environment(), **self.user)
        except subprocess.TimeoutExpired:
            raise RuntimeError(f"{tool} did not finish in time")
        if done.returncode != 0:
            raise RuntimeError(f"{tool} failed (exit code {done.returncode}): "
                               + (done.stderr + done.stdout).decode(errors="replace").strip())
        return done.stdout.decode(errors="replace")

    def server_log(self):
        try:
            with open(os.path.join(self.dir, "server.log"), errors="replace") as log:
                return log.read().strip()
        except OSError:
            return ""

    def start(self):
        data = os.path.join(self.dir, "data")
        # Only the owner may log in without a password, and only over the private socket in
        # the folder; TCP logins need the password, so a wrong one is really refused.
        self.run("initdb", ["-D", data, "-U", SUPERUSER, "--auth-local=trust",
                            "--auth-host=scram-sha-256", "--encoding=UTF8", "--no-locale",
                            "--no-sync"])
        for _ in range(PORT_ATTEMPTS):
            # A free port can be taken by someone else before the server binds it: try another.
            with socket.socket() as probe:
                probe.bind(("127.0.0.1", 0))
                self.port = probe.getsockname()[1]
            if self.launch(data):
                return
            log = self.server_log()
            if "could not bind" not in log and "could not create any TCP/IP sockets" not in log:
                raise RuntimeError("postgres stopped while starting: " + log)
        raise RuntimeError("postgres found no free port: " + self.server_log())

    def launch(self, data):
        with open(os.path.join(self.dir, "server.log"), "wb") as log:
            self.server = subprocess.Popen(
                DIE_WITH_KEEPER + [
                    os.path.join(BIN_DIR, "postgres"), "-D", data, "-p", str(self.port),
                    "-k", self.dir, "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off",
                    "-c", "full_page_writes=off", "-c", "max_connections=20"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log, cwd=self.dir,
                env=self.environment(), **self.user)
        # The server writes "ready" into its pid file once it accepts connections.
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            try:
                with open(os.path.join(data, "postmaster.pid")) as pid_file:
                    lines = pid_file.read().split("\n")
                if len(lines) > 7 and lines[7].strip() == "ready":
                    return True
            except OSError:
                pass
            if self.server.poll() is not None:
                return False
            time.sleep(0.05)
        self.stop()
        raise RuntimeError(f"postgres was not ready within {START_SECONDS} s: " + self.server_log())

    def psql_arguments(self, database):
        return ["-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", self.dir, "-p", str(self.port),
                "-U", SUPERUSER, "-d", database, "-f", "-"]

    def query(self, database, sql):
        # Unaligned rows without a header: "a|b" per line.
        return self.run("psql", ["-A", "-t"] + self.psql_arguments(database), sql.encode())

    def hold(self, database, sql):
        """A psql session that runs sql and stays open, idle, holding what it took."""
        psql = subprocess.Popen(
            DIE_WITH_KEEPER + [os.path.join(BIN_DIR, "psql")] + self.psql_arguments(database),
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            cwd=self.dir, env=self.environment(), **self.user)
        psql.stdin.write(sql.encode() + b"\n")
        psql.stdin.flush()
        self.last_session += 1
        self.sessions[self.last_session] = psql
        return self.last_session

    def release(self, session):
        psql = self.sessions.pop(session, None)
        if psql is not None:
            psql.kill()
            psql.wait(STOP_SECONDS)

    def pause(self):
        # The server and the backends it started, one per connection.
        if self.server is None or self.server.poll() is not None:
            raise RuntimeError("the server is not running")
        self.paused = [self.server.pid]
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat, "rb") as entry:
                    line = entry.read()
            except OSError:
                continue
            # "pid (name) state ppid ...": the name may hold spaces, so count from its ')'.
            fields = line[line.rindex(b")") + 2:].split(b" ")
            if len(fields) > 1 and int(fields[1]) == self.server.pid:
                self.paused.append(int(stat.split("/")[2]))
        for pid in self.paused:
            os.kill(pid, signal.SIGSTOP)
        if len(self.paused) < 2:
            raise RuntimeError("the server has no connection to stop")

    def resume(self):
        for pid in self.paused:
            try:
                os.kill(pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
        self.paused = []

    def stop(self):
        self.resume()  # a stopped server could not shut down
        if self.server is None or self.server.poll() is not None:
            return
        # SIGQUIT is the immediate shutdown: nothing here needs to survive.
        self.server.send_signal(signal.SIGQUIT)
        wait_or_kill(self.server)

    def remove(self):
        for session in list(self.sessions):
            self.release(session)
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def answer(self, request):
        try:
            op = request.get("op")
            if op == "start":
                self.start()
                return {"ok": True, "port": self.port}
            if op == "query":
                return {"ok": True, "output": self.query(request["database"], request["sql"])}
            if op == "hold":
                return {"ok": True, "session": self.hold(request["database"], request["sql"])}
            if op == "release":
                self.release(request["session"])
                return {"ok": True}
            if op in ("pause", "resume", "stop"):
                getattr(self, op)()
                return {"ok": True}
            return {"ok": False, "error": f"no such request: {op}"}
        except (RuntimeError, OSError, KeyError) as error:
            return {"ok": False, "error": str(error)}


# What each open connection keeps, so that ending the keeper removes them all. Reentrant: the
# signal that ends the keeper may come while its own thread holds the lock.
peers = set()
peers_lock = threading.RLock()


class Certificates:
    """Self-signed certificates, one per set of names, made once for the keeper's life."""

    def __init__(self):
        self.dir = ""  # made with the first certificate: most keepers never need one
        self.made = {}
        self.lock = threading.Lock()

    def for_names(self, names):
        with self.lock:
            if names not in self.made:
                self.dir = self.dir or tempfile.mkdtemp(prefix="frontwise-smtp-certificates-")
                path = os.path.join(self.dir, f"cert-{len(self.made)}.pem")
                # An EC key takes milliseconds where RSA takes the better part of a second.
                done = subprocess.run(
                    ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", path + ".key",
                     "-out", path, "-days", "30", "-subj", "/CN=frontwise-test", "-addext",
                     "subjectAltName=" + names], capture_output=True, timeout=TOOL_SECONDS)
                if done.returncode != 0:
                    raise RuntimeError("openssl could not make the test certificate: "
                                       + done.stderr.decode(errors="replace").strip())
                self.made[names] = path
            return self.made[names]

    def remove(self):
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)


certificates = Certificates()


class ScriptPeer:
    """One of the support folder's Python servers for one Windows test, in a folder of its own:
    it prints "READY <port>" once it listens and ends when its input closes."""

    OP = ""
    NAME = ""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix=f"frontwise-{self.OP}-")
        self.server = None

    def launch(self, script, arguments, environment):
        command = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                script)] + arguments
        environment = dict(os.environ, PYTHONDONTWRITEBYTECODE="1", **environment)
        with open(self.log_path(), "wb") as log:
            self.server = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           stderr=log, env=environment)
        # A server that ends before it is ready has said why in its log.
        line = self.server.stdout.readline().decode(errors="replace").split()
        if len(line) != 2 or line[0] != "READY":
            self.stop()
            with open(self.log_path(), errors="replace") as log:
                raise RuntimeError(f"the test {self.NAME} server did not report READY: "
                                   + " ".join(line) + log.read())
        return int(line[1])

    def log_path(self):
        return os.path.join(self.dir, "server.log")

    def stop(self):
        if self.server is None or self.server.poll() is not None:
            return
        # Closing its input is the server's signal to end.
        self.server.stdin.close()
        wait_or_kill(self.server)

    def remove(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def answer(self, request):
        try:
            op = request.get("op")
            if op == self.OP:
                return dict(ok=True, **self.start(request))
            if op == "stop":
                self.stop()
                return {"ok": True}
            return {"ok": False, "error": f"no such request: {op}"}
        except (RuntimeError, OSError, KeyError, ValueError) as error:
            return {"ok": False, "error": str(error)}


class SmtpPeer(ScriptPeer):
    """smtp_server.py, writing what it receives into the peer's folder."""

    OP = "smtp"
    NAME = "SMTP"

    def start(self, request):
        mode = request["mode"]
        arguments = ["--mode", mode, "--dir", self.dir, "--user", request.get("user", "")]
        certificate = ""
        if mode in ("starttls", "implicit"):
            path = certificates.for_names(request["names"])
            arguments += ["--cert", path, "--key", path + ".key"]
            with open(path) as pem:
                certificate = pem.read()
        if request.get("reply_delay", 0):
            arguments += ["--reply-delay", str(request["reply_delay"])]
        port = self.launch("smtp_server.py", arguments,
                           {"FRONTWISE_TEST_SMTP_PASSWORD": request.get("password", "")})
        return {"port": port, "certificate": certificate, "dir": self.dir}


class TdsPeer(ScriptPeer):
    """tds_server.py, serving the SQLite fixture the test sends (base64, in "fixture"); its log
    of what it was asked is server.log in the peer's folder."""

    OP = "tds"
    NAME = "TDS"

    def start(self, request):
        fixture = os.path.join(self.dir, "fixture.sqlite")
        with open(fixture, "wb") as file:
            file.write(base64.b64decode(request["fixture"], validate=True))
        arguments = ["--fixture", fixture, "--database", request["database"],
                     "--user", request["user"], "--instance", request["instance"],
                     "--encryption", request.get("encryption", "off")]
        for option, key in (("--stall", "stall"), ("--close", "close")):
            if request.get(key):
                arguments += [option, request[key]]
        if request.get("ignore_attention"):
            arguments.append("--ignore-attention")
        if request.get("browser_port"):
            arguments += ["--browser-port", str(int(request["browser_port"]))]
        port = self.launch("tds_server.py", arguments,
                           {"FRONTWISE_TEST_TDS_PASSWORD": request.get("password", "")})
        return {"port": port, "dir": self.dir}


def serve(lines, send, removing=lambda: None):
    """Answers one test's requests, one JSON line each; what the first one makes (a cluster, or
    the server it names) lives until the lines end, when `removing` is called and it goes."""
    peer = None
    try:
        for line in lines:
            request = json.loads(line)
            if request.get("op") == "check":
                reason = missing_reason(request.get("odbc_driver", ""))
                send({"ok": False, "error": reason} if reason else {"ok": True})
                continue
            if peer is None:
                kinds = {kind.OP: kind for kind in (SmtpPeer, TdsPeer)}
                try:
                    peer = kinds.get(request.get("op"), Cluster)()
                except (RuntimeError, OSError) as error:
                    send({"ok": False, "error": str(error)})
                    continue
                with peers_lock:
                    peers.add(peer)
            send(peer.answer(request))
    finally:
        if peer is not None:
            removing()
            with peers_lock:
                peers.discard(peer)
            peer.remove()


class Keeper(socketserver.StreamRequestHandler):
    def handle(self):
        def send(answer):
            self.wfile.write(json.dumps(answer).encode() + b"\n")
            self.wfile.flush()

        serve(self.rfile, send)


class KeeperServer(socketserver.ThreadingTCPServer):
    daemon_threads = True


def end(*_):
    with peers_lock:
        for peer in list(peers):
            peer.remove()
    certificates.remove()
    os._exit(0)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: postgres_keeper.py --stdio | PORT_FILE")
    if sys.argv[1] == "--stdio":
        # One test's child: its connection is this process's input and output, and its input
        # closes when the test ends or dies. A signal to end (Ctrl-C reaches the test and its
        # keeper alike) unwinds to the same removal, which no second signal may cut short.
        def send(answer):
            sys.stdout.buffer.write(json.dumps(answer).encode() + b"\n")
            sys.stdout.buffer.flush()

        def ended(*_):
            raise SystemExit(0)

        def removing():
            signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})

        signal.signal(signal.SIGTERM, ended)
        signal.signal(signal.SIGINT, ended)
        try:
            serve(sys.stdin.buffer, send, removing)
        finally:
            removing()
            certificates.remove()
        return
    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    server = KeeperServer(("127.0.0.1", 0), Keeper)
    # Written whole and then renamed, so a reader never sees half a number.
    scratch = sys.argv[1] + ".part"
    with open(scratch, "w") as port_file:
        port_file.write(f"{server.server_address[1]}\n")
    os.replace(scratch, sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
