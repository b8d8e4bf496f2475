#pragma once

#include <QApplication>

// The application object. Every failure that stops an operation (a database error, a settings
// file that cannot be written, ...) is shown once, in the error box titled with the application
// title: those caught where they arise through the error display it installs, the rest as they
// arrive here. The program then goes on.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
