/*
 * A dialog for company records: a list of the table's rows beside a record page of editors, both
 * bound to one data source's current row. All table changes go through an EditSession over the one
 * company table. Adding posts an empty row at once. Saving it creates a free company database from
 * the settings read on the first show and stores its name in DATA_YOL, then removes that database
 * again if storing the name or the save fails. Save and cancel both reread the list and leave the
 * editing mode.
 */
#include "Firma.h"

#include "companydatabase.h"
#include "config/errors.h"
#include "data/datamodul_firma.h"
#include "data/editsession.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/messagebox.h"
#include "ui/recordpage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// OpenFirmaTanimlari sets this pointer; the destructor clears it only while it still points to
// that dialog.
TFrm_Firma_Tanimlari *Frm_Firma_Tanimlari = nullptr;

namespace {

const QString FirmaKodu = QStringLiteral("FIRMA_KODU");
const QString DataYol = QStringLiteral("DATA_YOL");

// Text and ReadOnly both get a plain text editor; a ReadOnly row also has its row locked and its
// caption greyed.
enum class Editor { Text, Gsm, Memo, ReadOnly };

struct RecordRow
{
    QString caption;
    QString field;
    Editor editor = Editor::Text;
};

// The record page, top to bottom. POSTA_KODU, ILCE, IL and TELEFON_2 are not shown; the update
// writes back what the row holds, so they stay as they were.
const QList<RecordRow> &recordRows()
{
    // The order gives the record page's row numbers. Row 0 must stay Firma Kodu, because
    // buildRecordPage paints row 0 red and cxButton5Click focuses it when the code is empty.
    static const QList<RecordRow> rows = {
        {QStringLiteral("Firma Kodu"), FirmaKodu},
        {QStringLiteral("Firma Ünvanı"), QStringLiteral("UNVANI")},
        {QStringLiteral("Adresi"), QStringLiteral("ADRES_1")},
        {QStringLiteral("Adres Devamı"), QStringLiteral("ADRES_2")},
        {QStringLiteral("Telefon No"), QStringLiteral("TELEFON_1")},
        {QStringLiteral("Faks No"), QStringLiteral("FAKS")},
        {QStringLiteral("Gsm No"), QStringLiteral("GSM"), Editor::Gsm},
        {QStringLiteral("Vergi Dairesi"), QStringLiteral("VERGI_DAIRESI")},
        {QStringLiteral("Vergi No"), QStringLiteral("VERGI_NO")},
        {QStringLiteral("Web Adresi"), QStringLiteral("WEB_ADRESI")},
        {QStringLiteral("E-Mail Adresi"), QStringLiteral("EMAIL_ADRESI")},
        {QStringLiteral("Banka Adı"), QStringLiteral("OZEL_ALAN_1")},
        {QStringLiteral("Banka Şube"), QStringLiteral("OZEL_ALAN_2")},
        {QStringLiteral("Şube Kodu"), QStringLiteral("OZEL_ALAN_3")},
        {QStringLiteral("Hesap No"), QStringLiteral("OZEL_ALAN_4")},
        {QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), Editor::Memo},
        {QStringLiteral("Veri Tabanı Adı"), DataYol, Editor::ReadOnly},
    };
    return rows;
}

} // namespace

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(QWidget *parent, const QString &installDir)
    : DefinitionWindow({QStringLiteral("Firma Bilgisi"), QSize(440, 478), 100,
                        QStringLiteral("Firma Listesi"), QStringLiteral("Firma Tanımları")},
                       parent)
    , Tbl_Firma_Tanim(Frm_DataModule_Firma->Tbl_Firma_Tanim)
    , m_session(new EditSession(Frm_DataModule_Firma->IBTransaction, {Tbl_Firma_Tanim}, this))
    , m_installDir(installDir)
{
    Q_INIT_RESOURCE(admin); // the linker drops a static library's pictures nobody refers to
    cxButton1 = addListButton(QStringLiteral("Firma Ekle"));
    cxButton2 = addListButton(QStringLiteral("Firma Değiştir"));
    warningLabel = new QLabel(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."));
    QFont bold = warningLabel->font();
    bold.setBold(true);
    warningLabel->setFont(bold);
    recordStrip()->addSpacing(8);
    recordStrip()->addWidget(warningLabel, 1);
    // The list and the record page both follow the selection of Ds_Firma_Tanim, so they always
    // show the same current row.
    buildList();
    buildRecordPage();

    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton2Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton5Click);
    connect(cxButton6, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton6Click);
    // FormCreate opens the session, so the table is open once the constructor returns.
    FormCreate();
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari()
{
    // A newer dialog may have replaced the pointer; only the pointer to this one is cleared.
    if (Frm_Firma_Tanimlari == this)
        Frm_Firma_Tanimlari = nullptr;
}

void TFrm_Firma_Tanimlari::buildList()
{
    const DataSource *ds = Frm_DataModule_Firma->Ds_Firma_Tanim;
    ui::Grid *list = cxGrid1DBTableView1;
    list->setModel(ds->model(), ds->selection());
    list->addColumn(
        ui::GridColumn(QString(), QString(), 23).withIcon(QIcon(QStringLiteral(":/admin/images/firma.svg"))));
    list->addColumn(ui::GridColumn(QStringLiteral("Firma Kodu"), FirmaKodu));
    list->addColumn(ui::GridColumn(QStringLiteral("Firma Ünvanı"), QStringLiteral("UNVANI")));
    list->addColumn(ui::GridColumn(QStringLiteral("Veri Tabanı Adı"), DataYol));
}

void TFrm_Firma_Tanimlari::buildRecordPage()
{
    ui::RecordPage *page = cxDBVerticalGrid1;
    page->setCaptionWidth(110);
    CurrentRow *current = Frm_DataModule_Firma->Ds_Firma_Tanim->selection();
    for (const RecordRow &r : recordRows()) {
        QWidget *editor = nullptr;
        switch (r.editor) {
        case Editor::Text:
        case Editor::ReadOnly: {
            auto *e = new ui::TextEdit;
            e->bind(current, r.field);
            editor = e;
            break;
        }
        case Editor::Gsm: {
            auto *e = new ui::MaskEdit;
            e->setEditMask(QStringLiteral("!\\(999\\)000-0000;1;_"));
            e->bind(current, r.field);
            editor = e;
            break;
        }
        case Editor::Memo: {
            auto *e = new ui::MemoEdit;
            e->bind(current, r.field);
            editor = e;
            break;
        }
        }
        const int row = page->addRow(r.caption, editor);
        // DATA_YOL is locked here because only cxButton5Click writes it, with the name of the
        // database it creates.
        if (r.editor == Editor::ReadOnly) {
            page->setRowReadOnly(row, true);
            page->setCaptionStyle(row, Qt::gray, true);
        }
    }
    // Row 0 is Firma Kodu, the one field a save refuses when empty.
    page->setCaptionStyle(0, Qt::red, true);
    page->setValueStyle(Qt::blue, true);
}

void TFrm_Firma_Tanimlari::FormCreate()
{
    m_session->open();
}

void TFrm_Firma_Tanimlari::showEvent(QShowEvent *event)
{
    DefinitionWindow::showEvent(event);
    // std::exchange returns the old flag, so FormShow runs on the first show only.
    if (!std::exchange(m_shown, true))
        attempt([this] { FormShow(); });
}

void TFrm_Firma_Tanimlari::FormShow()
{
    // m_db is what createFree later uses to make a new company's database.
    m_db = settings::readDbSettings(m_installDir);
    cxGrid1DBTableView1->setFocus();
}

void TFrm_Firma_Tanimlari::cxButton1Click()
{
    if (!mayLeaveRow())
        return;
    // The new row is written at once, still empty, so it has its key while it is filled in.
    if (!m_session->run([this] {
            Tbl_Firma_Tanim->append();
            Tbl_Firma_Tanim->post();
        }))
        return;
    // Ekle tells cxButton5Click to create a database for this row on save.
    Firma_Islem = Ekle;
    startEditing();
}

void TFrm_Firma_Tanimlari::cxButton2Click()
{
    if (!mayLeaveRow())
        return;
    if (Tbl_Firma_Tanim->isEmpty()) {
        msg::info(this, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"));
        return;
    }
    Firma_Islem = Degistir;
    startEditing();
}

void TFrm_Firma_Tanimlari::cxButton5Click()
{
    // The editors' text must be pushed into the row first, or the key check below would read the
    // old value.
    cxDBVerticalGrid1->commit();
    // Trimming makes a code of only spaces count as empty.
    if (Tbl_Firma_Tanim->asString(FirmaKodu).trimmed().isEmpty()) {
        msg::plain(this, QStringLiteral("Firma Kodu boş bırakılamaz"));
        cxDBVerticalGrid1->focusRow(0);
        return;
    }
    QString made; // the new company's database, removed again if the company is not saved
    if (Firma_Islem == Ekle) {
        QString name;
        try {
            // The names already in DATA_YOL are passed so the new database gets a name no company
            // uses; made receives what was created.
            name = companydb::createFree(m_db, QDateTime::currentDateTime(), databaseNamesInUse(), &made);
        } catch (const AppError &e) {
            msg::warning(this, e.message()); // a company without its database could not log in
            return;
        }
        if (!m_session->run([&] {
                Tbl_Firma_Tanim->setValue(DataYol, name);
                Tbl_Firma_Tanim->post();
            })) {
            // Removing the database keeps none behind without a company that refers to it.
            companydb::remove(made);
            return;
        }
    }
    if (!m_session->save()) {
        // made is empty when changing a company, so nothing is removed then.
        if (!made.isEmpty())
            companydb::remove(made);
        return;
    }
    rereadList();
    Firma_Islem = Yok;
    endEditing();
}

void TFrm_Firma_Tanimlari::cxButton6Click()
{
    // If cancelling fails, the dialog stays in editing mode with the typed values.
    if (!m_session->cancel())
        return;
    rereadList();
    Firma_Islem = Yok;
    endEditing();
}

void TFrm_Firma_Tanimlari::cxButton4Click()
{
    if (Tbl_Firma_Tanim->isEditing()) {
        // A yes saves and a no cancels; either way the list is reread only if that step succeeded.
        const bool kept = msg::ask(this, msg::Kind::Onay,
                                   QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                                   QMessageBox::Information)
                              ? m_session->save()
                              : m_session->cancel();
        if (!kept)
            return; // the failure was shown; nothing typed is lost
        rereadList();
    }
    closeWindow();
}

void TFrm_Firma_Tanimlari::FormClose()
{
    m_session->run([this] { Tbl_Firma_Tanim->close(); });
}

QStringList TFrm_Firma_Tanimlari::databaseNamesInUse() const
{
    QStringList names;
    // The column is looked up once. The loop then collects DATA_YOL from every row, including an
    // added row whose value is still empty.
    const int column = Tbl_Firma_Tanim->fieldIndex(DataYol);
    for (int row = 0; row < Tbl_Firma_Tanim->recordCount(); ++row)
        names << Tbl_Firma_Tanim->value(row, column).toString();
    return names;
}

// The list as the database holds it now, on its first company.
void TFrm_Firma_Tanimlari::rereadList()
{
    // Closing and reopening the table reads it again from the database.
    m_session->run([this] {
        Tbl_Firma_Tanim->close();
        Tbl_Firma_Tanim->open();
    });
}

void OpenFirmaTanimlari()
{
    Frm_Firma_Tanimlari = new TFrm_Firma_Tanimlari(QApplication::activeWindow());
    // With WA_DeleteOnClose the dialog deletes itself once closed, and its destructor then clears
    // the global pointer; exec blocks until then.
    Frm_Firma_Tanimlari->setAttribute(Qt::WA_DeleteOnClose);
    Frm_Firma_Tanimlari->exec();
}
