// The structure update of the embedded database: an older file gets the
// missing table (with its seed row), column and indexes, the journal year
// is filled with repeated numbers left empty and logged, a second run
// changes nothing, and a failing step leaves the file as it was.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSqliteFunzioni.h"
#include "maintenance/bAggiornaDB.h"
#include "maintenance/ui/bComandiManutenzione.h"
#include "platform/cPaths.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QFile>
#include <QtTest>
#include <sqlite3.h>

namespace {

const QString CR = QStringLiteral("\r");

QString leggi(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QString anni()
{
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT RID, ANNO FROM PrimaNota ORDER BY RID"), QVariantList{});
    QStringList p;
    for (; rs && !rs->isEOF(); rs->MoveNext())
        p << rs->value(0).toString() + u'=' + (rs->isNull(1) ? QStringLiteral("-") : rs->value(1).toString());
    ado().disconnect();
    return p.join(u' ');
}

} // namespace

class tst_aggiornaDB : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    QString m_db;

private Q_SLOTS:
    // A file as a program of before the journal year wrote it.
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_db = m_env->useSqlite();
        QVERIFY(eseguiSulFile(m_db, QStringLiteral(
            "DROP INDEX UX_PrimaNota_ANNO_Progressivo; ALTER TABLE PrimaNota DROP COLUMN ANNO; "
            "DROP TABLE AnniPrimaNota; DROP INDEX IX_Movimenti_DATA; DROP TABLE Informativa; "
            "INSERT INTO PrimaNota (RID, Progressivo, Data) VALUES (1, 1, '2023-01-10 00:00:00'), "
            "(2, 2, '2023-02-01 00:00:00'), (3, 1, '2024-01-05 00:00:00'), (4, 1, '2023-03-03 00:00:00'), "
            "(5, 3, NULL), (6, 2, '2023-12-31 00:00:00');")));
        m_env->msg().clear();
    }
    void cleanup() { m_env.reset(); }

    void aggiorna()
    {
        QCOMPARE(aggiornaDB::differenze(ado()),
                 QStringList({QStringLiteral("Tabella Informativa"), QStringLiteral("Tabella AnniPrimaNota"),
                              QStringLiteral("Colonna PrimaNota.ANNO"),
                              QStringLiteral("Indice UX_PrimaNota_ANNO_Progressivo"),
                              QStringLiteral("Indice IX_Movimenti_DATA")}));
        m_env->msg().answer(MsgResult::Yes);
        mnuUpdateDB_Click(nullptr);
        QCOMPARE(m_env->msg().texts(), QStringList({QStringLiteral("Aggiornare il DataBase?"),
                                                    QStringLiteral("Aggiornamento DataBase termianto.")}));
        QCOMPARE(aggiornaDB::differenze(ado()), QStringList());
        // Entries 4 and 6 repeat numbers 1 and 2 of 2023: they keep no year.
        QCOMPARE(anni(), QStringLiteral("1=2023 2=2023 3=2024 4=- 5=- 6=-"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM AnniPrimaNota WHERE ANNO IN (2023, 2024)"),
                                     QVariantList{}).toInt(), 2);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Informativa"), QVariantList{}).toInt(), 1);
        const QString log = leggi(aggiornaDB::fileLog());
        QVERIFY2(log.contains(QStringLiteral("PrimaNota RID 4: il numero 1 dell'anno 2023")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("PrimaNota RID 6: il numero 2 dell'anno 2023")));
        QVERIFY(log.contains(QStringLiteral("Colonna aggiunta: PrimaNota.ANNO")));
        // The new unique key now guards the journal numbers.
        QVERIFY(!eseguiSulFile(m_db, QStringLiteral("UPDATE PrimaNota SET ANNO = 2023 WHERE RID = 4")));

        // Again: nothing to do, nothing changed.
        QVERIFY(aggiornaDB::UpdateAccessDataBase(ado()));
        QCOMPARE(anni(), QStringLiteral("1=2023 2=2023 3=2024 4=- 5=- 6=-"));
        QVERIFY(leggi(aggiornaDB::fileLog()).contains(QStringLiteral("nessuna modifica necessaria")));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Informativa"), QVariantList{}).toInt(), 1);
    }

    // A unique index that the data breaks: the run fails, the column added
    // before it is gone again, the message names the error log.
    void fallimentoAnnullaTutto()
    {
        QVERIFY(eseguiSulFile(m_db, QStringLiteral(
            "DROP INDEX UX_Movimenti_FK_TIPODOCUMENTO_ANNO_PROGRESSIVO; "
            "INSERT INTO TipoDocumenti (RID, CODICE) VALUES (50, 'T'); "
            "INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (1, 2024, '2024-01-01 00:00:00', 50), "
            "(1, 2024, '2024-01-02 00:00:00', 50);")));
        m_env->msg().answer(MsgResult::Yes);
        mnuUpdateDB_Click(nullptr);
        const QString errLog = cPaths::programFolder() + QStringLiteral("/DBUpdateErr.log");
        QCOMPARE(m_env->msg().texts().last(), QStringLiteral("Aggiornamento DataBase non riuscito.") + CR
                                                  + QStringLiteral("Per dettagli vedere il file [") + errLog + u']');
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Critical);
        QVERIFY(leggi(errLog).contains(QStringLiteral("UX_Movimenti_FK_TIPODOCUMENTO_ANNO_PROGRESSIVO")));
        // The log names no change of the run that was rolled back.
        const QString log = leggi(aggiornaDB::fileLog());
        QVERIFY2(!log.contains(QStringLiteral("Tabella creata")) && !log.contains(QStringLiteral("Colonna aggiunta"))
                     && !log.contains(QStringLiteral("Indice creato")) && !log.contains(QStringLiteral("PrimaNota")),
                 qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Aggiornamento non riuscito: vedere DBUpdateErr.log")));
        QVERIFY(aggiornaDB::differenze(ado()).contains(QStringLiteral("Colonna PrimaNota.ANNO")));
        QVERIFY(aggiornaDB::differenze(ado()).contains(QStringLiteral("Tabella AnniPrimaNota")));
    }

    // Another program's lock met halfway (the journal year's write is
    // refused as busy once): the run is rolled back and run again whole.
    // The log holds the changes once, those of the run that was kept, and
    // the error log nothing of the refusal that was overcome.
    void rieseguitoUnaVolta()
    {
        QVERIFY(ado().Connect());
        sqlite3* h = cSqliteFunzioni::handle(ado().currentDatabase());
        QVERIFY(h);
        static int chiamate = 0;
        chiamate = 0;
        auto occupato = [](sqlite3_context* ctx, int, sqlite3_value**) {
            if (chiamate++ == 0) {
                sqlite3_result_error(ctx, "database is locked", -1);
                sqlite3_result_error_code(ctx, SQLITE_BUSY);
            } else {
                sqlite3_result_null(ctx);
            }
        };
        QCOMPARE(sqlite3_create_function_v2(h, "t_occupato", 0, SQLITE_UTF8, nullptr, occupato, nullptr, nullptr,
                                            nullptr),
                 SQLITE_OK);
        ado().disconnect();
        QVERIFY(eseguiSulFile(m_db, QStringLiteral(
            "CREATE TRIGGER T_Occupato BEFORE UPDATE ON PrimaNota BEGIN SELECT t_occupato(); END;")));
        QVERIFY(aggiornaDB::UpdateAccessDataBase(ado()));
        QVERIFY(chiamate > 1);
        QCOMPARE(aggiornaDB::differenze(ado()), QStringList());
        QCOMPARE(anni(), QStringLiteral("1=2023 2=2023 3=2024 4=- 5=- 6=-"));
        const QString log = leggi(aggiornaDB::fileLog());
        for (const QString& riga : {QStringLiteral("Tabella creata: Informativa"),
                                    QStringLiteral("Tabella creata: AnniPrimaNota"),
                                    QStringLiteral("Colonna aggiunta: PrimaNota.ANNO"),
                                    QStringLiteral("Indice creato: IX_Movimenti_DATA"),
                                    QStringLiteral("PrimaNota RID 4: il numero 1 dell'anno 2023"),
                                    QStringLiteral("Riga iniziale scritta in Informativa"),
                                    QStringLiteral("Aggiornamento completato")})
            QVERIFY2(log.count(riga) == 1, qPrintable(riga + QStringLiteral("\n") + log));
        QVERIFY2(!leggi(aggiornaDB::fileLogErrori()).contains(QStringLiteral("locked")),
                 qPrintable(leggi(aggiornaDB::fileLogErrori())));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    void rispostaNo()
    {
        m_env->msg().answer(MsgResult::No);
        mnuUpdateDB_Click(nullptr);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Aggiornare il DataBase?")});
        QCOMPARE(aggiornaDB::differenze(ado()).size(), 5);
    }

    // Links left by older programs' deletes, naming a source or a generated
    // document that is gone: listed as a difference, removed by the update
    // (also on a file whose structure is up to date), the sound link kept.
    void docGeneratiOrfani()
    {
        m_env->msg().answer(MsgResult::Yes);
        mnuUpdateDB_Click(nullptr);
        QCOMPARE(aggiornaDB::differenze(ado()), QStringList());
        QVERIFY(eseguiSulFile(m_db, QStringLiteral(
            "INSERT INTO TipoDocumenti (RID, CODICE) VALUES (50, 'T'); "
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES "
            "(1, 1, 2024, '2024-01-01 00:00:00', 50), (2, 2, 2024, '2024-01-02 00:00:00', 50); "
            "INSERT INTO DocGenerati (RID, FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (1, 1, 2), (2, 99, 2), (3, 1, 98), "
            "(4, 97, 96);")));
        QCOMPARE(aggiornaDB::differenze(ado()),
                 QStringList{QStringLiteral("Collegamenti DocGenerati a documenti inesistenti: 3")});
        QVERIFY(aggiornaDB::UpdateAccessDataBase(ado()));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT GROUP_CONCAT(RID) FROM DocGenerati"), QVariantList{}).toString(),
                 QStringLiteral("1"));
        const QString log = leggi(aggiornaDB::fileLog());
        QVERIFY2(log.contains(QStringLiteral("DocGenerati: 3 collegamenti a documenti inesistenti eliminati")),
                 qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Aggiornamento completato")));
        QCOMPARE(aggiornaDB::differenze(ado()), QStringList());
    }
};

QTEST_MAIN(tst_aggiornaDB)
#include "tst_aggiornaDB.moc"
