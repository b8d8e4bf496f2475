#pragma once

// A private Firebird server for tests, run by scripts/firebird-server.sh on 127.0.0.1 in a folder of
// its own, stopped again when the object goes. Databases on it are reached as
// "127.0.0.1/PORT:/path", the way an office's Db_Ayar.ini names its server.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class FirebirdServer
{
public:
    FirebirdServer() = default;
    ~FirebirdServer() { stop(); }
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Starts the server; false with the reason in why() when it cannot run here (skip then when
    // skipped() says the server is simply not installed).
    bool start()
    {
        m_port = freePort();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(FIREBIRD_SERVER_SCRIPT),
                {QStringLiteral("start"), root(), QString::number(m_port)});
        if (!p.waitForFinished(60000)) {
            m_why = QStringLiteral("firebird-server.sh yanıt vermedi");
            return false;
        }
        m_why = QString::fromUtf8(p.readAll()).trimmed();
        m_skipped = p.exitCode() == 77;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return false;
        QFile pw(root() + QLatin1String("/sysdba.password"));
        if (!pw.open(QIODevice::ReadOnly)) {
            m_why = QStringLiteral("sysdba.password okunamadı");
            return false;
        }
        m_password = QString::fromUtf8(pw.readAll()).trimmed();
        m_running = true;
        return true;
    }

    void stop()
    {
        if (!m_running)
            return;
        QProcess::execute(QStringLiteral(FIREBIRD_SERVER_SCRIPT),
                          {QStringLiteral("stop"), root(), QString::number(m_port)});
        m_running = false;
    }

    bool skipped() const { return m_skipped; }
    const QString &why() const { return m_why; }
    int port() const { return m_port; }
    const QString &password() const { return m_password; }
    QString root() const { return m_dir.path() + QLatin1String("/sunucu"); }
    // A folder for databases, as the server names it.
    QString dataFolder() const
    {
        const QString local = m_dir.path() + QLatin1String("/Veri");
        QDir().mkpath(local + QLatin1String("/Bos_Data"));
        return location(local);
    }
    QString location(const QString &localPath) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(localPath);
    }

private:
    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        int port = 33050;
        if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (s >= 0)
            ::close(s);
        return port;
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_password;
    QString m_why;
    bool m_skipped = false;
    bool m_running = false;
};
