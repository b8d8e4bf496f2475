// Starts like the program does, up to the login window shown over an existing installation,
// then leaves. With no argument it shows a bare window instead: the baseline.
#include "app/application.h"
#include "app/giris.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"

#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    if (argc < 2) {
        QWidget bare;
        bare.show();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return app.exec();
    }
    {
        TFrm_Giris giris(QString::fromLocal8Bit(argv[1]));
        giris.show();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
    }
    delete Frm_DataModule;
    delete Frm_DataModule_Firma;
    return 0;
}
