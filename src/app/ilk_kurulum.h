#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The first-run window: where the databases go, the first company and the first user. Shown
// when no installation is found; creates it and writes Db_Ayar.ini.
class TFrm_Ilk_Kurulum : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Ilk_Kurulum(const QString &installDir, QWidget *parent = nullptr);

    // True when Db_Ayar.ini names no folder, or the master database of a local folder is missing.
    static bool needed(const QString &installDir);

    QLineEdit *edtKlasor;
    QPushButton *btnGozat;
    QLineEdit *edtFirmaKodu;
    QLineEdit *edtUnvan;
    QLineEdit *edtKullanici;
    QLineEdit *edtSifre;
    QLineEdit *edtSifreTekrar;
    QPushButton *btnKur;
    QPushButton *btnVazgec;

    void btnKurClick();
    void btnGozatClick();

private:
    QString m_installDir;
};
