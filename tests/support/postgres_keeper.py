#!/usr/bin/python3
"""Throwaway PostgreSQL clusters and SMTP servers for test programs that cannot run Linux
programs themselves.

A Windows test under Wine reaches the host's PostgreSQL ODBC driver through Wine's ODBC, but it
cannot make a cluster: initdb and postgres are Linux programs that a Windows program can start
and never wait for, and under root they must run as the "postgres" system user. So the Windows
test command starts this keeper on the host, and each test's PostgresServer asks it over
loopback, one connection per cluster:

    postgres_keeper.py PORT_FILE     listen on 127.0.0.1, write the port into PORT_FILE

Requests and answers are JSON, one line each: {"op": "start"} answers {"ok": true, "port": N};
"query" (with "database" and "sql") answers the rows psql prints in "output"; "hold" (with
"database" and "sql") starts a psql session that runs the sql and stays open, answering its
number in "session", until "release" names it; "pause" stops the server's processes where they
stand, "resume" lets them go on, "stop" shuts it down. A
failure answers {"ok": false, "error": "..."}. When the connection closes (the test ended, or
died) the cluster is stopped and removed, and when the keeper is told to end, all of them are.

The mail tests' SMTP server (smtp_server.py, on the host's Python with aiosmtpd) is kept the
same way, one per connection whose first request is {"op": "smtp"} with "mode" (as
smtp_server.py takes it), "names" (what its certificate is valid for, for the TLS modes),
"user" and "password" (the login it accepts) and "reply_delay". It answers "port",
"certificate", the PEM text the test must trust (empty without TLS), and "dir", the host folder
where the server writes what it received (which the test reads through Wine's drive Z:, from
any thread); "stop" ends the server, after which its port refuses.
"""

import glob
import itertools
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
    return found[0][1] if found else ""


class Cluster:
    def __init__(self, bin_dir):
        self.bin_dir = bin_dir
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
            done = subprocess.run([os.path.join(self.bin_dir, tool)] + arguments, input=given,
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
                [os.path.join(self.bin_dir, "postgres"), "-D", data, "-p", str(self.port),
                 "-k", self.dir, "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off",
                 "-c", "full_page_writes=off", "-c", "max_connections=20"],
                stdout=subprocess.DEVNULL, stderr=log, cwd=self.dir, env=self.environment(),
                **self.user)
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

    def query(self, database, sql):
        return self.run("psql", ["-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", self.dir,
                                 "-p", str(self.port), "-U", SUPERUSER, "-d", database, "-f", "-"],
                        sql.encode())

    def hold(self, database, sql):
        """A psql session that runs sql and stays open, idle, holding what it took."""
        psql = subprocess.Popen(
            [os.path.join(self.bin_dir, "psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h",
             self.dir, "-p", str(self.port), "-U", SUPERUSER, "-d", database, "-f", "-"],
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
        try:
            self.server.wait(STOP_SECONDS)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait(STOP_SECONDS)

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


# What each open connection keeps, so that ending the keeper removes them all.
peers = set()
peers_lock = threading.Lock()


class Certificates:
    """Self-signed certificates, one per set of names, made once for the keeper's life."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="frontwise-smtp-certificates-")
        self.made = {}
        self.lock = threading.Lock()

    def for_names(self, names):
        with self.lock:
            if names not in self.made:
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
        shutil.rmtree(self.dir, ignore_errors=True)


certificates = Certificates()


class SmtpPeer:
    """smtp_server.py for one Windows test, writing into a folder of its own."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="frontwise-smtp-")
        self.server = None

    def start(self, request):
        mode = request["mode"]
        command = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                "smtp_server.py"),
                   "--mode", mode, "--dir", self.dir, "--user", request.get("user", "")]
        certificate = ""
        if mode in ("starttls", "implicit"):
            path = certificates.for_names(request["names"])
            command += ["--cert", path, "--key", path + ".key"]
            with open(path) as pem:
                certificate = pem.read()
        if request.get("reply_delay", 0):
            command += ["--reply-delay", str(request["reply_delay"])]
        environment = dict(os.environ, FRONTWISE_TEST_SMTP_PASSWORD=request.get("password", ""),
                           PYTHONDONTWRITEBYTECODE="1")
        with open(os.path.join(self.dir, "server.log"), "wb") as log:
            self.server = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           stderr=log, env=environment)
        # "READY <port>" once it listens; a server that ends first has said why in its log.
        line = self.server.stdout.readline().decode(errors="replace").split()
        if len(line) != 2 or line[0] != "READY":
            self.stop()
            with open(os.path.join(self.dir, "server.log"), errors="replace") as log:
                raise RuntimeError("the test SMTP server did not report READY: "
                                   + " ".join(line) + log.read())
        return {"port": int(line[1]), "certificate": certificate, "dir": self.dir}

    def stop(self):
        if self.server is None or self.server.poll() is not None:
            return
        # Closing its input is the server's signal to end; kill it if it lingers.
        self.server.stdin.close()
        try:
            self.server.wait(STOP_SECONDS)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait(STOP_SECONDS)

    def remove(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def answer(self, request):
        try:
            op = request.get("op")
            if op == "smtp":
                return dict(ok=True, **self.start(request))
            if op == "stop":
                self.stop()
                return {"ok": True}
            return {"ok": False, "error": f"no such request: {op}"}
        except (RuntimeError, OSError, KeyError, ValueError) as error:
            return {"ok": False, "error": str(error)}


class Keeper(socketserver.StreamRequestHandler):
    def handle(self):
        first = self.rfile.readline()
        if not first:
            return
        request = json.loads(first)
        # The first request says what this connection keeps: an SMTP server or a cluster.
        if request.get("op") == "smtp":
            peer = SmtpPeer()
        else:
            peer = Cluster(self.server.bin_dir)
        with peers_lock:
            peers.add(peer)
        try:
            for line in itertools.chain([first], self.rfile):
                answer = peer.answer(json.loads(line))
                self.wfile.write(json.dumps(answer).encode() + b"\n")
                self.wfile.flush()
        finally:
            with peers_lock:
                peers.discard(peer)
            peer.remove()


class KeeperServer(socketserver.ThreadingTCPServer):
    daemon_threads = True


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: postgres_keeper.py PORT_FILE")
    bin_dir = find_bin_dir()
    if not bin_dir:
        sys.exit("postgres_keeper: the PostgreSQL server programs are not installed")
    server = KeeperServer(("127.0.0.1", 0), Keeper)
    server.bin_dir = bin_dir

    def end(*_):
        with peers_lock:
            for peer in list(peers):
                peer.remove()
        certificates.remove()
        os._exit(0)

    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    # Written whole and then renamed, so a reader never sees half a number.
    scratch = sys.argv[1] + ".part"
    with open(scratch, "w") as port_file:
        port_file.write(f"{server.server_address[1]}\n")
    os.replace(scratch, sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
