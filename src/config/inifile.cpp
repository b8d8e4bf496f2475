/*
 * Reads and rewrites one INI file by reloading its lines on every call, so nothing is cached and
 * each write sees the file as it is on disk. readLines turns the bytes into lines, decoding each
 * line alone as UTF-8 or, on error, through cp1254::decode. isSectionLine and isKeyLine recognise
 * headers and key lines, and read and write both walk the lines with them to find the first
 * matching key inside the matching section. write rebuilds the whole file as UTF-8 with CRLF
 * endings and replaces it through QSaveFile.
 */
#include "inifile.h"

#include "cp1254.h"
#include "errors.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace {

// A file that cannot be opened, a missing one included, gives no lines, so read returns the
// default and write starts a new file.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Line by line: one stray byte of an older editor must not turn the whole file into
    // Windows-1254, where the UTF-8 keys would no longer match.
    QStringList lines;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(line);
        lines << (utf8.hasError() ? cp1254::decode(line) : text);
    }
    // A file ending in a newline splits into a final empty piece; dropping it keeps each rewrite
    // from adding another blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "[ Genel ] ; note" gives the name "Genel": the text between the first '[' and the first ']',
// trimmed.
bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.contains(u']'))
        return false;
    *name = t.mid(1, t.indexOf(u']') - 1).trimmed();
    return true;
}

// The first '=' splits the line, so a value may itself hold '='; a line whose first non-blank
// character is ';' is a comment and never matches.
bool isKeyLine(const QString &line, const QString &key, QString *value)
{
    const int eq = line.indexOf(u'=');
    if (eq < 0 || line.trimmed().startsWith(u';'))
        return false;
    if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

QString IniFile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    bool inSection = false;
    for (const QString &line : readLines(m_path)) {
        QString name;
        if (isSectionLine(line, &name)) {
            // Each header resets the flag, so keys of other sections never match, and a repeated
            // section name is searched again.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && isKeyLine(line, key, &value)) {
            // Matching quotes around the value are removed, so 'abc' reads as abc; a lone or
            // unmatched quote is kept.
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            return value.left(MaxValueLength);
        }
    }
    return defaultValue;
}

void IniFile::write(const QString &section, const QString &key, const QString &value)
{
    // A line break would split the value into extra lines of the file.
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw AppError(QStringLiteral("Ayar değeri birden fazla satır olamaz: %1").arg(key));
    QStringList lines = readLines(m_path);
    const QString newLine = key + u'=' + value;
    int sectionStart = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        QString name;
        if (isSectionLine(lines[i], &name)) {
            if (sectionStart >= 0)
                break; // the next section begins: the key was not in ours
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        QString old;
        if (sectionStart >= 0 && isKeyLine(lines[i], key, &old)) {
            lines[i] = newLine;
            done = true;
        } else if (sectionStart >= 0 && !lines[i].trimmed().isEmpty()) {
            // The key goes after the section's last non-blank line, so blank lines before the next
            // header stay below it.
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            // A blank line separates a new section from the text before it.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << u'[' + section + u']' << newLine;
        } else {
            lines.insert(insertAt, newLine);
        }
    }
    // The file is always saved as UTF-8 with CRLF, so a file read as Windows-1254 is converted by
    // its first write.
    const QByteArray bytes = (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
    // QSaveFile writes a temporary file in the same folder and replaces the original only on
    // commit.
    QSaveFile f(m_path);
    if (f.open(QIODevice::WriteOnly)) {
        if (f.write(bytes) == bytes.size() && f.commit())
            return;
    } else if (QFile::exists(m_path)) {
        // The folder takes no new file (read-only settings folder) but the file itself may be
        // writable: then it is written in place.
        QFile inPlace(m_path);
        if (inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            inPlace.write(bytes) == bytes.size() && inPlace.flush())
            return;
    }
    throw AppError(QStringLiteral("Ayar dosyasına yazılamadı: %1\n%2").arg(m_path, f.errorString()));
}
