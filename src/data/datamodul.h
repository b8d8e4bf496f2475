#pragma once

#include "dataset.h"
#include "datasource.h"
#include "firebird.h"

#include <QObject>

// The company database's connection, transactions and data sets: notes, amounts, wording
// constants and print templates. A note and its amounts share Tr_Edit, so one commit or rollback
// covers them together.
class TFrm_DataModule : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule(QObject *parent = nullptr);
    ~TFrm_DataModule() override;

    Database IBDatabase;
    Transaction Tr_Edit{IBDatabase};
    Transaction Tr_Edit1{IBDatabase};
    Transaction Tr_Tanim{IBDatabase};
    Transaction Tr_List{IBDatabase};
    DataSet *Tbl_Senet;
    DataSource *Ds_Senet;
    DataSet *Tbl_SenetTutar; // follows the current row of Tbl_Senet
    DataSource *Ds_SenetTutar;
    DataSet *Tbl_Senet_Ayar;
    DataSource *Ds_Senet_Ayar;
    DataSet *Tbl_Sablon;
    DataSource *Ds_Sablon;
};

extern TFrm_DataModule *Frm_DataModule;
