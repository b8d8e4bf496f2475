/*
 * Dialog for listing, adding, changing and deleting the users held in the company data module's
 * user data set. The list and the record page share one selection, so both show the same current
 * row, and every change runs through an EditSession over the module's transaction. "Kullanıcı
 * Ekle" writes a blank row at once and "Kullanıcı Değiştir" opens the current one. Both go through
 * startEditingUser, which sets Kullanici_Islem, and "Kaydet" reads that value to decide whether an
 * empty password is allowed. "Kaydet" hashes any typed password, saves the session and rereads the
 * lists. "Vazgeç" cancels the session, and both return to browsing through backToBrowsing.
 */
#include "Kullanici.h"

#include "config/errors.h"
#include "data/datamodul_firma.h"
#include "data/editsession.h"
#include "data/password.h"
#include "ui/editors.h"
#include "ui/grid.h"
#include "ui/messagebox.h"
#include "ui/recordpage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>

// Set by OpenKullanici before the window runs, and cleared by the destructor.
TFrm_Kullanici *Frm_Kullanici = nullptr;

namespace {
const QString KullaniciAdi = QStringLiteral("KULLANICI_ADI");
const QString Sifre = QStringLiteral("SIFRE");
} // namespace

// The Look passes the caption, a fixed 438×332 client size, 125-pixel tabs and the two tab
// captions. The session is parented to this window, so Qt frees it together with the window.
TFrm_Kullanici::TFrm_Kullanici(QWidget *parent)
    : DefinitionWindow({QStringLiteral("Kullanıcı Bilgisi"), QSize(438, 332), 125,
                        QStringLiteral("Kullanıcı Listesi"), QStringLiteral("Kullanıcı Tanımları")},
                       parent)
    , Tbl_Kullanici(Frm_DataModule_Firma->Tbl_Kullanici)
    , m_session(new EditSession(Frm_DataModule_Firma->IBTransaction, {Tbl_Kullanici}, this))
{
    Q_INIT_RESOURCE(admin); // the linker drops a static library's pictures nobody refers to
    cxButton1 = addListButton(QStringLiteral("Kullanıcı Ekle"));
    cxButton2 = addListButton(QStringLiteral("Kullanıcı Değiştir"));
    cxButton3 = addListButton(QStringLiteral("Kullanıcı Sil"));
    recordStrip()->addStretch();
    buildList();
    buildRecordPage();

    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton3Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton5Click);
    connect(cxButton6, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton6Click);
    // The session is opened only after the grid, the record page and the connections exist.
    FormCreate();
}

TFrm_Kullanici::~TFrm_Kullanici()
{
    // Cleared only while it still points here, so that a window created later is not lost from the
    // global.
    if (Frm_Kullanici == this)
        Frm_Kullanici = nullptr;
}

void TFrm_Kullanici::buildList()
{
    const DataSource *ds = Frm_DataModule_Firma->Ds_Kullanici;
    ui::Grid *list = cxGrid1DBTableView1;
    // Passing the data source's selection is what keeps the grid's current row and the record
    // page's row the same.
    list->setModel(ds->model(), ds->selection());
    list->setAlternatingRowColors(true, list->palette().color(QPalette::ToolTipBase));
    // A 23-pixel column that shows only the user icon and is bound to no field.
    list->addColumn(ui::GridColumn(QString(), QString(), 23)
                        .withIcon(QIcon(QStringLiteral(":/admin/images/kullanici.svg"))));
    list->addColumn(ui::GridColumn(QStringLiteral("Kullanıcı Adı"), KullaniciAdi));
    list->addColumn(ui::GridColumn(QStringLiteral("Şifre"), Sifre).as(ui::GridColumn::Kind::Password));
}

void TFrm_Kullanici::buildRecordPage()
{
    ui::RecordPage *page = cxDBVerticalGrid1;
    page->setCaptionWidth(106);
    auto *name = new ui::TextEdit;
    // Bound to the shared selection, so what is typed goes straight into the current row.
    name->bind(Frm_DataModule_Firma->Ds_Kullanici->selection(), KullaniciAdi);
    page->addRow(QStringLiteral("Kullanıcı Adı"), name);
    // Not bound: the row holds the hash, and what is typed is hashed when it is saved.
    sifreEdit = new ui::TextEdit;
    sifreEdit->setPassword(true);
    page->addRow(QStringLiteral("Şifre"), sifreEdit);
    // Rows 0 and 1 are the two rows that cxButton5Click refuses to leave empty; it focuses them by
    // these indexes.
    page->setCaptionStyle(0, Qt::red, true);
    page->setCaptionStyle(1, Qt::red, true);
    page->setValueStyle(Qt::blue, true);
}

void TFrm_Kullanici::FormCreate()
{
    m_session->open();
}

void TFrm_Kullanici::showEvent(QShowEvent *event)
{
    DefinitionWindow::showEvent(event);
    // std::exchange returns the old value, so FormShow runs on the first show only.
    if (!std::exchange(m_shown, true))
        FormShow();
}

void TFrm_Kullanici::FormShow()
{
    cxGrid1DBTableView1->setFocus();
}

void TFrm_Kullanici::cxButton1Click()
{
    if (!mayLeaveRow())
        return;
    // The new row is written at once, so it has its key while it is filled in.
    if (!m_session->run([this] {
            // New users start with YONETICI set to the string "False". If run reports failure, the
            // window stays in browsing.
            Tbl_Kullanici->append();
            Tbl_Kullanici->setValue(QStringLiteral("YONETICI"), QStringLiteral("False"));
            Tbl_Kullanici->post();
        }))
        return;
    // Ekle makes an empty password an error in cxButton5Click, even though the new row is already
    // written.
    startEditingUser(Ekle);
}

void TFrm_Kullanici::cxButton2Click()
{
    if (!mayLeaveRow())
        return;
    if (Tbl_Kullanici->isEmpty()) {
        msg::info(this, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
        return;
    }
    startEditingUser(Degistir);
}

void TFrm_Kullanici::cxButton3Click()
{
    if (!mayLeaveRow())
        return;
    if (Tbl_Kullanici->isEmpty()) {
        msg::info(this, QStringLiteral("Silinecek kullanıcı kaydı bulunamadı !"));
        return;
    }
    if (!msg::ask(this, msg::Kind::Info, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"),
                  QMessageBox::Warning))
        return;
    // Not committed here: the next "Kaydet" of either definition window, or the end of the
    // program, makes it permanent; a "Vazgeç" before that brings the user back.
    m_session->run([this] { Tbl_Kullanici->remove(); });
}

void TFrm_Kullanici::cxButton5Click()
{
    // Moves the editors' pending text into the row, so that the checks below see what was typed.
    cxDBVerticalGrid1->commit();
    if (Tbl_Kullanici->asString(KullaniciAdi).trimmed().isEmpty()) {
        msg::plain(this, QStringLiteral("Kullanıcı Adı boş bırakılamaz"));
        cxDBVerticalGrid1->focusRow(0);
        return;
    }
    const QString typed = sifreEdit->text();
    // An empty password is allowed only when changing a row that already holds a stored value.
    if (typed.isEmpty() && (Kullanici_Islem == Ekle || Tbl_Kullanici->isNull(Sifre))) {
        msg::plain(this, QStringLiteral("Şifre boş bırakılamaz"));
        cxDBVerticalGrid1->focusRow(1);
        return;
    }
    // What is typed replaces the password; an older row's password kept as typed is hashed now.
    const QString stored = Tbl_Kullanici->asString(Sifre);
    // Typed "abc" gives plain "abc", which is hashed. Typed nothing with a stored hash gives an
    // empty plain, so nothing is written. Typed nothing with stored non-hash text rehashes that
    // text.
    const QString plain = !typed.isEmpty() ? typed : password::isHash(stored) ? QString() : stored;
    // The hash is set inside the session before save, so the same save writes it. If run reports
    // failure, the window stays in editing.
    if (!plain.isEmpty() && !m_session->run([&] { Tbl_Kullanici->setValue(Sifre, password::hash(plain)); }))
        return;
    // On failure the window stays in editing and the typed password remains in sifreEdit.
    if (!m_session->save())
        return;
    rereadList();
    // The login finds the new name and password without a restart.
    attempt([] {
        // The login's data set is separate from Tbl_Kullanici, so it has to be closed and reopened
        // to read the new row.
        DataSet *login = Frm_DataModule_Firma->Tbl_Kullanicilar;
        login->close();
        login->open();
    });
    backToBrowsing();
}

void TFrm_Kullanici::cxButton6Click()
{
    // If cancel fails, the window stays in editing.
    if (!m_session->cancel())
        return;
    rereadList();
    backToBrowsing();
}

void TFrm_Kullanici::cxButton4Click()
{
    // The window cannot be closed while no user exists.
    if (Tbl_Kullanici->isEmpty()) {
        msg::plain(this, QStringLiteral("Kullanıcı Ekleyiniz"));
        return;
    }
    if (Tbl_Kullanici->isEditing()) {
        const bool kept = msg::ask(this, msg::Kind::Onay,
                                   QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                                   QMessageBox::Information)
                              ? m_session->save()
                              : m_session->cancel();
        // Save or cancel failed, so the window stays open.
        if (!kept)
            return; // the failure was shown; nothing typed is lost
        rereadList();
    }
    closeWindow();
}

void TFrm_Kullanici::FormClose()
{
    // Called from closeEvent just before the dialog really closes.
    m_session->run([this] { Tbl_Kullanici->close(); });
}

void TFrm_Kullanici::startEditingUser(int islem)
{
    // cxButton5Click reads this value to decide the empty-password rule.
    Kullanici_Islem = islem;
    sifreEdit->clear();
    // The hint appears only when changing, because only then does an empty field keep the stored
    // hash.
    sifreEdit->setPlaceholderText(islem == Degistir ? QStringLiteral("Aynı kalacaksa boş bırakınız")
                                                    : QString());
    startEditing();
}

void TFrm_Kullanici::backToBrowsing()
{
    Kullanici_Islem = Yok;
    // Cleared so that a typed password does not carry over into the next add or change.
    sifreEdit->clear();
    sifreEdit->setPlaceholderText(QString());
    endEditing();
}

// The list as the database holds it now.
void TFrm_Kullanici::rereadList()
{
    // Closing and reopening makes the data set fetch its rows again.
    m_session->run([this] {
        Tbl_Kullanici->close();
        Tbl_Kullanici->open();
    });
}

void OpenKullanici()
{
    // The parent is whichever window is active. WA_DeleteOnClose deletes the window after it
    // closes, and its destructor clears the global.
    Frm_Kullanici = new TFrm_Kullanici(QApplication::activeWindow());
    Frm_Kullanici->setAttribute(Qt::WA_DeleteOnClose);
    Frm_Kullanici->exec();
}
