/*
 * A report data set held in memory: rows of QVariants, read by a field list matched in any letter
 * case, with a row index as the cursor. An optional master link makes first and next skip rows
 * whose link field differs from the master's current value. The filter is applied only inside
 * those two calls, so after the master moves a detail walk starts again with first. fromCsv and
 * fromCsvFile build such a set from CSV text, taking the first line as the field names.
 */
#include "report/dataset.h"

#include "config/errors.h"

#include <QFile>

namespace report {

MemoryDataSet::MemoryDataSet(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields))
    , m_rows(std::move(rows))
{
}

void MemoryDataSet::first()
{
    m_row = 0;
    skipUnlinked();
}

void MemoryDataSet::next()
{
    // At the end, next stays there instead of running further.
    if (m_row < m_rows.size())
        ++m_row;
    skipUnlinked();
}

void MemoryDataSet::setMasterLink(const DataSet *master, const QString &field, const QString &masterField)
{
    // The master is not owned and has to outlive the link.
    m_master = master;
    m_linkField = field;
    m_masterField = masterField;
}

void MemoryDataSet::skipUnlinked()
{
    if (!m_master)
        return;
    // Compared as shown: a CSV file's "7" is the 7 of a number column.
    const QString key = m_master->eof() ? QString() : m_master->value(m_masterField).toString();
    while (m_row < m_rows.size() && (m_master->eof() || value(m_linkField).toString() != key))
        ++m_row;
}

QVariant MemoryDataSet::value(const QString &field) const
{
    if (eof())
        return {};
    qsizetype col = 0;
    // A linear search; with duplicate names the first column wins.
    while (col < m_fields.size() && m_fields[col].compare(field, Qt::CaseInsensitive) != 0)
        ++col;
    if (col == m_fields.size())
        return {};
    const QVariantList &row = m_rows.at(m_row);
    // Cells missing from a short row read as an empty string, while an unknown field reads as
    // invalid.
    return col < row.size() ? row.at(col) : QVariant(QString());
}

namespace {

// Quotes can wrap separators and line breaks, and a doubled quote inside quotes is one literal
// quote. A quote elsewhere in a field also toggles quoting, so a"b"c reads as abc.
QList<QStringList> parseCsv(const QString &text, QChar sep)
{
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == sep) {
            fields.append(field);
            field.clear();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            fields.append(field);
            field.clear();
            // Blank lines are skipped.
            if (!(fields.size() == 1 && fields.first().isEmpty()))
                lines.append(fields);
            fields.clear();
        } else {
            field += c;
        }
    }
    // A last line without a line break is still kept, including an empty final field after a
    // separator.
    if (!field.isEmpty() || !fields.isEmpty()) {
        fields.append(field);
        lines.append(fields);
    }
    return lines;
}

} // namespace

MemoryDataSet MemoryDataSet::fromCsv(const QString &text)
{
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    // Any ';' on the first line picks ';' as the separator, even a ';' inside quotes; otherwise
    // ','.
    const QChar sep = firstLine.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    QList<QStringList> lines = parseCsv(text, sep);
    if (lines.isEmpty())
        return {};
    // Only the header names are trimmed. The cells keep their spaces and stay strings.
    QStringList fields = lines.takeFirst();
    for (QString &f : fields)
        f = f.trimmed();
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (const QStringList &line : std::as_const(lines)) {
        QVariantList row;
        for (const QString &v : line)
            row.append(v);
        rows.append(row);
    }
    return MemoryDataSet(fields, rows);
}

MemoryDataSet MemoryDataSet::fromCsvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QString::fromUtf8("\"%1\" veri dosyası açılamadı: %2").arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    // The UTF-8 byte order mark is dropped so that it does not become part of the first field
    // name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return fromCsv(text);
}

} // namespace report
