// The document model without any window: totals from the lines, the header
// state of a type and its causal, clearing, the new-document decision and
// the loading of stored documents, on SQLite and on MariaDB.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "documents/cDocumento.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {

// Amounts are written as text so that a value such as 10.006 doesn't pass through a binary double
// before it reaches Currency.
Currency eur(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// The conversion result in ok is not looked at, so the callers pass literals that are well-formed
// numbers.
Decimale dec(const char* s)
{
    bool ok = false;
    Decimale d = Decimale::fromVariant(QString::fromLatin1(s), &ok);
    return d;
}

// Builds a line with just the fields that the totals need. The defaults give an unchanged line
// outside any kit; a lIdDistinta other than 0 makes it a component of the kit line with that key.
cRigaDocumento riga(const char* codice, const char* imponibile, const char* aliquota, const char* quantita,
                    StatoRiga stato = StatoRiga::Invariata, qint32 lIdDistinta = 0)
{
    cRigaDocumento r;
    r.sCodice = QString::fromLatin1(codice);
    r.imponibile = eur(imponibile);
    r.valoreIva = dec(aliquota);
    r.quantita = dec(quantita);
    r.stato = stato;
    r.lIdDistinta = lIdDistinta;
    return r;
}

} // namespace

// QtTest carries the lines of each data row in a QVariant, which needs the list type registered.
// The macro has to stand outside any namespace and before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(QList<cRigaDocumento>)

// ---------------------------------------------------------------------------
// Totals

class TestTotali : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // "%" is the mark that makes a code such as %KIT a kit. Three decimals are set so that the
        // rounding of the taxable amounts to two can't come from this option.
        gDistintaBase = QStringLiteral("%");
        gDecimaliDopo = 3;
    }

    void totali_data()
    {
        QTest::addColumn<QList<cRigaDocumento>>("righe");
        QTest::addColumn<QString>("rda");        // rate/share, "" for none
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("totale");
        QTest::addColumn<int>("nRighe");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("ritenuta");   // withholding and amount to pay
        QTest::addColumn<QString>("aPagare");

        // A document without lines gives zeros throughout, not an error or a value left over.
        QTest::newRow("vuoto") << QList<cRigaDocumento>{} << "" << "0.00" << "0.00" << "0.00" << 0 << "0"
                               << "0.00" << "0.00";
        // Each taxable rounded to 2 decimals first (10.01 and 10.00), the
        // VAT not (2.2022 and 2.2000): 4.40 and 24.41.
        QTest::newRow("imponibili a 3 decimali")
            << QList<cRigaDocumento>{riga("A", "10.006", "22", "1"), riga("B", "10.004", "22", "1")} << ""
            << "20.01" << "4.40" << "24.41" << 2 << "2" << "0.00" << "0.00";
        // The taxable amount is already that of the whole line, so the quantity 3 doesn't multiply
        // it. VAT is 220 and the total 1220; the withholding is 20% of 50% of 1000, that is 100,
        // which leaves 1120 to pay.
        QTest::newRow("ritenuta 20% sul 50%")
            << QList<cRigaDocumento>{riga("A", "1000", "22", "3")} << "20/50" << "1000.00" << "220.00"
            << "1220.00" << 1 << "3" << "100.00" << "1120.00";
        // The kit line carries no amount of its own; its three components
        // count, with their quantities.
        QTest::newRow("distinta con tre componenti")
            << QList<cRigaDocumento>{riga("%KIT", "99", "22", "5"), riga("C1", "10", "22", "1.5", StatoRiga::Invariata, 7),
                                     riga("C2", "20", "22", "2", StatoRiga::Invariata, 7),
                                     riga("C3", "30", "22", "0.25", StatoRiga::Invariata, 7)}
            << "" << "60.00" << "13.20" << "73.20" << 3 << "3.75" << "0.00" << "0.00";
        // The line marked Eliminata counts nowhere: 10 + 5 taxable, 2.20 + 0.50 VAT, two lines,
        // quantity 1 + 2. A line marked Nuova counts like an unchanged one.
        QTest::newRow("riga eliminata esclusa")
            << QList<cRigaDocumento>{riga("A", "10", "22", "1"), riga("B", "50", "22", "4", StatoRiga::Eliminata),
                                     riga("C", "5", "10", "2", StatoRiga::Nuova)}
            << "" << "15.00" << "2.70" << "17.70" << 2 << "3" << "0.00" << "0.00";
    }

    // Runs once for each row above. In the kit row the 99 of the kit line and its quantity 5 are
    // left out: 10 + 20 + 30 gives 60.00, VAT 13.20, three lines and a quantity of 3.75.
    void totali()
    {
        QFETCH(QList<cRigaDocumento>, righe);
        QFETCH(QString, rda);
        cDocumento d;
        d.righe = righe;
        // An empty text leaves the two rates as the document was built with them, and the rows
        // that do so expect 0.00 for both withholding values. Otherwise "20/50" is split at the
        // slash into the rate and the share it applies to.
        if (!rda.isEmpty()) {
            bool ok;
            d.intestazione.rdaPerc = Decimale::fromVariant(rda.section(u'/', 0, 0), &ok);
            d.intestazione.rdaPercSu = Decimale::fromVariant(rda.section(u'/', 1, 1), &ok);
        }
        d.calcolaTotali();
        // Compared as text with two decimals, so the unrounded VAT sum 4.4022 of the second row
        // reads 4.40. The quantity is printed without a fixed number of decimals and must match
        // exactly, as in 3.75.
        QTEST(d.totali.imponibile.toString(2), "imponibile");
        QTEST(d.totali.iva.toString(2), "iva");
        QTEST(d.totali.totale.toString(2), "totale");
        QTEST(d.totali.iRighe, "nRighe");
        QTEST(d.totali.quantita.toString(), "quantita");
        QTEST(d.totali.rda.toString(2), "ritenuta");
        QTEST(d.totali.totPagare.toString(2), "aPagare");
    }

    // Without a withholding rate the two withholding values are not
    // recomputed: they keep what was there.
    void ritenutaZeroNonRicalcolata()
    {
        cDocumento d;
        d.righe = {riga("A", "100", "22", "1")};
        // 7 and 8 are values that the calculation could not produce from a line of 100 at 22%.
        // Finding them afterwards shows that they were left alone, while the total was worked out
        // as 122.
        d.totali.rda = eur("7");
        d.totali.totPagare = eur("8");
        d.calcolaTotali();
        QCOMPARE(d.totali.rda, eur("7"));
        QCOMPARE(d.totali.totPagare, eur("8"));
        QCOMPARE(d.totali.totale, eur("122"));
    }
};

// ---------------------------------------------------------------------------
// With a database

class TestDocumentoDb : public QObject
{
    Q_OBJECT
public:
    // The database type is a constructor argument, so the same tests can run against more than one
    // database.
    explicit TestDocumentoDb(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    // Created once in initTestCase and kept until cleanupTestCase. All the tests of this class
    // therefore see the same rows, and one that changes a row has to put it back.
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // Run in this order because later rows refer to earlier ones: warehouses before causals,
        // causals before types, types before documents, documents before their lines. The keys are
        // fixed, from 901 for most tables and from 9001 for the lines, so the tests can name them
        // directly.
        const char* righe[] = {
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (901, 'MAG1', 'Magazzino centrale')",
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (902, 'MAG2', 'Negozio')",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoDest, OPERAZIONE, "
            "TAGLIO, GENERAPN, GENERASCAD, SCADENZENEGATIVE) VALUES (901, 'TCAR', 'Carico', 0, 3, 901, -1, -1, 0, 0, 0)",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, OPERAZIONE, "
            "TAGLIO, GENERAPN, GENERASCAD, SCADENZENEGATIVE) VALUES (902, 'TVEN', 'Vendita', 3, 1, 902, -1, 0, -1, -1, -1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, ACCOMPAGNATORIO, REPORT) "
            "VALUES (901, 'TCAR', 'Carico magazzino', 901, 0, 'carico.qrp')",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, ACCOMPAGNATORIO, REPORT, USARDA, RDA1, "
            "RDA2, USAPREZZIIVA, STAMPAELENCOSPECIALE, MODIFICAPREZZOACQUISTO) "
            "VALUES (902, 'TVEN', 'Fattura', 902, 1, 'fattura.qrp', 1, 20, 50, 1, 1, 1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, REPORT) VALUES (903, 'TNOC', 'Senza causale', NULL)",
            "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'T22', 'Iva 22%', 22)",
            "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (902, 'T10', 'Iva 10%', 10)",
            "INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (901, 'MRC', 'Marca')",
            "INSERT INTO UnitaMisura (RID, CODICE, DESCRIZIONE) VALUES (901, 'PZ', 'Pezzi')",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, ELENCOSPECIALE) VALUES (901, 'P1', 'Vite', 901, 1)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (902, 'P2', 'Dado')",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, DISTINTABASE) VALUES (903, '%KIT1', 'Kit', 1)",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (901, 'C', 17, 'Rossi Srl')",
            "INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (901, 'RD', 'Rimessa diretta')",
            "INSERT INTO Banche (RID, CODICE, DESCRIZIONE) VALUES (901, 'BNL', 'Banca Nazionale')",
            "INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO) VALUES (901, 42, '2026-03-15 00:00:00', 2026)",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, NUMEROORIGINALE, DATAORIGINALE, FK_TIPODOCUMENTO, "
            "FK_ORIGINE, FK_CONTROPARTITA, FK_PAGAMENTO, FK_BANCA, RIFERIMENTI, CODPARTITA, VIACONS, CIVICOCONS, "
            "CITTACONS, PROVINCIACONS, CAPCONS, TELEFONOCONS, FAXCONS, DATACONS, ORACONS, PESOCONS, COLLICONS, "
            "RDA1, RDA2, USAPREZZIIVA, PROGELENCOSPECIALE, DESTELENCOSPECIALE, DOCUMELENCOSPECIALE, "
            "AUTELENCOSPECIALE, FK_PRIMANOTA, DATASTAMPA) VALUES (901, 7, 2026, '2026-03-15 00:00:00', 'F-12', "
            "'2026-03-10 00:00:00', 902, 902, 901, 901, 901, 'ordine 5', 'PRT1', 'Via Roma', '3', 'Torino', 'TO', "
            "'10100', '011 123', '011 456', '2026-03-17 00:00:00', '10:30', 2.5, 3, 10, 100, 0, 5, 'dest', "
            "'doc', 'aut', 901, '2026-03-16 00:00:00')",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_DESTINAZIONE) "
            "VALUES (902, 1, 2026, '2026-04-01 00:00:00', 901, 901)",
            // A stored total of 0: the amount is recomputed; a layer cost
            // with four decimals kept as stored.
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, ScontoNetto, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, "
            "Sconto, Sconto2, Sconto3, Taglio, FK_UM) VALUES (9001, 901, 901, 'P1', 'Vite', 2, 5, 0, 5, 10, 1.1, "
            "2.2, 0, 901, 22, 1, 10, 5, 0, 3.1234, 901)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES (9002, 901, 903, "
            "'%KIT1', 'Kit', 2, 0, 0, 0, 0, 901, 22, 2)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, "
            "IK_DETTAGLIOMOVIMENTO) VALUES (9003, 901, 901, 'P1', 'Vite', 1.5, 10, 8, 12, 1.76, 2.64, 14.64, 901, "
            "22, 3, 9002)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, "
            "IK_DETTAGLIOMOVIMENTO) VALUES (9004, 901, 902, 'P2', 'Dado', 1, 4, 4, 4, 0.4, 0.4, 4.4, 902, 10, 4, "
            "9002)",
            // A line that names no product.
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES "
            "(9005, 901, NULL, '*NOTA', 'Trasporto', 1, 7.5, 7.5, 7.5, 1.65, 1.65, 9.15, 901, 22, 5)",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) "
            "VALUES (903, 2, 2026, '2026-04-02 00:00:00', 901)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, Quantita, Prezzo, "
            "PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, Pos, Taglio) VALUES (9006, 903, 902, "
            "'P2', 1.2345, 8.1055, 8.1055, 10.0062, 1.7832, 2.2014, 12.2076, 901, 1, 1.2345)",
        };
        // A failed insert stops here with its own text as the message. QtTest then doesn't run the
        // test functions, which would otherwise fail for reasons hard to trace.
        for (const char* s : righe)
            QVERIFY2(esegui(QString::fromUtf8(s)), s);
    }

    void init()
    {
        // Set again before each test because some change them: statoTaglioConPrezzoMedio turns
        // gPrezzoMedio on and decimaliRighe changes the decimals. The year 2031 differs from the
        // 2026 of the stored documents, so nuovoDocumento can tell that it comes from this
        // setting.
        gDistintaBase = QStringLiteral("%");
        gDecimaliDopo = 2;
        gPrezzoMedio = 0;
        gAnnoCorrente = QStringLiteral("2031");
    }

    void cleanupTestCase() { m_env.reset(); }

    // --- Header state ---------------------------------------------------

    void statoCaricoMagazzino()
    {
        cDocumento d;
        // Type 901 uses causal 901, with ORIGINE 0 and DESTINAZIONE 3. An origin of 0 means that
        // there is no such side: it becomes -1, disabled, with "---" as code. The destination 3 is
        // a warehouse and is filled from FK_MagazzinoDest, MAG1.
        d.getInfoDocumento(901);
        QCOMPARE(d.stato.iOrigine, qint16(-1));
        QVERIFY(!d.intestazione.origine.bAbilitato);
        QCOMPARE(d.intestazione.origine.campo.sCodice, QStringLiteral("---"));
        QCOMPARE(d.intestazione.origine.campo.lRid, -1);
        QCOMPARE(d.stato.iDestinazione, qint16(3));
        QCOMPARE(d.intestazione.destinazione.sCaption, QStringLiteral("Magazzino"));
        QCOMPARE(d.intestazione.destinazione.campo.sCodice, QStringLiteral("MAG1"));
        QCOMPARE(d.intestazione.destinazione.campo.lRid, 901);
        QCOMPARE(d.intestazione.destinazione.campo.sDescrizione, QStringLiteral("Magazzino centrale"));
        QCOMPARE(d.stato.lIdCausale, 901);
        // The causal stores its switches as -1 for on; any test for exactly 1 would read them as
        // off.
        QVERIFY(d.stato.bOperazione);
        QVERIFY(d.stato.bTaglio);
        QVERIFY(!d.stato.bGeneraPN);
        QCOMPARE(d.stato.sReport, QStringLiteral("carico.qrp"));
        // Follows ACCOMPAGNATORIO, which is 0 for this type; statoVendita has the opposite case.
        QVERIFY(!d.intestazione.bSpedizioneAbilitata);
    }

    void statoTaglioConPrezzoMedio()
    {
        // The same causal as in the test before, with TAGLIO -1. Only the global differs, and it
        // must be set before getInfoDocumento, which combines the two into bTaglio.
        gPrezzoMedio = 1;
        cDocumento d;
        d.getInfoDocumento(901);
        QVERIFY(!d.stato.bTaglio);
    }

    void statoSenzaCausale()
    {
        cDocumento d;
        // Both sides are enabled beforehand, so that finding them disabled shows the work of
        // getInfoDocumento and not the initial state.
        d.intestazione.origine.bAbilitato = true;
        d.intestazione.destinazione.bAbilitato = true;
        d.getInfoDocumento(903);
        // 0 stands for a type that was applied but has no causal. It is distinct from -1, which a
        // cleared document has before any type is applied.
        QCOMPARE(d.stato.lIdCausale, 0);
        QCOMPARE(d.stato.lNContatore, 0);
        QVERIFY(!d.stato.bOperazione && !d.stato.bGeneraPN && !d.stato.bGeneraScad && !d.stato.bScadenzeNegative
                && !d.stato.bTaglio && !d.stato.bAccompagnatorio);
        QCOMPARE(d.stato.iOrigine, qint16(-1));
        QCOMPARE(d.stato.iDestinazione, qint16(-1));
        QVERIFY(!d.intestazione.origine.bAbilitato);
        QVERIFY(!d.intestazione.destinazione.bAbilitato);
        // The REPORT of this type is Null and reads as an empty text.
        QCOMPARE(d.stato.sReport, QString());
    }

    void statoTipoInesistente()
    {
        cDocumento d;
        // A real type goes first so that there is something to lose. The unknown key 99999 must
        // then leave the state and the destination as they were, neither cleared nor half filled.
        d.getInfoDocumento(902);
        const cStatoIntestazione prima = d.stato;
        const QString dest = d.intestazione.destinazione.campo.sCodice;
        d.getInfoDocumento(99999);
        QCOMPARE(d.stato.lIdCausale, prima.lIdCausale);
        QCOMPARE(d.stato.iOrigine, prima.iOrigine);
        QCOMPARE(d.stato.iDestinazione, prima.iDestinazione);
        QCOMPARE(d.stato.sReport, prima.sReport);
        QCOMPARE(d.intestazione.destinazione.campo.sCodice, dest);
    }

    // A customer side keeps what it held and stays usable; the warehouse
    // side takes the causal's default warehouse.
    void statoVendita()
    {
        cDocumento d;
        // Both sides are enabled and a customer is put in the destination before the type is
        // applied, as if the user had already chosen one.
        d.abilitaOrigine();
        d.abilitaDestinazione();
        d.intestazione.destinazione.campo = {QStringLiteral("17"), 901, QStringLiteral("Rossi Srl")};
        d.getInfoDocumento(902);
        // Causal 902 has DESTINAZIONE 1, shown as "Cliente", and ORIGINE 3, a warehouse. The
        // origin is filled with MAG2 from FK_MagazzinoOrig, while the customer entered above is
        // not replaced.
        QCOMPARE(d.intestazione.destinazione.sCaption, QStringLiteral("Cliente"));
        QVERIFY(d.intestazione.destinazione.bAbilitato);
        QCOMPARE(d.intestazione.destinazione.campo.lRid, 901);
        QCOMPARE(d.intestazione.origine.campo.sCodice, QStringLiteral("MAG2"));
        QVERIFY(d.stato.bGeneraPN && d.stato.bGeneraScad && d.stato.bScadenzeNegative && d.stato.bAccompagnatorio);
        QVERIFY(d.intestazione.bSpedizioneAbilitata);
    }

    // --- New document ---------------------------------------------------

    void nuovoDocumento()
    {
        cDocumento d;
        // The preset type is set before newRecord, which applies it to the cleared document.
        d.m_iTipoDoc = 902;
        QVERIFY(d.newRecord());
        // -1 marks a document not stored yet, and the progressive stays 0 and editable until there
        // is one.
        QCOMPARE(d.intestazione.lRid, -1);
        QCOMPARE(d.intestazione.lProgressivo, 0);
        QVERIFY(!d.intestazione.bProgressivoBloccato);
        QCOMPARE(d.intestazione.data, QDate::currentDate());
        QCOMPARE(d.intestazione.iAnno, 2031);
        QCOMPARE(d.intestazione.tipoDocumento.sCodice, QStringLiteral("TVEN"));
        QCOMPARE(d.intestazione.tipoDocumento.lRid, 902);
        // The prices switch, the two rates and the two flags below come from the row of type 902:
        // USAPREZZIIVA 1, RDA1 20, RDA2 50. A new document starts from its type and can differ
        // from it later.
        QVERIFY(d.intestazione.bPrezziIva);
        QCOMPARE(d.intestazione.rdaPerc.toCurrency(), eur("20"));
        QCOMPARE(d.intestazione.rdaPercSu.toCurrency(), eur("50"));
        QVERIFY(d.stato.bStampaElencoSpeciale && d.stato.bModificaPrezzoAcquisto);
        // Filling in the defaults must not count as an edit, or the next newRecord would ask to
        // save an untouched document.
        QVERIFY(!d.bEdit);

        // Without a preset type both sides wait for one.
        cDocumento e;
        QVERIFY(e.newRecord());
        QCOMPARE(e.intestazione.tipoDocumento.lRid, -1);
        QVERIFY(!e.intestazione.origine.bAbilitato && !e.intestazione.destinazione.bAbilitato);
        // No type has been applied, hence -1 and not the 0 of a type without a causal. bOperazione
        // is on in this state, although a type without a causal turns it off.
        QCOMPARE(e.stato.lIdCausale, -1);
        QVERIFY(e.stato.bOperazione);
    }

    void nuovoDocumentoDecisione_data()
    {
        QTest::addColumn<bool>("bEdit");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<int>("esitoSalva"); // -1 not called, 0 fails, 1 succeeds
        // The last three columns are the return value, whether the document was cleared, and
        // whether the save callback ran.
        QTest::addColumn<bool>("atteso");
        QTest::addColumn<bool>("pulito");
        QTest::addColumn<bool>("salvaChiamato");
        // The answer matters only when bEdit is set: Annulla is passed here, yet the document is
        // cleared and nothing is saved.
        QTest::newRow("nessuna modifica") << false << int(RispostaSalva::Annulla) << 1 << true << true << false;
        QTest::newRow("annulla") << true << int(RispostaSalva::Annulla) << 1 << false << false << false;
        // A failed save has the same outcome as Annulla, with the old document kept; the callback
        // having run is the one difference.
        QTest::newRow("si, salvataggio fallito") << true << int(RispostaSalva::Si) << 0 << false << false << true;
        QTest::newRow("si, salvato") << true << int(RispostaSalva::Si) << 1 << true << true << true;
        QTest::newRow("no") << true << int(RispostaSalva::No) << 1 << true << true << false;
    }

    void nuovoDocumentoDecisione()
    {
        QFETCH(bool, bEdit);
        QFETCH(int, risposta);
        QFETCH(int, esitoSalva);
        cDocumento d;
        // Document 901 is loaded first, so that an lRid of -1 at the end can only mean that it was
        // cleared.
        QVERIFY(d.showData(901));
        // Set after showData, which leaves bEdit false.
        d.bEdit = bEdit;
        bool chiamato = false;
        // The callback stands for the save: it records that it was called and returns the outcome
        // the row asks for, without writing anything to the database.
        const bool r = d.newRecord(RispostaSalva(risposta), [&] {
            chiamato = true;
            return esitoSalva == 1;
        });
        QTEST(r, "atteso");
        QTEST(d.intestazione.lRid == -1, "pulito");
        QTEST(chiamato, "salvaChiamato");
    }

    // --- Loading --------------------------------------------------------

    void caricaIntestazione()
    {
        cDocumento d;
        QVERIFY(d.showData(901));
        const cIntestazione& h = d.intestazione;
        QCOMPARE(h.lRid, 901);
        QCOMPARE(h.lProgressivo, 7);
        // The number and the type of a stored document are locked, whereas a new one leaves its
        // number open.
        QVERIFY(h.bProgressivoBloccato && h.bTipoBloccato);
        QCOMPARE(h.iAnno, 2026);
        QCOMPARE(h.data, QDate(2026, 3, 15));
        QCOMPARE(h.sNumeroOriginale, QStringLiteral("F-12"));
        QCOMPARE(h.dataOriginale, QDate(2026, 3, 10));
        QCOMPARE(h.tipoDocumento.sCodice, QStringLiteral("TVEN"));
        QCOMPARE(h.tipoDocumento.lRid, 902);
        QCOMPARE(h.tipoDocumento.sDescrizione, QStringLiteral("Fattura"));
        // Origin: the stored warehouse, not the causal's default.
        QCOMPARE(h.origine.campo.sCodice, QStringLiteral("MAG2"));
        QCOMPARE(h.origine.campo.lRid, 902);
        QCOMPARE(h.origine.campo.sDescrizione, QStringLiteral("Negozio"));
        // For a customer the code is the NUMERO of its record, 17, not its key.
        QCOMPARE(h.destinazione.campo.sCodice, QStringLiteral("17"));
        QCOMPARE(h.destinazione.campo.lRid, 901);
        QCOMPARE(h.destinazione.campo.sDescrizione, QStringLiteral("Rossi Srl"));
        QCOMPARE(h.destinazione.sCaption, QStringLiteral("Cliente"));
        QCOMPARE(h.pagamento.sCodice, QStringLiteral("RD"));
        QCOMPARE(h.pagamento.lRid, 901);
        QCOMPARE(h.banca.sDescrizione, QStringLiteral("Banca Nazionale"));
        QCOMPARE(h.sRiferimenti, QStringLiteral("ordine 5"));
        QCOMPARE(h.sCodPartita, QStringLiteral("PRT1"));
        // The document's own prices switch and rates replace the type's.
        QVERIFY(!h.bPrezziIva);
        // Type 902 has 20 and 50 with the prices switch on, the document 10 and 100 with it off.
        // As the type is applied during loading too, the document's values have to be written over
        // it afterwards.
        QCOMPARE(h.rdaPerc.toCurrency(), eur("10"));
        QCOMPARE(h.rdaPercSu.toCurrency(), eur("100"));
        QCOMPARE(h.lIdPrimaNota, 901);
        // The journal entry is linked by its key 901, while the 42 is the Progressivo read from
        // the PrimaNota row. A link that is Null, as for the payment below, gives 0.
        QCOMPARE(h.lProgPrimaNota, 42);
        QCOMPARE(h.lIdPNPagamento, 0);
        QCOMPARE(h.lProgElencoSpeciale, 5);
        QVERIFY(h.bElencoSpecialeAbilitato && h.bGeneraNuovoAbilitato);
        QCOMPARE(h.dataStampa, QDate(2026, 3, 16));
        QCOMPARE(h.sDenominazione, QStringLiteral("Rossi Srl"));
        const cSpedizione& s = d.spedizione;
        QCOMPARE(s.sVia, QStringLiteral("Via Roma"));
        QCOMPARE(s.sCivico, QStringLiteral("3"));
        QCOMPARE(s.sCitta, QStringLiteral("Torino"));
        QCOMPARE(s.sProvincia, QStringLiteral("TO"));
        QCOMPARE(s.sCAP, QStringLiteral("10100"));
        QCOMPARE(s.sTelefono, QStringLiteral("011 123"));
        QCOMPARE(s.sFAX, QStringLiteral("011 456"));
        QCOMPARE(s.vDataConsegna.toDate(), QDate(2026, 3, 17));
        // The delivery time is stored as text and is returned as it was written.
        QCOMPARE(s.vOraConsegna.toString(), QStringLiteral("10:30"));
        QCOMPARE(s.sngPeso, 2.5f);
        QCOMPARE(s.iColli, qint16(3));
        QCOMPARE(s.lIdPagamento, -1);
        QCOMPARE(s.sDestElencoSpeciale, QStringLiteral("dest"));
        QCOMPARE(s.sDocumElencoSpeciale, QStringLiteral("doc"));
        QCOMPARE(s.sAutElencoSpeciale, QStringLiteral("aut"));
        // Filling the model from the database is not an edit; caricaDecisione shows what a set
        // flag would change.
        QVERIFY(!d.bEdit);
    }

    void caricaRighe()
    {
        cDocumento d;
        QVERIFY(d.showData(901));
        // The five lines come in the order of Pos, and the indexes used below rely on it. The
        // components of the kit are in the list as well, marked as hidden.
        QCOMPARE(d.righe.size(), 5);
        const cRigaDocumento& r1 = d.righe.at(0);
        // The key joins the prefix "DM_" with the RID of the stored line.
        QCOMPARE(r1.chiave(), QStringLiteral("DM_9001"));
        QCOMPARE(r1.tipo(), TipoRiga::Prodotto);
        QCOMPARE(r1.sMarca, QStringLiteral("MRC"));
        QCOMPARE(r1.sUM, QStringLiteral("PZ"));
        QCOMPARE(r1.sCodIva, QStringLiteral("T22"));
        // The three discount columns are joined with a plus sign, and the last one appears even
        // though it is 0.
        QCOMPARE(r1.sSconto, QStringLiteral("10+5+0"));
        QCOMPARE(r1.quantitaOriginale.toString(), QStringLiteral("2"));
        QCOMPARE(r1.stato, StatoRiga::Invariata);
        QCOMPARE(r1.iElencoSpeciale, 1);
        // A stored total of 0: (5 + 1.10) x 2.
        QCOMPARE(r1.importo, eur("12.20"));
        // The layer cost as stored, not at the two decimals shown.
        QCOMPARE(r1.taglio, eur("3.1234"));
        QVERIFY(!r1.bNascosta);

        const cRigaDocumento& kit = d.righe.at(1);
        QCOMPARE(kit.tipo(), TipoRiga::Distinta);
        // The prices of one kit: the components' stored quantities (1.5
        // and 1) are those of the kit's 2, so 0.75 and 0.5 per kit: list
        // 10 x 0.75 + 4 x 0.5, net 8 x 0.75 + 4 x 0.5; the taxable amount
        // is the components' (12 + 4), the amount theirs with VAT.
        QCOMPARE(kit.prezzoListino, eur("9.5"));
        QCOMPARE(kit.prezzoNetto, eur("8"));
        // The sum of the components' stored totals, 14.64 + 4.40. The kit's own row stores 0 for
        // its amounts.
        QCOMPARE(kit.importo, eur("19.04"));
        QCOMPARE(kit.imponibile, eur("16"));
        // The value is optional, so its presence is tested before it is read. The quotients are
        // 1.5 / 2 and 1 / 2, with 2 the quantity of the kit line.
        QVERIFY(d.righe.at(2).quantitaPerKit && *d.righe.at(2).quantitaPerKit == Decimale::fromDouble(0.75));
        QVERIFY(d.righe.at(3).quantitaPerKit && *d.righe.at(3).quantitaPerKit == Decimale::fromDouble(0.5));
        for (int i : {2, 3}) {
            QCOMPARE(d.righe.at(i).tipo(), TipoRiga::Componente);
            QVERIFY(d.righe.at(i).bNascosta);
            // Comes from IK_DETTAGLIOMOVIMENTO, which holds the key of the kit line, 9002; this
            // link is what makes a line a component.
            QCOMPARE(d.righe.at(i).lIdDistinta, 9002);
        }
        // The line keeps the stored quantity for the whole kit line. The amount for one kit, 0.75,
        // is held apart in quantitaPerKit, and mixing up the two would halve the totals.
        QCOMPARE(d.righe.at(2).quantita.toString(), QStringLiteral("1.5"));

        // The line without a product is loaded with its stored texts.
        const cRigaDocumento& nota = d.righe.at(4);
        QCOMPARE(nota.lRid, 9005);
        // A Null product becomes 0. The line must not be lost because there is no product to join
        // it to.
        QCOMPARE(nota.lIdProdotto, 0);
        QCOMPARE(nota.sCodice, QStringLiteral("*NOTA"));
        QCOMPARE(nota.sDescrizione, QStringLiteral("Trasporto"));
        QCOMPARE(nota.importo, eur("9.15"));

        // Totals: 10 + 12 + 4 + 7.50 taxable, the kit line left out;
        // withholding 10 % of all of it.
        QCOMPARE(d.totali.imponibile, eur("33.50"));
        // VAT by line: 2.20 on 10, 2.64 on 12, 0.40 on 4 at 10%, and 1.65 on 7.50.
        QCOMPARE(d.totali.iva, eur("6.89"));
        QCOMPARE(d.totali.totale, eur("40.39"));
        // Four lines out of five, because the kit line doesn't count. The quantities are 2 + 1.5 +
        // 1 + 1.
        QCOMPARE(d.totali.iRighe, 4);
        QCOMPARE(d.totali.quantita.toString(), QStringLiteral("5.5"));
        // The share is 100%, so the rate of 10% applies to the whole 33.50, giving 3.35. Taking it
        // from the total, 40.39 - 3.35 leaves 37.04.
        QCOMPARE(d.totali.rda, eur("3.35"));
        QCOMPARE(d.totali.totPagare, eur("37.04"));
    }

    // Amounts as the grid shows them, at the decimals of the option; the
    // net price, the quantity and the layer cost as stored.
    void decimaliRighe_data()
    {
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("listino");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("importo");
        // The stored values are 8.1055, 10.0062 and 12.2076. At two decimals they become 8.11,
        // 10.01 and 12.21; the trailing zeros come from printing with four decimals, which makes
        // any digit left unrounded visible.
        QTest::newRow("2 decimali") << 2 << "8.1100" << "10.0100" << "12.2100";
        QTest::newRow("3 decimali") << 3 << "8.1060" << "10.0060" << "12.2080";
    }

    void decimaliRighe()
    {
        QFETCH(int, decimali);
        // Replaces the 2 set by init and must come before showData, since the amounts are already
        // rounded when the lines have been loaded.
        gDecimaliDopo = qint16(decimali);
        cDocumento d;
        QVERIFY(d.showData(903));
        QCOMPARE(d.righe.size(), 1);
        const cRigaDocumento& r = d.righe.at(0);
        QTEST(r.prezzoListino.toString(4), "listino");
        QTEST(r.imponibile.toString(4), "imponibile");
        QTEST(r.importo.toString(4), "importo");
        // These three must keep four decimals under both settings. Rounding them for display and
        // then saving would change the stored figures.
        QCOMPARE(r.prezzoNetto, eur("8.1055"));
        QCOMPARE(r.quantita.toCurrency(), eur("1.2345"));
        QCOMPARE(r.taglio, eur("1.2345"));
        // The totals take the taxable at 2 decimals whatever the option.
        QCOMPARE(d.totali.imponibile, eur("10.01"));
    }

    void rigaDaSelezionare_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("attesa");
        // The expected value is the index of the line in righe, not its key. With no request, 0,
        // the first line is selected.
        QTest::newRow("nessuna richiesta") << 901 << 0 << 0;
        QTest::newRow("riga presente") << 901 << 9004 << 3;
        // A key that the document doesn't have falls back to the first line. The next row expects
        // -1, since without lines there is no index that would be valid.
        QTest::newRow("riga assente") << 901 << 123456 << 0;
        QTest::newRow("documento senza righe") << 902 << 9004 << -1;
    }

    void rigaDaSelezionare()
    {
        QFETCH(int, documento);
        QFETCH(int, rowSel);
        cDocumento d;
        // The request must be made before showData, which works out iRigaSelezionata while
        // loading.
        d.m_lRowSel = rowSel;
        QVERIFY(d.showData(documento));
        QTEST(d.iRigaSelezionata, "attesa");
    }

    // After a document with journal entry, payment and bank, one without
    // any: nothing of the first stays.
    void caricaSenzaControparte()
    {
        cDocumento d;
        // The same object loads both documents. With a new object for 902, values left over from
        // 901 would go unnoticed.
        QVERIFY(d.showData(901));
        QVERIFY(d.showData(902));
        const cIntestazione& h = d.intestazione;
        QCOMPARE(h.pagamento.sCodice, QString());
        // After loading, a missing payment has key 0; the -1 belongs to a document that has been
        // cleared.
        QCOMPARE(h.pagamento.lRid, 0);
        QCOMPARE(h.banca.lRid, 0);
        QCOMPARE(h.banca.sDescrizione, QString());
        QCOMPARE(h.lProgPrimaNota, 0);
        QCOMPARE(h.lIdPrimaNota, 0);
        QVERIFY(!h.dataStampa.isValid());
        QCOMPARE(h.sDenominazione, QString());
        QVERIFY(!h.bElencoSpecialeAbilitato);
        QCOMPARE(h.destinazione.campo.sCodice, QStringLiteral("MAG1"));
        // Type 901 has no origin, so the side that 902 had enabled for the first document must be
        // disabled again.
        QVERIFY(!h.origine.bAbilitato);
        QVERIFY(d.righe.isEmpty());
        QCOMPARE(d.totali.imponibile, Currency());
        QCOMPARE(d.spedizione.sVia, QString());
    }

    void caricaPerNumero()
    {
        cDocumento d;
        // The number alone doesn't identify a document. With a key of 0, showData looks for the
        // number within the year and the type found in the header, so both must be set first.
        d.intestazione.iAnno = 2026;
        d.intestazione.tipoDocumento.lRid = 902;
        QVERIFY(d.showData(0, 7));
        QCOMPARE(d.intestazione.lRid, 901);

        cDocumento e;
        // The same number and type under another year find nothing: showData returns false and the
        // document has no key, but the type is locked all the same.
        e.intestazione.iAnno = 2025;
        e.intestazione.tipoDocumento.lRid = 902;
        QVERIFY(!e.showData(0, 7));
        QCOMPARE(e.intestazione.lRid, -1);
        QVERIFY(e.intestazione.bTipoBloccato);
        // With neither a key nor a number there is nothing to look for, and the call returns
        // false.
        QVERIFY(!e.showData(0, 0));
    }

    void caricaDecisione()
    {
        cDocumento d;
        QVERIFY(d.showData(902));
        d.bEdit = true;
        // With unsaved changes the answer decides. Annulla keeps the loaded document and its edit
        // flag, so the user can carry on from where he was.
        QVERIFY(!d.showData(901, 0, RispostaSalva::Annulla));
        QCOMPARE(d.intestazione.lRid, 902);
        QVERIFY(d.bEdit);
        // A save that fails also blocks the loading; going on would drop the changes that could
        // not be written.
        QVERIFY(!d.showData(901, 0, RispostaSalva::Si, [] { return false; }));
        QCOMPARE(d.intestazione.lRid, 902);
        // No gives up the changes: the other document replaces the edited one and the flag is
        // cleared.
        QVERIFY(d.showData(901, 0, RispostaSalva::No));
        QCOMPARE(d.intestazione.lRid, 901);
        QVERIFY(!d.bEdit);
    }

    void pulisciDopoCaricamento()
    {
        cDocumento d;
        // Document 901 fills nearly every field, so a field that pulisciForm forgets would keep a
        // value that can be recognised below.
        QVERIFY(d.showData(901));
        d.pulisciForm();
        const cIntestazione& h = d.intestazione;
        QCOMPARE(h.lRid, -1);
        // Cleared keys are -1, not the 0 that a loaded document has for a missing link. Code that
        // asks whether a link exists has to allow for both.
        QCOMPARE(h.lIdPrimaNota, -1);
        QCOMPARE(h.lIdPNPagamento, -1);
        QCOMPARE(h.lProgElencoSpeciale, -1);
        QVERIFY(!h.dataStampa.isValid());
        QCOMPARE(h.tipoDocumento.lRid, -1);
        QCOMPARE(h.pagamento.lRid, -1);
        QCOMPARE(h.sRiferimenti, QString());
        QCOMPARE(h.sNumeroOriginale, QString());
        QVERIFY(!h.bPrezziIva);
        QCOMPARE(h.rdaPerc.toCurrency(), Currency());
        QCOMPARE(h.origine.campo.sCodice, QStringLiteral("---"));
        QCOMPARE(h.origine.campo.lRid, -1);
        QVERIFY(!h.bGeneraNuovoAbilitato && !h.bElencoSpecialeAbilitato && !h.bSpedizioneAbilitata);
        QCOMPARE(d.spedizione.sVia, QString());
        // The delivery date is a variant and is cleared to null, so "no date" is not confused with
        // a real one.
        QVERIFY(d.spedizione.vDataConsegna.isNull());
        QCOMPARE(d.spedizione.iColli, qint16(0));
        QCOMPARE(d.spedizione.lIdAspetto, -1);
        QCOMPARE(d.spedizione.sDestElencoSpeciale, QString());
        QCOMPARE(d.stato.lIdCausale, -1);
        QCOMPARE(d.stato.lNContatore, -1);
        QVERIFY(!d.stato.bGeneraPN && !d.stato.bStampaElencoSpeciale);
        // The report of the last type stays until a type is applied.
        QCOMPARE(d.stato.sReport, QStringLiteral("fattura.qrp"));
        QVERIFY(d.righe.isEmpty());
        QCOMPARE(d.totali.totale, Currency());
        QCOMPARE(d.totali.rda, Currency());
        // With the lines gone no index is valid, the same result as loading a document without
        // lines.
        QCOMPARE(d.iRigaSelezionata, -1);
    }

    void aggiorna()
    {
        cDocumento d;
        QVERIFY(d.showData(901));
        // The row is changed directly in the database, behind the loaded document. Finding the new
        // text shows that refreshRecord reads the record again by its key.
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET RIFERIMENTI = 'cambiato' WHERE RID = 901")));
        d.refreshRecord();
        QCOMPARE(d.intestazione.sRiferimenti, QStringLiteral("cambiato"));
        // The database is shared by all the tests of the class, and caricaIntestazione expects
        // "ordine 5", so the old text is put back.
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET RIFERIMENTI = 'ordine 5' WHERE RID = 901")));
    }
};

// TestDocumentoDb is built with a TipoDb and TestTotali without one, as it needs no database. The
// moc include that follows is required because both Q_OBJECT classes are declared in this .cpp.
QUARNELO_TEST_MAIN_PER_TIPO(TestDocumentoDb, TestTotali)

#include "tst_documento.moc"
