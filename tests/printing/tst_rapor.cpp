#include "printingtest.h"

#include "printing/tutar_yazi.h"
#include "report/preview.h"
#include "report/templatefile.h"

#include <QtTest>

using namespace printingtest;

namespace {

// A data band over Fr_Tutar: the amount in words by the variable named, the amount in figures, the
// debtor's name.
QByteArray bandTemplate(const QString &variable)
{
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ScriptLanguage="PascalScript">
  <Datasets>
    <item DataSet="Fr_Senet" DataSetName="Fr_Senet"/>
    <item DataSet="Fr_Tutar" DataSetName="Fr_Tutar"/>
  </Datasets>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TfrxMasterData Name="Satir" Top="20" Width="718" Height="30" DataSet="Fr_Tutar" DataSetName="Fr_Tutar">
      <TfrxMemoView Name="Yazi" Left="0" Top="0" Width="500" Height="18" WordWrap="False" Text="[%1]"/>
      <TfrxMemoView Name="Rakam" Left="500" Top="0" Width="200" Height="18" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Text="[Fr_Tutar.&#34;TUTAR&#34;]"/>
      <TfrxMemoView Name="Borclu" Left="0" Top="18" Width="500" Height="12" Text="[Fr_Senet.&#34;BORCLU&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)")
        .arg(variable)
        .toUtf8();
}

QString writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The texts of one object on every prepared page, in print order.
QStringList texts(const report::Report &r, const QString &object)
{
    QStringList out;
    for (const report::PreparedPage &p : r.pages()) {
        for (const report::PreparedItem &item : p.items) {
            if (item.objectName == object)
                out << item.text;
        }
    }
    return out;
}

// Amounts as the table writes them ("2150.75"; empty: no value), due a month apart in the order
// given; the expectation lists them by due date.
QList<Tutar> amounts(const QStringList &texts, const QList<int> &dueMonths)
{
    QList<Tutar> out;
    for (int i = 0; i < texts.size(); ++i) {
        Tutar t;
        if (!texts[i].isEmpty())
            t.tutar = tl(texts[i].toLatin1().constData());
        t.vade = QDate(2019, dueMonths.value(i, 5 + i), 25);
        out << t;
    }
    return out;
}

} // namespace

// The report module over a real note: the two variables answered per printed amount row, the
// amounts exact on the page, the error list for an amount that has no words, template files
// found beside the program.
class TstRapor : public QObject
{
    Q_OBJECT

private slots:
    void senetYaziHerSatirda_data();
    void senetYaziHerSatirda();
    void yaziyaCevrilemeyenTutar_data();
    void yaziyaCevrilemeyenTutar();
    void sablonDosyasi_data();
    void sablonDosyasi();
    void tutarSatiriOlmayanSenet();
};

void TstRapor::senetYaziHerSatirda_data()
{
    QTest::addColumn<QString>("degisken");
    QTest::addColumn<QStringList>("tutarlar");  // as entered
    QTest::addColumn<QList<int>>("vadeAylari"); // due month of each, 2019
    QTest::addColumn<QStringList>("yazilar");   // printed, in due-date order
    QTest::addColumn<QStringList>("rakamlar");

    const QStringList ikiSatir{u"2150.75"_qs, u"100"_qs};
    const QList<int> sonrakiOnce{7, 5}; // 2150.75 falls due after 100
    QTest::newRow("Senet_Yazi, vade sırasıyla")
        << u"Senet_Yazi"_qs << ikiSatir << sonrakiOnce
        << QStringList{u"YÜZ.TL / .Kr "_qs, u"İKİBİNYÜZELLİ.TL / YETMİŞBEŞ.Kr "_qs}
        << QStringList{u"100,00"_qs, u"2.150,75"_qs};
    QTest::newRow("küçük harfle senet_yazi")
        << u"senet_yazi"_qs << ikiSatir << sonrakiOnce
        << QStringList{u"YÜZ.TL / .Kr "_qs, u"İKİBİNYÜZELLİ.TL / YETMİŞBEŞ.Kr "_qs}
        << QStringList{u"100,00"_qs, u"2.150,75"_qs};
    QTest::newRow("Senet_Yazi_Doviz")
        << u"Senet_Yazi_Doviz"_qs << ikiSatir << sonrakiOnce
        << QStringList{u"YÜZ  "_qs, u"İKİBİNYÜZELLİ VE %75 "_qs} << QStringList{u"100,00"_qs, u"2.150,75"_qs};
    QTest::newRow("büyük harfle SENET_YAZI_DOVIZ")
        << u"SENET_YAZI_DOVIZ"_qs << ikiSatir << sonrakiOnce
        << QStringList{u"YÜZ  "_qs, u"İKİBİNYÜZELLİ VE %75 "_qs} << QStringList{u"100,00"_qs, u"2.150,75"_qs};
    QTest::newRow("tutarı olmayan satır") << u"Senet_Yazi"_qs << QStringList{QString()} << QList<int>{5}
                                          << QStringList{u".TL / .Kr "_qs} << QStringList{QString()};
    QTest::newRow("tutarı olmayan satır, döviz")
        << u"Senet_Yazi_Doviz"_qs << QStringList{QString()} << QList<int>{5} << QStringList{u"  "_qs}
        << QStringList{QString()};
    // Words go through 15 significant digits as the converter's rule says; the figures stay exact.
    QTest::newRow("büyük tutar, rakamlar tam")
        << u"Senet_Yazi"_qs << QStringList{u"98765432109876.54"_qs} << QList<int>{5}
        << QStringList{u"DOKSANSEKİZTRİLYONYEDİYÜZALTMIŞBEŞMİLYARDÖRTYÜZOTUZİKİMİLYONYÜZDOKUZBİNSEKİZYÜZYETMİ"
                       u"ŞALTI"
                       ".TL / ELLİ.Kr "_qs}
        << QStringList{u"98.765.432.109.876,54"_qs};
}

void TstRapor::senetYaziHerSatirda()
{
    QFETCH(QString, degisken);
    QFETCH(QStringList, tutarlar);
    QFETCH(QList<int>, vadeAylari);
    QFETCH(QStringList, yazilar);
    QFETCH(QStringList, rakamlar);

    Fixture fx;
    const qint64 id =
        fx.startNote({{u"BORCLU"_qs, u"Şükrü Çağlayan Öztürk"_qs}}, amounts(tutarlar, vadeAylari));
    QVERIFY(id > 0);
    const QString file = writeFile(fx.installDir() + u"/Sablonlar/deneme.fr3"_qs, bandTemplate(degisken));

    DataSet *tutar = fx.dm->Tbl_SenetTutar;
    tutar->last(); // the note window may stand on any amount row
    const QVariant standingOn = tutar->value(u"ID"_qs);

    fx.rapor->postNote(*fx.dm);
    fx.rapor->loadTemplate(u"Sablonlar/deneme.fr3"_qs, fx.installDir());
    QCOMPARE(fx.rapor->frxReport1.fileName(), file);
    int previews = 0;
    onNextModal<report::PreviewWindow>([&](report::PreviewWindow *w) {
        ++previews;
        w->accept();
    });
    QVERIFY(fx.rapor->showReport(nullptr));
    QCOMPARE(previews, 1);
    QVERIFY2(fx.shown.isEmpty(), qPrintable(fx.shown.value(0).text));

    QCOMPARE(texts(fx.rapor->frxReport1, u"Yazi"_qs), yazilar);
    QCOMPARE(texts(fx.rapor->frxReport1, u"Rakam"_qs), rakamlar);
    QCOMPARE(texts(fx.rapor->frxReport1, u"Borclu"_qs),
             QStringList(QList<QString>(yazilar.size(), u"Şükrü Çağlayan Öztürk"_qs)));
    // The note window still stands on its row, and the report left the data sets open.
    QVERIFY(tutar->isActive());
    QCOMPARE(tutar->value(u"ID"_qs), standingOn);
    QCOMPARE(fx.rapor->Fr_Tutar.dataSource(), fx.dm->Ds_SenetTutar);
    QCOMPARE(fx.rapor->Fr_Senet.dataSource(), fx.dm->Ds_Senet);
}

void TstRapor::yaziyaCevrilemeyenTutar_data()
{
    QTest::addColumn<double>("tutar");
    QTest::addColumn<QString>("degisken");
    QTest::newRow("10^16") << 1e16 << u"Senet_Yazi"_qs;
    QTest::newRow("10^16, döviz") << 1e16 << u"Senet_Yazi_Doviz"_qs;
    QTest::newRow("0,000001") << 0.000001 << u"Senet_Yazi"_qs;
}

// An exact NUMERIC TUTAR always has words; a company database whose TUTAR is a floating-point
// column can hold amounts that have none. The preparation stops with the engine's error list.
void TstRapor::yaziyaCevrilemeyenTutar()
{
    QFETCH(double, tutar);
    QFETCH(QString, degisken);

    Fixture fx;
    fx.dm->IBDatabase.close();
    runSql(fx.db(), u"ALTER TABLE SENET_TUTAR DROP TUTAR"_qs);
    runSql(fx.db(), u"ALTER TABLE SENET_TUTAR ADD TUTAR DOUBLE PRECISION"_qs);
    fx.dm->IBDatabase.open();

    QVERIFY(fx.startNote({{u"BORCLU"_qs, u"Ali"_qs}}, {Tutar{std::nullopt, QDate(2019, 5, 25)}}) > 0);
    fx.dm->Tbl_SenetTutar->setValue(u"TUTAR"_qs, tutar);
    fx.dm->Tbl_SenetTutar->post();
    writeFile(fx.installDir() + u"/Sablonlar/deneme.fr3"_qs, bandTemplate(degisken));

    QString why;
    try {
        Tutar_Yazi(tutar_yazi::TamVeKurus, tutar);
    } catch (const TutarYaziHatasi &e) {
        why = e.message();
    }
    QVERIFY(!why.isEmpty());

    fx.rapor->postNote(*fx.dm);
    fx.rapor->loadTemplate(u"Sablonlar/deneme.fr3"_qs, fx.installDir());
    bool previewed = false;
    QPointer<QTimer> watch =
        onNextModal<report::PreviewWindow>([&](report::PreviewWindow *) { previewed = true; });
    QVERIFY(!fx.rapor->showReport(nullptr));
    QTest::qWait(50);
    delete watch;
    QVERIFY(!previewed);
    QVERIFY(fx.rapor->frxReport1.pages().isEmpty());

    QCOMPARE(fx.shown.size(), 1);
    QCOMPARE(fx.shown[0].kind, msg::Kind::Error);
    const QStringList lines = fx.shown[0].text.split(u'\n');
    QCOMPARE(lines.value(0), report::Report::errorHeading());
    // The engine's line names the object and the template's file around the converter's reason.
    QVERIFY2(lines.value(1).contains(why), qPrintable(fx.shown[0].text));
    QVERIFY2(lines.value(1).endsWith(u"(deneme.fr3)"_qs), qPrintable(fx.shown[0].text));
}

void TstRapor::sablonDosyasi_data()
{
    QTest::addColumn<QString>("dosyaYolu"); // %1 stands for the installation folder
    QTest::addColumn<QString>("dosya");     // the file read; empty: none, the report stays empty
    QTest::newRow("kurulumdaki şablon, göreli")
        << u"Sablonlar/Senet_Duz_A4.fr3"_qs << u"%1/Sablonlar/Senet_Duz_A4.fr3"_qs;
    QTest::newRow("tam yol") << u"%1/Sablonlar/Senet_Hazir_Form.fr3"_qs
                             << u"%1/Sablonlar/Senet_Hazir_Form.fr3"_qs;
    QTest::newRow("olmayan dosya") << u"Sablonlar/Yok.fr3"_qs << QString();
    QTest::newRow("yol yok") << QString() << QString();
}

void TstRapor::sablonDosyasi()
{
    QFETCH(QString, dosyaYolu);
    QFETCH(QString, dosya);
    Fixture fx;
    dosyaYolu.replace(u"%1"_qs, fx.installDir());
    dosya.replace(u"%1"_qs, fx.installDir());

    // Something loaded before, so that a load that reads nothing is seen to clear it.
    fx.rapor->loadTemplate(writeFile(fx.installDir() + u"/onceki.fr3"_qs, bandTemplate(u"Senet_Yazi"_qs)));
    QVERIFY(!fx.rapor->frxReport1.tmpl().isEmpty());

    fx.rapor->loadTemplate(dosyaYolu, fx.installDir());
    if (dosya.isEmpty()) {
        QVERIFY(fx.rapor->frxReport1.tmpl().isEmpty());
    } else {
        QCOMPARE(fx.rapor->frxReport1.fileName(), dosya);
        QCOMPARE(fx.rapor->frxReport1.tmpl(), report::loadTemplateFile(dosya).tmpl);
    }
}

// The template window stores the note before printing; a note without amount rows gets one, and it
// belongs to the note.
void TstRapor::tutarSatiriOlmayanSenet()
{
    Fixture fx;
    const qint64 id = fx.startNote({{u"BORCLU"_qs, u"Ayşe Işık"_qs}}, {});
    QVERIFY(id > 0);
    QVERIFY(fx.dm->Tbl_SenetTutar->isEmpty());

    fx.rapor->postNote(*fx.dm);
    QCOMPARE(fx.dm->Tbl_SenetTutar->recordCount(), 1);
    QCOMPARE(fx.dm->Tbl_SenetTutar->asInteger(u"SENET_ID"_qs), id);
    QVERIFY(committedRows(fx.db(), u"SELECT ID FROM SENET_TUTAR"_qs).isEmpty()); // nothing committed

    QVERIFY(fx.session->save()); // the note window's "Kaydet"
    const auto rows = committedRows(fx.db(), u"SELECT SENET_ID, TUTAR FROM SENET_TUTAR"_qs);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(u"SENET_ID"_qs).toLongLong(), id);
    QVERIFY(rows[0].value(u"TUTAR"_qs).isNull());
}

QTEST_MAIN(TstRapor)
#include "tst_rapor.moc"
