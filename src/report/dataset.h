#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the engine needs of a data set. A data band moves the data set's own cursor, so anything
// else reading the same rows (the application's variable callback) sees the row being printed.
namespace report {

class DataSet
{
public:
    virtual ~DataSet() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The current row's value; an invalid QVariant for an unknown field. Names match in any case.
    virtual QVariant value(const QString &field) const = 0;
    virtual QStringList fieldNames() const = 0;
};

// Rows held in memory: for the command-line tool, tests and previews without a database.
class MemoryDataSet final : public DataSet
{
public:
    MemoryDataSet() = default;
    MemoryDataSet(QStringList fields, QList<QVariantList> rows);

    void first() override;
    void next() override;
    bool eof() const override { return m_row >= m_rows.size(); }
    QVariant value(const QString &field) const override;
    QStringList fieldNames() const override { return m_fields; }

    qsizetype currentRow() const { return m_row; }
    qsizetype rowCount() const { return m_rows.size(); }

    // Shows only the rows whose field equals masterField of master's current row, as the
    // application's detail data sets do by themselves. master must outlive this; null unlinks.
    void setMasterLink(const DataSet *master, const QString &field, const QString &masterField);

    // First line the field names; ';' or ',' between values, as the first line uses; quotes as
    // spreadsheets write them. Throws AppError when the file cannot be read.
    static MemoryDataSet fromCsvFile(const QString &path);
    static MemoryDataSet fromCsv(const QString &text);

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
    const DataSet *m_master = nullptr;
    QString m_linkField, m_masterField;
    void skipUnlinked();
};

} // namespace report
