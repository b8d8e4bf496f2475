// The grid layout files ("senetler", "Yazdir" in Ayarlar), read when a list window opens.
#include "config/errors.h"
#include "ui/grid.h"
#include "ui/layoutfile.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace {
QString g_path;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The offscreen platform must be set before QApplication is built, so widgets work without a
    // display; the app and the directory are static, so they last for the whole run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("senetler"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        // The inner block closes the file, so its bytes are on disk before the layout reader opens
        // the path.
        QFile f(g_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // Two rows and four columns match the four grid columns added below.
    QStandardItemModel model(2, 4);
    ui::Grid grid;
    grid.setModel(&model);
    grid.addColumn(ui::GridColumn(QStringLiteral("Vade Tarihi"), QStringLiteral("VADE_TARIHI"), 80));
    grid.addColumn(ui::GridColumn(QStringLiteral("Tutar"), QStringLiteral("TUTAR"), 85));
    grid.addColumn(ui::GridColumn(QStringLiteral("Borçlu"), QStringLiteral("BORCLU"), 175));
    grid.addColumn(ui::GridColumn(QStringLiteral("Ödendi"), QStringLiteral("ODENDI"), 50));
    try {
        // An AppError is the reader refusing a bad file and is ignored; any other exception or
        // crash stops the run.
        ui::restoreGridLayout(grid, g_path, QStringLiteral("cxGridDBBandedTableView1"));
    } catch (const AppError &) {
    }
    return 0;
}
