#pragma once

#include <QItemSelectionModel>

// The current row of a data set as views and bound editors see it. Besides the current index it
// says what is about to happen to the row, so that an editor still holding typed text writes it
// into the row it shows before that row is left, or drops it when the row's edits are cancelled.
class CurrentRow : public QItemSelectionModel
{
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;

    // Asks the editors to write their pending input; false when one of them refused it (and
    // told the user why), so the move must not happen.
    bool announceMove()
    {
        m_refused = false;
        emit aboutToMove();
        return !m_refused;
    }
    void refuseMove() { m_refused = true; }

signals:
    void aboutToMove();    // write pending input now: the row is about to be posted or left
    void editsCancelled(); // drop pending input: the row shows its stored values again

private:
    bool m_refused = false;
};
