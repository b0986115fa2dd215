// The file dialogs of the windows' facade on the folder of an open company
// file. On POSIX systems closing any descriptor of a file drops every lock
// the process holds on it: a dialog that opens the files it lists to guess
// their type (Qt's own icon provider, a native dialog) leaves the program
// without its locks on the file, and the other programs then checkpoint and
// delete the write-ahead log it is still using. Each kind of dialog is
// opened on that folder, left until its list is complete, cancelled; the
// locks the kernel lists for this process must be the same as before, and a
// second program's TRUNCATE checkpoint must still be refused.
//
// Once more under the GTK platform theme, whose dialogs read the files
// themselves: a copy of this program runs on a private X server with
// QT_QPA_PLATFORMTHEME=gtk3.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "common/ui/cMessaggiQt.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>

Q_DECLARE_METATYPE(FileDialogKind)

namespace {

const QString kSrc = QStringLiteral("tst_dialoghiFile");

// The POSIX locks this process holds on a file, as the kernel lists them
// ("READ 128 128", one per range).
QStringList lockDi(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {QStringLiteral("(file mancante)")};
    const QString pid = QString::number(::getpid());
    // "major:minor:inode", the device in hex: the same inode number on
    // another file system is another file.
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(quint64(st.st_ino));
    auto leggi = [&] {
        QFile f(QStringLiteral("/proc/locks"));
        if (!f.open(QIODevice::ReadOnly))
            return QStringList{QStringLiteral("(/proc/locks illeggibile)")};
        QStringList out;
        for (const QByteArray& riga : f.readAll().split('\n')) {
            QStringList t = QString::fromLatin1(riga).split(u' ', Qt::SkipEmptyParts);
            if (t.value(1) == QLatin1String("->"))
                continue; // a request waiting, not a lock held
            if (t.size() < 8 || t[4] != pid || t[5] != id)
                continue;
            out << t[3] + u' ' + t[6] + u' ' + t[7];
        }
        // One process holds one lock per range.
        out.sort();
        out.removeDuplicates();
        return out;
    };
    // The list is read in pieces while every other program on the machine
    // takes and drops locks: a line can be skipped. Two readings that agree
    // are this process's locks.
    QStringList prima = leggi();
    for (int i = 0; i < 50; ++i) {
        const QStringList dopo = leggi();
        if (dopo == prima)
            break;
        prima = dopo;
    }
    return prima;
}

// A second program asks for the checkpoint that empties the write-ahead
// log: SQLite refuses it ("1 ...", busy) while another program reads from
// the log.
QString checkpointAltroProgramma(const QString& file)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--checkpoint"), file});
    if (!p.waitForFinished(30000))
        return QStringLiteral("(checkpoint senza risposta)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed()
        + QString::fromUtf8(p.readAllStandardError()).trimmed();
}

int checkpoint(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::printf("apertura fallita\n");
        return 1;
    }
    sqlite3_busy_timeout(db, 300);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        std::printf("%d %d %d\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2));
    else
        std::printf("errore %d %s\n", rc, sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}

// Opens one dialog on the company file's folder through the windows'
// facade and cancels it once its list is complete. Empty when the program
// kept its locks, otherwise what went wrong.
QString provaDialogo(FileDialogKind kind)
{
    cTestEnv env;
    const QString file = env.useSqlite(QStringLiteral("Quarnelo.db"));
    const QString cartella = QFileInfo(file).absolutePath();
    QDir(cartella).mkdir(QStringLiteral("Archivio"));
    if (!ado().executeSQL(QStringLiteral("INSERT INTO Opzioni (NOME, VALORE) VALUES ('Prova', 'uno')"), kSrc))
        return QStringLiteral("scrittura fallita");
    // A read in progress: it uses the frames of the log.
    CursorePtr lettura = ado().apriCursore(QStringLiteral("SELECT NOME FROM Opzioni"), {}, kSrc);
    if (!lettura || !lettura->next())
        return QStringLiteral("lettura fallita");
    for (const char* s : {"-wal", "-shm"})
        if (!QFileInfo::exists(file + QLatin1String(s)))
            return QStringLiteral("manca ") + QLatin1String(s);
    const QStringList primaDb = lockDi(file);
    const QStringList primaShm = lockDi(file + QStringLiteral("-shm"));
    if (primaShm.isEmpty())
        return QStringLiteral("nessun lock prima del dialogo");
    if (!checkpointAltroProgramma(file).startsWith(u'1'))
        return QStringLiteral("checkpoint non rifiutato già prima del dialogo");

    bool completo = false;
    QElapsedTimer attesa;
    attesa.start();
    QElapsedTimer dopoElenco;
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) {
            if (attesa.elapsed() > 30000)
                QApplication::exit(1);
            return;
        }
        if (!completo) {
            // The entries of a folder come in one batch, each with its icon
            // and type: the subfolder listed means that the files were too.
            auto* m = d->findChild<QFileSystemModel*>();
            const QModelIndex i = m ? m->index(cartella) : QModelIndex();
            for (int r = 0; i.isValid() && r < m->rowCount(i); ++r)
                if (m->fileName(m->index(r, 0, i)) == QLatin1String("Archivio"))
                    completo = true;
            if (completo)
                dopoElenco.start();
            else if (attesa.elapsed() < 30000)
                return;
        }
        // A little more, for whatever the list still asks after filling.
        if (completo && dopoElenco.elapsed() < 500)
            return;
        d->reject();
    });
    t.start();
    cMessaggiQt facciata;
    const QStringList scelti = facciata.fileDialog(kind, QStringLiteral("Prova"), cartella,
                                                   QStringLiteral("Database (*.db);;Tutti i file (*)"));
    t.stop();
    QStringList errori;
    if (!completo)
        errori << QStringLiteral("elenco della cartella mai completo");
    if (!scelti.isEmpty())
        errori << QStringLiteral("dialogo annullato con una scelta");
    if (lockDi(file) != primaDb)
        errori << QStringLiteral("lock sul database: prima [%1], dopo [%2]")
                      .arg(primaDb.join(u','), lockDi(file).join(u','));
    if (lockDi(file + QStringLiteral("-shm")) != primaShm)
        errori << QStringLiteral("lock su -shm: prima [%1], dopo [%2]")
                      .arg(primaShm.join(u','), lockDi(file + QStringLiteral("-shm")).join(u','));
    const QString cp = checkpointAltroProgramma(file);
    if (!cp.startsWith(u'1'))
        errori << QStringLiteral("il checkpoint TRUNCATE di un altro programma è passato: ") + cp;
    lettura.reset();
    ado().TerminateConnection();
    return errori.join(QStringLiteral("; "));
}

FileDialogKind tipoDaNome(const QString& n)
{
    if (n == QLatin1String("molti")) return FileDialogKind::OpenMany;
    if (n == QLatin1String("salva")) return FileDialogKind::Save;
    if (n == QLatin1String("cartella")) return FileDialogKind::Folder;
    return FileDialogKind::Open;
}

} // namespace

class tst_dialoghiFile : public QObject
{
    Q_OBJECT
    QProcess m_xvfb;
    QString m_display;

private Q_SLOTS:
    void cleanupTestCase()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(5000);
        }
    }

    void lockMantenuti_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("gtk");
        for (const char* t : {"apri", "molti", "salva", "cartella"}) {
            QTest::addRow("%s", t) << QString::fromLatin1(t) << false;
            QTest::addRow("%s gtk3", t) << QString::fromLatin1(t) << true;
        }
    }
    void lockMantenuti()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, gtk);
        if (!gtk) {
            const QString e = provaDialogo(tipoDaNome(tipo));
            QVERIFY2(e.isEmpty(), qPrintable(e));
            return;
        }
        if (m_display.isEmpty()) {
            // A private X server: the GTK theme needs a display.
            m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                  QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                                                  QStringLiteral("tcp")});
            QVERIFY2(m_xvfb.waitForStarted(10000), "Xvfb non avviato");
            while (!m_xvfb.canReadLine() && m_xvfb.waitForReadyRead(10000)) {}
            m_display = u':' + QString::fromLatin1(m_xvfb.readLine().trimmed());
            QVERIFY2(m_display.size() > 1, "Xvfb senza display");
        }
        QProcess figlio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        figlio.setProcessEnvironment(env);
        figlio.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--dialogo"), tipo});
        QVERIFY2(figlio.waitForFinished(90000), "il dialogo sotto GTK non si è chiuso");
        const QString out = QString::fromUtf8(figlio.readAllStandardOutput()).trimmed();
        QVERIFY2(figlio.exitCode() == 0, qPrintable(out + u' ' + QString::fromUtf8(figlio.readAllStandardError())));
        QCOMPARE(out, QStringLiteral("ok"));
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--checkpoint") == 0)
        return checkpoint(QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--dialogo") == 0) {
        // The theme must really be GTK's, or this run proves nothing.
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly) || !maps.readAll().contains("libqgtk3")) {
            std::printf("tema GTK non caricato\n");
            return 1;
        }
        const QString e = provaDialogo(tipoDaNome(QString::fromLatin1(argv[2])));
        std::printf("%s\n", e.isEmpty() ? "ok" : qPrintable(e));
        return e.isEmpty() ? 0 : 1;
    }
    tst_dialoghiFile tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_dialoghiFile.moc"
