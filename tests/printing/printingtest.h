#pragma once

// What the printing tests share: a throw-away installation with its company database open in the
// data modules, notes started as the note window starts them, a second connection that sees only
// committed work, and a way to act in the modal windows the program opens.

#include "config/formats.h"
#include "config/paths.h"
#include "data/datamodul.h"
#include "data/editsession.h"
#include "data/firebird.h"
#include "printing/datamodul_rapor.h"
#include "tempinstall.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace printingtest {

// Rows as a second connection sees them: only committed work. Each row as column name -> value.
inline QList<QVariantMap> committedRows(const QString &dbPath, const QString &sql)
{
    Database db;
    db.setParams({dbPath, QStringLiteral("SYSDBA"), {}});
    db.open();
    QList<QVariantMap> out;
    {
        Transaction tr(db);
        Statement st(db, sql);
        for (const Row &r : st.select(tr, [](const QString &) { return QVariant(); })) {
            QVariantMap m;
            for (size_t c = 0; c < st.columns().size(); ++c)
                m.insert(st.columns()[c].name, r[c]);
            out << m;
        }
    }
    db.close();
    return out;
}

inline void runSql(const QString &dbPath, const QString &sql)
{
    Database db;
    db.setParams({dbPath, QStringLiteral("SYSDBA"), {}});
    db.open();
    db.executeImmediate(sql);
    db.close();
}

// One amount row of a note: no amount stands for a row whose TUTAR has no value.
struct Tutar
{
    std::optional<Money> tutar;
    QDate vade;
    QString paraBirimi = QStringLiteral("TL");
};

inline Money tl(const char *text)
{
    return *Money::parse(QString::fromLatin1(text), QLatin1Char('.'), QChar());
}

// The installation, the company database open in the two modules as after a login, the program's
// formats as the main window sets them, and the templates beside the program as the build puts them.
class Fixture
{
public:
    Fixture()
    {
        ui::loadProgramFonts();
        formats::setProgramFormats();
        inst = std::make_unique<TempInstallation>();
        dm = std::make_unique<TFrm_DataModule>();
        dm->IBDatabase.setParams({inst->companyDbPath(), QStringLiteral("SYSDBA"), {}});
        dm->IBDatabase.open();
        rapor = std::make_unique<TFrm_DataModule_Rapor>();
        rapor->frxReport1.setSettingsFile(
            paths::settingsFile(QStringLiteral("Rapor_Ayar.ini"), installDir()));
        const QString templates = templatesFolder(installDir());
        QDir().mkpath(templates);
        for (const QString &f :
             QDir(QStringLiteral(INSTALLED_TEMPLATES)).entryList({QStringLiteral("*.fr3")}))
            QFile::copy(QStringLiteral(INSTALLED_TEMPLATES "/") + f, templates + QLatin1Char('/') + f);
        session = std::make_unique<EditSession>(
            dm->Tr_Edit, std::initializer_list<DataSet *>{dm->Tbl_Senet, dm->Tbl_SenetTutar});
        msg::setResponder([this](const msg::Shown &s) {
            shown << s;
            return answer;
        });
    }
    ~Fixture()
    {
        msg::setResponder(nullptr);
        session.reset();
        rapor.reset();
        dm.reset();
    }

    QString installDir() const { return inst->installDir(); }
    QString db() const { return inst->companyDbPath(); }

    // As the note window starts a note: the note row and its amount rows posted in Tr_Edit, nothing
    // committed. Returns the note's key.
    qint64 startNote(const QMap<QString, QString> &senet, const QList<Tutar> &tutarlar)
    {
        DataSet *s = dm->Tbl_Senet;
        DataSet *t = dm->Tbl_SenetTutar;
        if (!session->open())
            return -1;
        s->append();
        for (auto it = senet.begin(); it != senet.end(); ++it)
            s->setValue(it.key(), it.value());
        s->post();
        const qint64 id = s->asInteger(QStringLiteral("ID"));
        for (const Tutar &a : tutarlar) {
            t->append();
            t->setValue(QStringLiteral("SENET_ID"), id);
            if (a.tutar)
                t->setValue(QStringLiteral("TUTAR"), QVariant::fromValue(*a.tutar));
            t->setValue(QStringLiteral("VADE_TARIHI"), a.vade);
            t->setValue(QStringLiteral("KAYIT_TARIHI"), QDate(2019, 4, 25));
            t->setValue(QStringLiteral("PARA_BIRIMI"), a.paraBirimi);
            t->post();
        }
        t->first();
        return id;
    }

    std::unique_ptr<TempInstallation> inst;
    std::unique_ptr<TFrm_DataModule> dm;
    std::unique_ptr<TFrm_DataModule_Rapor> rapor;
    std::unique_ptr<EditSession> session; // the note window's unit of work
    QList<msg::Shown> shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

// Runs act on the next modal window of type W the program opens (the program waits in its exec
// meanwhile). act should close it; if it does not, it is closed after act. Delete the timer when
// the window may never come.
template <typename W> QPointer<QTimer> onNextModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        QPointer<W> guard(w);
        act(w);
        if (guard && guard->isVisible()) { // act failed half way: do not leave the program waiting
            if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                dialog->done(QDialog::Rejected);
            else
                guard->close();
        }
    });
    timer->start();
    return timer;
}

} // namespace printingtest
