#include "practice/CodeMemory.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>

namespace {

const QLatin1StringView kHeading{"Frontwise ICD-10 codes 1"};
const QLatin1StringView kPinnedMark{"pinned\t"};
const QLatin1StringView kRecentMark{"recent\t"};

// A code is one line of printable text, without tabs: anything else is not one this program
// listed.
bool isCode(const QString& code)
{
    if (code.trimmed().isEmpty() || code.size() > 64)
        return false;
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

CodeMemory::CodeMemory(QString folder) : m_folder(std::move(folder))
{
    if (m_folder.isEmpty())
        return;
    QFile file(filePath());
    // A missing file is a first start; an unreadable one starts afresh all the same.
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (!fromBytes(file.read(64 * 1024), &m_pinned, &m_recent)) {
        m_pinned.clear();
        m_recent.clear();
    }
}

QString CodeMemory::defaultFolder()
{
    // Local, not roaming: what one desk used last says nothing on another computer.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString CodeMemory::filePath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(kFileName);
}

QList<CodeMemory::Line> CodeMemory::leadingLines() const
{
    QList<Line> lines;
    for (const QString& code : m_pinned)
        lines.append({code, Kind::Pinned});
    for (const QString& code : m_recent) {
        if (!m_pinned.contains(code))
            lines.append({code, Kind::Recent});
    }
    return lines;
}

void CodeMemory::used(const QString& code)
{
    if (!isKept() || !isCode(code) || (!m_recent.isEmpty() && m_recent.constFirst() == code))
        return;
    m_recent.removeAll(code);
    m_recent.prepend(code);
    while (m_recent.size() > kRecentKept)
        m_recent.removeLast();
    save();
}

void CodeMemory::pin(const QString& code)
{
    if (!isKept() || !isCode(code) || m_pinned.contains(code))
        return;
    m_pinned.append(code);
    save();
}

void CodeMemory::unpin(const QString& code)
{
    if (!isKept() || m_pinned.removeAll(code) == 0)
        return;
    save();
}

QByteArray CodeMemory::toBytes(const QStringList& pinned, const QStringList& recent)
{
    QString text = kHeading + QLatin1Char('\n');
    for (const QString& code : pinned)
        text += kPinnedMark + code + QLatin1Char('\n');
    for (const QString& code : recent)
        text += kRecentMark + code + QLatin1Char('\n');
    return text.toUtf8();
}

bool CodeMemory::fromBytes(const QByteArray& bytes, QStringList* pinned, QStringList* recent)
{
    pinned->clear();
    recent->clear();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.takeFirst().trimmed() != kHeading)
        return false;
    for (QString line : std::as_const(lines)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const bool isPinned = line.startsWith(kPinnedMark);
        if (!isPinned && !line.startsWith(kRecentMark)) {
            pinned->clear();
            recent->clear();
            return false;
        }
        const QString code = line.mid(kPinnedMark.size());
        QStringList* list = isPinned ? pinned : recent;
        // A file edited by hand keeps to the same rules as the lists themselves.
        if (!isCode(code) || list->contains(code) || (!isPinned && recent->size() >= kRecentKept))
            continue;
        list->append(code);
    }
    return true;
}

void CodeMemory::save()
{
    QDir().mkpath(m_folder);
    m_lastSave = AtomicFile::write(filePath(), toBytes(m_pinned, m_recent),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
