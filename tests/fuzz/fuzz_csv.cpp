// The CSV reader of the report tool's data files (";" or "," between values, quotes as
// spreadsheets write them).
#include "config/errors.h"
#include "report/dataset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        report::MemoryDataSet rows = report::MemoryDataSet::fromCsv(text);
        for (rows.first(); !rows.eof(); rows.next()) {
            for (const QString &field : rows.fieldNames())
                rows.value(field);
        }
    } catch (const AppError &) {
    }
    return 0;
}
