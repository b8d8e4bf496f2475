/*
 * Starts the program. It blocks the end signals first, shows the first-run dialog when no
 * installation is found, then shows the login. The main event loop runs only after a login with no
 * end signal received. Afterwards it destroys the remaining windows before the two data modules.
 */
#include "app/application.h"
#include "app/giris.h"
#include "app/ilk_kurulum.h"
#include "app/sessionend.h"
#include "config/paths.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"

int main(int argc, char **argv)
{
    SessionEnd::blockSignals(); // before any thread starts
    Application app(argc, argv);
    SessionEnd sessionEnd;
    const QString installDir = paths::installDir();

    if (TFrm_Ilk_Kurulum::needed(installDir)) {
        TFrm_Ilk_Kurulum setup(installDir);
        if (setup.exec() != QDialog::Accepted || SessionEnd::requested())
            return 0;
    }

    bool loggedIn = false;
    {
        TFrm_Giris giris(installDir);
        giris.exec();
        loggedIn = giris.loggedIn();
    }
    // A signal during the login means the main loop is skipped; exit code 0.
    const int rc = loggedIn && !SessionEnd::requested() ? app.exec() : 0;
    SessionEnd::closeWindows();

    // The connections commit what is still running as the data modules go.
    delete Frm_DataModule;
    delete Frm_DataModule_Firma;
    return rc;
}
