// Opens the designer (or its preview) on a small note form, to look at it as a user would under a
// window manager: designer_look [--preview] [--per-row] [--action=NAME]... [file.fr3]; each action (by its
// object name) is triggered once the window shows. Not a test; it runs until its window closes.
#include "report/designer/designerwindow.h"
#include "report/designer/designview.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

using namespace report;
using namespace report::designer;

namespace {

// Draws a fake scanned note at 8 pixels per mm, 210 by 99 mm to match the paper set in main, and
// returns it as PNG bytes for the designer's background scan.
QByteArray noteScan()
{
    constexpr int PerMm = 8;
    QImage scan(210 * PerMm, 99 * PerMm, QImage::Format_RGB32);
    scan.fill(QColor(250, 248, 240));
    QPainter p(&scan);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(QRect(4 * PerMm, 4 * PerMm, 202 * PerMm, 91 * PerMm));
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(7 * PerMm);
    p.setFont(f);
    p.drawText(QPoint(85 * PerMm, 16 * PerMm), QStringLiteral("SENET"));
    f.setPixelSize(3 * PerMm);
    p.setFont(f);
    // Each entry has a label at (x, y) in mm and a 2-pixel rule from "from" to "to" on the same y;
    // these ys and ranges take the fields that main drops, at x 40 or 150.
    const struct
    {
        const char *label;
        int x, y, from, to;
    } lines[] = {{"Ödeme Günü", 10, 30, 35, 90},
                 {"Türk Lirası", 120, 30, 145, 200},
                 {"Borçlu", 10, 55, 35, 140},
                 {"Adres", 10, 65, 35, 140},
                 {"Yalnız", 10, 80, 35, 200}};
    for (const auto &l : lines) {
        p.drawText(QPoint(l.x * PerMm, l.y * PerMm), QString::fromUtf8(l.label));
        p.fillRect(QRect(l.from * PerMm, l.y * PerMm, (l.to - l.from) * PerMm, 2), Qt::black);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll returns how many copies it removed, so any occurrence sets the flag and leaves
    // only actions and a file path in args.
    const bool preview = args.removeAll(QStringLiteral("--preview")) > 0;
    const bool perRow = args.removeAll(QStringLiteral("--per-row")) > 0; // one page per amount row
    QStringList actions;
    // mid(9) strips the nine characters of "--action="; the next line removes those arguments so
    // only a path can remain.
    for (const QString &a : args.filter(QStringLiteral("--action=")))
        actions.append(a.mid(9));
    args.removeIf([](const QString &a) { return a.startsWith(QStringLiteral("--action=")); });
    QTemporaryDir dir;
    // Without a file, a new path in a temporary directory is used and the sample layout below is
    // built; the directory is kept until main returns.
    const QString path = args.isEmpty() ? dir.filePath(QStringLiteral("senet.fr3")) : args.first();

    MemoryDataSet senet(
        {QStringLiteral("BORCLU"), QStringLiteral("ADRES")},
        {{QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Atatürk Cad. No: 5 Çankaya / Ankara")}});
    MemoryDataSet tutar({QStringLiteral("TUTAR"), QStringLiteral("VADE_TARIHI")},
                        {{2150.75, QDate(2027, 1, 15)}, {100.0, QDate(2027, 2, 15)}});
    DesignerSources sources;
    sources.dataSets = {{QStringLiteral("Fr_Senet"), {}, &senet}, {QStringLiteral("Fr_Tutar"), {}, &tutar}};
    sources.variables = {QStringLiteral("Senet_Yazi"), QStringLiteral("Senet_Yazi_Doviz")};
    // Gives a value only for Senet_Yazi, matched case-insensitively; every other name,
    // Senet_Yazi_Doviz included, gets nullopt.
    sources.callback = [](const QString &name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("Senet_Yazi"), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8("İKİBİNYÜZELLİ.TL / YETMİŞBEŞ.Kr ");
        return std::nullopt;
    };

    DesignerWindow w(sources);
    w.open(path);
    DesignDocument &doc = *w.document();
    if (args.isEmpty()) {
        // The "kağıt" change sets a 210 by 99 mm landscape page with no margins, so the page
        // matches the scan drawn by noteScan.
        doc.change(QStringLiteral("kağıt"), [](Template &t) {
            t.pages[0].paperWidth = 210;
            t.pages[0].paperHeight = 99;
            t.pages[0].landscape = true;
            t.pages[0].leftMargin = t.pages[0].rightMargin = t.pages[0].topMargin = t.pages[0].bottomMargin =
                0;
        });
        doc.setScan(noteScan());
        doc.dropField(QStringLiteral("[Fr_Tutar.\"VADE_TARIHI\"]"), QPointF(40, 30));
        doc.dropField(QStringLiteral("[Fr_Tutar.\"TUTAR\"]"), QPointF(150, 30));
        doc.dropField(QStringLiteral("[Fr_Senet.\"BORCLU\"]"), QPointF(40, 55));
        doc.dropField(QStringLiteral("[Fr_Senet.\"ADRES\"]"), QPointF(40, 65));
        doc.dropField(QStringLiteral("[Senet_Yazi]"), QPointF(40, 80));
        doc.setSelection({{-1, 2}});
        if (perRow) {
            // The selection is cleared before bandPerRow is given Fr_Tutar.
            doc.setSelection({});
            doc.bandPerRow(QStringLiteral("Fr_Tutar"));
        }
    }
    w.show();
    w.fitPageWidthUnlessKept();
    // Actions fire 300 ms after the window is shown and the preview at 500 ms, so the window is up
    // before either runs; action names that match nothing are skipped.
    QTimer::singleShot(300, &w, [&w, actions] {
        for (const QString &name : actions)
            if (QAction *a = w.action(name))
                a->trigger();
    });
    if (preview)
        QTimer::singleShot(500, &w, [&w] { w.preview(); });
    // The event loop runs until the designer window emits closed.
    QObject::connect(&w, &DesignerWindow::closed, &app, &QApplication::quit);
    return app.exec();
}
