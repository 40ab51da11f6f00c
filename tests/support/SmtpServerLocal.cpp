/*
 * Runs the test SMTP server as a Python child process, with its files in a temporary folder owned
 * by Peer. start() first gets a certificate for the TLS modes, which is made once per set of names
 * and reused. It then launches the script with the server's arguments and passes the password in
 * the environment. Finally it reads standard output until a "READY <port>" line appears, within
 * kStartSeconds. stop() closes the child's standard input and kills it if it has not finished
 * within five seconds. missingReason() probes Python once per program and checks for openssl on
 * each call, because only TLS modes need it.
 */
#include "SupportFiles.h"
#include "tests/support/SmtpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

// The server as a child process of the test, which it outlives by no more than the moment it
// takes to see its standard input close.

namespace {

// The Python CMake chose for the tests (on Debian the system one, which has aiosmtpd).
const QString kPython = QStringLiteral(FRONTWISE_PYTHON);
// This bounds the wait for the READY line in start(), not the process launch, which has its own
// ten seconds.
constexpr int kStartSeconds = 20;

// A self-signed certificate valid for the given names, made once per test program and names. An
// EC key takes milliseconds where RSA takes the better part of a second.
QString certificateFor(const QString& names, QString* error)
{
    // Both statics are shared by every server in the program. The folder lives until exit, so a
    // certificate made for one server stays valid for later ones.
    static QTemporaryDir dir;
    static QHash<QString, QString> made;
    if (const auto found = made.constFind(names); found != made.constEnd())
        return *found;
    // made.size() numbers the files in order of first request, so the first set of names gets
    // cert-0.pem and the second gets cert-1.pem.
    const QString path = dir.filePath(QStringLiteral("cert-%1.pem").arg(made.size()));
    // start() rebuilds this key path as the certificate path plus ".key", so the two must keep
    // matching.
    const QString key = path + QStringLiteral(".key");
    QProcess openssl;
    // Merging the channels puts openssl's error text into readAll() for the failure message.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), path,
                   QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=frontwise-test"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + names});
    // The temporary folder is checked only after openssl has been started, so an invalid folder is
    // still reported as an openssl failure.
    if (!dir.isValid() || !openssl.waitForFinished(30000) ||
        openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl could not make the test certificate: ") +
                 QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
        // A failure is not stored in made, so the next call for the same names tries openssl
        // again.
        return QString();
    }
    made.insert(names, path);
    return path;
}

} // namespace

struct SmtpServer::Peer
{
    // m_folder points here. The server writes its messages, commands.log and server.log into this
    // folder, and it is removed together with the Peer.
    QTemporaryDir dir;
    QProcess process;

    // Appended to the start() error messages, so a failed start shows what the script printed to
    // standard error.
    QString serverLog() const
    {
        QFile file(dir.filePath(QStringLiteral("server.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }
};

SmtpServer::SmtpServer(Mode mode, QString certificateNames)
    : m_mode(mode), m_certificateNames(std::move(certificateNames)),
      m_peer(std::make_unique<Peer>())
{}

SmtpServer::~SmtpServer()
{
    stop();
}

QString SmtpServer::missingReason() const
{
    // The lambda runs once per program; both a found and a missing aiosmtpd are remembered for
    // every server and mode.
    static const QString pythonMissing = [] {
        if (kPython.isEmpty())
            return QStringLiteral(FRONTWISE_NO_PYTHON);
        QProcess probe;
        probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            return kPython + QStringLiteral(" cannot import aiosmtpd (on Debian: apt-get "
                                            "install python3-aiosmtpd)");
        }
        return QString();
    }();
    if (!pythonMissing.isEmpty())
        return pythonMissing;
    // findExecutable searches PATH. Plain and Silent modes do not need openssl, so its absence
    // does not stop them.
    if (usesTls() && QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("no openssl program to make the test certificate");
    return QString();
}

bool SmtpServer::start()
{
    if (!m_peer->dir.isValid()) {
        m_error = QStringLiteral("no temporary directory: ") + m_peer->dir.errorString();
        return false;
    }
    // Set before anything can fail, so clear() and messages() work on the real folder even after a
    // failed start.
    m_folder = m_peer->dir.path();
    QStringList arguments{supportFile(QStringLiteral("smtp_server.py")),
                          QStringLiteral("--mode"),
                          modeName(m_mode),
                          QStringLiteral("--dir"),
                          m_peer->dir.path(),
                          QStringLiteral("--user"),
                          userName()};
    if (usesTls()) {
        // certificateFor() writes its error straight into m_error, so returning false here is
        // enough.
        m_certificate = certificateFor(m_certificateNames, &m_error);
        if (m_certificate.isEmpty())
            return false;
        arguments << QStringLiteral("--cert") << m_certificate << QStringLiteral("--key")
                  << m_certificate + QStringLiteral(".key");
    }
    // A zero delay is left out. A negative delay is passed through, which the header describes as
    // never replying.
    if (m_replyDelay != 0)
        arguments << QStringLiteral("--reply-delay") << QString::number(m_replyDelay);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FRONTWISE_TEST_SMTP_PASSWORD"), password());
    // This keeps Python from writing compiled bytecode files.
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_peer->process.setProcessEnvironment(environment);
    // With separate channels, standard output carries only the READY line, while standard error
    // goes to server.log.
    m_peer->process.setProcessChannelMode(QProcess::SeparateChannels);
    // Into a file rather than a pipe: a pipe nobody reads would stall a chatty server.
    m_peer->process.setStandardErrorFile(m_peer->dir.filePath(QStringLiteral("server.log")));
    m_peer->process.start(kPython, arguments);
    if (!m_peer->process.waitForStarted(10000)) {
        m_error = kPython + QStringLiteral(" did not start: ") + m_peer->process.errorString();
        return false;
    }

    QByteArray output;
    const QDeadlineTimer deadline(kStartSeconds * 1000);
    // The loop polls in 200 ms steps and collects output until the first newline. Each round
    // checks the deadline and whether the child has exited, so a script that crashes fails at once
    // instead of after 20 seconds.
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || m_peer->process.state() != QProcess::Running) {
            m_error = QStringLiteral("the test SMTP server did not report READY: ") +
                      QString::fromLocal8Bit(output) + m_peer->serverLog();
            stop();
            return false;
        }
        m_peer->process.waitForReadyRead(200);
        output += m_peer->process.readAllStandardOutput();
    }
    // For example, "READY 41237\n" splits into "READY" and "41237" and gives port 41237. Extra
    // words, another first word, or a number above 65535 leave ok false.
    const QList<QByteArray> words = output.left(output.indexOf('\n')).trimmed().split(' ');
    bool ok = false;
    if (words.size() == 2 && words.at(0) == "READY")
        m_port = words.at(1).toUShort(&ok);
    // Port 0 is rejected as well, so a successful start always leaves a usable port.
    if (!ok || m_port == 0) {
        m_error = QStringLiteral("unexpected answer from the test SMTP server: ") +
                  QString::fromLocal8Bit(output) + m_peer->serverLog();
        stop();
        return false;
    }
    return true;
}

void SmtpServer::stop()
{
    // Returning early on NotRunning lets the destructor and every failure path call stop() again
    // without harm.
    if (m_peer->process.state() == QProcess::NotRunning)
        return;
    // Closing its input is the script's signal to shut down cleanly; kill it if it lingers.
    m_peer->process.closeWriteChannel();
    // After a kill, waitForFinished waits up to another five seconds for the process to end.
    if (!m_peer->process.waitForFinished(5000)) {
        m_peer->process.kill();
        m_peer->process.waitForFinished(5000);
    }
}
