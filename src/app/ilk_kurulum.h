#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The first-run window: where the databases go, the first company and the first user. Shown
// when no installation is found; creates it, or takes a folder that already holds one, and writes
// Db_Ayar.ini. When the configured folder is missing (an unmounted share) it says so and offers to
// try again before anything new is made.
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
    QPushButton *btnVarOlan; // "Var olan veri tabanını kullan": the folder already holds one
    QPushButton *btnTekrar;  // "Yeniden Dene": shown while the configured folder is missing
    QPushButton *btnVazgec;

    void btnKurClick();
    void btnGozatClick();
    void btnVarOlanClick();
    void btnTekrarClick();

private:
    QString m_installDir;
};
