#include "giris.h"

#include "MainForm.h"
#include "capslock.h"
#include "config/appinfo.h"
#include "config/errors.h"
#include "config/inifile.h"
#include "config/paths.h"
#include "config/settings.h"
#include "config/textcode.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/password.h"
#include "printing/datamodul_rapor.h"
#include "secretstore.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

QString Db_Folder;

namespace {
const QString Acilis = QStringLiteral("ACILIS");
const QString Animsa = QStringLiteral("ANIMSA");
const QString Firma = QStringLiteral("FIRMA");
const QString Kullanici = QStringLiteral("KULLANICI");
const QString Sifre = QStringLiteral("SIFRE");

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

TFrm_Giris::TFrm_Giris(const QString &installDir, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_installDir(installDir)
{
    Q_INIT_RESOURCE(app); // the linker drops a static library's pictures nobody refers to
    setWindowTitle(appinfo::Caption);

    cxComboBox1 = new QComboBox;
    cxComboBox1->setEditable(true);
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    cxComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive); // codes are compared exactly
    cxTextEdit1 = new QLineEdit;
    cxTextEdit2 = new QLineEdit;
    cxTextEdit2->setEchoMode(QLineEdit::Password);
    cb1 = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "));
    cxButton2 = new QPushButton(QStringLiteral("İ&ptal"));
    cxButton1 = new QPushButton(QStringLiteral("&Tamam"));
    for (QPushButton *b : {cxButton1, cxButton2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *picture = new QLabel;
    picture->setPixmap(QIcon(QStringLiteral(":/app/images/tanimlar.svg")).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // The captions and their colons stand in columns of their own, so the colons line up in any
    // font, where blanks after the caption would not.
    auto *form = new QGridLayout;
    const struct
    {
        const char16_t *caption;
        QWidget *field;
    } rows[] = {{u"Firma Kodu", cxComboBox1}, {u"Kullanıcı Adı", cxTextEdit1}, {u"Şifre", cxTextEdit2}};
    for (int r = 0; r < 3; ++r) {
        auto *caption = new QLabel(QString::fromUtf16(rows[r].caption));
        caption->setBuddy(rows[r].field);
        form->addWidget(caption, r, 0);
        form->addWidget(new QLabel(QStringLiteral(":")), r, 1);
        form->addWidget(rows[r].field, r, 2);
    }
    capsLockHint = new QLabel(QStringLiteral("Caps Lock açık"));
    capsLockHint->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    capsLockHint->hide();
    form->addWidget(capsLockHint, 3, 2);
    form->addWidget(cb1, 4, 2);
    form->setColumnStretch(2, 1);
    for (QWidget *field : {static_cast<QWidget *>(cxComboBox1), static_cast<QWidget *>(cxTextEdit1),
                           static_cast<QWidget *>(cxTextEdit2)})
        field->setMinimumWidth(230);

    auto *group = new QGroupBox(QStringLiteral(" Kullanıcı Girişi "));
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(picture);
    groupLayout->addLayout(form, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton2);
    buttons->addWidget(cxButton1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    setTabOrder(cxComboBox1, cxTextEdit1);
    setTabOrder(cxTextEdit1, cxTextEdit2);
    setTabOrder(cxTextEdit2, cb1);
    setTabOrder(cb1, cxButton2);
    setTabOrder(cxButton2, cxButton1);

    cxComboBox1->lineEdit()->installEventFilter(this);
    cxComboBox1->installEventFilter(this);
    cxTextEdit1->installEventFilter(this);
    cxTextEdit2->installEventFilter(this);
    cxButton1->installEventFilter(this);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Giris::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Giris::cxButton2Click);

    setMinimumWidth(420);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    cxComboBox1->setFocus();

    FormCreate();
}

void TFrm_Giris::DeleteAlias(const QString &alias)
{
    Q_UNUSED(alias);
}

void TFrm_Giris::FormCreate()
{
    DeleteAlias(QStringLiteral("Orvek_Pagrimo_Firma_101"));
    DeleteAlias(QStringLiteral("Orvek_Pagrimo_101"));
    // The data modules live until the program ends; the application owns them.
    if (!Frm_DataModule_Firma)
        new TFrm_DataModule_Firma(qApp);
    if (!Frm_DataModule)
        new TFrm_DataModule(qApp);
    if (!Frm_DataModule_Rapor)
        new TFrm_DataModule_Rapor(qApp);
}

void TFrm_Giris::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // In the middle of the work area, frame included (move places the frame of a window).
    const QRect area = screen()->availableGeometry();
    const QSize frame = frameGeometry().size().expandedTo(size());
    move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
    updateCapsLockHint();
    attempt([this] { FormShow(); }); // a database that cannot be opened is shown; the window stays
}

void TFrm_Giris::FormShow()
{
    const settings::DbSettings db = settings::readDbSettings(m_installDir);
    Db_Folder = db.folder;

    TFrm_DataModule_Firma &dm = *Frm_DataModule_Firma;
    dm.IBDatabase.close();
    dm.IBDatabase.setParams({paths::dbFile(Db_Folder, QStringLiteral("FIRMA.FDB")), db.user, db.password});
    dm.IBDatabase.open(); // on failure the rest of the steps do not run

    dm.Tbl_Firmalar->close();
    dm.Tbl_Firmalar->open();
    for (dm.Tbl_Firmalar->first(); !dm.Tbl_Firmalar->eof(); dm.Tbl_Firmalar->next())
        cxComboBox1->addItem(dm.Tbl_Firmalar->asString(QStringLiteral("FIRMA_KODU")));

    const IniFile ini(paths::settingsFile(settings::AcilisFile, m_installDir));
    const QString animsa = ini.read(Acilis, Animsa);
    cb1->setChecked(animsa == QLatin1String("True"));
    cxComboBox1->setEditText(ini.read(Acilis, Firma));
    cxTextEdit1->setText(ini.read(Acilis, Kullanici));
    QString remembered = DecodeText(ini.read(Acilis, Sifre));
    if (remembered.isEmpty() && cb1->isChecked())
        remembered = secretStore().read(rememberedPasswordKey()).value_or(QString());
    cxTextEdit2->setText(remembered);

    if (cb1->isChecked())
        cxButton1->setFocus();
    else
        cxComboBox1->setFocus();
}

void TFrm_Giris::cxButton1Click()
{
    // Remembering the password waits for the keyring in an event loop, where a second click or
    // Enter would log in again: OK stays off until this login is over.
    if (m_loggingIn)
        return;
    const QScopedValueRollback busy(m_loggingIn, true);
    const bool hadFocus = cxButton1->hasFocus();
    cxButton1->setEnabled(false);
    QWidget *const focusMovedTo = QApplication::focusWidget(); // Qt moves it off a disabled button
    const auto enableAgain = qScopeGuard([&] {
        cxButton1->setEnabled(true);
        if (hadFocus && QApplication::focusWidget() == focusMovedTo)
            cxButton1->setFocus(); // unless a refusal put it on the field at fault
    });
    attempt([this] { logIn(); });
}

void TFrm_Giris::logIn()
{
    TFrm_DataModule_Firma &dm = *Frm_DataModule_Firma;
    dm.Tbl_Kullanicilar->close();
    dm.Tbl_Kullanicilar->open();
    dm.Tbl_Firmalar->close();
    dm.Tbl_Firmalar->open();

    if (!dm.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), cxComboBox1->currentText()))
        return;
    if (cxTextEdit1->text().isEmpty() || cxTextEdit2->text().isEmpty())
        return;
    if (!dm.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), cxTextEdit1->text())) {
        msg::warning(this, QStringLiteral("Yanlış Kullanıcı Adı"));
        cxTextEdit1->setFocus();
        return;
    }
    if (!password::matches(dm.Tbl_Kullanicilar->asString(QStringLiteral("SIFRE")), cxTextEdit2->text())) {
        msg::warning(this, QStringLiteral("Yanlış Şifre"));
        cxTextEdit2->setFocus();
        return;
    }

    Database &company = Frm_DataModule->IBDatabase;
    company.close();
    ConnectParams params = dm.IBDatabase.params();
    params.database = paths::dbFile(Db_Folder, dm.Tbl_Firmalar->asString(QStringLiteral("DATA_YOL")) +
                                                   QLatin1String(".Fdb"));
    company.setParams(params);
    company.open();

    OpenAnaForm();
    m_loggedIn = true;
    try {
        rememberLogin();
    } catch (const AppError &e) {
        // The main window is already open: the login goes on, only the remembering failed.
        msg::error(this, e.message());
    }
    accept();
}

void TFrm_Giris::rememberLogin()
{
    const QString path = paths::settingsFile(settings::AcilisFile, m_installDir);
    IniFile ini(path);
    if (!cb1->isChecked()) {
        ini.write(Acilis, Animsa, QStringLiteral("False"));
        ini.write(Acilis, Firma, QString());
        ini.write(Acilis, Kullanici, QString());
        ini.write(Acilis, Sifre, QString());
        secretStore().remove(rememberedPasswordKey());
        return;
    }
    ini.write(Acilis, Animsa, QStringLiteral("True"));
    // Owner-only before any password can go in, so no moment (and no kill) leaves it readable.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ini.write(Acilis, Firma, cxComboBox1->currentText());
    ini.write(Acilis, Kullanici, cxTextEdit1->text());
    if (secretStore().write(rememberedPasswordKey(), cxTextEdit2->text())) {
        ini.write(Acilis, Sifre, QString());
    } else if (canEncodeText(cxTextEdit2->text())) {
        // No secret store on this machine: the encoded password goes to the file, which only its
        // owner may read.
        ini.write(Acilis, Sifre, EncodeText(cxTextEdit2->text()));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        // The file's code cannot carry every character of it: a password that would come back
        // changed is not kept at all.
        ini.write(Acilis, Sifre, QString());
        msg::info(this, QStringLiteral("Şifre bu sistemde hatırlanamıyor: Türkçe kod sayfasında olmayan bir "
                                       "karakter içeriyor. Firma ve kullanıcı adı hatırlandı; şifreyi bir "
                                       "sonraki girişte yazınız."));
    }
}

QString TFrm_Giris::rememberedPasswordKey() const
{
    return QStringLiteral("SIFRE@") + m_installDir;
}

void TFrm_Giris::cxButton2Click()
{
    reject();
}

void TFrm_Giris::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape do nothing unless a field gives them a meaning.
    if (isEnter(event) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_Giris::updateCapsLockHint()
{
    capsLockHint->setVisible(capsLockState().value_or(false));
}

bool TFrm_Giris::event(QEvent *event)
{
    // Caps Lock may change in another window, or by its key anywhere in this one.
    if (event->type() == QEvent::WindowActivate)
        updateCapsLockHint();
    return QDialog::event(event);
}

bool TFrm_Giris::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_CapsLock)
        updateCapsLockHint();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == cxComboBox1 || watched == cxComboBox1->lineEdit())
        return cxComboBox1KeyDown(key);
    if (watched == cxTextEdit1)
        return cxTextEdit1KeyDown(key);
    if (watched == cxTextEdit2)
        return cxTextEdit2KeyDown(key);
    if (watched == cxButton1)
        return cxButton1KeyDown(key);
    return QDialog::eventFilter(watched, event);
}

bool TFrm_Giris::cxComboBox1KeyDown(QKeyEvent *key)
{
    if (!isEnter(key))
        return false;
    cxTextEdit1->setFocus();
    return true;
}

bool TFrm_Giris::cxTextEdit1KeyDown(QKeyEvent *key)
{
    if (isEnter(key) || key->key() == Qt::Key_Down) {
        cxTextEdit2->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Up) {
        cxComboBox1->setFocus();
        return true;
    }
    return false;
}

bool TFrm_Giris::cxTextEdit2KeyDown(QKeyEvent *key)
{
    if (key->key() == Qt::Key_Up) {
        cxTextEdit1->setFocus();
        return true;
    }
    if (isEnter(key)) {
        cxButton1->click();
        return true;
    }
    return false;
}

bool TFrm_Giris::cxButton1KeyDown(QKeyEvent *key)
{
    if (!isEnter(key))
        return false;
    cxButton1->click();
    return true;
}
