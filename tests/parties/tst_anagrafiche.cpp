// The party record: one sequence of numbers for customers and suppliers,
// the tax code and VAT number unique within a type (the party's own row
// left out, also when the database returns it first), texts stored exactly
// as typed, and a party named by a document that cannot be deleted.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "parties/bAnagrafiche.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_anagrafiche");

cAnagrafica parte(const QString& tipo, const QString& nome, const QString& cf = QString(), const QString& piva = QString())
{
    cAnagrafica a;
    a.sTipo = tipo;
    a.sDenominazione = nome;
    a.sCodiceFiscale = cf;
    a.sPartitaIva = piva;
    return a;
}

void kinds()
{
    QTest::addColumn<bool>("mysql");
    QTest::newRow("sqlite") << false;
    QTest::newRow("mariadb") << true;
}

} // namespace

class tst_anagrafiche : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numerazioneCondivisa_data() { kinds(); }
    void numerazioneCondivisa()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        if (!env.usaDatabase(mysql))
            return;
        QCOMPARE(getNewNumeroAnagrafica(), 1);
        cEsitoAnagrafica e = Anagrafiche::salva(parte(QStringLiteral("C"), QStringLiteral("Rossi")), kSrc);
        QCOMPARE(int(e.esito), int(cEsitoAnagrafica::Esito::Scritto));
        QCOMPARE(e.lNumero, 1);
        e = Anagrafiche::salva(parte(QStringLiteral("F"), QStringLiteral("Bianchi")), kSrc);
        QCOMPARE(e.lNumero, 2);
        // The highest number is a customer's 12: the next supplier gets 13.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Anagrafiche SET NUMERO = 12 WHERE TIPO = 'C'"), kSrc));
        e = Anagrafiche::salva(parte(QStringLiteral("F"), QStringLiteral("Verdi")), kSrc);
        QCOMPARE(e.lNumero, 13);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE RID = ?"), {e.lRid}).toInt(), 13);
        // An update keeps the number the card carries.
        cAnagrafica v = *Anagrafiche::leggi(e.lRid, 0, QString(), kSrc);
        v.sCitta = QStringLiteral("Roma");
        QCOMPARE(Anagrafiche::salva(v, kSrc).lNumero, 13);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche")).toInt(), 3);
    }

    // Rows: a stored customer A (tax code X) and a stored party B; the
    // party saved is A itself or a new one.
    void unicitaCodici_data()
    {
        QTest::addColumn<QString>("tipoB");
        QTest::addColumn<QString>("cfB");
        QTest::addColumn<QString>("pivaB");
        QTest::addColumn<bool>("salvaA");   // saving A itself (else a new customer)
        QTest::addColumn<QString>("cf");
        QTest::addColumn<QString>("piva");
        QTest::addColumn<QString>("doppione"); // empty: accepted
        QTest::newRow("nuovo, codice fiscale di A") << "F" << "" << "" << false << "CFX" << "" << "0001 - Alfa";
        QTest::newRow("nuovo, partita iva di B") << "C" << "" << "01234567897" << false << "" << "01234567897"
                                                 << "0002 - Beta";
        // B, a supplier, was saved with A's tax code.
        QTest::newRow("fornitore con il codice di un cliente") << "F" << "CFX" << "" << false << "" << "" << "";
        QTest::newRow("A salvato di nuovo") << "C" << "CFY" << "" << true << "CFX" << "" << "";
        // A's own row comes first in key order; B holds the VAT number.
        QTest::newRow("A con la partita iva di B") << "C" << "" << "01234567897" << true << "CFX" << "01234567897"
                                                   << "0002 - Beta";
        QTest::newRow("entrambi vuoti") << "C" << "" << "" << false << "" << "" << "";
    }
    void unicitaCodici()
    {
        QFETCH(QString, tipoB);
        QFETCH(QString, cfB);
        QFETCH(QString, pivaB);
        QFETCH(bool, salvaA);
        QFETCH(QString, cf);
        QFETCH(QString, piva);
        QFETCH(QString, doppione);
        cTestEnv env;
        env.useSqlite();
        const cEsitoAnagrafica a = Anagrafiche::salva(parte(QStringLiteral("C"), QStringLiteral("Alfa"), QStringLiteral("CFX")), kSrc);
        QCOMPARE(Anagrafiche::salva(parte(tipoB, QStringLiteral("Beta"), cfB, pivaB), kSrc).lNumero, 2);
        cAnagrafica p = parte(QStringLiteral("C"), QStringLiteral("Nuovo"), cf, piva);
        if (salvaA) {
            p = *Anagrafiche::leggi(a.lRid, 0, QString(), kSrc);
            p.sCodiceFiscale = cf;
            p.sPartitaIva = piva;
        }
        const cEsitoAnagrafica e = Anagrafiche::salva(p, kSrc);
        const int righe = ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche")).toInt();
        if (doppione.isEmpty()) {
            QCOMPARE(int(e.esito), int(cEsitoAnagrafica::Esito::Scritto));
            QCOMPARE(righe, salvaA ? 2 : 3);
        } else {
            QCOMPARE(int(e.esito), int(cEsitoAnagrafica::Esito::Doppione));
            QCOMPARE(e.sDoppione, doppione);
            QCOMPARE(righe, 2);
        }
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // Texts exactly as typed (apostrophes, quote markers, blanks), empty
    // texts as empty texts, references of 0 or less as Null, the discount
    // with its decimals, switches 1/0, money and dates.
    void valoriScritti_data() { kinds(); }
    void valoriScritti()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        if (!env.usaDatabase(mysql))
            return;
        cAnagrafica a = parte(QStringLiteral("C"), QStringLiteral("Bar dell'Angolo ¤1¤ "));
        a.sIndirizzo = QStringLiteral("Via dell'Orso");
        a.sCodiceExtra = QStringLiteral("¤'");
        a.dSconto = 12.5;
        a.bCtrlFido = true;
        a.cFido = Currency::fromRaw(12345678);
        a.iListino = 3;
        a.dDataNascita = QDate(1970, 2, 28);
        a.lPagamento = 0;
        const cEsitoAnagrafica e = Anagrafiche::salva(a, kSrc);
        QCOMPARE(int(e.esito), int(cEsitoAnagrafica::Esito::Scritto));
        auto rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Anagrafiche WHERE RID = ?"), {e.lRid});
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->text(QStringLiteral("DENOMINAZIONE")), QStringLiteral("Bar dell'Angolo ¤1¤ "));
        QCOMPARE(rs->text(QStringLiteral("CODICEEXTRA")), QStringLiteral("¤'"));
        QVERIFY(!rs->isNull(QStringLiteral("CIVICO")));
        QCOMPARE(rs->text(QStringLiteral("CIVICO")), QString());
        QVERIFY(rs->isNull(QStringLiteral("FK_PAGAMENTO")));
        QVERIFY(rs->isNull(QStringLiteral("FK_BANCA")));
        QCOMPARE(rs->number(QStringLiteral("SCONTO")), 12.5);
        QCOMPARE(rs->integer(QStringLiteral("CTRLFIDO")), 1);
        QCOMPARE(rs->integer(QStringLiteral("SEGNALA")), 0);
        QCOMPARE(rs->integer(QStringLiteral("LISTINO")), 3);
        QCOMPARE(rs->money(QStringLiteral("FIDO")), Currency::fromRaw(12345678));
        QCOMPARE(rs->date(QStringLiteral("DATANASCITA")), QDate(1970, 2, 28));
        ado().disconnect();
        // Loaded by number and by extra code, whatever the type.
        QCOMPARE(Anagrafiche::leggi(0, e.lNumero, QString(), kSrc)->lRid, e.lRid);
        const std::optional<cAnagrafica> b = Anagrafiche::leggi(0, 0, QStringLiteral("¤'"), kSrc);
        QVERIFY(b);
        QCOMPARE(b->sIndirizzo, QStringLiteral("Via dell'Orso"));
        QCOMPARE(b->dSconto, 12.5);
        QVERIFY(!Anagrafiche::leggi(0, 0, QString(), kSrc));
        QVERIFY(!Anagrafiche::leggi(0, 99, QString(), kSrc));
    }

    // A party a document names: the database refuses, the user reads the
    // data-integrity message, nothing is deleted.
    void eliminazioneRifiutata_data() { kinds(); }
    void eliminazioneRifiutata()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        if (!env.usaDatabase(mysql))
            return;
        const cEsitoAnagrafica e = Anagrafiche::salva(parte(QStringLiteral("C"), QStringLiteral("Rossi")), kSrc);
        const int tipo = cDatiTest(kSrc).tipoDocumento({.codice = QStringLiteral("FT"), .descrizione = QStringLiteral("Fattura")});
        QVERIFY(tipo > 0);
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA) "
                                                "VALUES (1, 2031, ?, ?, ?)"),
                                 {QDate(2031, 1, 2), tipo, e.lRid}, kSrc));
        QVERIFY(!Anagrafiche::elimina(e.lRid, kSrc));
        QCOMPARE(env.msg().calls().size(), 1);
        QCOMPARE(env.msg().calls().at(0).icon, MsgIcon::Information);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche")).toInt(), 1);
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Movimenti"), kSrc));
        QVERIFY(Anagrafiche::elimina(e.lRid, kSrc));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche")).toInt(), 0);
    }

    void formatoNumero()
    {
        QCOMPARE(formattaNumeroAnagrafica(13), QStringLiteral("0013"));
        QCOMPARE(formattaNumeroAnagrafica(13, 5), QStringLiteral("00013"));
        QCOMPARE(formattaNumeroAnagrafica(123456, 5), QStringLiteral("123456"));
    }
};

QTEST_GUILESS_MAIN(tst_anagrafiche)
#include "tst_anagrafiche.moc"
