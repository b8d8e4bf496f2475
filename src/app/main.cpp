#include "app/application.h"
#include "app/giris.h"
#include "app/ilk_kurulum.h"
#include "config/paths.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    const QString installDir = paths::installDir();

    if (TFrm_Ilk_Kurulum::needed(installDir)) {
        TFrm_Ilk_Kurulum setup(installDir);
        if (setup.exec() != QDialog::Accepted)
            return 0;
    }

    bool loggedIn = false;
    {
        TFrm_Giris giris(installDir);
        giris.exec();
        loggedIn = giris.loggedIn();
    }
    const int rc = loggedIn ? app.exec() : 0;

    // The connections commit what is still running as the data modules go.
    delete Frm_DataModule;
    delete Frm_DataModule_Firma;
    return rc;
}
