/*
 * Builds the master connection's data sets for companies and users on one shared transaction and
 * publishes the instance through Frm_DataModule_Firma. The editable sets get select, refresh,
 * insert, update and delete text, a key field and a generator, so newRow draws the new ID itself.
 * The two list sets carry only select text. The connection is left closed here, and nothing is
 * opened.
 */
#include "datamodul_firma.h"

// Null until the constructor's last step. The destructor clears it only while it still points at
// that instance.
TFrm_DataModule_Firma *Frm_DataModule_Firma = nullptr;

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject *parent)
    : QObject(parent)
{
    // Every set here shares IBTransaction, so one commit or rollback covers companies and users
    // together.
    Tbl_Firma_Tanim = new DataSet(IBDatabase, IBTransaction, this);
    Tbl_Firma_Tanim->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    Tbl_Firma_Tanim->setRefreshSql(
        QStringLiteral("SELECT * FROM FIRMA_TANIM WHERE FIRMA_TANIM.ID = :OLD_ID"));
    Tbl_Firma_Tanim->setInsertSql(QStringLiteral(
        "INSERT INTO FIRMA_TANIM( ID, FIRMA_KODU, UNVANI, ADRES_1, ADRES_2, POSTA_KODU, ILCE, IL, TELEFON_1, "
        "TELEFON_2, FAKS, GSM, VERGI_DAIRESI, VERGI_NO, WEB_ADRESI, EMAIL_ADRESI, OZEL_ALAN_1, OZEL_ALAN_2, "
        "OZEL_ALAN_3, OZEL_ALAN_4, DATA_YOL, NOTLAR ) VALUES( :ID, :FIRMA_KODU, :UNVANI, :ADRES_1, :ADRES_2, "
        ":POSTA_KODU, :ILCE, :IL, :TELEFON_1, :TELEFON_2, :FAKS, :GSM, :VERGI_DAIRESI, :VERGI_NO, "
        ":WEB_ADRESI, "
        ":EMAIL_ADRESI, :OZEL_ALAN_1, :OZEL_ALAN_2, :OZEL_ALAN_3, :OZEL_ALAN_4, :DATA_YOL, :NOTLAR )"));
    // The update does not set ID. Rows are matched by OLD_ID, the ID as it was read.
    Tbl_Firma_Tanim->setUpdateSql(QStringLiteral(
        "UPDATE FIRMA_TANIM SET FIRMA_KODU = :FIRMA_KODU, UNVANI = :UNVANI, ADRES_1 = :ADRES_1, ADRES_2 = "
        ":ADRES_2, POSTA_KODU = :POSTA_KODU, ILCE = :ILCE, IL = :IL, TELEFON_1 = :TELEFON_1, TELEFON_2 = "
        ":TELEFON_2, FAKS = :FAKS, GSM = :GSM, VERGI_DAIRESI = :VERGI_DAIRESI, VERGI_NO = :VERGI_NO, "
        "WEB_ADRESI = "
        ":WEB_ADRESI, EMAIL_ADRESI = :EMAIL_ADRESI, OZEL_ALAN_1 = :OZEL_ALAN_1, OZEL_ALAN_2 = :OZEL_ALAN_2, "
        "OZEL_ALAN_3 = :OZEL_ALAN_3, OZEL_ALAN_4 = :OZEL_ALAN_4, DATA_YOL = :DATA_YOL, NOTLAR = :NOTLAR "
        "WHERE ID = "
        ":OLD_ID"));
    Tbl_Firma_Tanim->setDeleteSql(QStringLiteral("DELETE FROM FIRMA_TANIM WHERE ID = :OLD_ID"));
    // With a key field and a generator, newRow fills ID from the generator before the new row is
    // announced to views.
    Tbl_Firma_Tanim->setKeyField(QStringLiteral("ID"));
    Tbl_Firma_Tanim->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
    Ds_Firma_Tanim = new DataSource(Tbl_Firma_Tanim, this);

    Tbl_Kullanici = new DataSet(IBDatabase, IBTransaction, this);
    Tbl_Kullanici->setSelectSql(QStringLiteral("select * from kullanici"));
    Tbl_Kullanici->setRefreshSql(QStringLiteral("select * from kullanici WHERE KULLANICI.ID = :OLD_ID"));
    Tbl_Kullanici->setInsertSql(
        QStringLiteral("INSERT INTO KULLANICI( ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, "
                       "YONETICI ) VALUES( :ID, "
                       ":KULLANICI_ADI, :SIFRE, :EKLE, :SIL, :DEGISTIR, :INCELE, :YONETICI )"));
    Tbl_Kullanici->setUpdateSql(
        QStringLiteral("UPDATE KULLANICI SET KULLANICI_ADI = :KULLANICI_ADI, SIFRE = :SIFRE, EKLE = :EKLE, "
                       "SIL = :SIL, DEGISTIR "
                       "= :DEGISTIR, INCELE = :INCELE, YONETICI = :YONETICI WHERE ID = :OLD_ID"));
    Tbl_Kullanici->setDeleteSql(QStringLiteral("DELETE FROM KULLANICI WHERE ID = :OLD_ID"));
    Tbl_Kullanici->setKeyField(QStringLiteral("ID"));
    Tbl_Kullanici->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
    Ds_Kullanici = new DataSource(Tbl_Kullanici, this);

    // With only select text, insert, edit and delete throw through requireModifiable, and refresh
    // returns without reading.
    Tbl_Firmalar = new DataSet(IBDatabase, IBTransaction, this);
    Tbl_Firmalar->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    Tbl_Kullanicilar = new DataSet(IBDatabase, IBTransaction, this);
    Tbl_Kullanicilar->setSelectSql(QStringLiteral("select * from kullanici"));

    // Published after all sets exist.
    Frm_DataModule_Firma = this;
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
    // Data sets hold prepared statements of the connection: they go first, then the connection
    // closes and commits what is still running.
    delete Tbl_Firma_Tanim;
    delete Tbl_Kullanici;
    delete Tbl_Firmalar;
    delete Tbl_Kullanicilar;
    // A destructor is implicitly noexcept, so an exception escaping close would end the program
    // through std::terminate.
    try {
        IBDatabase.close();
    } catch (...) {
        // nothing can be shown once the program is ending
    }
    if (Frm_DataModule_Firma == this)
        Frm_DataModule_Firma = nullptr;
}
