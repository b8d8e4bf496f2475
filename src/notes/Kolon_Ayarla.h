#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
namespace ui {
class CheckList;
class Grid;
} // namespace ui

// Which grid the column chooser serves, set by whoever opens it: 1 is the note list's. Nothing
// resets it; any other value leaves the chooser empty.
extern int KolonAyarlaHedef;

// "Kolon Gizle/Göster": the columns of a grid with a tick each, by their index in the grid; a click
// shows or hides the column at once. The grid itself holds the visibility.
class TFrm_Kolon_Ayarla : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Kolon_Ayarla(QWidget *parent = nullptr);
    ~TFrm_Kolon_Ayarla() override;

    QLabel *lblAciklama;
    QPushButton *btnKapat;
    ui::CheckList *lstKolonlar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void lstKolonlarClickCheck(int index, bool checked);
};

// The chooser while it is open; cleared when it is destroyed.
extern TFrm_Kolon_Ayarla *Frm_Kolon_Ayarla;

// Shows the chooser modally over the active window; it frees itself when it closes. Set
// KolonAyarlaHedef first.
void OpenKolonAyarla();
