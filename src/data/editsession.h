#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>

class DataSet;
class Transaction;

// A window's unit of work: the data sets it shows and the one transaction they run in, for the
// window's life. Windows never post, commit, roll back or catch database errors themselves:
//
//   TFrm_Senet::TFrm_Senet(...)
//       : m_session(Frm_DataModule->Tr_Edit, {Frm_DataModule->Tbl_Senet, Frm_DataModule->Tbl_SenetTutar})
//   { ... editors bound to Ds_Senet and Ds_SenetTutar ... m_session.open(); }
//
//   void TFrm_Senet::btnKaydetClick()
//   {
//       if (m_session.save()) // editors flushed, edits posted, commit retaining
//           close();          // on failure the error was shown and the window stays open
//   }
//   void TFrm_Senet::btnIptalClick() { m_session.cancel(); } // edits dropped, rollback retaining
//   m_session.run([&] { Tbl_SenetTutar->append(); });        // any other step on the data sets
//
// A database error is shown once, through the program's error display, where it is caught.
// Closing the session closes the data sets it opened; the transaction keeps running, as the
// data module's transactions do.
class EditSession : public QObject
{
    Q_OBJECT
public:
    // Every data set must run in tr; masters come before their details.
    EditSession(Transaction &tr, std::initializer_list<DataSet *> dataSets, QObject *parent = nullptr);
    ~EditSession() override;

    Transaction &transaction() const { return m_tr; }
    const QList<QPointer<DataSet>> &dataSets() const { return m_dataSets; }

    // Opens the data sets that are not open yet.
    bool open();
    // Posts the pending edits (what editors still hold first), then commits retaining. On a
    // database error nothing is committed, the edits stay pending, and false comes back.
    bool save();
    // Drops the pending edits and what editors still hold, rolls back retaining and reads again
    // what the data sets show.
    bool cancel();
    // Runs a step of the window's work on its data sets; a failure is shown and false comes back.
    bool run(const std::function<void()> &step);
    bool hasPendingEdits() const;

private:
    Transaction &m_tr;
    QList<QPointer<DataSet>> m_dataSets;
    QList<QPointer<DataSet>> m_opened; // closed again with the session
};
