// One instance per user: a second start hands over to the first and ends,
// a socket file left by a crashed instance does not stop a new start, and
// the real program, started while an instance listens, ends at once after
// asking it to show itself.

#include "platform/ui/cIstanzaSingola.h"
#include "support/cTestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Leaves at path what a crashed instance leaves: a socket file that nobody
// listens on.
bool socketOrfano(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    if (size_t(p.size()) >= sizeof addr.sun_path) {
        ::close(fd);
        return false;
    }
    memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return ok;
}
}

class TestIstanzaSingola : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondaPassaLaMano()
    {
        cTestEnv env;
        const QString nome = env.dir() + QStringLiteral("/q1");
        cIstanzaSingola prima(nome);
        QVERIFY(prima.primaIstanza());
        QVERIFY(prima.inAscolto());
        QSignalSpy mostra(&prima, &cIstanzaSingola::evtMostra);

        cIstanzaSingola seconda(nome);
        QVERIFY(!seconda.primaIstanza());
        QVERIFY(!seconda.inAscolto());
        QVERIFY(mostra.wait(3000));
        QCOMPARE(mostra.count(), 1);

        // And again: each later start is one request.
        cIstanzaSingola terza(nome);
        QVERIFY(!terza.primaIstanza());
        QTRY_COMPARE(mostra.count(), 2);
    }

    void socketOrfanoNonBlocca()
    {
        cTestEnv env;
        const QString nome = env.dir() + QStringLiteral("/q2");
        QVERIFY(socketOrfano(nome));
        QVERIFY(QFileInfo::exists(nome));
        {
            cIstanzaSingola nuova(nome);
            QVERIFY(nuova.primaIstanza());
            QVERIFY(nuova.inAscolto());
            // It is the first instance now: a later start hands over to it.
            QSignalSpy mostra(&nuova, &cIstanzaSingola::evtMostra);
            cIstanzaSingola dopo(nome);
            QVERIFY(!dopo.primaIstanza());
            QVERIFY(mostra.wait(3000));
        }
        // Closed normally, it leaves nothing behind: the next start is first.
        cIstanzaSingola ancora(nome);
        QVERIFY(ancora.primaIstanza());
    }

    void fileQualsiasiNonBlocca()
    {
        cTestEnv env;
        const QString nome = env.dir() + QStringLiteral("/q3");
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        cIstanzaSingola nuova(nome);
        QVERIFY(nuova.primaIstanza());
        QVERIFY(nuova.inAscolto());
    }

    void nomePerUtenteEProgramma()
    {
        const QString a = cIstanzaSingola::nomePredefinito(QStringLiteral("prgQuarnelo"));
        const QString b = cIstanzaSingola::nomePredefinito(QStringLiteral("prgQuarneloClientVB"));
        QVERIFY(a != b);
        QVERIFY(a.contains(QString::number(::getuid())));
        // The socket lives in the user's runtime folder, not in a folder
        // every user can write.
        cIstanzaSingola i(a);
        QVERIFY(!i.nomeServer().startsWith(QStringLiteral("/tmp/Quarnelo")));
    }

    // The program itself: started while an instance of the same user
    // listens, it asks that one to show itself and ends with success,
    // without opening any window.
    void programmaRealeTermina()
    {
        const QString bin = qEnvironmentVariable("QUARNELO_BIN") + QStringLiteral("/prgQuarnelo");
        if (!QFileInfo(bin).isExecutable())
            QSKIP("prgQuarnelo non trovato (QUARNELO_BIN)");
        cTestEnv env;
        const QString runtime = env.dir() + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray vecchio = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        cIstanzaSingola prima(cIstanzaSingola::nomePredefinito(QStringLiteral("prgQuarnelo")));
        const bool primo = prima.primaIstanza();
        if (vecchio.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", vecchio);
        QVERIFY(primo);
        QVERIFY(prima.nomeServer().startsWith(runtime));
        QSignalSpy mostra(&prima, &cIstanzaSingola::evtMostra);

        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A settings folder of its own: a start that went further would
        // write "ver" there.
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), env.dir() + QStringLiteral("/settings"));
        p.setProcessEnvironment(pe);
        p.start(bin, {});
        QVERIFY(p.waitForStarted(5000));
        // The server runs in this thread: serve it while the program runs.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 15000);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QTRY_COMPARE(mostra.count(), 1);
        QVERIFY(!QFileInfo::exists(env.dir() + QStringLiteral("/settings/Quarnelo/prgQuarnelo.ini")));
    }
};

QTEST_MAIN(TestIstanzaSingola)
#include "tst_istanzaSingola.moc"
