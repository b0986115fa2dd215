// The header rules and the command computations of the document model:
// the counterpart's terms proposed, the sides emptied, the credit notice,
// the default customer, records back from the "new" editors, the delivery
// data, weight and parcels, the shipping change flag, the derived document,
// the lists for the stock and barcode windows, the journal proposal and the
// two search statements on each database kind.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "documents/bComandiDocumento.h"
#include "documents/bIntestazioneDocumento.h"
#include "platform/cSettings.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

namespace {

// Builds a document line in memory, with no database access. Quantity and amount arrive as text
// with a decimal point, so 0.5 or 2.5 reaches Decimale without passing through a float. Where a
// test needs the product card as well, lProdotto has to be one of the Prodotti keys inserted by
// initTestCase (11 to 14).
cRigaDocumento riga(qint32 lProdotto, const QString& sCodice, const char* quantita, const char* imponibile = "0",
                    StatoRiga stato = StatoRiga::Invariata)
{
    cRigaDocumento r;
    r.lIdProdotto = lProdotto;
    r.sCodice = sCodice;
    bool ok = false;
    r.quantita = Decimale::fromVariant(QString::fromLatin1(quantita), &ok);
    r.imponibile = Currency::fromString(QString::fromLatin1(imponibile));
    // The amount equals the taxable value, so the line carries no discount, and the VAT rate is
    // fixed at 22. A line of 100 therefore gives VAT 22 and total 122, the figures
    // primaNotaProposta expects.
    r.importo = r.imponibile;
    r.valoreIva = Decimale::fromInt(22);
    r.stato = stato;
    return r;
}

} // namespace

// Runs the header and command functions against one real database of the kind given to the
// constructor. Qt Test calls the slots in order of declaration on one object, so the rows written
// by initTestCase, and later by ricercaDocumenti, stay visible to the slots that follow. A row
// added there can change what a later test finds.
class TestIntestazione : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    // Fixed for the life of the object. initTestCase opens the database with it and
    // ricercaDocumenti picks the expected number format from it.
    TipoDb m_kind;

public:
    explicit TestIntestazione(TipoDb k) : m_kind(k) {}

private:

    // Gives the recorder that stands in for the message boxes: tests queue answers in it and read
    // back the calls. It dereferences m_env, so it may be used only between initTestCase and
    // cleanupTestCase.
    cScriptedMessages& msg() { return m_env->msg(); }

    // A document of the sale type: warehouse 901 to a customer.
    cDocumento vendita()
    {
        cDocumento d;
        // Type 1 leads to Causali row 1, which has FK_MagazzinoOrig 901. The origin is therefore
        // filled with MAG1 as soon as the type is loaded, while the destination, the payment and
        // the bank are still empty. Several tests count on that starting state.
        d.caricaMovimento(1);
        return d;
    }

private Q_SLOTS:
    // Loads the data shared by the tests. Key 901 is both the warehouse MAG1 and the customer
    // Rossi Srl, so code that looked up a side's key in the wrong table would still find a row,
    // and the tests with a warehouse destination can tell.
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        // The environment has to exist first, because the database is opened in it.
        QUARNELO_APRI_DB(*m_env, m_kind);
        // The statements run in array order, with referenced rows ahead of those that point to
        // them, such as Causali before TipoDocumenti. Types 1 and 2 go from warehouse to customer,
        // type 3 from warehouse to warehouse and type 4 from supplier to warehouse. Customers 903
        // and 904 both have a limit of 100 and a debit of 150, and differ in CTRLFIDO.
        const char* righe[] = {
            "INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'RB30', 'Ricevuta 30 gg')",
            "INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (2, 'RIM', 'Rimessa diretta')",
            "INSERT INTO Banche (RID, CODICE, DESCRIZIONE) VALUES (1, 'B1', 'Banca Uno')",
            "INSERT INTO Banche (RID, CODICE, DESCRIZIONE) VALUES (2, 'B2', 'Banca Due')",
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (901, 'MAG1', 'Magazzino centrale')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, FK_PAGAMENTO, FK_BANCA, SCONTO, "
            "INDIRIZZODEST, CIVICODEST, CAPDEST, CITTADEST, PROVINCIADEST, TELUFFICIO, FAX, DATIAUTORIZZAZIONE, "
            "DOCUMENTORICONOSCIMENTO) VALUES (901, 'C', 17, 'Rossi Srl', 1, 1, 5, 'Via Roma', '3', '56100', "
            "'Pisa', 'PI', '050 1', '050 2', 'AUT 9', 'CI 7')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (902, 'C', 18, 'Bianchi Spa')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, CTRLFIDO, FIDO) VALUES "
            "(903, 'C', 19, 'Verdi', 1, 100)",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, CTRLFIDO, FIDO) VALUES "
            "(904, 'C', 20, 'Neri', 0, 100)",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, FK_PAGAMENTO) VALUES "
            "(905, 'F', 21, 'Fornitore Spa', 2)",
            "INSERT INTO PianoConti (RID, CODICE) VALUES (1, '0101001')",
            "INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO, FK_Anagrafe) VALUES "
            "(1, 1, '2026-01-10 00:00:00', 2026, 903)",
            "INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO, FK_Anagrafe) VALUES "
            "(2, 2, '2026-01-10 00:00:00', 2026, 904)",
            "INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (1, 1, 150, 0)",
            "INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (2, 1, 150, 0)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, PESO, COLLI) VALUES (11, 'P1', 'Vite', 1.5, 2)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, PESO, COLLI) VALUES (12, 'P2', 'Dado', 0.25, 1)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, PESO, COLLI, DISTINTABASE) VALUES "
            "(13, '%KIT', 'Kit', 1, 1, 1)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, PESO, COLLI) VALUES (14, 'P4', 'Sacco', 0, 20000)",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, OPERAZIONE, "
            "GENERAPN) VALUES (1, 'VEN', 'Vendita', 3, 1, 901, -1, 1)",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, OPERAZIONE) VALUES "
            "(2, 'TRA', 'Trasferimento', 3, 3, -1)",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, OPERAZIONE) VALUES "
            "(3, 'ACQ', 'Acquisto', 2, 3, -1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (1, 'FT', 'Fattura', 1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, ACCOMPAGNATORIO) VALUES "
            "(2, 'DDT', 'Documento di trasporto', 1, 1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (3, 'TR', 'Trasferimento', 2)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (4, 'FA', 'Acquisto', 3)",
        };
        for (const char* s : righe) {
            const bool ok = esegui(QString::fromUtf8(s));
            // Printed before the check because QVERIFY2 leaves the function when it fails, and its
            // own text is just the statement. The emptiness test comes first since last() must not
            // be called on an empty list.
            if (!ok && !msg().calls().isEmpty())
                qWarning() << msg().calls().last().error.descrizione;
            QVERIFY2(ok, s);
        }
        // Ends the use of the connection made for the inserts before the tests begin, as elenco
        // does after its queries.
        ado().disconnect();
    }

    // Qt Test calls this before every test function and again before every data row. Values
    // changed by one case, such as the year 2031 in documentoDerivato or the default customer in
    // clientePredefinito, are put back, and message counts start from zero.
    void init()
    {
        // With this mark the code %KIT is taken as a kit, which documentoDerivato checks through
        // tipo().
        gDistintaBase = QStringLiteral("%");
        gDecimaliDopo = 2;
        gAnnoCorrente = QStringLiteral("2025");
        // 1 is the key of the PianoConti row on which both journal details of 150 are booked, the
        // debits that fuoriFido relies on.
        gContoClienti = 1;
        gFidoAllaData = 0;
        // Kept off here because an emptied customer destination would otherwise be filled with the
        // default customer, and latoSvuotato expects it to stay at -1.
        gMostraClienteVB = 0;
        gClientePredefinito = 0;
        msg().clear();
    }

    void cleanupTestCase() { m_env.reset(); }

    // --- The counterpart's terms --------------------------------------------

    void contropartita_data()
    {
        // In the key columns -1 stands for a field left empty, 0 for terms taken from a customer
        // that has none, and a positive number for a row of Pagamenti or Banche.
        QTest::addColumn<qint32>("lPag");
        QTest::addColumn<qint32>("lBanca");
        QTest::addColumn<qint32>("lCliente");
        QTest::addColumn<int>("risposta"); // 0 none planned (the default), 1 Yes
        QTest::addColumn<qint32>("lPagAtteso");
        QTest::addColumn<qint32>("lBancaAtteso");
        QTest::addColumn<int>("domande");
        // The discount is returned whatever is answered: 5 for customer 901, even when the terms
        // are left as they are, and 0 for customer 902, whose row has none.
        QTest::addColumn<QString>("sconto");
        QTest::newRow("same terms: nothing") << 1 << 1 << 901 << 0 << 1 << 1 << 0 << "5";
        QTest::newRow("empty fields: replaced silently") << -1 << -1 << 901 << 0 << 1 << 1 << 0 << "5";
        // The document holds RIM and B2, while customer 901 has RB30 and B1. Both fields differ,
        // so two questions are put, and with no answer planned the result is No and keys 2 and 2
        // stay.
        QTest::newRow("other terms: asked, No by default") << 2 << 2 << 901 << 0 << 2 << 2 << 2 << "5";
        QTest::newRow("other terms: Yes replaces") << 2 << 2 << 901 << 1 << 1 << 1 << 2 << "5";
        // A customer without terms counts as a difference too. The fields hold 1 and 1, Yes is
        // answered twice, and both become 0 rather than -1.
        QTest::newRow("customer without terms, Yes") << 1 << 1 << 902 << 1 << 0 << 0 << 2 << "0";
        // Empty fields are overwritten without a question even when the customer has nothing to
        // give, so -1 turns into 0. That 0 is how the document shows that a customer was applied.
        QTest::newRow("customer without terms, empty fields") << -1 << -1 << 902 << 0 << 0 << 0 << 0 << "0";
    }

    // Sets the two fields by hand, applies the customer, then checks the keys, the codes read from
    // the database, the returned discount and the questions put.
    void contropartita()
    {
        QFETCH(qint32, lPag);
        QFETCH(qint32, lBanca);
        QFETCH(qint32, lCliente);
        QFETCH(int, risposta);
        QFETCH(qint32, lPagAtteso);
        QFETCH(qint32, lBancaAtteso);
        QFETCH(int, domande);
        QFETCH(QString, sconto);
        cDocumento d = vendita();
        // The lists are indexed by database key: position 1 is RB30 or B1, position 2 is RIM or
        // B2, and position 0 is the empty code. qMax folds -1 into 0, so an empty field and
        // missing terms both give an empty code.
        const QStringList codPag = {QString(), QStringLiteral("RB30"), QStringLiteral("RIM")};
        const QStringList codBanca = {QString(), QStringLiteral("B1"), QStringLiteral("B2")};
        d.intestazione.pagamento = {codPag.value(qMax(lPag, 0)), lPag, QString()};
        d.intestazione.banca = {codBanca.value(qMax(lBanca, 0)), lBanca, QString()};
        // Answers have to be queued before the call, since the questions are put inside it. Two
        // are needed, one for the payment and one for the bank.
        if (risposta == 1) {
            msg().answer(MsgResult::Yes);
            msg().answer(MsgResult::Yes);
        }
        // An empty optional means that the counterpart was not found, so has_value() is checked
        // before the value is read.
        const std::optional<Currency> s = getInfoContropartita(d, lCliente);
        QVERIFY(s.has_value());
        QCOMPARE(*s, Currency::fromString(sconto));
        QCOMPARE(d.intestazione.pagamento.lRid, lPagAtteso);
        QCOMPARE(d.intestazione.banca.lRid, lBancaAtteso);
        QCOMPARE(d.intestazione.pagamento.sCodice, codPag.value(qMax(lPagAtteso, 0)));
        QCOMPARE(d.intestazione.banca.sCodice, codBanca.value(qMax(lBancaAtteso, 0)));
        if (lPagAtteso == 0)
            QVERIFY(d.intestazione.pagamento.sDescrizione.isEmpty());
        QCOMPARE(msg().calls().size(), domande);
        // In the table a positive count is 2, which makes at(1) valid. The order is part of the
        // rule: the payment is asked about first, then the bank, so the queued answers go to them
        // in that order.
        if (domande > 0) {
            QCOMPARE(msg().calls().at(0).text,
                     QStringLiteral("Il valore del campo [Mod. Pagamento] è stato modificato. Si desidera "
                                    "reimpostare il valore corretto?"));
            QCOMPARE(msg().calls().at(0).buttons, MsgButtons::YesNo);
            QCOMPARE(msg().calls().at(1).text,
                     QStringLiteral("Il valore del campo [Banca] è stato modificato. Si desidera reimpostare il "
                                    "valore corretto?"));
        }
    }

    // A key with no row in Anagrafiche gives an empty optional and leaves the document's terms
    // alone. Otherwise a customer that had been deleted would wipe the payment already chosen.
    void contropartitaInesistente()
    {
        cDocumento d = vendita();
        d.intestazione.pagamento = {QStringLiteral("RIM"), 2, QString()};
        QVERIFY(!getInfoContropartita(d, 99999).has_value());
        QCOMPARE(d.intestazione.pagamento.lRid, 2);
    }

    // A customer typed into the destination brings its terms and bank.
    void clienteDigitato()
    {
        cDocumento d = vendita();
        // The typed text is the NUMERO of the customer card, not its key: 17 finds the row with
        // RID 901.
        const cEsitoCampo e = esciDestinazione(d, QStringLiteral("17"));
        QVERIFY(!e.bFocus);
        QCOMPARE(d.intestazione.destinazione.campo.lRid, 901);
        QCOMPARE(d.intestazione.destinazione.campo.sDescrizione, QStringLiteral("Rossi Srl"));
        QCOMPARE(d.intestazione.pagamento.sCodice, QStringLiteral("RB30"));
        QCOMPARE(d.intestazione.banca.sDescrizione, QStringLiteral("Banca Uno"));
        // The discount travels in the result, so the caller can apply it. The first operand guards
        // the dereference. No question is expected because a fresh document has empty terms, which
        // are replaced silently.
        QVERIFY(e.sconto && *e.sconto == Currency(5));
        QVERIFY(msg().calls().isEmpty());
    }

    // --- Emptying a side ------------------------------------------------------

    void latoSvuotato_data()
    {
        // Types 4 and 1 between them cover the four cases. Type 4 has a supplier as origin and a
        // warehouse as destination, type 1 a warehouse as origin and a customer as destination,
        // and bOrigine selects which side is emptied.
        QTest::addColumn<qint32>("lTipo");
        QTest::addColumn<bool>("bOrigine");
        QTest::addColumn<bool>("bPagamentoVuoto");
        QTest::addColumn<bool>("bBancaVuota");
        // The two kinds of counterpart differ: emptying a supplier clears the payment but not the
        // bank, while emptying a customer clears both.
        QTest::newRow("supplier origin: terms emptied, bank kept") << 4 << true << true << false;
        QTest::newRow("customer destination: both emptied") << 1 << false << true << true;
        QTest::newRow("warehouse destination: both kept") << 4 << false << false << false;
        QTest::newRow("warehouse origin: both kept") << 1 << true << false << false;
    }

    void latoSvuotato()
    {
        QFETCH(qint32, lTipo);
        QFETCH(bool, bOrigine);
        QFETCH(bool, bPagamentoVuoto);
        QFETCH(bool, bBancaVuota);
        cDocumento d;
        d.caricaMovimento(lTipo);
        // A reference into d, not a copy, so the checks after the call see what esciOrigine or
        // esciDestinazione did to the side.
        cLatoDocumento& lato = bOrigine ? d.intestazione.origine : d.intestazione.destinazione;
        // The side, the payment and the bank are all filled beforehand, so a field found at -1
        // afterwards was emptied by the call and was not simply never set.
        lato.campo = {QStringLiteral("X"), 901, QStringLiteral("Qualcosa")};
        d.intestazione.pagamento = {QStringLiteral("RB30"), 1, QStringLiteral("Ricevuta 30 gg")};
        d.intestazione.banca = {QStringLiteral("B1"), 1, QStringLiteral("Banca Uno")};
        if (bOrigine)
            esciOrigine(d, QString());
        else
            esciDestinazione(d, QString());
        QCOMPARE(lato.campo.lRid, -1);
        QVERIFY(lato.campo.sCodice.isEmpty() && lato.campo.sDescrizione.isEmpty());
        // Both operands are booleans, so the same line checks emptied and kept: where the table
        // says false, a key of -1 makes the row fail.
        QCOMPARE(d.intestazione.pagamento.lRid == -1, bPagamentoVuoto);
        QCOMPARE(d.intestazione.banca.lRid == -1, bBancaVuota);
        QVERIFY(msg().calls().isEmpty());
    }

    // Shows the three states of a key after a field is left: 0 when the typed code was not found,
    // -1 when the field was emptied, and the row's key when it was found.
    void codiceInesistente()
    {
        cDocumento d = vendita();
        const cEsitoCampo e = esciDestinazione(d, QStringLiteral("77"));
        // bFocus asks the caller to keep the cursor in the field. esciPagamento and esciBanca give
        // the same signal as their plain return value: true for the unknown ZZ, false for B2 and
        // for an emptied field.
        QVERIFY(e.bFocus);
        QCOMPARE(d.intestazione.destinazione.campo.lRid, 0);
        QVERIFY(d.intestazione.destinazione.campo.sCodice.isEmpty());
        QCOMPARE(msg().texts(), QStringList{QStringLiteral("Codice: 77 inesistente!")});
        msg().clear();
        QVERIFY(esciPagamento(d, QStringLiteral("ZZ")));
        QCOMPARE(d.intestazione.pagamento.lRid, 0);
        QVERIFY(!esciBanca(d, QStringLiteral("B2")));
        QCOMPARE(d.intestazione.banca.lRid, 2);
        // Emptying the payment empties the bank's description only.
        QVERIFY(!esciPagamento(d, QString()));
        QCOMPARE(d.intestazione.pagamento.lRid, -1);
        QCOMPARE(d.intestazione.banca.lRid, 2);
        QVERIFY(d.intestazione.banca.sDescrizione.isEmpty());
    }

    // --- Credit limit -------------------------------------------------------------

    void fuoriFido_data()
    {
        QTest::addColumn<QString>("sCodice");
        QTest::addColumn<bool>("bAvviso");
        // The journal debits 150 to customers 19 and 20 against a limit of 100, so both are 50
        // over. Only CTRLFIDO decides whether that is reported. Customer 18 has no journal entry
        // and no limit set.
        QTest::newRow("CTRLFIDO 1, over the limit") << "19" << true;
        QTest::newRow("CTRLFIDO 0, over the limit") << "20" << false;
        QTest::newRow("no journal lines") << "18" << false;
    }

    void fuoriFido()
    {
        QFETCH(QString, sCodice);
        QFETCH(bool, bAvviso);
        // The second pass uses a fresh document with the same customer and expects the notice
        // again, so it must not be given just once per run. The messages are cleared inside the
        // loop because init runs once per data row, not per pass.
        for (int volta = 0; volta < 2; ++volta) {
            msg().clear();
            cDocumento d = vendita();
            esciDestinazione(d, sCodice);
            const QList<cScriptedCall> c = msg().calls();
            QCOMPARE(c.size(), bAvviso ? 1 : 0);
            if (bAvviso) {
                QVERIFY(c.at(0).text.startsWith(QStringLiteral(
                    "Attenzione! E' stato riscontrato un FUORI FIDO per l'anagrafica selezionata di Euro: ")));
                // The amount shown is the excess, 150 - 100 = 50, and not the debit, written with
                // a decimal comma and two decimals.
                QVERIFY2(c.at(0).text.contains(QStringLiteral("50,00")), qPrintable(c.at(0).text));
                QCOMPARE(c.at(0).icon, MsgIcon::Exclamation);
                QCOMPARE(c.at(0).buttons, MsgButtons::Ok);
            }
        }
    }

    // --- Default customer -----------------------------------------------------------

    void clientePredefinito_data()
    {
        QTest::addColumn<qint32>("lTipo");
        // QTest::addColumn fixes the type of the column and the streamed value must match it
        // exactly, which is why the rows write qint16(1) and not a bare 1.
        QTest::addColumn<qint16>("iMostra");
        QTest::addColumn<qint32>("lPredefinito");
        QTest::addColumn<QString>("sCodice");
        QTest::addColumn<qint32>("lAtteso");
        QTest::addColumn<QStringList>("messaggi");
        QTest::newRow("empty code: the default customer") << 1 << qint16(1) << 901 << "" << 901 << QStringList();
        QTest::newRow("typed code that exists") << 1 << qint16(1) << 901 << "18" << 902 << QStringList();
        // The default customer replaces an empty code, not a wrong one. The typed 55 is reported
        // and leaves key 0, though customer 901 is set as default.
        QTest::newRow("typed code that does not exist")
            << 1 << qint16(1) << 901 << "55" << 0 << QStringList{QStringLiteral("Codice: 55 inesistente!")};
        QTest::newRow("setting off") << 1 << qint16(0) << 901 << "" << -1 << QStringList();
        // Key 999 has no row, so the destination ends as if the setting were off, at -1 and with
        // no message.
        QTest::newRow("default customer deleted") << 1 << qint16(1) << 999 << "" << -1 << QStringList();
        // Type 4 has a warehouse as destination, and 901 is also a valid warehouse key. Using the
        // default there would give 901 and quietly select MAG1, so -1 is what proves that the kind
        // of side is looked at.
        QTest::newRow("warehouse destination: never the customer's key")
            << 4 << qint16(1) << 901 << "" << -1 << QStringList();
    }

    void clientePredefinito()
    {
        QFETCH(qint32, lTipo);
        QFETCH(qint16, iMostra);
        QFETCH(qint32, lPredefinito);
        QFETCH(QString, sCodice);
        QFETCH(qint32, lAtteso);
        QFETCH(QStringList, messaggi);
        // Set after init has put back the defaults and before esciDestinazione, which depends on
        // them.
        gMostraClienteVB = iMostra;
        gClientePredefinito = lPredefinito;
        cDocumento d;
        d.caricaMovimento(lTipo);
        esciDestinazione(d, sCodice);
        QCOMPARE(d.intestazione.destinazione.campo.lRid, lAtteso);
        QCOMPARE(msg().texts(), messaggi);
        // The default customer is treated like a typed one and brings its own terms, here payment
        // key 1.
        if (lAtteso == 901)
            QCOMPARE(d.intestazione.pagamento.lRid, 1);
    }

    // --- Records from the "new" editors ---------------------------------------------

    void recordDaEditori_data()
    {
        // sElement names the field that receives the new record. The origin reads MAG1 in every
        // row because loading type 1 has already filled it.
        QTest::addColumn<QString>("sElement");
        QTest::addColumn<qint32>("lRid");
        QTest::addColumn<bool>("bEdit");
        QTest::addColumn<QString>("sOrigine");
        QTest::addColumn<QString>("sDestinazione");
        QTest::addColumn<QString>("sPagamento");
        QTest::newRow("new customer into the destination") << "ClienteDestinazione" << 902 << true << "MAG1" << "18" << "";
        // MAG1 was there before the call, so the code cannot show any difference in this row. The
        // flag bEdit and the returned true are the evidence that the record was accepted.
        QTest::newRow("new warehouse into the origin") << "MagazzinoOrigine" << 901 << true << "MAG1" << "" << "";
        QTest::newRow("new payment terms") << "TipoPagamento" << 2 << true << "MAG1" << "" << "RIM";
        QTest::newRow("negative key: nothing") << "ClienteDestinazione" << -1 << false << "MAG1" << "" << "";
        // An element name that matches no field still returns true and marks the document as
        // changed, with the three fields left as they were.
        QTest::newRow("unknown element: only changed") << "Altro" << 5 << true << "MAG1" << "" << "";
    }

    void recordDaEditori()
    {
        QFETCH(QString, sElement);
        QFETCH(qint32, lRid);
        QFETCH(bool, bEdit);
        QFETCH(QString, sOrigine);
        QFETCH(QString, sDestinazione);
        QFETCH(QString, sPagamento);
        cDocumento d = vendita();
        // The result depends on the key alone: from 0 upwards it is true, below 0 it is false and
        // the document is not marked as changed.
        QCOMPARE(recordDaEditor(d, sElement, lRid), lRid >= 0);
        QCOMPARE(d.bEdit, bEdit);
        QCOMPARE(d.intestazione.origine.campo.sCodice, sOrigine);
        QCOMPARE(d.intestazione.destinazione.campo.sCodice, sDestinazione);
        QCOMPARE(d.intestazione.pagamento.sCodice, sPagamento);
        QVERIFY(msg().calls().isEmpty());
    }

    // Choosing a type does more than set its code. Type 3 uses Causali row 2, so the destination
    // of the sale turns from customer into warehouse.
    void tipoDaEditore()
    {
        cDocumento d = vendita();
        QVERIFY(recordDaEditor(d, QStringLiteral("TipoDocumento"), 3));
        QCOMPARE(d.intestazione.tipoDocumento.sCodice, QStringLiteral("TR"));
        QCOMPARE(d.stato.iDestinazione, qint16(LatoMagazzino));
        QVERIFY(d.bEdit);
    }

    // --- Delivery data ------------------------------------------------------------

    void consegna_data()
    {
        QTest::addColumn<qint32>("lTipo");
        QTest::addColumn<QString>("sVia");
        QTest::addColumn<QString>("sCitta");
        QTest::addColumn<QString>("sAut");
        QTest::newRow("customer destination: its card") << 1 << "Via Roma" << "Pisa" << "AUT 9";
        // The warehouse has the key of customer 901.
        QTest::newRow("warehouse destination: nothing") << 3 << "" << "" << "";
    }

    void consegna()
    {
        QFETCH(qint32, lTipo);
        QFETCH(QString, sVia);
        QFETCH(QString, sCitta);
        QFETCH(QString, sAut);
        // The destination text for the special list comes from the stored settings and not from
        // the customer's card, so it has to be saved before the call. The section is deleted again
        // at the end of the test so that the value does not stay for later tests.
        cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("sDestElencoSpeciale"),
                               QStringLiteral("Deposito"));
        cDocumento d;
        d.caricaMovimento(lTipo);
        // Only the key is meaningful here. The code X matches no card, so the address can be found
        // through 901 alone.
        d.intestazione.destinazione.campo = {QStringLiteral("X"), 901, QString()};
        d.intestazione.pagamento = {QStringLiteral("RIM"), 2, QString()};
        d.spedizione.sCitta = QStringLiteral("Lucca"); // given already: kept
        // chiaveConsegna turns the destination into the key to read. For type 3 the field also
        // holds 901, but as a warehouse, and no address may be taken from the customer with the
        // same number.
        getInfoConsegnaCliente(d, chiaveConsegna(d));
        const cSpedizione& s = d.spedizione;
        QCOMPARE(s.sVia, sVia);
        QCOMPARE(s.sCitta, QStringLiteral("Lucca"));
        QCOMPARE(s.sAutElencoSpeciale, sAut);
        Q_UNUSED(sCitta);
        // An expected empty street marks the warehouse row. There the saved Deposito is not
        // applied either: the setting comes in together with a customer's card.
        if (!sVia.isEmpty()) {
            QCOMPARE(s.sCAP, QStringLiteral("56100"));
            QCOMPARE(s.sFAX, QStringLiteral("050 2"));
            QCOMPARE(s.sDocumElencoSpeciale, QStringLiteral("CI 7"));
            QCOMPARE(s.sDestElencoSpeciale, QStringLiteral("Deposito"));
        } else {
            QVERIFY(s.sDestElencoSpeciale.isEmpty());
        }
        // The date, the time and the payment do not depend on the card: they are filled in both
        // rows, the payment from the document's header.
        QCOMPARE(s.vDataConsegna.toDate(), QDate::currentDate());
        QVERIFY(QTime::fromString(s.vOraConsegna.toString(), QStringLiteral("hh:mm")).isValid());
        QCOMPARE(s.lIdPagamento, 2);
        cSettings::DeleteSetting(kAppOpzioni, kSezioneOptions);
    }

    void spedizioneModificata_data()
    {
        QTest::addColumn<bool>("bCambia");
        QTest::addColumn<bool>("bConferma");
        QTest::addColumn<bool>("bEdit");
        // The changed flag needs both conditions: the window was confirmed, and the values differ
        // from those it was opened with.
        QTest::newRow("confirmed change") << true << true << true;
        QTest::newRow("confirmed, same values") << false << true << false;
        QTest::newRow("left without saving") << true << false << false;
    }

    void spedizioneModificata()
    {
        QFETCH(bool, bCambia);
        QFETCH(bool, bConferma);
        QFETCH(bool, bEdit);
        cDocumento d = vendita();
        // A copy made before the change, since applicaSpedizione decides whether something changed
        // by comparing the old values with the new.
        const cSpedizione prima = d.spedizione;
        cSpedizione nuovi = prima;
        if (bCambia)
            nuovi.iColli = 3;
        applicaSpedizione(d, prima, nuovi, bConferma);
        QCOMPARE(d.bEdit, bEdit);
        // The new values are stored even when the window is left without saving. In the third row
        // iColli is 3 although bEdit stays false, so confirmation governs the flag and not the
        // data.
        QCOMPARE(d.spedizione.iColli, nuovi.iColli);
    }

    // --- Weight and parcels -----------------------------------------------------------

    void pesoColli_data()
    {
        QTest::addColumn<QList<cRigaDocumento>>("righe");
        QTest::addColumn<float>("peso");
        QTest::addColumn<int>("colli");
        // Weight is 3 x 1.5 + 1 x 0.25 = 4.75, parcels are 3 x 2 + 1 x 1 = 7.
        QTest::newRow("3 x (1.5, 2) and 1 x (0.25, 1)")
            << QList<cRigaDocumento>{riga(11, "P1", "3"), riga(12, "P2", "1")} << 4.75f << 7;
        // The parcel total is a whole number rounded after every line, with halves going to the
        // even neighbour. 0 + 0.5 gives 0, and the second line gives 0 again. Rounding once at the
        // end would give 1. The weight is not rounded: 0.125 + 0.125 = 0.25.
        QTest::newRow("0.5 + 0.5 parcels: 0")
            << QList<cRigaDocumento>{riga(12, "P2", "0.5"), riga(12, "P2", "0.5")} << 0.25f << 0;
        // Here 1 + 0.5 = 1.5 goes to the even 2. Rounding the line by itself would turn 0.5 into 0
        // and leave 1.
        QTest::newRow("1 + 0.5 parcels: 2") << QList<cRigaDocumento>{riga(12, "P2", "1"), riga(12, "P2", "0.5")}
                                            << 0.375f << 2;
        // 1.5 becomes 2, then 2 + 0.5 = 2.5 goes back to the even 2. The order of the lines can
        // therefore change the parcels, so the rounding step may not be moved.
        QTest::newRow("1 + 0.5 + 0.5 parcels: 2")
            << QList<cRigaDocumento>{riga(12, "P2", "1"), riga(12, "P2", "0.5"), riga(12, "P2", "0.5")} << 0.5f << 2;
        cRigaDocumento componente = riga(11, "P1", "2");
        // A line that carries lIdDistinta is a component. The kit already accounts for it, so its
        // 2 x 1.5 of weight and 2 x 2 parcels must not be added.
        componente.lIdDistinta = 50;
        // What remains is the kit line: 2 x 1 gives weight 2 and 2 parcels.
        QTest::newRow("deleted and component lines add nothing, the kit its own")
            << QList<cRigaDocumento>{riga(13, "%KIT", "2"), componente,
                                     riga(11, "P1", "4", "0", StatoRiga::Eliminata)}
            << 2.0f << 2;
    }

    void pesoColli()
    {
        QFETCH(QList<cRigaDocumento>, righe);
        QFETCH(float, peso);
        QFETCH(int, colli);
        cDocumento d = vendita();
        d.righe = righe;
        const cPesoColli pc = getNewPesoColli(d);
        QCOMPARE(pc.sngPeso, peso);
        QCOMPARE(int(pc.iColli), colli);
        QVERIFY(msg().calls().isEmpty());
    }

    void colliFuoriLimite()
    {
        cDocumento d = vendita();
        // 2 x 20000 + 1 x 2 = 40002 parcels, above the 32767 that a qint16 can hold. The parcels
        // come back as 0 with one message showing the full sum, so the limit is applied after the
        // last line and not at the first excess. The weight is still returned: 2 x 0 + 1.5.
        d.righe = {riga(14, "P4", "2"), riga(11, "P1", "1")};
        const cPesoColli pc = getNewPesoColli(d);
        QCOMPARE(pc.iColli, qint16(0));
        QCOMPARE(pc.sngPeso, 1.5f);
        QCOMPARE(msg().calls().size(), 1);
        QCOMPARE(msg().calls().at(0).text,
                 QStringLiteral("Impossibile impostare il numero dei colli a 40002\rVerificare [Colli] nella schede "
                                "anagrafiche dei prodotti presenti nel movimento"));
        QCOMPARE(msg().calls().at(0).icon, MsgIcon::Critical);
    }

    // --- Derived document ---------------------------------------------------------------

    void documentoDerivato()
    {
        // 2031 differs from the source's 2024, so the check on iAnno shows that the new document
        // takes the year in use from the setting and does not copy the source's.
        gAnnoCorrente = QStringLiteral("2031");
        cDocumento src = vendita();
        // The source gets a value in the fields that must be carried over and in those that must
        // not. A field left at its default here could not show which of the two happened.
        src.intestazione.lRid = 77;
        src.intestazione.lProgressivo = 12;
        src.intestazione.data = QDate(2024, 5, 6);
        src.intestazione.iAnno = 2024;
        src.intestazione.destinazione.campo = {QStringLiteral("17"), 901, QStringLiteral("Rossi Srl")};
        src.intestazione.pagamento = {QStringLiteral("RIM"), 2, QStringLiteral("Rimessa diretta")};
        src.intestazione.banca = {QStringLiteral("B1"), 1, QStringLiteral("Banca Uno")};
        src.intestazione.sRiferimenti = QStringLiteral("Ordine 5");
        src.intestazione.sCodPartita = QStringLiteral("FT0012/2024");
        src.spedizione.sVia = QStringLiteral("Via Po");
        src.spedizione.iColli = 4;
        src.spedizione.lIdPagamento = 1;
        src.spedizione.sAutElencoSpeciale = QStringLiteral("AUT");

        cRigaDocumento ordinaria = riga(11, "P1", "2", "20");
        ordinaria.lRid = 5001;
        ordinaria.sMarca = QStringLiteral("ACME");
        ordinaria.quantitaOriginale = ordinaria.quantita;
        // Highlighting is how lines are selected for the new document.
        ordinaria.bEvidenziata = true;
        cRigaDocumento kit = riga(13, "%KIT", "1", "30");
        kit.lRid = 5002;
        kit.bEvidenziata = true;
        cRigaDocumento c1 = riga(11, "P1", "1", "10");
        c1.lRid = 5003;
        // Components refer to their kit by its record key, 5002. They are not highlighted
        // themselves and follow the kit into the new document.
        c1.lIdDistinta = 5002;
        cRigaDocumento c2 = riga(12, "P2", "2", "20");
        c2.lRid = 5004;
        c2.lIdDistinta = 5002;
        cRigaDocumento eliminata = riga(12, "P2", "9", "90", StatoRiga::Eliminata);
        eliminata.lRid = 5005;
        // Highlighted but deleted, so it must be neither counted nor copied. The next line is the
        // opposite case, valid but not highlighted.
        eliminata.bEvidenziata = true;
        cRigaDocumento nonScelta = riga(12, "P2", "3", "30");
        nonScelta.lRid = 5006;
        src.righe = {ordinaria, kit, c1, c2, eliminata, nonScelta};
        // Two and not four: the ordinary line and the kit. The components that will come along are
        // not counted.
        QCOMPARE(righeSelezionate(src), 2);

        cSceltaGeneraMovimento scelta = sceltaIniziale(src);
        // The initial choice is changed to type 2, and the new document is loaded with that same
        // type before it is filled. riempiDocumentoDerivato works on a document that already has
        // its type, which is why DDT is expected below.
        scelta.lTipo = 2;
        cDocumento nuovo;
        nuovo.caricaMovimento(scelta.lTipo);
        riempiDocumentoDerivato(src, scelta, nuovo);

        const cIntestazione& h = nuovo.intestazione;
        QCOMPARE(h.tipoDocumento.sCodice, QStringLiteral("DDT"));
        // The new document has no record yet, hence key -1 and number 0, and it is dated today.
        // Copying the key would make it look like the saved source.
        QCOMPARE(h.lRid, -1);
        QCOMPARE(h.lProgressivo, 0);
        QCOMPARE(h.data, QDate::currentDate());
        QCOMPARE(h.iAnno, 2031);
        QCOMPARE(h.destinazione.campo.lRid, 901);
        QCOMPARE(h.pagamento.lRid, 2);
        QCOMPARE(h.banca.lRid, 1);
        QCOMPARE(h.sRiferimenti, QStringLiteral("Ordine 5"));
        // The match code belongs to the source and is not carried over, while the references are.
        // The shipping data splits the same way: street and parcels are copied, payment and
        // authorisation are not.
        QVERIFY(h.sCodPartita.isEmpty());
        QCOMPARE(nuovo.spedizione.sVia, QStringLiteral("Via Po"));
        QCOMPARE(nuovo.spedizione.iColli, qint16(4));
        QCOMPARE(nuovo.spedizione.lIdPagamento, -1);
        QVERIFY(nuovo.spedizione.sAutElencoSpeciale.isEmpty());
        QVERIFY(nuovo.bEdit);

        // The ordinary line and the kit with both components, all new.
        QCOMPARE(nuovo.righe.size(), 4);
        QStringList codici;
        for (const cRigaDocumento& r : nuovo.righe) {
            codici << r.sCodice;
            // The copies have to read as unsaved lines: state Nuova, key 0, no original quantity
            // and no highlight, so that nothing ties them to the source's records.
            QCOMPARE(r.stato, StatoRiga::Nuova);
            QCOMPARE(r.lRid, 0);
            QVERIFY(r.sMarca.isEmpty());
            QVERIFY(r.quantitaOriginale == Decimale::fromInt(0));
            QVERIFY(!r.bEvidenziata);
        }
        // The source's order is kept. The extra parentheses keep the commas of the braced list
        // from being read as separate arguments of the macro.
        QCOMPARE(codici, (QStringList{"P1", "%KIT", "P1", "P2"}));
        // The new lines share key 0, so a key cannot tell which kit a component belongs to. The
        // link is the kit's position in the new list instead: %KIT is at index 1.
        QCOMPARE(nuovo.righe.at(2).iRigaDistinta, 1);
        QCOMPARE(nuovo.righe.at(3).iRigaDistinta, 1);
        QCOMPARE(nuovo.righe.at(2).tipo(), TipoRiga::Componente);
        QCOMPARE(nuovo.righe.at(1).tipo(), TipoRiga::Distinta);

        // Totals as the source's for the same lines.
        cDocumento stesse = src;
        // The comparison takes the source with just the copied lines and recalculates it, because
        // the source also holds a deleted line and one not selected.
        stesse.righe = {ordinaria, kit, c1, c2};
        stesse.calcolaTotali();
        QCOMPARE(nuovo.totali.imponibile, stesse.totali.imponibile);
        QCOMPARE(nuovo.totali.totale, stesse.totali.totale);
        // 20 for the ordinary line plus 30 for the kit. The components' 10 and 20 are already
        // inside the kit's 30 and are not added again.
        QCOMPARE(nuovo.totali.imponibile, Currency(50));
    }

    void documentoDerivatoSenzaRighe()
    {
        cDocumento src = vendita();
        // The one line is not highlighted, so nothing is selected. The new document must then end
        // with no lines and a total of zero, not with the source's amounts.
        src.righe = {riga(11, "P1", "2", "20")};
        cDocumento nuovo;
        nuovo.caricaMovimento(1);
        riempiDocumentoDerivato(src, sceltaIniziale(src), nuovo);
        QVERIFY(nuovo.righe.isEmpty());
        QCOMPARE(nuovo.totali.totale, Currency());
    }

    // --- Lists ------------------------------------------------------------------------

    void liste()
    {
        cDocumento d = vendita();
        cRigaDocumento componente = riga(12, "P2", "1");
        componente.lIdDistinta = 9;
        // The two lists filter differently. Both drop the note, which has product key 0. The
        // barcode list keeps the deleted line and the component, while the stock list drops them,
        // and keys 12 and 12 vanish from it.
        d.righe = {riga(11, "P1", "2.5"), riga(0, "/NOTA", "1"), riga(12, "P2", "3", "0", StatoRiga::Eliminata),
                   riga(11, "P1", "1"), componente};
        // One record per line in document order: key, tab, quantity, carriage return. The quantity
        // uses a decimal comma, so 2.5 becomes 2,5. Product 11 appears twice because repeated
        // products are not merged, and the stock list repeats it too.
        QCOMPARE(listaBarCode(d), QStringLiteral("11\t2,5\r12\t3\r11\t1\r12\t1\r"));
        QCOMPARE(listaProdottiGiacenze(d), QStringLiteral("11, 11"));
        // With just a deleted line the stock list is an empty string, so a caller has to handle
        // having no keys at all.
        d.righe = {riga(12, "P2", "3", "0", StatoRiga::Eliminata)};
        QVERIFY(listaProdottiGiacenze(d).isEmpty());
        d.righe.clear();
        QVERIFY(listaBarCode(d).isEmpty());
    }

    // --- Journal ----------------------------------------------------------------------

    void primaNotaNonSalvato()
    {
        // A document that has merely been given a type has no record key, and that is what counts
        // as not saved.
        cDocumento d = vendita();
        QVERIFY(!controllaMovimentoSalvato(d));
        QCOMPARE(msg().texts(), QStringList{QStringLiteral("Il Movimento selezionato non è stato ancora salvato.\r"
                                                           "Salvare il Movimento prima di generare un movimento di "
                                                           "Prima Nota!")});
        QCOMPARE(msg().calls().at(0).icon, MsgIcon::Exclamation);
        // Setting the key is enough to pass, and then no message appears.
        d.intestazione.lRid = 5;
        msg().clear();
        QVERIFY(controllaMovimentoSalvato(d));
        QVERIFY(msg().calls().isEmpty());
    }

    void primaNotaProposta_data()
    {
        QTest::addColumn<qint32>("lTipo");
        QTest::addColumn<qint32>("lAnagrafe");
        QTest::newRow("customer destination") << 1 << 901;
        // No customer or supplier takes part in a transfer, so the proposal carries 0. The
        // destination key 901 also exists in Anagrafiche and must not be taken for customer Rossi
        // Srl.
        QTest::newRow("warehouse to warehouse") << 3 << 0;
        QTest::newRow("supplier origin") << 4 << 905;
    }

    void primaNotaProposta()
    {
        QFETCH(qint32, lTipo);
        QFETCH(qint32, lAnagrafe);
        cDocumento d;
        d.caricaMovimento(lTipo);
        d.intestazione.lRid = 40;
        d.intestazione.lProgressivo = 7;
        d.intestazione.data = QDate(2026, 3, 15);
        // Type 4 gets supplier 905 as its origin and the others warehouse 901. The destination is
        // 901 in every row, a customer for type 1 and a warehouse for types 3 and 4.
        d.intestazione.origine.campo.lRid = lTipo == 4 ? 905 : 901;
        d.intestazione.destinazione.campo.lRid = 901;
        d.intestazione.pagamento.lRid = 2;
        d.intestazione.sCodPartita = QStringLiteral("FT0007/2026");
        d.righe = {riga(11, "P1", "1", "100")};
        // The totals are calculated before the proposal is built, because its amounts are those of
        // the document: 100 plus VAT of 22 gives 122.
        d.calcolaTotali();
        const cPrimaNotaDaDocumento p = primaNotaDaDocumento(d, 3);
        QCOMPARE(p.lIdAnagrafe, lAnagrafe);
        QCOMPARE(p.lIdCausale, 3);
        QCOMPARE(p.lIdMovimento, 40);
        QCOMPARE(p.lIdPagamento, 2);
        // Made of the type's code, the number padded to five digits and the date, for instance FT
        // N.00007 DEL 15/03/2026. The references repeat the same text.
        QCOMPARE(p.sDescrizione, d.intestazione.tipoDocumento.sCodice + QStringLiteral(" N.00007 DEL 15/03/2026"));
        QCOMPARE(p.sRiferimenti, p.sDescrizione);
        QCOMPARE(p.importo, Currency(122));
        QCOMPARE(p.iva, Currency(22));
    }

    // --- Search statements ------------------------------------------------------------------

    void ricercaDocumenti()
    {
        // Document 803 is a transfer and 804 belongs to 2025, so they test the filters on type and
        // year. Journal entry 10 points to document 801 through RifMovimento, while 11 and 12
        // point to no document and can be reached only through keys held by the document.
        const char* righe[] = {
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA, "
            "CODPARTITA) VALUES (801, 7, 2026, '2026-03-15 00:00:00', 1, 901, 901, 'FT0007/2026')",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA) "
            "VALUES (802, 8, 2026, '2026-03-15 00:00:00', 1, 901, 902)",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_DESTINAZIONE) "
            "VALUES (803, 3, 2026, '2026-04-01 00:00:00', 3, 901, 901)",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) "
            "VALUES (804, 1, 2025, '2025-04-01 00:00:00', 1)",
            "INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO, FK_Anagrafe, FK_Causale, RifMovimento) VALUES "
            "(10, 7, '2026-03-15 00:00:00', 2026, 901, 1, 801)",
            "INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO, FK_Anagrafe, FK_Causale) VALUES "
            "(11, 9, '2026-03-20 00:00:00', 2026, 901, 1)",
            "INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO, FK_Causale) VALUES "
            "(12, 10, '2026-03-21 00:00:00', 2026, 1)",
        };
        for (const char* s : righe)
            QVERIFY2(esegui(QString::fromUtf8(s)), s);
        // The Sqlite kind pads the numbers to five digits, as in 00007/FT, and the other kinds
        // give 7/FT. The expected lists below differ in this format alone.
        const bool bAccess = m_kind == TipoDb::Sqlite;

        // Runs a statement and returns one key=value text per record, in the order delivered, so a
        // comparison covers the rows, their order and one column at once. A null value becomes
        // empty text. The recordset is closed before the connection is dropped.
        auto elenco = [](const QString& sql, int colonna) {
            QStringList l;
            RecordsetPtr rs = ado().getNewRecordset(sql, QStringLiteral("test"));
            while (rs && !rs->isEOF()) {
                l << rs->value(0).toString() + u'=' + rs->value(colonna).toString();
                rs->MoveNext();
            }
            chiudiRecordset(rs);
            ado().disconnect();
            return l;
        };
        // A type of 0 means no filter on type, while the year still excludes 804. Number 3 comes
        // before 8 and 7, so the list is not sorted by number: the document with the latest date
        // is first.
        QCOMPARE(elenco(sqlRicercaDocumenti(2026, 0), 1),
                 bAccess ? QStringList({"803=00003/TR", "802=00008/FT", "801=00007/FT"})
                         : QStringList({"803=3/TR", "802=8/FT", "801=7/FT"}));
        QCOMPARE(elenco(sqlRicercaDocumenti(2026, 1), 1),
                 bAccess ? QStringList({"802=00008/FT", "801=00007/FT"}) : QStringList({"802=8/FT", "801=7/FT"}));
        QCOMPARE(elenco(sqlRicercaDocumenti(2026, 1), 2), QStringList({"802=Bianchi Spa", "801=Rossi Srl"}));
        // Document 802 was inserted without CODPARTITA, which has to come through as empty text
        // and not remove the row.
        QCOMPARE(elenco(sqlRicercaDocumenti(2026, 1), 7), QStringList({"802=", "801=FT0007/2026"}));

        cDocumento d = vendita();
        d.intestazione.lRid = 801;
        // The entries of a document are gathered in three ways: by the reference to its key (10),
        // by its journal key (11) and by its payment entry's key (12).
        d.intestazione.lIdPrimaNota = 11;
        d.intestazione.lIdPNPagamento = 12;
        QCOMPARE(elenco(sqlPrimaNotaDocumento(d), 1),
                 bAccess ? QStringList({"12=00010/2026", "11=00009/2026", "10=00007/2026"})
                         : QStringList({"12=10/2026", "11=9/2026", "10=7/2026"}));
        // With the three keys at -1 nothing may be found. Entries 11 and 12 have no document
        // reference and must not match an unsaved document.
        d.intestazione.lRid = -1;
        d.intestazione.lIdPrimaNota = -1;
        d.intestazione.lIdPNPagamento = -1;
        QVERIFY(elenco(sqlPrimaNotaDocumento(d), 1).isEmpty());
        // With false the search returns suppliers. 905 is the one row of Anagrafiche with TIPO F,
        // so the customers must be missing from the list.
        QCOMPARE(elenco(sqlRicercaAnagrafiche(false), 2), QStringList{"905=Fornitore Spa"});
    }

    // A type whose look-up could not run (a lost connection, a missing
    // table): one report, the query's; the typed code stays, nothing else
    // changes, and no "inesistente" nor empty-field message follows.
    void tipoNonLeggibile()
    {
        cDocumento d = vendita();
        msg().clear();
        // Renaming the table makes the look-up itself fail, which is different from a look-up that
        // runs and finds no row.
        QVERIFY(esegui(QStringLiteral("ALTER TABLE TipoDocumenti RENAME TO TipoDocumentiAltrove")));
        d.intestazione.tipoDocumento = {QStringLiteral("TR"), 0, QString()};
        d.applicaTipoDocumento();
        const QStringList testi = msg().texts();
        // The table gets its name back before the checks, because a failed check leaves the
        // function at once and the table would stay renamed.
        QVERIFY(esegui(QStringLiteral("ALTER TABLE TipoDocumentiAltrove RENAME TO TipoDocumenti")));
        QCOMPARE(msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(msg().calls().size(), 1);
        QVERIFY(!testi.contains(QStringLiteral("Codice: TR inesistente!")));
        QCOMPARE(d.intestazione.tipoDocumento.sCodice, QStringLiteral("TR"));
        // Still the type loaded by vendita: the last type is updated only when the new one could
        // be read.
        QCOMPARE(d.intestazione.lUltimoTipo, qint32(1));
    }
};

// Takes the place of QTEST_MAIN, which builds the test object without arguments and could not be
// used here, since the constructor needs the database kind.
QUARNELO_TEST_MAIN_PER_TIPO(TestIntestazione)

#include "tst_intestazione.moc"
