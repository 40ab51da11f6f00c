#include "tests/support/SmtpServer.h"

#include "SupportFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// The Python CMake chose for the tests (on Debian the system one, which has aiosmtpd).
const QString kPython = QStringLiteral(FRONTWISE_PYTHON);
constexpr int kStartSeconds = 20;

QString modeName(SmtpServer::Mode mode)
{
    switch (mode) {
    case SmtpServer::Mode::StartTls:
        return QStringLiteral("starttls");
    case SmtpServer::Mode::ImplicitTls:
        return QStringLiteral("implicit");
    case SmtpServer::Mode::Plain:
        return QStringLiteral("plain");
    case SmtpServer::Mode::Silent:
        return QStringLiteral("silent");
    }
    return QString();
}

// A self-signed certificate valid for the given names, made once per test program and names. An
// EC key takes milliseconds where RSA takes the better part of a second.
QString certificateFor(const QString& names, QString* error)
{
    static QTemporaryDir dir;
    static QHash<QString, QString> made;
    if (const auto found = made.constFind(names); found != made.constEnd())
        return *found;
    const QString path = dir.filePath(QStringLiteral("cert-%1.pem").arg(made.size()));
    const QString key = path + QStringLiteral(".key");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), path,
                   QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=frontwise-test"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + names});
    if (!dir.isValid() || !openssl.waitForFinished(30000) ||
        openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl could not make the test certificate: ") +
                 QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
        return QString();
    }
    made.insert(names, path);
    return path;
}

} // namespace

SmtpServer::SmtpServer(Mode mode, QString certificateNames)
    : m_mode(mode), m_certificateNames(std::move(certificateNames))
{}

SmtpServer::~SmtpServer()
{
    stop();
}

std::map<QString, std::unique_ptr<SmtpServer>>& SmtpServer::sharedServers()
{
    static std::map<QString, std::unique_ptr<SmtpServer>> servers;
    return servers;
}

SmtpServer& SmtpServer::shared(Mode mode, const QString& certificateNames, double replyDelay)
{
    const QString key =
        modeName(mode) + u' ' + certificateNames + u' ' + QString::number(replyDelay);
    std::unique_ptr<SmtpServer>& server = sharedServers()[key];
    if (!server) {
        server = std::make_unique<SmtpServer>(mode, certificateNames);
        server->setReplyDelay(replyDelay);
        server->start();
    }
    server->clear();
    return *server;
}

void SmtpServer::stopShared()
{
    sharedServers().clear();
}

QString SmtpServer::userName()
{
    return QStringLiteral("desk@practice.example");
}

QString SmtpServer::password()
{
    return QStringLiteral("Fr0nt-Desk-Secret!");
}

QString SmtpServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString SmtpServer::caFile() const
{
    return usesTls() ? m_certificate : QString();
}

QString SmtpServer::missingReason() const
{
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
    if (usesTls() && QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("no openssl program to make the test certificate");
    return QString();
}

QString SmtpServer::serverLog() const
{
    QFile file(m_dir.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool SmtpServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory: ") + m_dir.errorString();
        return false;
    }
    QStringList arguments{supportFile(QStringLiteral("smtp_server.py")),
                          QStringLiteral("--mode"),
                          modeName(m_mode),
                          QStringLiteral("--dir"),
                          m_dir.path(),
                          QStringLiteral("--user"),
                          userName()};
    if (usesTls()) {
        m_certificate = certificateFor(m_certificateNames, &m_error);
        if (m_certificate.isEmpty())
            return false;
        arguments << QStringLiteral("--cert") << m_certificate << QStringLiteral("--key")
                  << m_certificate + QStringLiteral(".key");
    }
    if (m_replyDelay != 0)
        arguments << QStringLiteral("--reply-delay") << QString::number(m_replyDelay);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FRONTWISE_TEST_SMTP_PASSWORD"), password());
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Into a file rather than a pipe: a pipe nobody reads would stall a chatty server.
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("server.log")));
    m_process.start(kPython, arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = kPython + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }

    QByteArray output;
    const QDeadlineTimer deadline(kStartSeconds * 1000);
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("the test SMTP server did not report READY: ") +
                      QString::fromLocal8Bit(output) + serverLog();
            stop();
            return false;
        }
        m_process.waitForReadyRead(200);
        output += m_process.readAllStandardOutput();
    }
    const QList<QByteArray> words = output.left(output.indexOf('\n')).trimmed().split(' ');
    bool ok = false;
    if (words.size() == 2 && words.at(0) == "READY")
        m_port = words.at(1).toUShort(&ok);
    if (!ok || m_port == 0) {
        m_error = QStringLiteral("unexpected answer from the test SMTP server: ") +
                  QString::fromLocal8Bit(output) + serverLog();
        stop();
        return false;
    }
    return true;
}

void SmtpServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its input is the script's signal to shut down cleanly; kill it if it lingers.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void SmtpServer::clear()
{
    QDir dir(m_dir.path());
    for (const QString& name : dir.entryList(
             {QStringLiteral("message-*.json"), QStringLiteral("commands.log")}, QDir::Files))
        dir.remove(name);
}

QList<SmtpServer::Message> SmtpServer::messages() const
{
    QList<Message> result;
    const QDir dir(m_dir.path());
    const QStringList files =
        dir.entryList({QStringLiteral("message-*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject parsed = QJsonDocument::fromJson(file.readAll()).object();
        Message message;
        message.mailFrom = parsed.value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue& recipient : parsed.value(QStringLiteral("rcpt_tos")).toArray())
            message.recipients << recipient.toString();
        message.raw =
            QByteArray::fromBase64(parsed.value(QStringLiteral("raw")).toString().toLatin1());
        message.parsed = parsed;
        result << message;
    }
    return result;
}

QStringList SmtpServer::commands() const
{
    QFile file(m_dir.filePath(QStringLiteral("commands.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList SmtpServer::addressPairs(const QJsonValue& addresses)
{
    QStringList result;
    for (const QJsonValue& address : addresses.toArray())
        result << address[0].toString() + u'|' + address[1].toString();
    return result;
}

QString SmtpServer::withLineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
