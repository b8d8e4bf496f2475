#include "config/formats.h"
#include "data/datamodul.h"
#include "notes/TaksitGirisi.h"
#include "notes/senet.h"
#include "tempinstall.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/messagebox.h"
#include "ui/recordpage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

Money tl(const QString &metin)
{
    const auto m = Money::parse(metin, u',', u'.');
    Q_ASSERT(m);
    return *m;
}

QDate tarih(const QString &metin)
{
    return QDate::fromString(metin, u"dd.MM.yyyy"_s);
}

// "15.01.2019 333,3300; 14.02.2019 333,3300": due dates and amounts to the last stored decimal.
QString yaz(const QList<std::pair<QDate, Money>> &satirlar)
{
    QStringList parcalar;
    for (const auto &[vade, tutar] : satirlar)
        parcalar << vade.toString(u"dd.MM.yyyy"_s) + u' ' +
                        tutar.toPlainString(Money::Scale).replace(u'.', u',');
    return parcalar.join(u"; "_s);
}

// The rows as the examples give them, "15.01.2019 333,33; 14.02.2019 333,33".
QList<std::pair<QDate, Money>> ornekSatirlari(const QString &ornek)
{
    QList<std::pair<QDate, Money>> satirlar;
    for (const QString &parca : ornek.split(u"; "_s, Qt::SkipEmptyParts)) {
        const QStringList s = parca.split(u' ');
        satirlar.append({tarih(s[0]), tl(s[1])});
    }
    return satirlar;
}

// What another connection reads: only committed work.
QList<QVariantList> kayitlar(const QString &dbPath, const QString &sql)
{
    Database db;
    db.setParams({dbPath, u"SYSDBA"_s, {}});
    db.open();
    Transaction tr(db);
    DataSet ds(db, tr);
    ds.setSelectSql(sql);
    ds.open();
    QList<QVariantList> satirlar;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList satir;
        for (int c = 0; c < ds.fieldNames().size(); ++c)
            satir << ds.value(r, c);
        satirlar << satir;
    }
    return satirlar;
}

// Empties the company's notes and wording constants, as on a new installation.
void bosalt(const QString &dbPath)
{
    Database db;
    db.setParams({dbPath, u"SYSDBA"_s, {}});
    db.open();
    TransactionGuard guard(db);
    for (const QString &tablo : {u"SENET_TUTAR"_s, u"SENET"_s, u"SENET_AYAR"_s})
        Statement(db, u"DELETE FROM "_s + tablo).execute(guard.transaction(), [](const QString &) {
            return QVariant();
        });
    guard.commit();
}

// QTest::keyClicks takes only ASCII; Turkish letters go as key events carrying their text.
void tuslar(QWidget *w, const QString &metin)
{
    for (QChar c : metin)
        QTest::sendKeyEvent(QTest::Click, w,
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// Types into an editor whose text is selected: "<sil>" presses Delete, an empty text empties it.
void duzenleyiciyeYaz(QLineEdit *e, const QString &metin)
{
    if (metin == u"<sil>")
        QTest::keyClick(e, Qt::Key_Delete);
    else if (metin.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        tuslar(e, metin);
}

int sayfaSatiri(const ui::RecordPage *sayfa, const QString &baslik)
{
    for (int r = 0; r < sayfa->rowCount(); ++r) {
        if (sayfa->caption(r)->text() == baslik)
            return r;
    }
    return -1;
}

// "Senet Adedi=3": the value typed into that row of the input sheet, then Enter.
void doldur(TFrm_Taksit_Giris &w, const QStringList &girdiler)
{
    for (const QString &girdi : girdiler) {
        const qsizetype esit = girdi.indexOf(u'=');
        const int satir = sayfaSatiri(w.cxVerticalGrid1, girdi.left(esit));
        QVERIFY2(satir >= 0, qPrintable(girdi));
        auto *e = qobject_cast<QLineEdit *>(w.cxVerticalGrid1->editor(satir));
        w.cxVerticalGrid1->focusRow(satir);
        e->selectAll();
        duzenleyiciyeYaz(e, girdi.mid(esit + 1));
        QTest::keyClick(e, Qt::Key_Return);
    }
}

// "2. Senet Tutarı=400,00": typed into that cell of the result list through its editor.
void duzelt(TFrm_Taksit_Giris &w, const QStringList &duzeltmeler)
{
    QTableView *liste = w.cxGrid1->view();
    for (const QString &d : duzeltmeler) {
        const qsizetype nokta = d.indexOf(u". "), esit = d.indexOf(u'=');
        const int satir = d.left(nokta).toInt() - 1;
        const int sutun = w.cxGrid1->columnIndex(d.mid(nokta + 2, esit - nokta - 2));
        QVERIFY2(satir >= 0 && satir < liste->model()->rowCount() && sutun >= 0, qPrintable(d));
        liste->setFocus();
        liste->setCurrentIndex(liste->model()->index(satir, sutun));
        QTest::keyClick(liste, Qt::Key_F2);
        auto *e = qobject_cast<QLineEdit *>(w.focusWidget());
        QVERIFY2(e && liste->viewport()->isAncestorOf(e), qPrintable(d));
        e->selectAll();
        duzenleyiciyeYaz(e, d.mid(esit + 1));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents(); // the cell's editor closes after the key
    }
}

// The result list as the window shows it: "15.01.2019 333,33; ...".
QString listede(const TFrm_Taksit_Giris &w)
{
    QStringList parcalar;
    for (int i = 0; i < w.cxGrid1->rowCount(); ++i)
        parcalar << QString(w.cxGrid1->displayText(i, 0) + u' ' + w.cxGrid1->displayText(i, 1)).trimmed();
    return parcalar.join(u"; "_s);
}

QAbstractButton *dugme(QWidget &pencere, const QString &yazi)
{
    for (QAbstractButton *b : pencere.findChildren<QAbstractButton *>()) {
        if (b->text().remove(u'&') == yazi)
            return b;
    }
    return nullptr;
}

void tikla(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// The series window end to end: what is typed into it, through the note window that opens on the
// new note, into the company database as another connection reads it.
class TstTaksitGiris : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempInstallation> m_kurulum;
    std::unique_ptr<TFrm_DataModule> m_dm;
    QStringList m_iletiler; // every box and error the user saw, "Başlık: metin"

    QList<QVariantList> oku(const QString &sql) { return kayitlar(m_kurulum->companyDbPath(), sql); }

    qint64 sayi(const QString &tablo)
    {
        return oku(u"SELECT COUNT(*) FROM "_s + tablo).value(0).value(0).toLongLong();
    }

    // Runs adim on the window of type W once it is the modal window, inside its own event loop.
    // Should a check fail there, the window is closed so that the test can go on.
    template <typename W> void acilinca(std::function<void(W &)> adim)
    {
        auto *t = new QTimer(this);
        t->setInterval(10);
        connect(t, &QTimer::timeout, t, [t, adim] {
            auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
            if (!w)
                return;
            t->stop();
            t->deleteLater();
            adim(*w);
            if (QTest::currentTestFailed() && QApplication::activeModalWidget() == w)
                w->close();
        });
        t->start();
    }

    // The series window is filled and saved; in the note window that opens on it, notDugmesi is pressed.
    qint64 seriKaydet(const QStringList &girdiler, const QString &notDugmesi)
    {
        qint64 senetId = 0;
        acilinca<TFrm_Taksit_Giris>([&](TFrm_Taksit_Giris &w) {
            doldur(w, girdiler);
            tikla(w.btnKaydet);
            senetId = w.yeniSenetId();
        });
        acilinca<TFrm_Senet>([&](TFrm_Senet &n) { tikla(dugme(n, notDugmesi)); });
        OpenTaksitGiris();
        return senetId;
    }

    // Ends the program's connection, which commits whatever is still posted in its transactions.
    void programBiter()
    {
        m_dm.reset();
        QCOMPARE(Frm_DataModule, nullptr);
    }

private slots:
    void initTestCase()
    {
        formats::setProgramFormats();
        setErrorDisplay([this](const QString &m) { m_iletiler << u"Hata: "_s + m; });
        msg::setResponder([this](const msg::Shown &k) {
            m_iletiler << k.title + u": " + k.text;
            return QMessageBox::Ok;
        });
    }
    void cleanupTestCase()
    {
        msg::setResponder(nullptr);
        setErrorDisplay(nullptr);
        m_kurulum.reset();
    }

    void init()
    {
        if (!m_kurulum)
            m_kurulum = std::make_unique<TempInstallation>();
        bosalt(m_kurulum->companyDbPath());
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->IBDatabase.setParams({m_kurulum->companyDbPath(), u"SYSDBA"_s, {}});
        m_dm->IBDatabase.open();
        m_iletiler.clear();
    }
    void cleanup()
    {
        qDeleteAll(findChildren<QTimer *>()); // waits for windows that never came
        m_dm.reset();
    }

    // Opened, the window stands ready for the total: today's dates, "TL", 30 days, no notes yet;
    // "Peşinat" is not shown. "İptal" closes it and leaves nothing behind.
    void acilis()
    {
        acilinca<TFrm_Taksit_Giris>([this](TFrm_Taksit_Giris &w) {
            QCOMPARE(w.windowTitle(), u"Sıralı Senet "_s);
            QCOMPARE(w.size(), QSize(512, 474));
            QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QStringList gorunen;
            for (int r = 0; r < w.cxVerticalGrid1->rowCount(); ++r) {
                if (w.cxVerticalGrid1->isRowVisible(r))
                    gorunen << w.cxVerticalGrid1->caption(r)->text() + u'=' +
                                   qobject_cast<QLineEdit *>(w.cxVerticalGrid1->editor(r))->text();
            }
            const QString bugun = formats::formatDate(QDate::currentDate());
            QCOMPARE(gorunen, QStringList({u"Düzenleme Tarihi="_s + bugun, u"İşlem Tutarı=0,00 "_s,
                                           u"Para Birim=TL"_s, u"Vade Başlangıç Tarihi="_s + bugun,
                                           u"Her ayın="_s, u"Vade Aralığı=30 "_s, u"Senet Adedi=0 "_s}));
            QCOMPARE(w.pesinat->amount(), Money());
            QCOMPARE(w.focusWidget(), w.islemTutari);
            QCOMPARE(w.cxGrid1->rowCount(), 0);
            tikla(w.btnIptal);
        });
        OpenTaksitGiris();
        QCOMPARE(Frm_Taksit_Giris, nullptr);
        QVERIFY(m_iletiler.isEmpty());
        programBiter();
        QCOMPARE(sayi(u"SENET"_s), 0);
        QCOMPARE(sayi(u"SENET_TUTAR"_s), 0);
    }

    // The worked examples: the list the window shows, its footer, and the note with one amount row
    // per line that the note window's "Kaydet" stores.
    void seriKaydedilir_data()
    {
        QTest::addColumn<QStringList>("girdiler");
        QTest::addColumn<bool>("olustur"); // "Senet Oluştur" before "Kaydet"; otherwise "Kaydet" alone
        QTest::addColumn<QString>("beklenen");

        QTest::newRow("30 günde bir") << QStringList{u"İşlem Tutarı=1.000,00"_s, u"Senet Adedi=3"_s,
                                                     u"Vade Başlangıç Tarihi=15.01.2019"_s}
                                      << true << u"15.01.2019 333,33; 14.02.2019 333,33; 16.03.2019 333,34"_s;
        QTest::newRow("her ayın 31'i, kısa aylar son gününde")
            << QStringList{u"İşlem Tutarı=1000"_s, u"Senet Adedi=4"_s, u"Vade Başlangıç Tarihi=31.01.2019"_s,
                           u"Her ayın=31"_s}
            << true << u"31.01.2019 250,00; 28.02.2019 250,00; 31.03.2019 250,00; 30.04.2019 250,00"_s;
        QTest::newRow("artık yılın şubatı")
            << QStringList{u"İşlem Tutarı=900"_s, u"Senet Adedi=3"_s, u"Vade Başlangıç Tarihi=31.01.2020"_s,
                           u"Her ayın=30"_s}
            << true << u"31.01.2020 300,00; 29.02.2020 300,00; 30.03.2020 300,00"_s;
        QTest::newRow("ilk vade kendi gününde, yıl döner")
            << QStringList{u"İşlem Tutarı=1.000"_s, u"Senet Adedi=3"_s, u"Vade Başlangıç Tarihi=10.11.2019"_s,
                           u"Her ayın=5"_s}
            << true << u"10.11.2019 333,33; 05.12.2019 333,33; 05.01.2020 333,34"_s;
        QTest::newRow("eksi artan son senette")
            << QStringList{u"İşlem Tutarı=100"_s, u"Senet Adedi=6"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s}
            << true
            << u"15.01.2019 16,67; 14.02.2019 16,67; 16.03.2019 16,67; 15.04.2019 16,67; 15.05.2019 16,67; "
               u"14.06.2019 16,65"_s;
        QTest::newRow("0,125 çift komşuya 0,12")
            << QStringList{u"İşlem Tutarı=0,25"_s, u"Senet Adedi=2"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s}
            << true << u"15.01.2019 0,12; 14.02.2019 0,13"_s;
        QTest::newRow("0,375 çift komşuya 0,38")
            << QStringList{u"İşlem Tutarı=0,75"_s, u"Senet Adedi=2"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s}
            << true << u"15.01.2019 0,38; 14.02.2019 0,37"_s;
        QTest::newRow("tek senet bütün tutarı alır")
            << QStringList{u"İşlem Tutarı=1.234,56"_s, u"Senet Adedi=1"_s,
                           u"Vade Başlangıç Tarihi=29.02.2024"_s, u"Her ayın=31"_s}
            << true << u"29.02.2024 1.234,56"_s;
        QTest::newRow("her ayın 40'ı, hep ayın son günü")
            << QStringList{u"İşlem Tutarı=400"_s, u"Senet Adedi=4"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s,
                           u"Her ayın=40"_s}
            << true << u"15.01.2019 100,00; 28.02.2019 100,00; 31.03.2019 100,00; 30.04.2019 100,00"_s;
        QTest::newRow("aralık 0, hepsi aynı gün")
            << QStringList{u"İşlem Tutarı=300"_s, u"Senet Adedi=3"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s,
                           u"Vade Aralığı=0"_s}
            << true << u"15.01.2019 100,00; 15.01.2019 100,00; 15.01.2019 100,00"_s;
        QTest::newRow("aralık 45, düzenleme tarihi ve para birimi yazılan")
            << QStringList{u"Düzenleme Tarihi=01.12.2018"_s,
                           u"İşlem Tutarı=1.000"_s,
                           u"Para Birim=USD"_s,
                           u"Senet Adedi=2"_s,
                           u"Vade Başlangıç Tarihi=15.01.2019"_s,
                           u"Vade Aralığı=45"_s}
            << true << u"15.01.2019 500,00; 01.03.2019 500,00"_s;
        QTest::newRow("Kaydet önce listeyi oluşturur")
            << QStringList{u"Düzenleme Tarihi=02.01.2019"_s, u"İşlem Tutarı=1.000,00"_s, u"Para Birim=EUR"_s,
                           u"Senet Adedi=3"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s}
            << false << u"15.01.2019 333,33; 14.02.2019 333,33; 16.03.2019 333,34"_s;
    }

    void seriKaydedilir()
    {
        QFETCH(QStringList, girdiler);
        QFETCH(bool, olustur);
        QFETCH(QString, beklenen);

        const auto beklenenSatirlar = ornekSatirlari(beklenen);
        Money toplam;
        for (const auto &s : beklenenSatirlar)
            toplam += s.second;
        // What was typed, or the start value where nothing was.
        const auto girilen = [&girdiler](const QString &baslik, const QString &yoksa) {
            for (const QString &g : girdiler) {
                if (g.startsWith(baslik + u'='))
                    return g.mid(baslik.size() + 1);
            }
            return yoksa;
        };
        const QDate duzenleme =
            tarih(girilen(u"Düzenleme Tarihi"_s, QDate::currentDate().toString(u"dd.MM.yyyy"_s)));
        const QString paraBirimi = girilen(u"Para Birim"_s, u"TL"_s);

        qint64 senetId = 0;
        acilinca<TFrm_Taksit_Giris>([&](TFrm_Taksit_Giris &w) {
            doldur(w, girdiler);
            if (olustur) {
                tikla(w.btnSenetOlustur);
                QCOMPARE(listede(w), beklenen);
                QCOMPARE(w.cxGrid1->footerText(0), u"Senet Sayısı : %1"_s.arg(beklenenSatirlar.size()));
                QCOMPARE(w.cxGrid1->summaryValue(1).value<Money>(), toplam);
            }
            tikla(w.btnKaydet);
            senetId = w.yeniSenetId();
        });
        // The note window opens on the new note, its amounts earliest first, and stores them.
        acilinca<TFrm_Senet>([&](TFrm_Senet &n) {
            QCOMPARE(m_dm->Tbl_Senet->asInteger(u"ID"_s), senetId);
            QCOMPARE(m_dm->Tbl_SenetTutar->recordCount(), beklenenSatirlar.size());
            QCOMPARE(m_dm->Tbl_SenetTutar->asDate(u"VADE_TARIHI"_s), beklenenSatirlar.first().first);
            tikla(dugme(n, u"Kaydet"_s));
        });
        OpenTaksitGiris();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(m_iletiler, QStringList());

        const auto senetler = oku(u"SELECT ID FROM SENET"_s);
        QCOMPARE(senetler.size(), 1);
        QCOMPARE(senetler[0][0].toLongLong(), senetId);
        const auto tutarlar = oku(u"SELECT VADE_TARIHI, TUTAR, SENET_ID, KAYIT_TARIHI, PARA_BIRIMI, ODENDI "
                                  u"FROM SENET_TUTAR ORDER BY VADE_TARIHI, ID"_s);
        QList<std::pair<QDate, Money>> saklanan;
        for (const QVariantList &t : tutarlar) {
            saklanan.append({t[0].toDate(), t[1].value<Money>()});
            QCOMPARE(t[2].toLongLong(), senetId);
            QCOMPARE(t[3].toDate(), duzenleme);
            QCOMPARE(t[4].toString(), paraBirimi);
            QCOMPARE(t[5].toString(), u"False"_s); // found among the uncollected notes
        }
        QCOMPARE(yaz(saklanan), yaz(beklenenSatirlar));
    }

    // Cells of the result list are typed over before "Kaydet", and what was typed is stored;
    // "Senet Oluştur" again throws the edits away.
    void listeDuzeltmeleriSaklanir_data()
    {
        QTest::addColumn<QStringList>("duzeltmeler");
        QTest::addColumn<bool>("yenidenOlustur");
        QTest::addColumn<QString>("beklenen");

        QTest::newRow("vade") << QStringList{u"2. Vade Tarihi=01.03.2019"_s} << false
                              << u"15.01.2019 333,33; 01.03.2019 333,33; 16.03.2019 333,34"_s;
        QTest::newRow("vade sırayı değiştirir")
            << QStringList{u"1. Vade Tarihi=01.04.2019"_s} << false
            << u"14.02.2019 333,33; 16.03.2019 333,34; 01.04.2019 333,33"_s;
        QTest::newRow("tutar") << QStringList{u"3. Senet Tutarı=400,00"_s} << false
                               << u"15.01.2019 333,33; 14.02.2019 333,33; 16.03.2019 400,00"_s;
        QTest::newRow("dört ondalık tutulur")
            << QStringList{u"1. Senet Tutarı=100,1234"_s} << false
            << u"15.01.2019 100,1234; 14.02.2019 333,33; 16.03.2019 333,34"_s;
        QTest::newRow("boşaltılan tutar 0") << QStringList{u"2. Senet Tutarı="_s} << false
                                            << u"15.01.2019 333,33; 14.02.2019 0,00; 16.03.2019 333,34"_s;
        QTest::newRow("vade ve tutar birlikte")
            << QStringList{u"2. Vade Tarihi=20.02.2019"_s, u"2. Senet Tutarı=1.000,5"_s} << false
            << u"15.01.2019 333,33; 20.02.2019 1.000,50; 16.03.2019 333,34"_s;
        QTest::newRow("yeniden oluşturmak düzeltmeleri siler")
            << QStringList{u"2. Vade Tarihi=01.03.2019"_s, u"3. Senet Tutarı=1,00"_s} << true
            << u"15.01.2019 333,33; 14.02.2019 333,33; 16.03.2019 333,34"_s;
    }

    void listeDuzeltmeleriSaklanir()
    {
        QFETCH(QStringList, duzeltmeler);
        QFETCH(bool, yenidenOlustur);
        QFETCH(QString, beklenen);

        Money toplam;
        for (const auto &s : ornekSatirlari(beklenen))
            toplam += s.second;
        acilinca<TFrm_Taksit_Giris>([&](TFrm_Taksit_Giris &w) {
            doldur(w,
                   {u"İşlem Tutarı=1.000,00"_s, u"Senet Adedi=3"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s});
            tikla(w.btnSenetOlustur);
            duzelt(w, duzeltmeler);
            if (yenidenOlustur)
                tikla(w.btnSenetOlustur);
            QCOMPARE(w.cxGrid1->summaryValue(1).value<Money>(), toplam);
            tikla(w.btnKaydet);
        });
        acilinca<TFrm_Senet>([](TFrm_Senet &n) { tikla(dugme(n, u"Kaydet"_s)); });
        OpenTaksitGiris();
        QCOMPARE(m_iletiler, QStringList());

        QList<std::pair<QDate, Money>> saklanan;
        for (const QVariantList &t :
             oku(u"SELECT VADE_TARIHI, TUTAR FROM SENET_TUTAR ORDER BY VADE_TARIHI, ID"_s))
            saklanan.append({t[0].toDate(), t[1].value<Money>()});
        QCOMPARE(yaz(saklanan), yaz(ornekSatirlari(beklenen)));
        QCOMPARE(sayi(u"SENET"_s), 1);
    }

    // Without a count there is nothing to generate or save: the warning, the focus on the count,
    // an empty list, and nothing in the database even once the program has ended.
    void senetAdediGiriniz_data()
    {
        QTest::addColumn<QString>("adet");
        QTest::addColumn<QString>("dugmeYazisi");

        QTest::newRow("0, Senet Oluştur") << u"0"_s << u"Senet Oluştur"_s;
        QTest::newRow("0, Kaydet") << u"0"_s << u"Kaydet"_s;
        QTest::newRow("eksi, Senet Oluştur") << u"-3"_s << u"Senet Oluştur"_s;
        QTest::newRow("boş, Kaydet") << QString() << u"Kaydet"_s;
    }

    void senetAdediGiriniz()
    {
        QFETCH(QString, adet);
        QFETCH(QString, dugmeYazisi);

        acilinca<TFrm_Taksit_Giris>([&](TFrm_Taksit_Giris &w) {
            doldur(w, {u"İşlem Tutarı=1.000,00"_s, u"Senet Adedi="_s + adet});
            tikla(dugme(w, dugmeYazisi));
            QCOMPARE(m_iletiler, QStringList{u"Uyarı: Senet adedi giriniz."_s});
            QCOMPARE(w.focusWidget(), w.senetAdedi);
            QCOMPARE(w.cxGrid1->rowCount(), 0);
            QVERIFY(w.isVisible());
            tikla(w.btnIptal);
        });
        acilinca<TFrm_Senet>([](TFrm_Senet &) { QFAIL("the note window opened"); });
        OpenTaksitGiris();
        programBiter();
        QCOMPARE(sayi(u"SENET"_s), 0);
        QCOMPARE(sayi(u"SENET_TUTAR"_s), 0);
    }

    // Inputs generation or saving cannot go on with are refused with a message naming the input
    // (an amount of 0 silently); the window stays open with its list, and nothing of the series is
    // in the database, not even after the program has ended and committed what was still posted.
    void reddedilenGirdiHicbirSeyYazmaz_data()
    {
        QTest::addColumn<QStringList>("girdiler");
        QTest::addColumn<QStringList>("duzeltmeler");
        QTest::addColumn<QString>("dugmeYazisi");
        // What the user is told; empty: nothing; a bare title: the data layer's own words follow it.
        QTest::addColumn<QString>("ileti");
        QTest::addColumn<int>("listede"); // lines left in the result list

        const QStringList gecerli{u"İşlem Tutarı=1.000,00"_s, u"Senet Adedi=3"_s,
                                  u"Vade Başlangıç Tarihi=15.01.2019"_s};
        QTest::newRow("vade başlangıç tarihi boş")
            << gecerli + QStringList{u"Vade Başlangıç Tarihi=<sil>"_s} << QStringList() << u"Senet Oluştur"_s
            << u"Uyarı: Vade başlangıç tarihi giriniz."_s << 0;
        QTest::newRow("her ayın sayı değil")
            << gecerli + QStringList{u"Her ayın=on"_s} << QStringList() << u"Kaydet"_s
            << u"Uyarı: \"Her ayın\" için 1 ya da daha büyük bir tam sayı giriniz."_s << 0;
        QTest::newRow("her ayın 0") << gecerli + QStringList{u"Her ayın=0"_s} << QStringList()
                                    << u"Senet Oluştur"_s
                                    << u"Uyarı: \"Her ayın\" için 1 ya da daha büyük bir tam sayı giriniz."_s
                                    << 0;
        QTest::newRow("adet 0'a yuvarlanır") << gecerli + QStringList{u"Senet Adedi=0,4"_s} << QStringList()
                                             << u"Kaydet"_s << u"Uyarı: Senet adedi en az 1 olmalı."_s << 0;
        QTest::newRow("düzenleme tarihi boş")
            << gecerli + QStringList{u"Düzenleme Tarihi=<sil>"_s} << QStringList() << u"Kaydet"_s
            << u"Uyarı: Düzenleme tarihi giriniz."_s << 3;
        QTest::newRow("listede vade silinmiş")
            << gecerli << QStringList{u"2. Vade Tarihi=<sil>"_s} << u"Kaydet"_s
            << u"Uyarı: 2. senedin vade tarihi boş. Vade tarihini giriniz."_s << 3;
        QTest::newRow("işlem tutarı 0, Senet Oluştur")
            << QStringList{u"Senet Adedi=3"_s} << QStringList() << u"Senet Oluştur"_s << QString() << 0;
        QTest::newRow("işlem tutarı eksi, Kaydet") << QStringList{u"İşlem Tutarı=-5"_s, u"Senet Adedi=3"_s}
                                                   << QStringList() << u"Kaydet"_s << QString() << 0;
        // The database refuses the first amount row, after the note was posted.
        QTest::newRow("para birimi alanına sığmaz")
            << gecerli + QStringList{u"Para Birim=Türk Lirası ve Amerikan Doları"_s} << QStringList()
            << u"Kaydet"_s << u"Hata:"_s << 3;
    }

    void reddedilenGirdiHicbirSeyYazmaz()
    {
        QFETCH(QStringList, girdiler);
        QFETCH(QStringList, duzeltmeler);
        QFETCH(QString, dugmeYazisi);
        QFETCH(QString, ileti);
        QFETCH(int, listede);

        acilinca<TFrm_Taksit_Giris>([&](TFrm_Taksit_Giris &w) {
            doldur(w, girdiler);
            if (!duzeltmeler.isEmpty()) {
                tikla(w.btnSenetOlustur);
                duzelt(w, duzeltmeler);
            }
            tikla(dugme(w, dugmeYazisi));
            QCOMPARE(m_iletiler.size(), ileti.isEmpty() ? 0 : 1);
            if (ileti.endsWith(u':'))
                QVERIFY2(m_iletiler.first().startsWith(ileti), qPrintable(m_iletiler.first()));
            else if (!ileti.isEmpty())
                QCOMPARE(m_iletiler.first(), ileti);
            QVERIFY(w.isVisible());
            QCOMPARE(w.cxGrid1->rowCount(), listede);
            QCOMPARE(w.yeniSenetId(), 0);
            tikla(w.btnIptal);
        });
        acilinca<TFrm_Senet>([](TFrm_Senet &) { QFAIL("the note window opened"); });
        OpenTaksitGiris();
        programBiter();
        QCOMPARE(sayi(u"SENET"_s), 0);
        QCOMPARE(sayi(u"SENET_TUTAR"_s), 0);
    }

    // "İptal" in the note window that opened on the saved series removes the note and every
    // amount row of it, also once the program has ended.
    void notPenceresindeIptalSeriyiSiler()
    {
        const qint64 senetId = seriKaydet(
            {u"İşlem Tutarı=1.000,00"_s, u"Senet Adedi=3"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s},
            u"İptal"_s);
        QVERIFY(senetId > 0);
        QCOMPARE(m_iletiler, QStringList());
        programBiter();
        QCOMPARE(sayi(u"SENET"_s), 0);
        QCOMPARE(sayi(u"SENET_TUTAR"_s), 0);
    }

    // The note of a series carries the company's wording constants, as a single new note does.
    void yaziSabitleriKopyalanir_data()
    {
        QTest::addColumn<QStringList>("sabitler"); // SENET_AYAR's wording columns; empty: no row

        QTest::newRow("şirketin sabitleri") << QStringList{
            u"im"_s,     u"Orvek Yazılım Ltd. Şti."_s, u"m"_s, u"m"_s, u"nakden"_s, u"İstanbul"_s, u"m"_s,
            u"Kadıköy"_s};
        QTest::newRow("sabit yok") << QStringList();
    }

    void yaziSabitleriKopyalanir()
    {
        QFETCH(QStringList, sabitler);

        const QStringList sutunlar{u"SENEDIM"_s, u"ALACAKLI"_s, u"EMRUHAVALE"_s, u"ODEYECEGIM"_s,
                                   u"BEDEL"_s,   u"MAHKEME"_s,  u"KABUL"_s,      u"DUZENLEME_YERI"_s};
        if (!sabitler.isEmpty()) { // as the wording constants window saves them
            DataSet &ayar = *m_dm->Tbl_Senet_Ayar;
            ayar.open();
            ayar.append();
            for (qsizetype i = 0; i < sutunlar.size(); ++i)
                ayar.setValue(sutunlar[i], sabitler[i]);
            ayar.post();
            m_dm->Tr_Tanim.commitRetaining();
            ayar.close();
        }

        const qint64 senetId = seriKaydet(
            {u"İşlem Tutarı=500"_s, u"Senet Adedi=2"_s, u"Vade Başlangıç Tarihi=15.01.2019"_s}, u"Kaydet"_s);
        QCOMPARE(m_iletiler, QStringList());

        const auto senet = oku(u"SELECT ID, "_s + sutunlar.join(u", "_s) + u" FROM SENET"_s);
        QCOMPARE(senet.size(), 1);
        QCOMPARE(senet[0][0].toLongLong(), senetId);
        QStringList saklanan;
        for (qsizetype i = 1; i < senet[0].size(); ++i)
            saklanan << senet[0][i].toString();
        QCOMPARE(saklanan, sabitler.isEmpty() ? QStringList(sutunlar.size(), QString()) : sabitler);
        QCOMPARE(sayi(u"SENET_TUTAR"_s), 2);
    }
};

QTEST_MAIN(TstTaksitGiris)
#include "tst_taksit_giris.moc"
