// pagrimo-setup: creates a working installation from the command line, for administrators and
// tests. The password is read from standard input.

#include "config/errors.h"
#include "data/installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Pagrimo kurulumu: ana veri tabanını, boş firma veri tabanını, ilk firmayı ve ilk kullanıcıyı "
        "oluşturur. Şifre standart girişten okunur."));
    parser.addHelpOption();
    const QCommandLineOption dbFolder(QStringLiteral("db-folder"), QStringLiteral("Veri tabanı klasörü."),
                                      QStringLiteral("KLASOR"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("İlk firmanın kodu."),
                                     QStringLiteral("KOD"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("İlk firmanın ünvanı."),
                                   QStringLiteral("UNVAN"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("İlk kullanıcının adı."),
                                  QStringLiteral("AD"));
    // Defaults to the folder of this executable.
    const QCommandLineOption installDir(
        QStringLiteral("install-dir"),
        QStringLiteral("Programın klasörü. Yazılabilirse Ayarlar onun yanında, "
                       "değilse ~/.config/pagrimo/Ayarlar içinde durur."),
        QStringLiteral("KLASOR"), QCoreApplication::applicationDirPath());
    parser.addOptions({dbFolder, company, title, user, installDir});
    parser.process(app);

    QTextStream err(stderr);
    // `--db-folder`, `--company` and `--user` must be given; `--title` may be left out and then
    // goes in empty. A missing one is named by its first option name, and the exit code is 2.
    for (const QCommandLineOption *o : {&dbFolder, &company, &user}) {
        if (!parser.isSet(*o)) {
            err << QStringLiteral("Eksik seçenek: --%1\n").arg(o->names().constFirst());
            return 2;
        }
    }

    // Only the first line of standard input is the password. A trailing CR from CRLF input is
    // dropped; empty input gives an empty password, left for `installation::create` to judge.
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();

    installation::Request r;
    r.installDir = parser.value(installDir);
    r.dbFolder = parser.value(dbFolder);
    r.companyCode = parser.value(company);
    r.companyTitle = parser.value(title);
    r.userName = parser.value(user);
    // The bytes are read as UTF-8, so Turkish letters typed in a UTF-8 terminal arrive intact.
    r.password = QString::fromStdString(line);
    try {
        // On success prints the company database name that `create` returns and exits 0; an
        // AppError goes to standard error with exit code 1.
        const QString dataName = installation::create(r);
        QTextStream(stdout) << QStringLiteral("Kurulum tamamlandı. Firma veri tabanı: %1\n").arg(dataName);
    } catch (const AppError &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
