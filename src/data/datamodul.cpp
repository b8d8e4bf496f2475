/*
 * Builds the notes module's data sets over one Firebird connection and publishes the instance
 * through the global Frm_DataModule. Each table gets select, refresh, insert, update and delete
 * text and a generator name, and a DataSource wraps it for views. The amounts set is a detail of
 * the notes set, so moving the note cursor re-reads its amounts. The two share Tr_Edit, while the
 * wording constants and templates use Tr_Tanim and Tr_Edit1. Nothing is opened here: the data sets
 * start closed and read only when opened.
 */
#include "datamodul.h"

#include "config/translations.h"

// Null until the constructor's last step. The destructor clears it only while it still points at
// that instance, so destroying an older instance leaves a newer one published.
TFrm_DataModule *Frm_DataModule = nullptr;

TFrm_DataModule::TFrm_DataModule(QObject *parent)
    : QObject(parent)
{
    // After each post the refresh text re-reads the one row by its old ID, so the row shows what
    // the database now holds.
    Tbl_Senet = new DataSet(IBDatabase, Tr_Edit, this);
    Tbl_Senet->setSelectSql(QStringLiteral("SELECT * FROM SENET"));
    Tbl_Senet->setRefreshSql(QStringLiteral("SELECT * FROM SENET WHERE SENET.ID = :OLD_ID"));
    Tbl_Senet->setInsertSql(QStringLiteral(
        "INSERT INTO SENET( ID, BORCLU, ADRES, ADRES_DEVAMI, VERGI_DAIRESI, VERGI_NO, TC_NO, TELEFON_1, "
        "KEFIL, "
        "KEFIL_ADRES, KEFIL_ADRES_DEVAMI, KEFIL_TELEFON_1, KEFIL_TC_NO, KEFIL_VD, KEFIL_VN, SENEDIM, "
        "ALACAKLI, "
        "EMRUHAVALE, ODEYECEGIM, BEDEL, MAHKEME, KABUL, DUZENLEME_YERI ) VALUES( :ID, :BORCLU, :ADRES, "
        ":ADRES_DEVAMI, :VERGI_DAIRESI, :VERGI_NO, :TC_NO, :TELEFON_1, :KEFIL, :KEFIL_ADRES, "
        ":KEFIL_ADRES_DEVAMI, "
        ":KEFIL_TELEFON_1, :KEFIL_TC_NO, :KEFIL_VD, :KEFIL_VN, :SENEDIM, :ALACAKLI, :EMRUHAVALE, "
        ":ODEYECEGIM, "
        ":BEDEL, :MAHKEME, :KABUL, :DUZENLEME_YERI )"));
    // While editing, :OLD_ID resolves to the ID as it was read, so an update that changes ID still
    // finds the stored row.
    Tbl_Senet->setUpdateSql(QStringLiteral(
        "UPDATE SENET SET ID = :ID, BORCLU = :BORCLU, ADRES = :ADRES, ADRES_DEVAMI = :ADRES_DEVAMI, "
        "VERGI_DAIRESI "
        "= :VERGI_DAIRESI, VERGI_NO = :VERGI_NO, TC_NO = :TC_NO, TELEFON_1 = :TELEFON_1, KEFIL = :KEFIL, "
        "KEFIL_ADRES = :KEFIL_ADRES, KEFIL_ADRES_DEVAMI = :KEFIL_ADRES_DEVAMI, KEFIL_TELEFON_1 = "
        ":KEFIL_TELEFON_1, "
        "KEFIL_TC_NO = :KEFIL_TC_NO, KEFIL_VD = :KEFIL_VD, KEFIL_VN = :KEFIL_VN, SENEDIM = :SENEDIM, "
        "ALACAKLI = "
        ":ALACAKLI, EMRUHAVALE = :EMRUHAVALE, ODEYECEGIM = :ODEYECEGIM, BEDEL = :BEDEL, MAHKEME = :MAHKEME, "
        "KABUL "
        "= :KABUL, DUZENLEME_YERI = :DUZENLEME_YERI WHERE ID = :OLD_ID"));
    Tbl_Senet->setDeleteSql(QStringLiteral("DELETE FROM SENET WHERE ID = :OLD_ID"));
    // newRow fills the key from this generator only when the data set's key field names one of its
    // columns.
    Tbl_Senet->setGenerator(QStringLiteral("GEN_SENET_ID"));
    Ds_Senet = new DataSource(Tbl_Senet, this);

    Tbl_SenetTutar = new DataSet(IBDatabase, Tr_Edit, this);
    // Select parameters resolve master first, so :id is the current note's ID, and its amounts
    // come back in ascending due-date order.
    Tbl_SenetTutar->setSelectSql(
        QStringLiteral("select * from senet_tutar where senet_id=:id ORDER BY VADE_TARIHI ASC"));
    // :id is again the current note's ID, so a refreshed amount row is found only while it still
    // belongs to that note.
    Tbl_SenetTutar->setRefreshSql(
        QStringLiteral("select * from senet_tutar where( senet_id=:id ) and ( SENET_TUTAR.ID = :OLD_ID )"));
    // Write parameters resolve from the row's own cells first, so :SENET_ID is taken from this
    // amount row's SENET_ID cell, not from the note.
    Tbl_SenetTutar->setInsertSql(QStringLiteral(
        "INSERT INTO SENET_TUTAR( ID, SENET_ID, VADE_TARIHI, KAYIT_TARIHI, TUTAR, PARA_BIRIMI, ODENDI, "
        "ODEME_TARIHI, CIKIS_YERI, CIKIS_TARIHI, NOTLAR ) VALUES( :ID, :SENET_ID, :VADE_TARIHI, "
        ":KAYIT_TARIHI, "
        ":TUTAR, :PARA_BIRIMI, :ODENDI, :ODEME_TARIHI, :CIKIS_YERI, :CIKIS_TARIHI, :NOTLAR )"));
    Tbl_SenetTutar->setUpdateSql(
        QStringLiteral("UPDATE SENET_TUTAR SET SENET_ID = :SENET_ID, VADE_TARIHI = :VADE_TARIHI, "
                       "KAYIT_TARIHI = :KAYIT_TARIHI, "
                       "TUTAR = :TUTAR, PARA_BIRIMI = :PARA_BIRIMI, ODENDI = :ODENDI, ODEME_TARIHI = "
                       ":ODEME_TARIHI, CIKIS_YERI = "
                       ":CIKIS_YERI, CIKIS_TARIHI = :CIKIS_TARIHI, NOTLAR = :NOTLAR WHERE ID = :OLD_ID"));
    Tbl_SenetTutar->setDeleteSql(QStringLiteral("DELETE FROM SENET_TUTAR WHERE ID = :OLD_ID"));
    Tbl_SenetTutar->setGenerator(QStringLiteral("GEN_SENET_TUTAR_ID"));
    // From here on, a move in Tbl_Senet re-reads this set, and the note's moves, deletes and
    // cancelled inserts make this set post or drop its edits first.
    Tbl_SenetTutar->setMaster(Tbl_Senet);
    Ds_SenetTutar = new DataSource(Tbl_SenetTutar, this);

    // The wording constants have their own transaction, so committing or rolling back a note does
    // not touch them.
    Tbl_Senet_Ayar = new DataSet(IBDatabase, Tr_Tanim, this);
    Tbl_Senet_Ayar->setSelectSql(QStringLiteral("SELECT * FROM SENET_AYAR"));
    Tbl_Senet_Ayar->setRefreshSql(QStringLiteral("SELECT * FROM SENET_AYAR WHERE SENET_AYAR.ID = :OLD_ID"));
    Tbl_Senet_Ayar->setInsertSql(QStringLiteral(
        "INSERT INTO SENET_AYAR( ID, SENEDIM, ALACAKLI, EMRUHAVALE, ODEYECEGIM, BEDEL, MAHKEME, KABUL, "
        "DUZENLEME_YERI ) VALUES( :ID, :SENEDIM, :ALACAKLI, :EMRUHAVALE, :ODEYECEGIM, :BEDEL, :MAHKEME, "
        ":KABUL, "
        ":DUZENLEME_YERI )"));
    Tbl_Senet_Ayar->setUpdateSql(QStringLiteral(
        "UPDATE SENET_AYAR SET ID = :ID, SENEDIM = :SENEDIM, ALACAKLI = :ALACAKLI, EMRUHAVALE = :EMRUHAVALE, "
        "ODEYECEGIM = :ODEYECEGIM, BEDEL = :BEDEL, MAHKEME = :MAHKEME, KABUL = :KABUL, DUZENLEME_YERI = "
        ":DUZENLEME_YERI WHERE ID = :OLD_ID"));
    Tbl_Senet_Ayar->setDeleteSql(QStringLiteral("DELETE FROM SENET_AYAR WHERE ID = :OLD_ID"));
    Tbl_Senet_Ayar->setGenerator(QStringLiteral("GEN_SENET_AYAR_ID"));
    Ds_Senet_Ayar = new DataSource(Tbl_Senet_Ayar, this);

    // Templates run on Tr_Edit1, apart from the notes' transaction.
    Tbl_Sablon = new DataSet(IBDatabase, Tr_Edit1, this);
    Tbl_Sablon->setSelectSql(QStringLiteral("SELECT * FROM sablon"));
    Tbl_Sablon->setRefreshSql(QStringLiteral("SELECT * FROM sablon WHERE SABLON.ID = :OLD_ID"));
    Tbl_Sablon->setInsertSql(
        QStringLiteral("INSERT INTO SABLON( ID, ACIKLAMA, DOSYA_YOLU, ISLEM_YERI, SORGU_GRUP ) VALUES( :ID, "
                       ":ACIKLAMA, :DOSYA_YOLU, :ISLEM_YERI, :SORGU_GRUP )"));
    Tbl_Sablon->setUpdateSql(QStringLiteral(
        "UPDATE SABLON SET ID = :ID, ACIKLAMA = :ACIKLAMA, DOSYA_YOLU = :DOSYA_YOLU, ISLEM_YERI = "
        ":ISLEM_YERI, SORGU_GRUP = :SORGU_GRUP WHERE ID = :OLD_ID"));
    Tbl_Sablon->setDeleteSql(QStringLiteral("DELETE FROM SABLON WHERE ID = :OLD_ID"));
    Tbl_Sablon->setGenerator(QStringLiteral("GEN_SABLON_ID"));
    Ds_Sablon = new DataSource(Tbl_Sablon, this);

    // Without a QCoreApplication this does nothing, so a module built before the application
    // leaves Qt's texts untranslated until a later call.
    installTurkishQtTexts(); // already there when the application put them in first

    // Published last, so no one reaches a half-built module through the global.
    Frm_DataModule = this;
}

TFrm_DataModule::~TFrm_DataModule()
{
    // The detail follows its master, so it goes first; then the connection commits what runs.
    delete Tbl_SenetTutar;
    delete Tbl_Senet;
    delete Tbl_Senet_Ayar;
    delete Tbl_Sablon;
    // A destructor is implicitly noexcept, so an exception escaping close would end the program
    // through std::terminate.
    try {
        IBDatabase.close();
    } catch (...) {
        // nothing can be shown once the program is ending
    }
    // Another instance may have been published since; only this instance's own entry is cleared.
    if (Frm_DataModule == this)
        Frm_DataModule = nullptr;
}
