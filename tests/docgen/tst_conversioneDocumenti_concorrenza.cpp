// Two workstations press "Fine" on the same delivery notes at the same
// moment: each source becomes exactly one new document of the target type,
// the other program's run is refused with its message, and the numbers
// handed out are distinct and consecutive, on both kinds.
//
// The test starts two copies of its own executable as the workers
// ("--lavoratore"); each converts the same sources in the same sequence, one
// run per source, and writes "OK n" or "RIFIUTATO n" per source.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "docgen/cConversioneDocumenti.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QtTest>

namespace {

// Started without arguments, the executable fills a database with six delivery notes and one line
// each, ends its connection and launches two copies of itself. Each copy connects, waits for the
// common start signal and calls convertiDocumenti once per source, printing one result line per
// call. The parent sorts those lines into converted, refused and unexpected, then checks the
// totals in the database. Both sides share nothing but the database and the argument list, so the
// order of the arguments and the consecutive source keys must agree between them.
const QString kSrc = QStringLiteral("tst_conversioneDocumenti_concorrenza");
// Used on both sides: the parent inserts this many sources and each worker walks the same number,
// so changing it needs no other edit.
const int kSorgenti = 6;

// Returns the RID of the new row; callers test it for a value above 0, which is how a failed
// insert shows up.
qint32 inserisci(const QString& sql, const QVariantList& p, const QString& tabella)
{
    return ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), tabella);
}

// Arguments: index, first source key, target type, counter, counterpart.
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    // Position 0 is the executable and 1 is "--lavoratore", so the list built by the parent starts
    // at 2 with the index, and the first source key is at 3.
    const qint32 primo = args.value(3).toInt();
    if (!ado().Connect(kSrc))
        return 2;
    // Waiting comes after connecting, so the time spent opening the connection does not separate
    // the two workers once they are released.
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    for (int i = 0; i < kSorgenti; ++i) {
        // A fresh parameter block per source keeps every run down to one line; a refusal then
        // concerns that source alone.
        cParametriConversione p;
        p.lIdTipo = args.value(4).toInt();
        p.sCodiceTipo = QStringLiteral("FAT");
        p.data = QDate(2013, 3, 31);
        p.sData = QStringLiteral("31/03/2013");
        p.lNContatore = args.value(5).toInt();
        cRigaConversione r;
        // Only the first key travels on the command line. With primo 11, the third pass (i = 2)
        // converts movement 13, which holds only because the parent has checked that the keys are
        // consecutive.
        r.lIdMovimento = primo + i;
        r.lIdControparte = args.value(6).toInt();
        r.sTesto = QStringLiteral("Documento di trasporto");
        r.sNumero = QString::number(i + 1).rightJustified(4, u'0');
        r.sData = QStringLiteral("05/03/2013");
        p.righe << r;
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        // Success needs exactly one new key. A refusal counts only when it also asks for the list
        // to be reloaded and its first message says the source is already converted; a failure of
        // another kind, such as a database lock, is printed as ERRORE with its messages.
        if (e.bOk && e.chiavi.size() == 1)
            out << "OK " << (i + 1) << '\n';
        else if (!e.bOk && e.bRicaricaElenco && e.messaggi.value(0).contains(QStringLiteral("è già stato convertito")))
            out << "RIFIUTATO " << (i + 1) << '\n';
        else
            out << "ERRORE " << (i + 1) << ' ' << e.messaggi.join(u' ') << '\n';
    }
    out.flush();
    ado().disconnect();
    return 0;
}

} // namespace

class tst_conversioneDocumenti_concorrenza : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    // Built anew for each data row, so the SQLite and MariaDB runs share no environment.
    void init() { m_env = std::make_unique<cTestEnv>(); }
    void cleanup() { m_env.reset(); }

    void unDocumentoPerSorgente_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sqlite") << 1;
        QTest::newRow("mariadb") << 2;
    }
    void unDocumentoPerSorgente()
    {
        QFETCH(int, kind);
        if (kind == 2)
            QUARNELO_REQUIRE_MYSQL(*m_env);
        else
            m_env->useSqlite(QStringLiteral("conversione.db"));
        cDatiTest dati;
        cDatiTest::Parte alfa;
        alfa.denominazione = QStringLiteral("Alfa");
        const qint32 cliente = dati.cliente(alfa);
        // Counter 5 is the one handed to the workers as text and read back from Contatori at the
        // end; the three places must keep the same value.
        const qint32 num = dati.numeratore(QStringLiteral("Fatture"), 5);
        cDatiTest::TipoDocumento t;
        t.codice = QStringLiteral("DDT");
        const qint32 ddt = dati.tipoDocumento(t);
        // The same structure is reused for the second type, so fields set for DDT carry over
        // unless they are overwritten here.
        t.codice = QStringLiteral("FAT");
        t.descrizione = QStringLiteral("Fattura");
        const qint32 fat = dati.tipoDocumento(t);
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("P");
        p.setGiacenza = false;
        const qint32 prod = dati.prodotto(p);
        // One check covers all the fixture calls above it, and the collected errors become the
        // failure text.
        QVERIFY2(dati.ok(), qPrintable(dati.errori()));
        qint32 primo = 0;
        for (int i = 0; i < kSorgenti; ++i) {
            const qint32 k = inserisci(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                                      "FK_CONTROPARTITA) VALUES (?, 2013, ?, ?, ?)"),
                                       {i + 1, QDate(2013, 3, 5), ddt, cliente}, QStringLiteral("Movimenti"));
            QVERIFY(k > 0);
            if (i == 0)
                primo = k;
            // Workers derive every source key from the first, so a gap here would make them
            // convert the wrong movements; the test stops instead.
            QCOMPARE(k, primo + i);
            QVERIFY(inserisci(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, POS, FK_PRODOTTO, CODPRODOTTO, "
                                             "QUANTITA, TOTPREZZONETTO, VALOREIVA) VALUES (?, 1, ?, 'P', 1, 10, 22)"),
                              {k, prod}, QStringLiteral("DettagliMovimento"))
                    > 0);
        }
        QVERIFY(cliente > 0 && ddt > 0 && fat > 0 && prod > 0);
        Q_UNUSED(num);
        // The parent lets go of its connection before the race, leaving the database to the two
        // workers.
        ado().TerminateConnection();

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            2,
            [=](int i) {
                // Same order as the worker reads them: index, first source key, target type,
                // counter, counterpart.
                return QStringList{QString::number(i), QString::number(primo), QString::number(fat), QStringLiteral("5"),
                                   QString::number(cliente)};
            },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.join(QStringLiteral(" | "))));
        QStringList convertiti, rifiutati, errori;
        for (const QString& r : righe) {
            // mid(3) and mid(10) cut off "OK " and "RIFIUTATO ", leaving the source number alone,
            // so the two lists can be compared directly.
            if (r.startsWith(QStringLiteral("OK ")))
                convertiti << r.mid(3);
            else if (r.startsWith(QStringLiteral("RIFIUTATO ")))
                rifiutati << r.mid(10);
            else
                errori << r;
        }
        QVERIFY2(errori.isEmpty(), qPrintable(errori.join(QStringLiteral(" | "))));
        // Every source once converted and once refused.
        convertiti.sort();
        rifiutati.sort();
        // Two workers report on each source once, twelve lines in all. If source 3 were converted
        // by both, it would appear twice among the converted and be missing from the refused, and
        // the comparison below would fail.
        QCOMPARE(convertiti.size(), kSorgenti);
        QCOMPARE(convertiti, rifiutati);
        // Six distinct origins together with six rows in total mean that no source has a second
        // link.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT FK_MOVORIGINE) FROM DocGenerati"), kSrc).toInt(),
                 kSorgenti);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM DocGenerati"), kSrc).toInt(), kSorgenti);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE FK_TIPODOCUMENTO = ?"), {fat}, kSrc)
                     .toInt(),
                 kSorgenti);
        // A refused run that used up a number would push the highest PROGRESSIVO beyond 6.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT MAX(PROGRESSIVO) FROM Movimenti WHERE FK_TIPODOCUMENTO = ?"),
                                     {fat}, kSrc)
                     .toInt(),
                 kSorgenti);
        // The stored counter must also stop at 6, in step with the documents, so refused runs
        // leave it where it was.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = 5 AND ANNO = '2013'"),
                                     kSrc)
                     .toInt(),
                 kSorgenti);
        ado().disconnect();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

int main(int argc, char** argv)
{
    // Created before the branch because the worker reads its arguments from the application
    // object.
    QCoreApplication app(argc, argv);
    // The worker branch returns before any test object exists; without it each child would run the
    // whole test and start children of its own.
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_conversioneDocumenti_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_conversioneDocumenti_concorrenza.moc"
