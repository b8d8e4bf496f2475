/*
 * Runs the first-run dialog: the constructor reads the configured folder from Db_Ayar.ini, picks
 * the opening text and the default button from what it finds on disk, and `needed()` tells
 * start-up whether the dialog is wanted at all. Three actions can close it with Accepted. Kur
 * builds a new installation through `installation::create`. Var olan takes a folder that already
 * holds one through `installation::useExisting`. Yeniden Dene only re-reads the settings. Each
 * action accepts only after it succeeds; an AppError is shown with `msg::warning` and the dialog
 * stays open for another try.
 */
#include "ilk_kurulum.h"

#include "config/appinfo.h"
#include "config/errors.h"
#include "config/paths.h"
#include "config/settings.h"
#include "data/installation.h"
#include "ui/messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Ilk_Kurulum::TFrm_Ilk_Kurulum(const QString &installDir, QWidget *parent)
    : QDialog(parent)
    , m_installDir(installDir)
{
    setWindowTitle(QStringLiteral("İlk Kurulum - ") + appinfo::Caption);

    // An empty configured folder leaves the edit on `paths::defaultDbFolder`, so both
    // `existingHere` and Kur work on a real path from the start.
    const QString configured = settings::readDbSettings(installDir).folder;
    edtKlasor = new QLineEdit(configured.isEmpty() ? paths::defaultDbFolder(installDir) : configured);
    btnGozat = new QPushButton(QStringLiteral("Gözat..."));
    edtFirmaKodu = new QLineEdit;
    edtUnvan = new QLineEdit;
    edtKullanici = new QLineEdit;
    edtSifre = new QLineEdit;
    edtSifre->setEchoMode(QLineEdit::Password);
    edtSifreTekrar = new QLineEdit;
    edtSifreTekrar->setEchoMode(QLineEdit::Password);
    btnKur = new QPushButton(QStringLiteral("&Kur"));
    btnVazgec = new QPushButton(QStringLiteral("&Vazgeç"));

    btnVarOlan = new QPushButton(QStringLiteral("Var olan veri tabanını kullan"));
    btnTekrar = new QPushButton(QStringLiteral("&Yeniden Dene"));

    // What was found decides what the window says first.
    const bool folderMissing =
        !configured.isEmpty() && !paths::isServerLocation(configured) && !QFileInfo::exists(configured);
    // Looks in the folder the edit shows, the configured one or the default. When the configured
    // folder is missing, the edit holds that folder, so this is false too and the missing-folder
    // text wins.
    const bool existingHere =
        QFileInfo::exists(paths::dbFile(edtKlasor->text(), QStringLiteral("FIRMA.FDB")));
    QString introText;
    if (folderMissing)
        introText =
            QStringLiteral("Veri tabanı klasörü bulunamadı: %1\nKlasör bir ağ paylaşımındaysa bağlı "
                           "olduğunu denetleyip \"Yeniden Dene\" düğmesine basınız ya da başka bir klasör "
                           "seçiniz.")
                .arg(configured);
    else if (existingHere)
        introText = QStringLiteral("Ayar dosyası okunamadı, ama bu klasörde bir Pagrimo veri tabanı var. Onu "
                                   "kullanmak için \"Var olan veri tabanını kullan\" düğmesine basınız.");
    else
        introText = QStringLiteral(
            "Bu bilgisayarda Pagrimo veri tabanı bulunamadı. Veri tabanlarının duracağı klasörü, ilk firmayı "
            "ve "
            "ilk kullanıcıyı girerek kurulumu tamamlayınız. Klasör yerine bir Firebird sunucusu da "
            "yazılabilir "
            "(örnek: sunucu:/var/lib/pagrimo). Var olan bir veri tabanı klasörünü seçip \"Var olan veri "
            "tabanını kullan\" düğmesine de basabilirsiniz.");
    auto *intro = new QLabel(introText);
    intro->setWordWrap(true);
    // Retrying only makes sense while a configured local folder is absent; otherwise the button
    // stays hidden.
    btnTekrar->setVisible(folderMissing);

    auto *folder = new QHBoxLayout;
    folder->addWidget(edtKlasor, 1);
    folder->addWidget(btnGozat);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Veri Tabanı Klasörü :"), folder);
    form->addRow(QStringLiteral("Firma Kodu :"), edtFirmaKodu);
    form->addRow(QStringLiteral("Firma Ünvanı :"), edtUnvan);
    form->addRow(QStringLiteral("Kullanıcı Adı :"), edtKullanici);
    form->addRow(QStringLiteral("Şifre :"), edtSifre);
    form->addRow(QStringLiteral("Şifre (Tekrar) :"), edtSifreTekrar);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnTekrar);
    buttons->addWidget(btnVarOlan);
    buttons->addStretch();
    buttons->addWidget(btnVazgec);
    buttons->addWidget(btnKur);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    btnKur->setDefault(true);
    connect(btnKur, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::btnKurClick);
    connect(btnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnGozat, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::btnGozatClick);
    connect(btnVarOlan, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::btnVarOlanClick);
    connect(btnTekrar, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::btnTekrarClick);
    // With an installation found and the folder present, Enter should take the existing database
    // rather than try to create a second one, so the default and focus move to Var olan.
    if (existingHere && !folderMissing) {
        btnKur->setDefault(false);
        btnVarOlan->setDefault(true);
        btnVarOlan->setFocus();
    } else {
        edtFirmaKodu->setFocus();
    }
}

// Decides from the settings file alone, not from the edit. For example, a folder "/srv/pagrimo"
// with no FIRMA.FDB in it gives true; a server location always gives false.
bool TFrm_Ilk_Kurulum::needed(const QString &installDir)
{
    const QString folder = settings::readDbSettings(installDir).folder;
    if (folder.isEmpty())
        return true;
    if (paths::isServerLocation(folder))
        return false; // a server's files cannot be looked at from here; the login will tell
    return !QFileInfo::exists(paths::dbFile(folder, QStringLiteral("FIRMA.FDB")));
}

void TFrm_Ilk_Kurulum::btnGozatClick()
{
    const QString dir =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Veri Tabanı Klasörü"), edtKlasor->text());
    if (!dir.isEmpty())
        edtKlasor->setText(dir);
}

void TFrm_Ilk_Kurulum::btnVarOlanClick()
{
    // On success the dialog accepts; on an AppError the dialog shows its message and stays open.
    try {
        installation::useExisting(m_installDir, edtKlasor->text());
    } catch (const AppError &e) {
        msg::warning(this, e.message());
        return;
    }
    accept();
}

void TFrm_Ilk_Kurulum::btnTekrarClick()
{
    // Re-reads Db_Ayar.ini rather than the edit: once a share is mounted the master database
    // appears, and the dialog accepts without creating anything.
    if (!needed(m_installDir)) {
        accept();
        return;
    }
    msg::warning(this, QStringLiteral("Veri tabanı klasörü hâlâ bulunamadı: %1")
                           .arg(settings::readDbSettings(m_installDir).folder));
}

void TFrm_Ilk_Kurulum::btnKurClick()
{
    const QString folder = edtKlasor->text().trimmed();
    // Refuses to create over a master database already in the folder. A server location is not
    // checked, because its files cannot be seen from here.
    if (!paths::isServerLocation(folder) &&
        QFileInfo::exists(paths::dbFile(folder, QStringLiteral("FIRMA.FDB")))) {
        msg::warning(this,
                     QStringLiteral("Bu klasörde zaten bir Pagrimo veri tabanı var. Onu kullanmak için \"Var "
                                    "olan veri tabanını kullan\" düğmesine basınız."));
        return;
    }
    // Checked in this order, after trimming; the first empty edit gets the warning and the focus.
    // The company title is not required and may stay empty.
    const struct
    {
        QLineEdit *edit;
        const char16_t *message;
    } required[] = {
        {edtKlasor, u"Veri tabanı klasörünü giriniz."},
        {edtFirmaKodu, u"Firma kodunu giriniz."},
        {edtKullanici, u"Kullanıcı adını giriniz."},
        {edtSifre, u"Şifreyi giriniz."},
    };
    for (const auto &r : required) {
        if (r.edit->text().trimmed().isEmpty()) {
            msg::warning(this, QString::fromUtf16(r.message));
            r.edit->setFocus();
            return;
        }
    }
    // Compared as typed, untrimmed, so a trailing space makes the two differ.
    if (edtSifre->text() != edtSifreTekrar->text()) {
        msg::warning(this, QStringLiteral("Girilen iki şifre aynı değil."));
        edtSifreTekrar->setFocus();
        return;
    }
    // A configured folder that is missing may be an unmounted share: a new, empty installation
    // is made there only when the user says so.
    const QString configured = settings::readDbSettings(m_installDir).folder;
    // Asks only when the typed folder is local, missing and the same as the configured one after
    // `cleanPath`: "/mnt/x/" and "/mnt/x" both clean to "/mnt/x" and trigger the question. A
    // different new folder goes ahead without asking; a "no" leaves the dialog open.
    if (!paths::isServerLocation(folder) && !QFileInfo::exists(folder) &&
        QDir::cleanPath(folder) == QDir::cleanPath(configured) &&
        !msg::ask(this, msg::Kind::Onay,
                  QStringLiteral("%1 klasörü yok. Bu klasörde yeni ve boş bir kurulum oluşturulsun mu?")
                      .arg(folder)))
        return;
    // The folder is passed trimmed; the other texts are passed as typed.
    installation::Request r;
    r.installDir = m_installDir;
    r.dbFolder = folder;
    r.companyCode = edtFirmaKodu->text();
    r.companyTitle = edtUnvan->text();
    r.userName = edtKullanici->text();
    r.password = edtSifre->text();
    try {
        installation::create(r);
    } catch (const AppError &e) {
        msg::warning(this, e.message());
        return;
    }
    accept();
}
