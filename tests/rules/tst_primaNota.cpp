// Journal posting: the plan of the lines as a table of causals and amounts
// (every plan must balance), then the entry and its lines written inside
// the caller's transaction on SQLite and on MariaDB.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bPrimaNota.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QHash>
#include <QtTest>

namespace {

// Checks journal posting in two stages: righePrimaNota, which turns accounts and amounts into
// debit and credit lines without a database, and the functions that store an entry with those
// lines. Both stages describe lines with the same kind of text, such as "D CLI 1220.00", so
// expected values read alike. The plan tests use fixed account keys, while the database tests
// create the accounts before each test and translate between names and keys through two maps. The
// posting functions run inside a transaction opened by the test, which decides on commit or
// rollback.
Currency eur(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// Account keys of the plan tests.
enum Conto { CLI = 1, FOR = 2, RIC = 3, IVA = 4, RIT = 5, ACQ = 6, COS = 7, ALT = 8 };

// An unknown key comes out as its number, so a wrong account still shows in the failure text.
QString nomeConto(qint32 k)
{
    static const QHash<qint32, QString> nomi{{CLI, QStringLiteral("CLI")}, {FOR, QStringLiteral("FOR")},
                                             {RIC, QStringLiteral("RIC")}, {IVA, QStringLiteral("IVA")},
                                             {RIT, QStringLiteral("RIT")}, {ACQ, QStringLiteral("ACQ")},
                                             {COS, QStringLiteral("COS")}, {ALT, QStringLiteral("ALT")}};
    return nomi.value(k, QString::number(k));
}

// "D CLI 1220.00; C RIC 1000.00" in the order of the lines.
QString descrivi(const QList<RigaPrimaNota>& righe)
{
    QStringList parti;
    // Each line shows its side even at amount 0, because the plan holds the side as a flag.
    // righeScritte cannot do this, as stored lines have two amounts only.
    for (const RigaPrimaNota& r : righe)
        parti << (r.bDare ? QStringLiteral("D ") : QStringLiteral("C ")) + nomeConto(r.lConto) + u' '
                + r.importo.toString(2);
    return parti.join(QStringLiteral("; "));
}

} // namespace

// Qt Test keeps column values in QVariant, so the type must be declared before addColumn and
// QFETCH use it. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ContiCausale)

// ---------------------------------------------------------------------------
// The plan of the lines

class TestPianoPrimaNota : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void righe_data()
    {
        // The four accounts are first debit, second debit, first credit and second credit; 0 means
        // none. The second account takes the VAT or the withholding, depending on the case.
        QTest::addColumn<ContiCausale>("conti");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("ritenuta");
        QTest::addColumn<QString>("atteso");

        // The four worked examples of the posting.
        QTest::newRow("vendita") << ContiCausale{CLI, 0, RIC, IVA} << "1220" << "220" << "0"
                                 << "D CLI 1220.00; C RIC 1000.00; C IVA 220.00";
        // The second account is on the debit side, so the VAT is split there: 610 - 110 = 500 for
        // the purchase, and the supplier keeps the full 610.
        QTest::newRow("acquisto") << ContiCausale{ACQ, IVA, FOR, 0} << "610" << "110" << "0"
                                  << "D ACQ 500.00; D IVA 110.00; C FOR 610.00";
        // The customer owes 1220 - 200 = 1020 and the withholding takes the second debit account.
        // The VAT is still split on the credit side, so both sides come to 1220.
        QTest::newRow("ritenuta cliente in dare") << ContiCausale{CLI, RIT, RIC, IVA} << "1220" << "220" << "200"
                                                  << "D CLI 1020.00; D RIT 200.00; C RIC 1000.00; C IVA 220.00";
        // The mirror case: the supplier on the credit side gives up the 200, and the VAT stays on
        // the debit side.
        QTest::newRow("ritenuta fornitore in avere") << ContiCausale{COS, IVA, FOR, RIT} << "1220" << "220" << "200"
                                                     << "D COS 1000.00; D IVA 220.00; C FOR 1020.00; C RIT 200.00";

        // A document made only of returns: the first line still takes A - V,
        // so the entry balances (the fault was Avere A + V against Dare A).
        QTest::newRow("resi con iva negativa") << ContiCausale{CLI, 0, RIC, IVA} << "-1220" << "-220" << "0"
                                               << "D CLI -1220.00; C RIC -1000.00; C IVA -220.00";
        // The signs stay with the amounts instead of swapping sides: -500 and -110 in debit meet
        // -610 in credit.
        QTest::newRow("resi iva negativa in dare") << ContiCausale{ACQ, IVA, FOR, 0} << "-610" << "-110" << "0"
                                                   << "D ACQ -500.00; D IVA -110.00; C FOR -610.00";
        // VAT 0 with a second debit account: the 0 line is written.
        QTest::newRow("iva zero con dare2") << ContiCausale{ACQ, IVA, FOR, 0} << "500" << "0" << "0"
                                            << "D ACQ 500.00; D IVA 0.00; C FOR 500.00";
        // With no account for the VAT, the 220 stays inside the first lines and both take the
        // whole amount.
        QTest::newRow("solo primi conti") << ContiCausale{CLI, 0, RIC, 0} << "1220" << "220" << "0"
                                          << "D CLI 1220.00; C RIC 1220.00";
        // Both second accounts without withholding: the debit one wins.
        QTest::newRow("dare2 vince su avere2") << ContiCausale{CLI, ALT, RIC, IVA} << "1220" << "220" << "0"
                                               << "D CLI 1000.00; D ALT 220.00; C RIC 1220.00";
        // Withholding with no account for the VAT: the credit stays whole.
        QTest::newRow("ritenuta senza conto iva") << ContiCausale{CLI, RIT, RIC, 0} << "1220" << "220" << "200"
                                                  << "D CLI 1020.00; D RIT 200.00; C RIC 1220.00";
        // The cost line takes 1220 with the VAT included, against 1020 + 200 on the other side.
        QTest::newRow("ritenuta senza conto iva in avere") << ContiCausale{COS, 0, FOR, RIT} << "1220" << "220" << "200"
                                                           << "D COS 1220.00; C FOR 1020.00; C RIT 200.00";
        // Neither side names the customer or supplier: the plan without
        // withholding (the fault wrote both first lines at 0).
        QTest::newRow("ritenuta senza passo applicabile") << ContiCausale{COS, IVA, RIC, ALT} << "1220" << "220" << "200"
                                                          << "D COS 1000.00; D IVA 220.00; C RIC 1220.00";
        // The customer is there but has no second account for the 200, so the withholding is
        // ignored and the customer line stays at 1220.
        QTest::newRow("ritenuta senza secondo conto di parte") << ContiCausale{CLI, 0, RIC, IVA} << "1220" << "220"
                                                               << "200" << "D CLI 1220.00; C RIC 1000.00; C IVA 220.00";
        // The supplier on the debit side (a supplier's credit note).
        QTest::newRow("ritenuta fornitore in dare") << ContiCausale{FOR, RIT, COS, IVA} << "1220" << "220" << "200"
                                                    << "D FOR 1020.00; D RIT 200.00; C COS 1000.00; C IVA 220.00";
        // Customer on both sides: the credit-side step comes last and sets
        // every amount.
        QTest::newRow("parte su entrambi i lati") << ContiCausale{CLI, IVA, CLI, RIT} << "1220" << "220" << "200"
                                                  << "D CLI 1000.00; D IVA 220.00; C CLI 1020.00; C RIT 200.00";
        // The printed amounts are rounded for show only. The balance check in the test works on
        // the stored four decimals.
        QTest::newRow("importi a quattro decimali") << ContiCausale{CLI, 0, RIC, IVA} << "100.0049" << "18.0009" << "0"
                                                    << "D CLI 100.00; C RIC 82.00; C IVA 18.00";
    }

    void righe()
    {
        QFETCH(ContiCausale, conti);
        QFETCH(QString, importo);
        QFETCH(QString, iva);
        QFETCH(QString, ritenuta);
        QFETCH(QString, atteso);
        // The customer and supplier accounts are passed in as arguments, so the plan can be tested
        // without the globals used when an entry is stored.
        const QList<RigaPrimaNota> righe =
            righePrimaNota(conti, Currency::fromString(importo), Currency::fromString(iva),
                           Currency::fromString(ritenuta), CLI, FOR);
        QCOMPARE(descrivi(righe), atteso);
        Currency dare, avere;
        // The totals filled by the call go into the failure text. They are checked apart from the
        // description, which could hide a difference below one cent.
        QVERIFY2(righeBilanciate(righe, &dare, &avere),
                 qPrintable(dare.toString() + QStringLiteral(" <> ") + avere.toString()));
    }

    void importiAQuattroDecimaliRestanoEsatti()
    {
        // The 2-decimal description above hides the fourth decimal: check it.
        const auto righe = righePrimaNota(ContiCausale{CLI, 0, RIC, IVA}, eur("100.0049"), eur("18.0009"), Currency(),
                                          CLI, FOR);
        QCOMPARE(righe.size(), 3);
        QCOMPARE(righe[0].importo, eur("100.0049"));
        // 100.0049 - 18.0009 = 82.0040. The taxable part is a plain difference, so it makes up the
        // total again with the VAT.
        QCOMPARE(righe[1].importo, eur("82.004"));
        QCOMPARE(righe[2].importo, eur("18.0009"));
    }

    void pianoSbilanciato()
    {
        // A causal with a debit account only cannot balance.
        const auto righe = righePrimaNota(ContiCausale{CLI, 0, 0, 0}, eur("1220"), eur("220"), Currency(), CLI, FOR);
        Currency dare, avere;
        // The only line is debit 1220. The totals are filled even when the answer is false, and
        // the refusal message needs both of them.
        QVERIFY(!righeBilanciate(righe, &dare, &avere));
        QCOMPARE(dare, eur("1220"));
        QCOMPARE(avere, Currency());
        // No accounts at all: nothing to write, nothing unbalanced.
        QVERIFY(righePrimaNota(ContiCausale{}, eur("10"), eur("1"), Currency(), CLI, FOR).isEmpty());
    }
};

// ---------------------------------------------------------------------------
// Writing the entry

class TestPrimaNotaDb : public QObject
{
    Q_OBJECT
public:
    explicit TestPrimaNotaDb(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // The two maps are inverses of each other: names to keys for building causals, keys to names
    // for describing stored lines. init fills them together because new accounts get new keys.
    QHash<QString, qint32> m_conti;
    QHash<qint32, QString> m_nomi;
    // Both keys belong to rows that init creates again before each test, so they must not be kept
    // from one test to the next.
    qint32 m_cliente = 0;
    qint32 m_pagamento = 0;

    // Returns the key of the new row. init requires it to be above 0 before anything is built on
    // it.
    static qint32 inserisci(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }

    qint32 causale(const QString& codice, const QString& d1, const QString& d2, const QString& c1,
                   const QString& c2)
    {
        // A side without an account is bound as Null, not 0, so that the column holds no key. A
        // name missing from the map would give 0.
        auto k = [this](const QString& n) { return n.isEmpty() ? QVariant() : QVariant(m_conti.value(n)); };
        return inserisci(QStringLiteral("INSERT INTO Causali (CODICE, FK_ContoDare1, FK_ContoDare2, FK_ContoAvere1, "
                                        "FK_ContoAvere2) VALUES (?, ?, ?, ?, ?)"),
                         {codice, k(d1), k(d2), k(c1), k(c2)});
    }

    // The lines of an entry in the order written: "D CLI 1220.00; ...".
    QString righeScritte(qint32 lRid)
    {
        // Keys grow with each insert, so ordering by RID gives the order in which the lines were
        // written.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT FK_Conto, Dare, Avere FROM PrimaNotaDettagli WHERE FK_PrimaNota = ? ORDER BY RID"),
            {lRid}, QStringLiteral("tst"));
        QStringList parti;
        // A null recordset ends the loop at once. The empty text that results matches none of the
        // expected descriptions, so the comparison fails.
        while (rs && !rs->isEOF()) {
            const Currency dare = rs->money(QStringLiteral("Dare"));
            const Currency avere = rs->money(QStringLiteral("Avere"));
            const QString nome = m_nomi.value(qint32(rs->integer(QStringLiteral("FK_Conto"))));
            // A line names one side only; the other holds 0, never Null.
            if (rs->isNull(QStringLiteral("Dare")) || rs->isNull(QStringLiteral("Avere")))
                parti << QStringLiteral("NULL");
            // A line of amount 0 shows no side ("-").
            if (!dare.isZero())
                parti << QStringLiteral("D ") + nome + u' ' + dare.toString(2);
            else if (!avere.isZero())
                parti << QStringLiteral("C ") + nome + u' ' + avere.toString(2);
            else
                parti << QStringLiteral("- ") + nome + QStringLiteral(" 0.00");
            rs->MoveNext();
        }
        // The recordset is let go before the connection. Tests also call this in the middle of a
        // transaction and go on working in it, so the disconnect here must not end it.
        rs.reset();
        ado().disconnect();
        return parti.join(QStringLiteral("; "));
    }

    int progressivo(qint32 lRid)
    {
        return ado().getValueBySQL(QStringLiteral("SELECT Progressivo FROM PrimaNota WHERE RID = ?"), {lRid}).toInt();
    }

    // A table name cannot be a bound value, so it is joined to the text; callers pass literals
    // only.
    int conta(const QString& tabella)
    {
        return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabella).toInt();
    }

    // Shortcut for tests that look at amounts, numbers and lines: customer and texts are fixed,
    // the value date equals the date, and there is no payment. Key 0 makes a new entry, another
    // key posts that entry again.
    cEsitoRegola salva(qint32 lRid, qint32 lCausale, const char* importo, const char* iva, const char* ritenuta,
                       const QDate& d)
    {
        return salvaPrimaNota(lRid, lCausale, m_cliente, QStringLiteral("Fattura"), QStringLiteral("rif"), eur(importo),
                              d, d, eur(iva), eur(ritenuta), 0, QString(), QString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    void init()
    {
        QVERIFY(m_env);
        // Tables that point to others are emptied first: lines before entries, entries before
        // causals, causals before accounts. The other way round, a foreign key could refuse the
        // delete.
        for (const char* t : {"Scadenze", "PrimaNotaDettagli", "PrimaNota", "Causali", "PianoConti", "Anagrafiche",
                              "DettagliPagamenti", "Pagamenti"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        m_conti.clear();
        m_nomi.clear();
        int n = 0;
        for (const char* nome : {"CLI", "FOR", "RIC", "IVA", "RIT", "ACQ", "COS", "ALT"}) {
            const QString s = QString::fromLatin1(nome);
            // Codes run from 01001 to 01008, one digit being enough for the eight names.
            const qint32 k = inserisci(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                       {QStringLiteral("0100%1").arg(++n), s});
            QVERIFY(k > 0);
            m_conti.insert(s, k);
            m_nomi.insert(k, s);
        }
        // salvaPrimaNota has no parameters for these two accounts, unlike righePrimaNota. The keys
        // change at each init, so the globals must be set again or withholding would look for
        // accounts that are gone.
        gContoClienti = m_conti.value(QStringLiteral("CLI"));
        gContoFornitori = m_conti.value(QStringLiteral("FOR"));
        m_cliente = inserisci(QStringLiteral("INSERT INTO Anagrafiche (TIPO, DENOMINAZIONE) VALUES ('C', 'Rossi')"), {});
        QVERIFY(m_cliente > 0);
        m_pagamento = inserisci(QStringLiteral("INSERT INTO Pagamenti (CODICE, NRATE) VALUES ('RD', 0)"), {});
        QVERIFY(m_pagamento > 0);
        // Cleared last, so each test counts only the messages it causes itself.
        m_env->msg().clear();
    }

    void nuovaRegistrazione()
    {
        const qint32 vendita = causale(QStringLiteral("VEN"), QStringLiteral("CLI"), QString(), QStringLiteral("RIC"),
                                       QStringLiteral("IVA"));
        // Longer than the 255 characters that are kept. The entry must still be saved, with the
        // text cut.
        const QString descrizione = QString(300, u'd');
        const QString riferimenti = QString(299, u'r') + QStringLiteral("\u00E8");
        // Stored as "PARTITA-0123456789-X", the first 20 characters.
        const QString partita = QStringLiteral("PARTITA-0123456789-XYZ"); // 22 characters
        // Exactly 20 characters, and it must come back whole.
        const QString numDoc = QStringLiteral("FT 2013/000123/A-bis");
        const QString apici = QStringLiteral("l'anno ¤ \"doppio\"");
        qint32 lRid = 0;
        {
            cTransazione t(ado(), QStringLiteral("tst"));
            QVERIFY(t.ok());
            const cEsitoRegola e = salvaPrimaNota(0, vendita, m_cliente, descrizione, riferimenti, eur("1220"),
                                                  QDate(2013, 1, 15), QDate(2013, 2, 14), eur("220"), Currency(),
                                                  m_pagamento, partita, numDoc);
            QVERIFY2(e.ok(), qPrintable(e.messaggio()));
            QVERIFY(ado().inTransaction()); // the rule never ends the caller's transaction
            // Kept outside the block, so the entry can be read again once the transaction object
            // is gone.
            lRid = e.chiave();
            QVERIFY(lRid > 0);
            // A second entry of the year takes the next number; texts go in
            // as they are, quotes and markers included.
            const cEsitoRegola e2 = salvaPrimaNota(0, vendita, 0, apici, QString(), eur("10"), QDate(2013, 6, 1),
                                                   QDate(), Currency(), Currency(), 0, apici, apici);
            QVERIFY(e2.ok());
            QVERIFY(t.commit());
            // The first entry of 2013 took number 1. The numbering follows the year of the date,
            // so June continues from January.
            QCOMPARE(progressivo(e2.chiave()), 2);
            RecordsetPtr rs = ado().getNewRecordset(
                QStringLiteral("SELECT Descrizione, CodicePartita, NumDocumento, FK_Anagrafe, FK_Causale, DataValuta "
                               "FROM PrimaNota WHERE RID = ?"),
                {e2.chiave()});
            QVERIFY(rs && !rs->isEOF());
            QCOMPARE(rs->text(QStringLiteral("Descrizione")), apici);
            QCOMPARE(rs->text(QStringLiteral("CodicePartita")), apici);
            QCOMPARE(rs->text(QStringLiteral("NumDocumento")), apici);
            // Customer key 0 means no customer and is stored as Null, just as the invalid value
            // date is.
            QVERIFY(rs->isNull(QStringLiteral("FK_Anagrafe")));
            QVERIFY(rs->isNull(QStringLiteral("DataValuta")));
            QCOMPARE(rs->integer(QStringLiteral("FK_Causale")), qint64(vendita));
            rs.reset();
            ado().disconnect();
        }
        // Both texts above were cut without telling the user.
        QVERIFY(m_env->msg().calls().isEmpty());

        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT Progressivo, Data, DataValuta, FK_Causale, FK_Anagrafe, Descrizione, Riferimenti, "
                           "NumDocumento, Importo, CodicePartita, FK_Pagamento FROM PrimaNota WHERE RID = ?"),
            {lRid});
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->integer(QStringLiteral("Progressivo")), qint64(1));
        QCOMPARE(rs->date(QStringLiteral("Data")), QDate(2013, 1, 15));
        QCOMPARE(rs->date(QStringLiteral("DataValuta")), QDate(2013, 2, 14));
        QCOMPARE(rs->integer(QStringLiteral("FK_Causale")), qint64(vendita));
        QCOMPARE(rs->integer(QStringLiteral("FK_Anagrafe")), qint64(m_cliente));
        // The comparison uses the first 255 characters, so the cut must fall at the end and not
        // replace or drop anything before it.
        QCOMPARE(rs->text(QStringLiteral("Descrizione")), descrizione.left(255));
        QCOMPARE(rs->text(QStringLiteral("Riferimenti")), riferimenti.left(255));
        QCOMPARE(rs->text(QStringLiteral("CodicePartita")), partita.left(20));
        QCOMPARE(rs->text(QStringLiteral("NumDocumento")), numDoc);
        QCOMPARE(rs->money(QStringLiteral("Importo")), eur("1220"));
        QCOMPARE(rs->integer(QStringLiteral("FK_Pagamento")), qint64(m_pagamento));
        rs.reset();
        ado().disconnect();
        QCOMPARE(righeScritte(lRid), QStringLiteral("D CLI 1220.00; C RIC 1000.00; C IVA 220.00"));
    }

    void ripostaMantieneChiaveENumero()
    {
        const qint32 vendita = causale(QStringLiteral("VEN"), QStringLiteral("CLI"), QString(), QStringLiteral("RIC"),
                                       QStringLiteral("IVA"));
        const qint32 acquisto = causale(QStringLiteral("ACQ"), QStringLiteral("ACQ"), QStringLiteral("IVA"),
                                        QStringLiteral("FOR"), QString());
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(t.ok());
        // The second entry is there to show that posting the first one again disturbs neither its
        // number nor its lines.
        const cEsitoRegola a = salva(0, vendita, "1220", "220", "0", QDate(2013, 3, 1));
        const cEsitoRegola b = salva(0, vendita, "100", "0", "0", QDate(2013, 3, 2));
        QVERIFY(a.ok() && b.ok());
        QCOMPARE(progressivo(a.chiave()), 1);
        QCOMPARE(progressivo(b.chiave()), 2);
        // Saved again with other amounts, another date of the year and a
        // causal with other accounts: same key, same number, new lines only.
        const cEsitoRegola a2 = salva(a.chiave(), acquisto, "610", "110", "0", QDate(2013, 12, 31));
        QVERIFY2(a2.ok(), qPrintable(a2.messaggio()));
        // The key must stay the same because other code may hold it; with the count of 2 below, it
        // shows that the header was updated and not inserted again.
        QCOMPARE(a2.chiave(), a.chiave());
        QCOMPARE(progressivo(a.chiave()), 1);
        QCOMPARE(righeScritte(a.chiave()), QStringLiteral("D ACQ 500.00; D IVA 110.00; C FOR 610.00"));
        // The VAT is 0, so the revenue takes 100 - 0 = 100. The VAT line is still written, and
        // shows no side because both its amounts are 0.
        QCOMPARE(righeScritte(b.chiave()), QStringLiteral("D CLI 100.00; C RIC 100.00; - IVA 0.00"));
        QCOMPARE(conta(QStringLiteral("PrimaNota")), 2);
        QVERIFY(t.commit());
    }

    void cambioAnno_data()
    {
        QTest::addColumn<QDate>("vecchia");
        QTest::addColumn<QDate>("nuova");
        QTest::addColumn<int>("atteso");
        // 2013 holds numbers 1 and 2 (the entry re-posted is number 2),
        // 2014 holds numbers 1 to 3.
        QTest::newRow("resta nel suo anno") << QDate(2013, 12, 31) << QDate(2013, 1, 1) << 2;
        // One day later but in another year: numbers 1 to 3 of 2014 are taken, so the entry gets 4
        // and gives up its 2.
        QTest::newRow("dal 31/12 al 01/01") << QDate(2013, 12, 31) << QDate(2014, 1, 1) << 4;
        // The first entry of a year starts at 1, whatever number it had before.
        QTest::newRow("verso un anno vuoto") << QDate(2013, 12, 31) << QDate(2015, 1, 1) << 1;
    }

    void cambioAnno()
    {
        QFETCH(QDate, vecchia);
        QFETCH(QDate, nuova);
        QFETCH(int, atteso);
        const qint32 vendita = causale(QStringLiteral("VEN"), QStringLiteral("CLI"), QString(), QStringLiteral("RIC"),
                                       QStringLiteral("IVA"));
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(t.ok());
        // Takes number 1 of 2013, so that the entry under test gets 2. Were it number 1, keeping
        // the number and starting again from 1 would look the same.
        QVERIFY(salva(0, vendita, "1", "0", "0", QDate(2013, 6, 1)).ok());
        const cEsitoRegola e = salva(0, vendita, "1220", "220", "0", vecchia);
        QVERIFY(e.ok());
        // Dates 1 to 3 February 2014 take numbers 1 to 3 of that year.
        for (int i = 0; i < 3; ++i)
            QVERIFY(salva(0, vendita, "1", "0", "0", QDate(2014, 2, 1 + i)).ok());
        // Checks the starting point, and that the three later entries of 2014 did not affect the
        // numbering of 2013.
        QCOMPARE(progressivo(e.chiave()), 2);

        // The amounts and the causal stay the same, so a new number can come from the date alone.
        const cEsitoRegola r = salva(e.chiave(), vendita, "1220", "220", "0", nuova);
        QVERIFY(r.ok());
        QCOMPARE(r.chiave(), e.chiave());
        QCOMPARE(progressivo(e.chiave()), atteso);
        // No number is taken twice within a year.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE Progressivo = ? AND "
                                                    "Data >= ? AND Data < ?"),
                                     {atteso, QDate(nuova.year(), 1, 1), QDate(nuova.year() + 1, 1, 1)})
                     .toInt(),
                 1);
        // The entry carries its year beside its number.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT ANNO FROM PrimaNota WHERE RID = ?"), {e.chiave()}).toInt(),
                 nuova.year());
        // Committed only after the checks, which therefore read the entry as the open transaction
        // sees it.
        QVERIFY(t.commit());
    }

    // The database itself refuses a journal number given twice in a year, a
    // guard behind the numbering's lock.
    void numeroRipetutoRifiutato()
    {
        const qint32 vendita = causale(QStringLiteral("VEN"), QStringLiteral("CLI"), QString(), QStringLiteral("RIC"),
                                       QStringLiteral("IVA"));
        cTransazione t(ado(), QStringLiteral("test"));
        const cEsitoRegola e = salva(0, vendita, "1", "0", "0", QDate(2015, 3, 1));
        QVERIFY(e.ok());
        // The entry is committed first, so the refused insert below does not run in the
        // transaction that created it.
        QVERIFY(t.commit());
        m_env->msg().clear();
        // The date differs from the first entry's, so the refusal rests on the number and the year
        // and not on the day.
        QVERIFY(!ado().executeSQL(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, ANNO) VALUES (?, ?, ?)"),
                                  {progressivo(e.chiave()), QDate(2015, 6, 1), 2015}));
        // With no transaction open, the failed statement shows its error window itself, exactly
        // once.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        // The same number in another year is fine.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, ANNO) VALUES (?, ?, ?)"),
                                 {progressivo(e.chiave()), QDate(2016, 6, 1), 2016}));
    }

    void causaleMancanteLasciaLeRighe()
    {
        const qint32 vendita = causale(QStringLiteral("VEN"), QStringLiteral("CLI"), QString(), QStringLiteral("RIC"),
                                       QStringLiteral("IVA"));
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(t.ok());
        const cEsitoRegola e = salva(0, vendita, "1220", "220", "0", QDate(2013, 3, 1));
        QVERIFY(e.ok());
        m_env->msg().clear();
        // The causal key matches no row, and the amounts differ from the saved ones, so lines
        // written by mistake would show in the description below.
        const cEsitoRegola r = saveDettagliPrimaNota(e.chiave(), vendita + 1000, eur("500"), eur("0"), Currency());
        // The failure comes back as a result with its text, which leaves the caller free to roll
        // back before showing it.
        QCOMPARE(r.stato(), cEsitoRegola::Stato::Messaggio);
        QCOMPARE(r.messaggio(), QStringLiteral("Impossibile assegnare i conti DARE/AVERE!"));
        QVERIFY(ado().inTransaction());
        QVERIFY(m_env->msg().calls().isEmpty()); // nothing shown inside the transaction
        // The accounts must be found before the old lines are deleted. In the other order the
        // entry would be left without lines at this point.
        QCOMPARE(righeScritte(e.chiave()), QStringLiteral("D CLI 1220.00; C RIC 1000.00; C IVA 220.00"));
        // The rule leaves the transaction open even when it fails, so the test ends it here.
        t.rollback();
    }

    void pianoSbilanciatoRifiutato()
    {
        const qint32 vendita = causale(QStringLiteral("VEN"), QStringLiteral("CLI"), QString(), QStringLiteral("RIC"),
                                       QStringLiteral("IVA"));
        // A causal with one debit account only, so a plan built on it has no credit line and
        // cannot balance.
        const qint32 zoppa = causale(QStringLiteral("ZOP"), QStringLiteral("CLI"), QString(), QString(), QString());
        qint32 lRid = 0;
        {
            cTransazione t(ado(), QStringLiteral("tst"));
            QVERIFY(salva(0, vendita, "1220", "220", "0", QDate(2013, 3, 1)).ok());
            // This entry is committed on its own, so the rollback further down cannot take it
            // away.
            QVERIFY(t.commit());
            // init emptied the table, so the highest key is that of the entry just saved.
            lRid = ado().getValueBySQL(QStringLiteral("SELECT MAX(RID) FROM PrimaNota")).toInt();
        }
        m_env->msg().clear();
        {
            // A new entry: refused with a message; the caller's rollback
            // removes the header.
            cTransazione t(ado(), QStringLiteral("tst"));
            const cEsitoRegola e = salva(0, zoppa, "1220", "220", "0", QDate(2013, 3, 2));
            QCOMPARE(e.stato(), cEsitoRegola::Stato::Messaggio);
            // The message gives both totals with a point for thousands and a comma for decimals.
            // Debit has the whole 1220, as no account splits off the VAT.
            QVERIFY(e.messaggio().contains(QStringLiteral("DARE (1.220,00)")));
            QVERIFY(e.messaggio().contains(QStringLiteral("AVERE (0,00)")));
            QVERIFY(ado().inTransaction());
            // The existing entry re-posted on it keeps its old lines.
            const cEsitoRegola r = salva(lRid, zoppa, "1220", "220", "0", QDate(2013, 3, 1));
            QCOMPARE(r.stato(), cEsitoRegola::Stato::Messaggio);
            // Read before the rollback on purpose: the lines are there because the refusal left
            // them in place, and not because the rollback brought them back.
            QCOMPARE(righeScritte(lRid), QStringLiteral("D CLI 1220.00; C RIC 1000.00; C IVA 220.00"));
            t.rollback();
        }
        QVERIFY(m_env->msg().calls().isEmpty());
        // Only the committed entry and its three lines are left. The header written for the
        // refused new entry went with the rollback.
        QCOMPARE(conta(QStringLiteral("PrimaNota")), 1);
        QCOMPARE(conta(QStringLiteral("PrimaNotaDettagli")), 3);
    }

    void registrazioneInesistente()
    {
        const qint32 vendita = causale(QStringLiteral("VEN"), QStringLiteral("CLI"), QString(), QStringLiteral("RIC"),
                                       QStringLiteral("IVA"));
        cTransazione t(ado(), QStringLiteral("tst"));
        // A key that matches no entry is refused. It is not taken as a request for a new one,
        // which is what key 0 means here.
        const cEsitoRegola e = salva(987654, vendita, "1220", "220", "0", QDate(2013, 3, 1));
        QCOMPARE(e.stato(), cEsitoRegola::Stato::Messaggio);
        // The table was empty at the start, so a count of 0 shows that no lines were written for a
        // header that does not exist.
        QCOMPARE(conta(QStringLiteral("PrimaNotaDettagli")), 0);
        QVERIFY(m_env->msg().calls().isEmpty());
        t.rollback();
    }

    void modificaImporto()
    {
        const qint32 acquisto = causale(QStringLiteral("ACQ"), QStringLiteral("ACQ"), QStringLiteral("IVA"),
                                        QStringLiteral("FOR"), QString());
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(t.ok());
        const cEsitoRegola e = salva(0, acquisto, "610", "110", "0", QDate(2013, 3, 1));
        QVERIFY(e.ok());

        // Key 0: nothing written.
        const int prima = conta(QStringLiteral("PrimaNotaDettagli"));
        // Key 0 means a new entry in salvaPrimaNota but is a failure here, since there is nothing
        // to change. The state is Fallito, not Messaggio.
        QCOMPARE(modificaImportoPrimaNota(0, eur("1"), Currency(), Currency()).stato(), cEsitoRegola::Stato::Fallito);
        QCOMPARE(conta(QStringLiteral("PrimaNotaDettagli")), prima);

        // Only the amounts are passed. The accounts come from the causal stored with the entry, so
        // the lines can be built again without naming it.
        const cEsitoRegola m = modificaImportoPrimaNota(e.chiave(), eur("1220"), eur("220"), Currency());
        QVERIFY(m.ok());
        QCOMPARE(m.chiave(), e.chiave());
        // Read as a double, which holds 1220 exactly, so the comparison needs no tolerance.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT Importo FROM PrimaNota WHERE RID = ?"), {e.chiave()})
                     .toDouble(),
                 1220.0);
        // The old lines are replaced and not added to: 1220 - 220 = 1000 for the purchase, the
        // VAT, and the supplier in full.
        QCOMPARE(righeScritte(e.chiave()), QStringLiteral("D ACQ 1000.00; D IVA 220.00; C FOR 1220.00"));

        // An entry without a causal keeps its lines.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE PrimaNota SET FK_Causale = NULL WHERE RID = ?"), {e.chiave()}));
        // Without a causal there are no accounts to build lines from, yet the call succeeds. The 5
        // differs from the earlier 1220, so rebuilt lines would show.
        QVERIFY(modificaImportoPrimaNota(e.chiave(), eur("5"), Currency(), Currency()).ok());
        QCOMPARE(righeScritte(e.chiave()), QStringLiteral("D ACQ 1000.00; D IVA 220.00; C FOR 1220.00"));
        QVERIFY(ado().inTransaction());
        QVERIFY(t.commit());
        QVERIFY(m_env->msg().calls().isEmpty());
    }
};

// Only TestPrimaNotaDb takes a kind of database, as the plan tests open none. The .moc include
// below is needed because classes with Q_OBJECT are defined in this source file; without it their
// meta-object code would be missing at link time.
QUARNELO_TEST_MAIN_PER_TIPO(TestPrimaNotaDb, TestPianoPrimaNota)

#include "tst_primaNota.moc"
