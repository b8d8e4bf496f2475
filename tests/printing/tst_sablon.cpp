/*
 * Drives the print template list window and its record window against the fixture's real company
 * database. Each check compares what the grid shows with the SABLON rows read through a second
 * connection, so rows the program has posted but not committed stay out of the expectation. A
 * modal window (record window, file dialog, preview, designer) is handled by an onNextModal
 * callback armed before the click that opens it, because the click only returns after that
 * window's exec ends. Message boxes never appear on screen: the fixture records each one in
 * fx.shown and answers with fx.answer. The PDF test reads the exported file back through pdfWords,
 * pdfLines and pdfInfo.
 */
#include "printingtest.h"

#include "config/inifile.h"
#include "printing/Sablon.h"
#include "printing/Sablon_Kayit.h"
#include "report/designer/designerwindow.h"
#include "report/designer/fieldlist.h"
#include "report/preview.h"
#include "report/templatefile.h"
#include "ui/grid.h"

#include "pdfwords.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

using namespace printingtest;

namespace {

// The two shipped entries as stored in ACIKLAMA. standOn locates rows by this exact text, Turkish
// letters included, so it must match the database byte for byte.
const QString DuzA4 = QStringLiteral("Senet - düz A4 kağıda");
const QString HazirForm = QStringLiteral("Senet - hazır forma");

// One SABLON row as both the grid and the database give it. The defaulted == compares key,
// description and path, so QCOMPARE on two lists checks all three in every row.
struct Entry
{
    qint64 id;
    QString aciklama;
    QString dosyaYolu;
    bool operator==(const Entry &) const = default;
};

// Reads through committedRows on a separate connection, so only committed rows count. ORDER BY ID
// keeps two reads comparable with each other.
QList<Entry> storedTemplates(const QString &db)
{
    QList<Entry> out;
    for (const QVariantMap &r :
         committedRows(db, u"SELECT ID, ACIKLAMA, DOSYA_YOLU FROM SABLON ORDER BY ID"_qs))
        out << Entry{r.value(u"ID"_qs).toLongLong(), r.value(u"ACIKLAMA"_qs).toString(),
                     r.value(u"DOSYA_YOLU"_qs).toString()};
    return out;
}

// What the list shows, top to bottom, with the keys of the rows it stands for.
QList<Entry> listed(const TFrm_Sablon &w)
{
    QList<Entry> out;
    const DataSet *ds = Frm_DataModule->Tbl_Sablon;
    // Each visible grid line is mapped to its data-set row through sourceRow, since the view may
    // order rows differently from the data set. The key and path come from that row, and the
    // description from the grid's own display text, which is what the user sees.
    for (int line = 0; line < w.grid->rowCount(); ++line) {
        const int row = w.grid->sourceRow(line);
        out << Entry{ds->value(row, ds->fieldIndex(u"ID"_qs)).toLongLong(), w.grid->displayText(line, 0),
                     ds->value(row, ds->fieldIndex(u"DOSYA_YOLU"_qs)).toString()};
    }
    return out;
}

void standOn(const QString &aciklama)
{
    // Makes the matching row the current record of Tbl_Sablon. A failed QVERIFY here returns only
    // from this helper: the failure is recorded, but the calling test keeps running.
    QVERIFY(Frm_DataModule->Tbl_Sablon->locate(u"ACIKLAMA"_qs, aciklama));
}

using pdftest::pdfWords;
using pdftest::Word;

// Words standing on one line (tops within 1 mm), left to right, joined by single blanks.
struct Line
{
    double top;
    QString text;
};
// Takes the words by value, so sorting does not reorder the caller's list. Example: words at top
// 20.0 with left 50, top 20.6 with left 10, and top 25. The first two are within 1 mm, so they
// order by left and form one line "b a" with top 20.6. The word at 25 starts a new line.
QList<Line> pdfLines(QList<Word> words)
{
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
        return std::abs(a.box.top() - b.box.top()) > 1 ? a.box.top() < b.box.top()
                                                       : a.box.left() < b.box.left();
    });
    QList<Line> lines;
    for (const Word &w : words) {
        // A word joins the current line only when its top is within 1 mm of the line's first word,
        // because lines.last().top is never updated after the line is made.
        if (lines.isEmpty() || std::abs(lines.last().top - w.box.top()) > 1)
            lines.append({w.box.top(), w.text});
        else
            lines.last().text += u' ' + w.text;
    }
    return lines;
}

QMap<QString, QString> pdfInfo(const QString &pdf)
{
    QProcess p;
    // Runs the pdfinfo tool and waits for it to finish. If the tool is missing, the output is
    // empty, the map stays empty, and the later comparisons fail instead of crashing.
    p.start(u"pdfinfo"_qs, {pdf});
    p.waitForFinished();
    QMap<QString, QString> props;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        // Splits at the first colon only, so a value that itself contains colons stays whole. For
        // example, "Pages:    1" becomes key "Pages" and value "1". Lines with no colon, or one in
        // first place, are skipped.
        if (colon > 0)
            props.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return props;
}

// Shift held down for the program, as the keyboard reports it.
void holdShift(QWindow *window, bool down)
{
    // The press carries ShiftModifier and the release carries none. Either way the modifier state
    // the application reports afterwards matches the held key, and shiftVeYazdirDosyasi checks
    // exactly that.
    if (down)
        QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
    else
        QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
}

} // namespace

// The print template windows on a real company database: the list and its record window, what
// they leave in SABLON (read through a second connection), printing and designing from the note,
// and the shipped template as it comes out of the PDF export.
class TstSablon : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in declaration order. Each _data slot supplies the rows for the slot
    // of the same name after it.
    void yeniFirmadaSablonlarHazir();
    void sablonEkleIptal();
    void kaydetBosAlan_data();
    void kaydetBosAlan();
    void kayitPenceresindeEnter();
    void kopyalaSonaEklenir();
    void sablonSil_data();
    void sablonSil();
    void bosListe();
    void dosyaSecici_data();
    void dosyaSecici();
    void yolPaneli_data();
    void yolPaneli();
    void shiftVeYazdirDosyasi();
    void yazdirmaYollari_data();
    void yazdirmaYollari();
    void escKapatir();
    void ciktiTasarla_data();
    void ciktiTasarla();
    void kaydedilmemisSenetYazdirilir_data();
    void kaydedilmemisSenetYazdirilir();
    void duzA4SenetPdf();
};

// Every company database the creation code makes lists the two shipped templates, by paths
// relative to the program's folder, and the files are there.
void TstSablon::yeniFirmadaSablonlarHazir()
{
    Fixture fx;
    const QList<Entry> stored = storedTemplates(fx.db());
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].aciklama, DuzA4);
    QCOMPARE(stored[1].aciklama, HazirForm);
    // The blank database in the installation's database folder must hold the same entries, so a
    // company made from it starts with both templates.
    const QString bos = paths::dbFile(fx.inst->dbFolder(), u"Bos_Data/DATA.FDB"_qs);
    QCOMPARE(storedTemplates(bos), stored); // "Firma Ekle" copies this one
    for (const Entry &e : stored) {
        QVERIFY2(QDir::isRelativePath(e.dosyaYolu), qPrintable(e.dosyaYolu));
        // Each relative path is resolved against the parent of the build's templates folder, so
        // the check proves the shipped files sit where the stored paths point.
        QVERIFY2(QFileInfo::exists(templateFile(e.dosyaYolu, QStringLiteral(INSTALLED_TEMPLATES "/.."))),
                 qPrintable(e.dosyaYolu));
    }
}

void TstSablon::sablonEkleIptal()
{
    Fixture fx;
    TFrm_Sablon w(fx.installDir());
    w.show();
    QCOMPARE(w.windowTitle(), u"Senet Yazdır"_qs);
    const QList<Entry> before = listed(w);
    QCOMPARE(before.size(), 2);

    // The flag proves the record window really opened. Without it, a click that opened nothing
    // would pass the checks below.
    bool seen = false;
    onNextModal<TFrm_Sablon_Kayit>([&](TFrm_Sablon_Kayit *k) {
        seen = true;
        QCOMPARE(k->windowTitle(), u"Şablon Kayıt"_qs);
        QCOMPARE(k->focusWidget(), k->sablonAdiEdit);
        // The new row is stored at once, empty, and not committed.
        QCOMPARE(Frm_DataModule->Tbl_Sablon->recordCount(), 3);
        QVERIFY(Frm_DataModule->Tbl_Sablon->isNull(u"ACIKLAMA"_qs));
        QCOMPARE(storedTemplates(fx.db()).size(), 2);
        k->sablonAdiEdit->setText(u"Yarım kalan"_qs);
        k->iptalButton->click();
    });
    w.sablonEkleButton->click();
    QVERIFY(seen);
    // İptal must remove the half-made row from the grid and leave the database as it was.
    QCOMPARE(listed(w), before);
    QCOMPARE(storedTemplates(fx.db()), before);
}

void TstSablon::kaydetBosAlan_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("yol");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<bool>("odakAdda");
    // Where both fields are empty the name message wins, so the name is checked before the path.
    // odakAdda says which field should hold the focus after the refusal.
    QTest::newRow("ad boş") << QString() << u"Sablonlar/Senet_Duz_A4.fr3"_qs
                            << u"Şablon adı girişi boş bırakılamaz !"_qs << true;
    QTest::newRow("yol boş") << u"Senedim"_qs << QString() << u"Dosya yolu boş bırakılamaz !"_qs << false;
    QTest::newRow("ikisi de boş") << QString() << QString() << u"Şablon adı girişi boş bırakılamaz !"_qs
                                  << true;
}

void TstSablon::kaydetBosAlan()
{
    QFETCH(QString, ad);
    QFETCH(QString, yol);
    QFETCH(QString, mesaj);
    QFETCH(bool, odakAdda);
    Fixture fx;
    TFrm_Sablon w(fx.installDir());
    w.show();
    const QList<Entry> before = storedTemplates(fx.db());

    onNextModal<TFrm_Sablon_Kayit>([&](TFrm_Sablon_Kayit *k) {
        // Typed as a user does; the last field typed into keeps the focus (the buttons take none).
        for (auto [editor, text] : {std::pair{k->sablonAdiEdit, ad}, std::pair{k->dosyaYoluEdit, yol}}) {
            // An empty value is not typed at all, so the focus stays where the last typed field
            // left it. In "yol boş" only the name is typed, so a focus found on the path proves
            // that Kaydet moved it to the empty field.
            if (text.isEmpty())
                continue;
            editor->setFocus();
            QTest::keyClicks(editor, text);
        }
        k->kaydetButton->click();
        QCOMPARE(fx.shown.size(), 1);
        QCOMPARE(fx.shown[0].text, mesaj);
        QCOMPARE(fx.shown[0].title, u"Bilgi"_qs);
        QVERIFY(k->isVisible()); // nothing lost: the entry stays open
        QCOMPARE(k->focusWidget(), odakAdda ? static_cast<QWidget *>(k->sablonAdiEdit)
                                            : static_cast<QWidget *>(k->dosyaYoluEdit));
        QCOMPARE(k->sablonAdiEdit->text(), ad);
        QCOMPARE(k->dosyaYoluEdit->text(), yol);
        // A window-manager close is refused, and so is Escape. Only İptal ends the entry, and the
        // comparison after the click shows nothing was stored.
        k->close(); // refused: only the buttons close it
        QVERIFY(k->isVisible());
        QTest::keyClick(k->sablonAdiEdit, Qt::Key_Escape);
        QVERIFY(k->isVisible());
        k->iptalButton->click();
    });
    w.sablonEkleButton->click();
    QCOMPARE(storedTemplates(fx.db()), before);
}

// Enter moves on as Tab does, round the two fields, and never presses a button.
void TstSablon::kayitPenceresindeEnter()
{
    Fixture fx;
    TFrm_Sablon w(fx.installDir());
    w.show();
    standOn(DuzA4);
    const QList<Entry> before = storedTemplates(fx.db());
    QStringList focus;
    onNextModal<TFrm_Sablon_Kayit>([&](TFrm_Sablon_Kayit *k) {
        // Keys sent before the window is active could go to another window. Waiting makes the
        // Return presses land in the record window.
        QVERIFY(QTest::qWaitForWindowActive(k));
        const auto where = [k] {
            QWidget *f = k->focusWidget();
            return f == k->sablonAdiEdit ? u"ad"_qs : f == k->dosyaYoluEdit ? u"yol"_qs : u"başka"_qs;
        };
        focus << where();
        // Starting on "ad", three presses of Return give yol, ad, yol. Both fields hold DuzA4's
        // values, so a Return that reached Kaydet would save and close the window. The visibility
        // check and the unchanged rows rule that out.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(k->focusWidget(), Qt::Key_Return);
            focus << where();
        }
        QVERIFY(k->isVisible());
        QCOMPARE(fx.shown.size(), 0);
        k->iptalButton->click();
    });
    w.duzenleButton->click();
    QCOMPARE(focus, QStringList({u"ad"_qs, u"yol"_qs, u"ad"_qs, u"yol"_qs}));
    QCOMPARE(storedTemplates(fx.db()), before);
}

void TstSablon::kopyalaSonaEklenir()
{
    Fixture fx;
    // Gives the source row values in columns the record window does not show, so the copy can be
    // checked to carry them over.
    runSql(fx.db(),
           u"UPDATE SABLON SET ISLEM_YERI = 7, SORGU_GRUP = '2' WHERE ACIKLAMA = 'Senet - düz A4 kağıda'"_qs);
    TFrm_Sablon w(fx.installDir());
    w.show();
    standOn(DuzA4);
    const QList<Entry> before = listed(w);

    onNextModal<TFrm_Sablon_Kayit>([&](TFrm_Sablon_Kayit *k) {
        QCOMPARE(k->sablonAdiEdit->text(), DuzA4);
        QCOMPARE(k->dosyaYoluEdit->text(), before[0].dosyaYolu);
        QCOMPARE(storedTemplates(fx.db()).size(), 2); // not stored before Kaydet
        k->kaydetButton->click();
    });
    w.kopyalaButton->click();

    const QList<Entry> after = listed(w);
    QCOMPARE(after.size(), 3);
    // The original rows are unchanged and come first. The copy comes last, with a larger key than
    // every row before it.
    QCOMPARE(after.mid(0, 2), before);
    QCOMPARE(after[2].aciklama, DuzA4);
    QCOMPARE(after[2].dosyaYolu, before[0].dosyaYolu);
    QVERIFY(after[2].id > before[1].id);
    QCOMPARE(storedTemplates(fx.db()), after);
    // Reads the copy's hidden columns by its key. value(0) yields empty maps if the row is
    // missing, so the comparisons then fail cleanly.
    const auto copy = committedRows(fx.db(), u"SELECT ISLEM_YERI, SORGU_GRUP FROM SABLON WHERE ID = "_qs +
                                                 QString::number(after[2].id));
    QCOMPARE(copy.value(0).value(u"ISLEM_YERI"_qs).toLongLong(), 7);
    QCOMPARE(copy.value(0).value(u"SORGU_GRUP"_qs).toString(), u"2"_qs);
    // Only the entry was copied: one file still, the same one.
    QCOMPARE(QDir(templatesFolder(fx.installDir())).entryList(QDir::Files).size(), 2);
}

void TstSablon::sablonSil_data()
{
    QTest::addColumn<int>("cevap");
    QTest::addColumn<bool>("silinir");
    QTest::newRow("Evet") << int(QMessageBox::Yes) << true;
    QTest::newRow("Hayır") << int(QMessageBox::No) << false;
}

void TstSablon::sablonSil()
{
    QFETCH(int, cevap);
    QFETCH(bool, silinir);
    Fixture fx;
    // The fixture's responder returns this button to the confirmation box, which plays the user's
    // Yes or No.
    fx.answer = QMessageBox::StandardButton(cevap);
    TFrm_Sablon w(fx.installDir());
    w.show();
    // Standing on the second entry means a confirmed delete leaves only the first row, so the
    // expectation is before.mid(0, 1).
    standOn(HazirForm);
    const QList<Entry> before = listed(w);
    // The file path is resolved before the delete, so it can still be checked after the row is
    // gone.
    const QString file = templateFile(before[1].dosyaYolu, fx.installDir());
    QVERIFY(QFileInfo::exists(file));

    w.sablonSilButton->click();
    QCOMPARE(fx.shown.size(), 1);
    QCOMPARE(fx.shown[0].text, u"Seçili kaydı silmek istiyor musunuz?"_qs);
    QCOMPARE(fx.shown[0].title, u"Dikkat"_qs);
    const QList<Entry> expected = silinir ? before.mid(0, 1) : before;
    QCOMPARE(listed(w), expected);
    QCOMPARE(storedTemplates(fx.db()), expected);
    QVERIFY(QFileInfo::exists(file)); // the file is never deleted
}

// With no template, "Şablon Sil" says so, "Düzenle" and "Kopyala" do nothing, and printing gives
// an empty preview.
void TstSablon::bosListe()
{
    Fixture fx;
    // Committed through a separate connection before the window opens, so the window starts on an
    // empty table.
    runSql(fx.db(), u"DELETE FROM SABLON"_qs);
    // A note with one amount gives the report data. The empty preview then comes only from there
    // being no template.
    QVERIFY(fx.startNote({{u"BORCLU"_qs, u"Ali"_qs}}, {Tutar{tl("100"), QDate(2019, 5, 25)}}) > 0);
    TFrm_Sablon w(fx.installDir());
    w.show();
    QCOMPARE(w.grid->rowCount(), 0);
    // The footer shows the row count, here "0".
    QCOMPARE(w.grid->footerText(0), u"0"_qs);

    w.sablonSilButton->click();
    QCOMPARE(fx.shown.size(), 1);
    QCOMPARE(fx.shown[0].text, u"Silinecek kayıt bulunamadı !"_qs);
    QCOMPARE(fx.shown[0].title, u"Uyarı"_qs);

    bool opened = false;
    QPointer<QTimer> watch = onNextModal<TFrm_Sablon_Kayit>([&](TFrm_Sablon_Kayit *k) {
        opened = true;
        k->iptalButton->click();
    });
    // Both clicks happen while one watcher is armed. qWait lets its 5 ms timer run several times,
    // then the watcher is deleted so it cannot catch a later window.
    w.duzenleButton->click();
    w.kopyalaButton->click();
    QTest::qWait(30);
    delete watch;
    QVERIFY(!opened);
    // Still only the "Şablon Sil" message: the other two buttons showed nothing.
    QCOMPARE(fx.shown.size(), 1);

    int pages = -1;
    // pages stays -1 unless the preview opens, so 0 proves it opened with no pages.
    onNextModal<report::PreviewWindow>([&](report::PreviewWindow *p) { pages = p->pageCount(); });
    w.yazdirButton->click();
    QCOMPARE(pages, 0);
}

void TstSablon::dosyaSecici_data()
{
    QTest::addColumn<bool>("sec");
    QTest::addColumn<QString>("beklenen"); // %1: the templates folder
    QTest::newRow("vazgeçilir, yol kalır") << false << u"Sablonlar/Senet_Duz_A4.fr3"_qs;
    QTest::newRow("dosya seçilir") << true << u"%1/Senet_Hazir_Form.fr3"_qs;
}

void TstSablon::dosyaSecici()
{
    QFETCH(bool, sec);
    QFETCH(QString, beklenen);
    Fixture fx;
    const QString folder = templatesFolder(fx.installDir());
    beklenen.replace(u"%1"_qs, folder);
    TFrm_Sablon w(fx.installDir());
    w.show();
    standOn(DuzA4);

    bool chooser = false;
    onNextModal<TFrm_Sablon_Kayit>([&](TFrm_Sablon_Kayit *k) {
        // The file dialog opens from inside the record window's exec, so its watcher is armed
        // within the record window's callback, not beforehand.
        onNextModal<QFileDialog>([&](QFileDialog *d) {
            chooser = true;
            QCOMPARE(d->windowTitle(), u"Eklemek istediğiniz dosyayı seçiniz: "_qs);
            // Canonical paths make the check independent of symlinks and of how the folder path
            // was written.
            QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(folder).canonicalPath());
            QCOMPARE(d->nameFilters(), QStringList({u"Rapor şablonları (*.fr3)"_qs, u"Tüm dosyalar (*)"_qs}));
            if (sec) {
                d->selectFile(folder + u"/Senet_Hazir_Form.fr3"_qs);
                static_cast<QDialog *>(d)->accept();
            } else {
                d->reject();
            }
        });
        k->dosyaSecAction->trigger();
        // Cancelling keeps the stored relative path. Choosing a file puts in the dialog's full
        // path, which is the %1 form of the expectation.
        QCOMPARE(k->dosyaYoluEdit->text(), beklenen);
        k->kaydetButton->click();
    });
    w.duzenleButton->click();
    QVERIFY(chooser);
    // value(0) is DuzA4's row under the ID ordering, and the path saved there is the one shown
    // after the chooser.
    QCOMPARE(storedTemplates(fx.db()).value(0).dosyaYolu, beklenen);
}

void TstSablon::yolPaneli_data()
{
    QTest::addColumn<QString>("dosyaYolu");
    QTest::addColumn<bool>("dosyaVar");
    QTest::newRow("kurulumdaki şablon") << u"Sablonlar/Senet_Duz_A4.fr3"_qs << true;
    QTest::newRow("olmayan dosya") << u"Sablonlar/Silinmiş.fr3"_qs << false;
    QTest::newRow("olmayan tam yol") << u"/yok/yer/senet.fr3"_qs << false;
}

void TstSablon::yolPaneli()
{
    QFETCH(QString, dosyaYolu);
    QFETCH(bool, dosyaVar);
    Fixture fx;
    // The panel is read right after opening, on the row whose path this sets; the first comparison
    // below confirms the panel shows it.
    runSql(fx.db(), u"UPDATE SABLON SET DOSYA_YOLU = '%1' WHERE ID = 1"_qs.arg(dosyaYolu));
    TFrm_Sablon w(fx.installDir());
    w.show();
    QLabel *panel = w.dosyaYoluLabel;
    // The first line of the label is the stored path and the tooltip is the resolved full path. A
    // missing file adds the "Dosya bulunamadı" text and a text colour other than white.
    QCOMPARE(panel->text().section(u'\n', 0, 0), dosyaYolu);
    QCOMPARE(panel->toolTip(), templateFile(dosyaYolu, fx.installDir()));
    QCOMPARE(panel->text().contains(u"Dosya bulunamadı"_qs), !dosyaVar);
    const QColor normal = Qt::white;
    QCOMPARE(panel->palette().color(QPalette::WindowText) == normal, dosyaVar);

    // The panel follows the list.
    standOn(HazirForm);
    // For an existing file the label holds the path alone, with no second line, and its text is
    // white.
    QCOMPARE(panel->text(), u"Sablonlar/Senet_Hazir_Form.fr3"_qs);
    QCOMPARE(panel->palette().color(QPalette::WindowText), normal);
}

// Closing with Shift held leaves the Yazdir file as it was; opening with Shift held shows the
// list as designed, whatever the file says.
void TstSablon::shiftVeYazdirDosyasi()
{
    Fixture fx;
    QWidget keyboard; // somewhere for the key to be pressed before the window exists
    keyboard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&keyboard));
    QList<bool> keyboardAgreed; // the program saw Shift exactly when it was held
    // Shift is held only while the window is built and shown, so only the reading made at opening
    // can see it. The agreement flag records whether the platform reported the modifier as held.
    const auto open = [&](bool shift) {
        holdShift(keyboard.windowHandle(), shift);
        keyboardAgreed << (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier) == shift);
        auto w = std::make_unique<TFrm_Sablon>(fx.installDir());
        w->show();
        holdShift(keyboard.windowHandle(), false);
        return w;
    };
    const auto close = [&](TFrm_Sablon &w, bool shift) {
        holdShift(keyboard.windowHandle(), shift);
        w.close();
        holdShift(keyboard.windowHandle(), false);
        // Closing always deactivates the table, whether or not Shift was held.
        QVERIFY(!Frm_DataModule->Tbl_Sablon->isActive());
    };
    const auto readFile = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const int sorguGrup = 1; // the hidden column

    // The first round: the file does not exist yet, and a close with Shift must not create it.
    auto w = open(false);
    const QString file = w->layoutFile();
    QCOMPARE(file, fx.installDir() + u"/Ayarlar/Yazdir"_qs);
    QVERIFY(!w->grid->isColumnVisible(sorguGrup));
    w->grid->setColumnVisible(sorguGrup, true);
    close(*w, true);
    QVERIFY(!QFile::exists(file)); // Shift: not written

    // A normal close writes the layout, here with the hidden column shown.
    w = open(false);
    QVERIFY(!w->grid->isColumnVisible(sorguGrup));
    w->grid->setColumnVisible(sorguGrup, true);
    close(*w, false);
    const QByteArray written = readFile(file);
    QVERIFY(!written.isEmpty());

    // The written layout is read back and restored on opening, and a Shift close leaves the file's
    // bytes untouched.
    w = open(false);
    QVERIFY(w->grid->isColumnVisible(sorguGrup)); // restored from the file
    w->grid->setColumnVisible(sorguGrup, false);
    close(*w, true);
    QCOMPARE(readFile(file), written); // Shift: unchanged

    // Opening with Shift ignores the saved layout, so the column is hidden as designed.
    w = open(true);
    QVERIFY(!w->grid->isColumnVisible(sorguGrup)); // as designed, the file not read
    close(*w, true);
    QCOMPARE(readFile(file), written);
    // All four openings saw the modifier state they were given.
    QCOMPARE(keyboardAgreed, QList<bool>(4, true));
}

void TstSablon::yazdirmaYollari_data()
{
    QTest::addColumn<QString>("yol");
    // The row name doubles as the value. fromUtf8 keeps the Turkish letters of the source
    // literals.
    for (const char *yol : {"Senet Yazdır düğmesi", "Ctrl+P", "Ctrl+Shift+P", "Enter", "çift tıklama"})
        QTest::newRow(yol) << QString::fromUtf8(yol);
}

void TstSablon::yazdirmaYollari()
{
    QFETCH(QString, yol);
    Fixture fx;
    QVERIFY(fx.startNote({{u"BORCLU"_qs, u"Işıl Çağlar"_qs}},
                         {Tutar{tl("100"), QDate(2019, 5, 25)}, Tutar{tl("2150.75"), QDate(2019, 6, 25)}}) >
            0);
    TFrm_Sablon w(fx.installDir());
    w.show();
    // Keys and mouse events sent before the window is exposed would be lost, so the test waits
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    standOn(DuzA4);

    int pages = -1;
    QStringList found;
    onNextModal<report::PreviewWindow>([&](report::PreviewWindow *p) {
        pages = p->pageCount();
        // found keeps the search order, so the comparison below checks that each of the three
        // texts was present in the preview.
        for (const QString &text : {u"Işıl"_qs, u"İKİBİNYÜZELLİ.TL"_qs, u"YÜZ.TL"_qs})
            if (p->findNext(text))
                found << text;
        p->accept();
    });
    QTableView *list = w.grid->view();
    if (yol == u"Senet Yazdır düğmesi"_qs) {
        w.yazdirButton->click();
    } else if (yol == u"Ctrl+P"_qs) {
        QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
    } else if (yol == u"Ctrl+Shift+P"_qs) {
        QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (yol == u"Enter"_qs) {
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // Double-clicks the centre of the first cell of the list.
        const QRect cell = list->visualRect(list->model()->index(0, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // pages stays -1 unless the preview opened. 1 means one preview with one page for two amounts.
    QCOMPARE(pages, 1);
    QCOMPARE(found, QStringList({u"Işıl"_qs, u"İKİBİNYÜZELLİ.TL"_qs, u"YÜZ.TL"_qs}));
    QVERIFY(w.isVisible()); // back in the list after the preview
}

void TstSablon::escKapatir()
{
    Fixture fx;
    TFrm_Sablon w(fx.installDir());
    w.show();
    QVERIFY(Frm_DataModule->Tbl_Sablon->isActive());
    // Escape sent to the list closes the whole window and deactivates the table.
    QTest::keyClick(w.grid->view(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(!Frm_DataModule->Tbl_Sablon->isActive());
}

void TstSablon::ciktiTasarla_data()
{
    QTest::addColumn<QString>("dosyaYolu");
    QTest::addColumn<bool>("yeniRapor");
    QTest::newRow("kurulumdaki şablon") << u"Sablonlar/Senet_Duz_A4.fr3"_qs << false;
    QTest::newRow("olmayan dosya") << u"Sablonlar/Yeni.fr3"_qs << true;
}

// The designer opens modally on the template's file with the note's fields and the two
// variables; a missing file gives a new report as the designer starts one.
void TstSablon::ciktiTasarla()
{
    QFETCH(QString, dosyaYolu);
    QFETCH(bool, yeniRapor);
    Fixture fx;
    // Points row ID 1, the row the window stands on, at the file for this case.
    runSql(fx.db(), u"UPDATE SABLON SET DOSYA_YOLU = '%1' WHERE ID = 1"_qs.arg(dosyaYolu));
    // A started note gives the designer the note's fields to list.
    QVERIFY(fx.startNote({{u"BORCLU"_qs, u"Ali"_qs}}, {Tutar{tl("100"), QDate(2019, 5, 25)}}) > 0);
    TFrm_Sablon w(fx.installDir());
    w.show();

    bool seen = false;
    onNextModal<report::designer::DesignerWindow>([&](report::designer::DesignerWindow *d) {
        seen = true;
        QCOMPARE(d->document()->fileName(), templateFile(dosyaYolu, fx.installDir()));
        QStringList expressions;
        // Walks every item of the field tree and collects the expression each one would insert.
        QTreeWidgetItemIterator it(d->fieldList());
        for (; *it; ++it)
            expressions << report::designer::FieldList::expression(*it);
        for (const QString &e :
             {u"[Fr_Senet.\"BORCLU\"]"_qs, u"[Fr_Senet.\"DUZENLEME_YERI\"]"_qs, u"[Fr_Tutar.\"TUTAR\"]"_qs,
              u"[Fr_Tutar.\"VADE_TARIHI\"]"_qs, u"[Fr_Tutar.\"PARA_BIRIMI\"]"_qs, u"[Senet_Yazi]"_qs,
              u"[Senet_Yazi_Doviz]"_qs})
            QVERIFY2(expressions.contains(e), qPrintable(e));
        const report::Template &t = d->document()->tmpl();
        // A missing file gives one page with the sizes and 10 mm margins checked below.
        if (yeniRapor) {
            QCOMPARE(t.pages.size(), 1);
            const report::Page &p = t.pages[0];
            QCOMPARE(p.paperSize, 9);
            QVERIFY(!p.landscape);
            QCOMPARE(QSizeF(p.paperWidth, p.paperHeight), QSizeF(210, 297));
            QCOMPARE(QList<double>({p.leftMargin, p.rightMargin, p.topMargin, p.bottomMargin}),
                     QList<double>({10, 10, 10, 10}));
        } else {
            // An existing file must load exactly as the template file reader reads it.
            QCOMPARE(t, report::loadTemplateFile(templateFile(dosyaYolu, fx.installDir())).tmpl);
        }
        // ApplicationModal blocks all other windows while designing, not only its parent.
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        d->close();
    });
    w.tasarlaButton->click();
    QVERIFY(seen);
}

void TstSablon::kaydedilmemisSenetYazdirilir_data()
{
    QTest::addColumn<bool>("kayitliSenet");   // the note was stored before, or is new
    QTest::addColumn<bool>("kaydet");         // the note window's Kaydet, else İptal
    QTest::addColumn<QString>("kalanBorclu"); // in SENET afterwards; empty: no row
    QTest::addColumn<QString>("kalanTutar");
    // kalanTutar is compared with Money::toPlainString, which writes "100.00".
    QTest::newRow("kayıtlı senet, İptal") << true << false << u"Eski Borçlu"_qs << u"100.00"_qs;
    QTest::newRow("kayıtlı senet, Kaydet") << true << true << u"Yeni Borçlu"_qs << u"250.00"_qs;
    QTest::newRow("yeni senet, İptal") << false << false << QString() << QString();
    QTest::newRow("yeni senet, Kaydet") << false << true << u"Yeni Borçlu"_qs << u"250.00"_qs;
}

// Printing stores the note's unsaved changes inside its unit of work, uncommitted; the note
// window's İptal undoes them, its Kaydet keeps them.
void TstSablon::kaydedilmemisSenetYazdirilir()
{
    QFETCH(bool, kayitliSenet);
    QFETCH(bool, kaydet);
    QFETCH(QString, kalanBorclu);
    QFETCH(QString, kalanTutar);
    Fixture fx;
    // A join through a second connection: a note counts as stored only if it and an amount row are
    // committed.
    const auto stored = [&] {
        return committedRows(
            fx.db(), u"SELECT S.BORCLU, T.TUTAR FROM SENET S JOIN SENET_TUTAR T ON T.SENET_ID = S.ID"_qs);
    };
    DataSet *senet = fx.dm->Tbl_Senet;
    DataSet *tutar = fx.dm->Tbl_SenetTutar;
    QVERIFY(fx.startNote({{u"BORCLU"_qs, u"Eski Borçlu"_qs}}, {Tutar{tl("100"), QDate(2019, 5, 25)}}) > 0);
    // A stored note commits "Eski Borçlu" with 100, so before holds one row; a new note leaves it
    // empty.
    if (kayitliSenet)
        QVERIFY(fx.session->save());
    const auto before = stored();

    // Both data sets are left in edit mode, as if typed into the note window but not saved.
    senet->setValue(u"BORCLU"_qs, u"Yeni Borçlu"_qs); // typed, not saved
    tutar->setValue(u"TUTAR"_qs, QVariant::fromValue(tl("250")));
    QVERIFY(senet->isEditing() && tutar->isEditing());

    TFrm_Sablon w(fx.installDir());
    w.show();
    standOn(DuzA4);
    QStringList found;
    onNextModal<report::PreviewWindow>([&](report::PreviewWindow *p) {
        for (const QString &text : {u"Yeni"_qs, u"İKİYÜZELLİ.TL"_qs, u"250,00"_qs})
            if (p->findNext(text))
                found << text;
        p->accept();
    });
    w.yazdirButton->click();
    QCOMPARE(found, QStringList({u"Yeni"_qs, u"İKİYÜZELLİ.TL"_qs, u"250,00"_qs}));
    // Printing posted both data sets, so the preview showed the new values.
    QVERIFY(!senet->isEditing() && !tutar->isEditing()); // stored in the unit of work
    w.close();
    QCOMPARE(stored(), before); // nothing committed by printing

    // Kaydet commits the posted edits. İptal rolls back to the state before, which for a new note
    // is no rows at all.
    QVERIFY(kaydet ? fx.session->save() : fx.session->cancel());
    const auto after = stored();
    if (kalanBorclu.isEmpty()) {
        QVERIFY(after.isEmpty());
        // A new note rolled back leaves no SENET row either, not just no joined pair.
        QVERIFY(committedRows(fx.db(), u"SELECT ID FROM SENET"_qs).isEmpty());
    } else {
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].value(u"BORCLU"_qs).toString(), kalanBorclu);
        // The value is read as Money so the comparison uses its plain form, for example "250.00".
        QCOMPARE(after[0].value(u"TUTAR"_qs).value<Money>().toPlainString(), kalanTutar);
    }
}

// A note of three amount rows through "Senet - düz A4 kağıda", exported to PDF from the preview
// and read back: three notes on one A4 page, each in its own third with its amount in figures and
// words, the debtor's name with its Turkish letters, no text outside the page or on other text.
void TstSablon::duzA4SenetPdf()
{
    Fixture fx;
    const QString borclu = u"Şükrü Çağlayan Öztürk"_qs;
    // The amounts are entered out of due order (June, May, July). The expectation lists them by
    // due date, so it checks the report's sorting.
    QVERIFY(fx.startNote({{u"BORCLU"_qs, borclu},
                          {u"ADRES"_qs, u"Gülbahçe Mah. Işık Sok. No: 12/4"_qs},
                          {u"ADRES_DEVAMI"_qs, u"Çankaya / ANKARA"_qs},
                          {u"TC_NO"_qs, u"12345678901"_qs},
                          {u"KEFIL"_qs, u"İsmail Ağaoğlu"_qs},
                          {u"ALACAKLI"_qs, u"Orvek Yazılım Ltd. Şti."_qs},
                          {u"MAHKEME"_qs, u"İSTANBUL"_qs},
                          {u"DUZENLEME_YERI"_qs, u"İZMİR"_qs},
                          {u"BEDEL"_qs, u"malen"_qs}},
                         {Tutar{tl("2150.75"), QDate(2019, 6, 25)}, Tutar{tl("100"), QDate(2019, 5, 25)},
                          Tutar{tl("1234567.89"), QDate(2019, 7, 25)}}) > 0);
    TFrm_Sablon w(fx.installDir());
    w.show();
    standOn(DuzA4);
    // The temporary folder and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"senet.pdf"_qs);
    int pages = -1;
    onNextModal<report::PreviewWindow>([&](report::PreviewWindow *p) {
        pages = p->pageCount();
        // Exported from inside the preview, the way a user would do it, before the preview is
        // accepted.
        p->exportTo(report::ExportFormat::Pdf, pdf);
        p->accept();
    });
    w.yazdirButton->click();
    QCOMPARE(pages, 1);

    const QMap<QString, QString> info = pdfInfo(pdf);
    QCOMPARE(info.value(u"Pages"_qs), u"1"_qs);
    QVERIFY2(info.value(u"Page size"_qs).contains(u"(A4)"_qs), qPrintable(info.value(u"Page size"_qs)));
    // Author and subject must be the values set in the report's PDF settings. The author must also
    // contain a fixed name.
    QCOMPARE(info.value(u"Author"_qs), fx.rapor->frxReport1.pdfInfo().author);
    QCOMPARE(info.value(u"Subject"_qs), fx.rapor->frxReport1.pdfInfo().subject);
    QVERIFY(info.value(u"Author"_qs).contains(u"Pagrimo"_qs));

    // Word boxes are compared with millimetre bounds below, so they are taken to be in
    // millimetres.
    const QList<Word> words = pdfWords(pdf);
    const QList<Line> lines = pdfLines(words);
    // In due-date order, one note in each third of the page (8.5 mm margin, 93 mm a note).
    const struct
    {
        QString figures;
        QString inWords;
        QString due;
    } notes[] = {
        {u"100,00 TL"_qs, u"#YÜZ.TL / .Kr #"_qs, u"25.05.2019"_qs},
        {u"2.150,75 TL"_qs, u"#İKİBİNYÜZELLİ.TL / YETMİŞBEŞ.Kr #"_qs, u"25.06.2019"_qs},
        {u"1.234.567,89 TL"_qs, u"#BİRMİLYONİKİYÜZOTUZDÖRTBİNBEŞYÜZALTMIŞYEDİ.TL / SEKSENDOKUZ.Kr #"_qs,
         u"25.07.2019"_qs},
    };
    // Returns the top of every line whose text contains the given string, in line order.
    const auto linesWith = [&](const QString &text) {
        QList<double> tops;
        for (const Line &l : lines)
            if (l.text.contains(text))
                tops << l.top;
        return tops;
    };
    QString all;
    for (const Line &l : lines)
        all += l.text + u'\n';
    for (int i = 0; i < 3; ++i) {
        // With an 8.5 mm start and 93 mm per note, the thirds are 8.5–101.5, 101.5–194.5 and
        // 194.5–287.5.
        const double top = 8.5 + 93 * i, bottom = top + 93;
        for (const QString &text : {notes[i].figures, notes[i].inWords, notes[i].due}) {
            const QList<double> at = linesWith(text);
            QVERIFY2(!at.isEmpty(), qPrintable(text + u"\n"_qs + all));
            // Only the first occurrence must fall inside the third. Later occurrences are left to
            // the count checks below.
            QVERIFY2(at.first() > top && at.first() < bottom, qPrintable(text));
        }
        bool nameInNote = false;
        // Each third needs at least one line with the name. The count of three below then means
        // exactly one per note.
        for (double y : linesWith(borclu))
            nameInNote = nameInNote || (y > top && y < bottom);
        QVERIFY2(nameInNote, qPrintable(all));
    }
    QCOMPARE(linesWith(borclu).size(), 3);
    QCOMPARE(linesWith(u"Sayın Orvek Yazılım Ltd. Şti. veya emruhavalesine"_qs).size(), 3);
    QCOMPARE(linesWith(u"Bedeli malen ahzolunmuştur."_qs).size(), 3);
    QCOMPARE(linesWith(u"İSTANBUL mahkemelerinin"_qs).size(), 3);
    // The date is the KAYIT_TARIHI that startNote writes on every amount row.
    QCOMPARE(linesWith(u"İZMİR, 25.04.2019"_qs).size(), 3);

    // Nothing outside the notes' frames, nothing drawn over other text.
    const QRectF frames(10, 8.5, 190, 3 * 93);
    // Every word box must lie inside the frame: x from 10 to 200, y from 8.5 to 287.5.
    for (const Word &a : words) {
        QVERIFY2(frames.contains(a.box), qPrintable(a.text));
        // Every pair of words is compared. Each box shrinks by 0.2 on every side, so neighbours
        // that only touch do not count as overlapping, and &a != &b skips a word against itself.
        for (const Word &b : words) {
            if (&a != &b &&
                a.box.adjusted(0.2, 0.2, -0.2, -0.2).intersects(b.box.adjusted(0.2, 0.2, -0.2, -0.2)))
                QFAIL(qPrintable(u"\"%1\" ile \"%2\" üst üste"_qs.arg(a.text, b.text)));
        }
    }
}

// Builds the application object and runs every private slot above, with its _data rows.
QTEST_MAIN(TstSablon)
#include "tst_sablon.moc"
