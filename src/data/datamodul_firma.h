#pragma once

#include "dataset.h"
#include "datasource.h"
#include "firebird.h"

#include <QObject>

// The master database's connection, transaction and data sets: companies and users.
class TFrm_DataModule_Firma : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule_Firma(QObject *parent = nullptr);
    ~TFrm_DataModule_Firma() override;

    Database IBDatabase;
    Transaction IBTransaction{IBDatabase};
    DataSet *Tbl_Firma_Tanim;
    DataSource *Ds_Firma_Tanim;
    DataSet *Tbl_Kullanici;
    DataSource *Ds_Kullanici;
    DataSet *Tbl_Firmalar;     // read-only: the login's company list
    DataSet *Tbl_Kullanicilar; // read-only: the login's user lookup
};

extern TFrm_DataModule_Firma *Frm_DataModule_Firma;
