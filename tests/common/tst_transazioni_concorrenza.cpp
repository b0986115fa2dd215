// Two programs saving at once on MariaDB, each locking one row and then
// wanting the other's: the server ends one of the two transactions with a
// deadlock. eseguiTransazione runs that unit of work again whole, so both
// saves end committed and neither shows an error window. The programs are
// copies of this executable ("--lavoratore"), each with its own connection.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>

namespace {

// The worker's messages: counted, so that the test sees an error window
// shown for an attempt that was run again.
class cMessaggiContati : public cMessageFacade
{
public:
    int finestre = 0;
    MsgResult msgBox(const QString& text, MsgButtons, MsgIcon, const QString&, std::optional<MsgResult>) override
    {
        std::fprintf(stderr, "MSG %s\n", qPrintable(text));
        return MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList fileDialog(FileDialogKind, const QString&, const QString&, const QString&) override { return {}; }
    int errorWindow(const ErrorWindowData& d) override
    {
        ++finestre;
        std::fprintf(stderr, "ERR %lld %s\n", d.numero, qPrintable(d.descrizione));
        return 1;
    }
};

// program, "--lavoratore", number (0 or 1), folder where the two meet
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    auto messaggi = std::make_unique<cMessaggiContati>();
    cMessaggiContati* conta = messaggi.get();
    setMessages(std::move(messaggi));
    const int io = args.value(2).toInt();
    const QString cartella = args.value(3);
    const int primo = io == 0 ? 1 : 2;
    const int secondo = io == 0 ? 2 : 1;
    if (!ado().Connect(QStringLiteral("lavoratore")))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    int giri = 0;
    const bool fatto = eseguiTransazione(ado(), QStringLiteral("lavoratore"), [&] {
        ++giri;
        if (!ado().executeSQL(QStringLiteral("UPDATE T_Stallo SET VALORE = VALORE + 1 WHERE RID = %1").arg(primo)))
            return false;
        // Each holds its first row before either asks for its second one.
        QFile segno(cartella + u'/' + QString::number(io));
        segno.open(QIODevice::WriteOnly);
        segno.close();
        const QString altro = cartella + u'/' + QString::number(1 - io);
        for (int i = 0; i < 400 && !QFile::exists(altro); ++i)
            QThread::msleep(25);
        return ado().executeSQL(QStringLiteral("UPDATE T_Stallo SET VALORE = VALORE + 1 WHERE RID = %1").arg(secondo));
    });
    QTextStream out(stdout);
    out << "giri " << giri << '\n' << "esito " << (fatto ? 1 : 0) << '\n' << "finestre " << conta->finestre << '\n';
    out.flush();
    ado().disconnect();
    return fatto ? 0 : 1;
}

} // namespace

class tst_transazioni_concorrenza : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stalloRipetuto()
    {
        cTestEnv env;
        QUARNELO_REQUIRE_MYSQL(env);
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE TABLE T_Stallo (RID INT NOT NULL PRIMARY KEY, VALORE INT NOT NULL) ENGINE=InnoDB")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Stallo (RID, VALORE) VALUES (1, 0), (2, 0)")));
        QTemporaryDir incontro;
        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            2, [&](int i) { return QStringList{QString::number(i), incontro.path()}; }, ambienteLavoratori(), &ok);
        int giri = 0, esiti = 0, finestre = 0;
        for (const QString& r : righe) {
            qInfo("lavoratore: %s", qPrintable(r));
            const QStringList p = r.split(u' ');
            if (p.value(0) == QLatin1String("giri"))
                giri += p.value(1).toInt();
            else if (p.value(0) == QLatin1String("esito"))
                esiti += p.value(1).toInt();
            else if (p.value(0) == QLatin1String("finestre"))
                finestre += p.value(1).toInt();
        }
        QVERIFY(ok);
        QCOMPARE(esiti, 2);
        QCOMPARE(finestre, 0);
        // The deadlock did happen: one of the two ran its work again.
        QVERIFY2(giri >= 3, qPrintable(QString::number(giri)));
        // Both saves are in: each row was raised once by each program.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT VALORE FROM T_Stallo WHERE RID = 1")).toInt(), 2);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT VALORE FROM T_Stallo WHERE RID = 2")).toInt(), 2);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_transazioni_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_transazioni_concorrenza.moc"
