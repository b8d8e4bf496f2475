#pragma once

#include <QApplication>

// The application object. Every failure that stops an operation (a database error, a settings
// file that cannot be written, ...) arrives here and is shown once, in the error box titled with
// the application title; the program then goes on.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
