#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The database folder, read from Db_Ayar.ini when the login window is shown.
extern QString Db_Folder;

// The login window: company code, user name and password, checked against the master database;
// a successful OK opens the company's database and the main window.
class TFrm_Giris : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Giris(const QString &installDir, QWidget *parent = nullptr);

    QComboBox *cxComboBox1; // company code
    QLineEdit *cxTextEdit1; // user name
    QLineEdit *cxTextEdit2; // password
    QCheckBox *cb1;         // remember the login
    QLabel *capsLockHint;   // "Caps Lock açık" beside the password, while it is on
    QPushButton *cxButton2; // cancel
    QPushButton *cxButton1; // OK

    bool loggedIn() const { return m_loggedIn; }

    // Removes the stored settings of a named connection. Connections here keep none, so there
    // is nothing to remove; the call stays where start-up makes it.
    void DeleteAlias(const QString &alias);

    void FormCreate();
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool cxComboBox1KeyDown(QKeyEvent *key);
    bool cxTextEdit1KeyDown(QKeyEvent *key);
    bool cxTextEdit2KeyDown(QKeyEvent *key);
    bool cxButton1KeyDown(QKeyEvent *key);
    void logIn();
    void rememberLogin();
    void updateCapsLockHint();
    QString rememberedPasswordKey() const;

    QString m_installDir;
    bool m_shown = false;
    bool m_loggedIn = false;
    bool m_loggingIn = false; // an OK is being handled
};
