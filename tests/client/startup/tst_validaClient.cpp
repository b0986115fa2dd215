// The till's code lookups on one small fixture, on SQLite and on MariaDB:
// found, not found (message, code emptied), a positive key that keeps a
// wrong code, an empty code with a key and with key 0, the salesman's extra
// code, parties by number or extra code of either kind, payment terms with
// their key as a text, products by barcode with and without VAT rate, Null
// descriptions, codes holding "'" and "¤", and which row is read when a
// code matches several.

#include "client/startup/bValidaClient.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>
#include <functional>

namespace {

// Runs the code lookups against rows inserted once per database kind and checks what each call
// hands back through its reference parameters, which message it shows and that no connection stays
// counted. The lookup rows name a function as text; membri() turns the name into a callable of one
// common shape. init() clears the recorded messages before each row, so expectations start from
// none. Qt Test runs the slots in declaration order, and the last one renames a table the others
// read. This helper quotes a value for the fixture's SQL through cAdoSqlServer::quoteText.
QString q(const QString& s) { return cAdoSqlServer::quoteText(s); }

// Every member as one shape: code, description, key as a text (the
// payment's key is a text; the others' an integer).
using Membro = std::function<void(QString&, QString&, QString&)>;

// Wraps a function with an integer key so that it can be called with a text key. An empty or
// non-numeric text goes in as 0, and the key is always written back as a number, so "" would
// return as "0"; rows for these functions therefore pass numeric keys.
Membro conChiave(void (*f)(QString&, QString&, qint32&))
{
    return [f](QString& c, QString& d, QString& k) {
        qint32 rid = k.toInt();
        f(c, d, rid);
        k = QString::number(rid);
    };
}

// The names double as values of the "membro" column. validaPagamento is stored without the wrapper
// because its key is a text already, which is why its "" and "abc" can come back unchanged.
const QHash<QString, Membro>& membri()
{
    static const QHash<QString, Membro> m{
        {QStringLiteral("validaAspetto"), conChiave(client::validaAspetto)},
        {QStringLiteral("validaMagazzino"), conChiave(client::validaMagazzino)},
        {QStringLiteral("ValidaTipoDocumento"), conChiave(client::ValidaTipoDocumento)},
        {QStringLiteral("ValidaConto"), conChiave(client::ValidaConto)},
        {QStringLiteral("valisaCausale"), conChiave(client::valisaCausale)},
        {QStringLiteral("validaCausaleTrasporto"), conChiave(client::validaCausaleTrasporto)},
        {QStringLiteral("validaCategoria"), conChiave(client::validaCategoria)},
        {QStringLiteral("validaDocumento"), conChiave(client::validaDocumento)},
        {QStringLiteral("validaGruppo"), conChiave(client::validaGruppo)},
        {QStringLiteral("validaMarca"), conChiave(client::validaMarca)},
        {QStringLiteral("validaSpedizione"), conChiave(client::validaSpedizione)},
        {QStringLiteral("validaVenditore"), conChiave(client::validaVenditore)},
        {QStringLiteral("validaAnagrafica"), conChiave(client::validaAnagrafica)},
        {QStringLiteral("validaPagamento"), client::validaPagamento},
    };
    return m;
}

// The members that differ only by their table, each with one row
// (RID 200, code "Kx1").
const QList<std::pair<QString, QString>>& tabelle()
{
    // Used twice: initTestCase inserts one row into each table and lookup_data adds five cases for
    // each function, 8 * 5 = 40 in all. A new pair needs an entry in membri() and a table with
    // RID, CODICE and DESCRIZIONE.
    static const QList<std::pair<QString, QString>> t{
        {QStringLiteral("validaAspetto"), QStringLiteral("AspettoEsteriore")},
        {QStringLiteral("validaMagazzino"), QStringLiteral("Magazzini")},
        {QStringLiteral("ValidaTipoDocumento"), QStringLiteral("TipoDocumenti")},
        {QStringLiteral("ValidaConto"), QStringLiteral("PianoConti")},
        {QStringLiteral("valisaCausale"), QStringLiteral("Causali")},
        {QStringLiteral("validaCausaleTrasporto"), QStringLiteral("CausaliTrasporto")},
        {QStringLiteral("validaCategoria"), QStringLiteral("CategorieMerceologiche")},
        {QStringLiteral("validaSpedizione"), QStringLiteral("Spedizioni")},
    };
    return t;
}

} // namespace

class TestValidaClient : public QObject
{
    Q_OBJECT
public:
    explicit TestValidaClient(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    // Shared by all the tests of the class; its recorded messages are cleared between them, its
    // database rows are not.
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // istruzioneRifiutata expects this name at the front of the routine tag in the reported
        // error.
        gNomeModulo = QStringLiteral("bQuarneloClientVB");
        // This row, key 100 and code VB, is the one the validaDocumento cases find.
        QVERIFY(cDatiTest().tipoDocumento(
            {.codice = QStringLiteral("VB"), .descrizione = QStringLiteral("Vendita al banco"), .rid = 100}));
        // Keys are given explicitly so that the expected keys can be constants, and so that it is
        // known which of two matching rows has the lower one.
        QStringList sql = {
            QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (100, 'ABC', 'Marca Abc')"),
            QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (101, ") + q(QStringLiteral("O'N\u00A4"))
                + QStringLiteral(", 'Strana')"),
            QStringLiteral("INSERT INTO Gruppi (RID, CODICE, DESCRIZIONE) VALUES (100, 'G1', Null)"),
            QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (100, 'RB30', 'Ricevuta 30')"),
            QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (101, 'NUL', Null)"),
            // V1's extra code is the code of another salesman.
            QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE, CODICEEXTRA) VALUES (100, 'V1', 'Mario', 'CARD7')"),
            QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE, CODICEEXTRA) VALUES (101, 'CARD7', 'Luigi', Null)"),
            QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE, CODICEEXTRA) VALUES (102, 'V3', 'Anna', 'BADGE3')"),
            // Number 5 is held by a customer and a supplier; 104's extra code
            // is a number, so no code finds it by extra code.
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, CODICEEXTRA) VALUES (100, 12, 'F', 'Bianchi Forniture', Null)"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, CODICEEXTRA) VALUES (101, 7, 'C', 'Verdi', 'AB12')"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, CODICEEXTRA) VALUES (102, 5, 'C', 'Neri', Null)"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, CODICEEXTRA) VALUES (103, 5, 'F', 'Gialli', Null)"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, CODICEEXTRA) VALUES (104, 9, 'C', Null, '555')"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, BARCODE, EXTRACODICE, DESCRIZIONE, FK_IVA) "
                           "VALUES (100, 'P100', '8001234567890', 'X-100', 'Vite', 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (101, 'P200', 'Dado')"),
            // A code that is another product's barcode.
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA) VALUES (102, '8001234567890', 'Codice come barcode', Null)"),
        };
        // The mixed-case code Kx1 lets the cases search with kX1 and still recognise the stored
        // spelling in the answer.
        for (const auto& [membro, tabella] : tabelle())
            sql << QStringLiteral("INSERT INTO ") + tabella
                    + QStringLiteral(" (RID, CODICE, DESCRIZIONE) VALUES (200, 'Kx1', 'Descrizione di prova')");
        for (const QString& s : sql)
            QVERIFY(esegui(s));
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    void init()
    {
        // Runs before each data row, so a message left by one case cannot satisfy or break the
        // next.
        m_env->msg().clear();
    }

    // One case per row: the member, the values passed (the description
    // always "prima"), the values expected back and the message shown
    // (empty: none).
    void lookup_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("codiceAtteso");
        QTest::addColumn<QString>("descrizioneAttesa");
        QTest::addColumn<QString>("chiaveAttesa");
        QTest::addColumn<QString>("messaggio");
        const QString prima = QStringLiteral("prima");
        // An empty expected message stands for none at all, not for a message with empty text.
        const QString nessuno;
        // The two blanks are wanted: the empty code sits between them in the message.
        const QString vuotoChiave0 = QStringLiteral("Codice:  inesistente!");

        for (const auto& [m, tabella] : tabelle()) {
            // newRow takes a const char*, so the row name is put together as a QByteArray.
            const QByteArray n = m.toLatin1();
            // The search ignores case, and the code handed back is the stored Kx1, not the kX1
            // that was typed.
            QTest::newRow(QByteArray(n + " per codice").constData()) << m << "kX1" << "0" << "Kx1" << "Descrizione di prova" << "200" << nessuno;
            // A code not found with key 0 is emptied and reported, while the description keeps
            // what was passed in.
            QTest::newRow(QByteArray(n + " inesistente").constData()) << m << "NOPE 1" << "0" << "" << prima << "0"
                                              << "Codice: NOPE 1 inesistente!";
            // The same miss with a positive key is silent: code, description and key all stay as
            // passed, even though row 200 exists and could have been read.
            QTest::newRow(QByteArray(n + " codice errato con chiave").constData()) << m << "NOPE" << "200" << "NOPE" << prima << "200" << nessuno;
            // With an empty code the key takes over and fills in both code and description.
            QTest::newRow(QByteArray(n + " per chiave").constData()) << m << "" << "200" << "Kx1" << "Descrizione di prova" << "200" << nessuno;
            // With neither a code nor a key there is nothing to look up, and the message shows the
            // empty code.
            QTest::newRow(QByteArray(n + " vuoto e chiave 0").constData()) << m << "" << "0" << "" << prima << "0" << vuotoChiave0;
        }
        QTest::newRow("marca per codice") << "validaMarca" << "abc" << "0" << "ABC" << "Marca Abc" << "100" << nessuno;
        // The apostrophe has to be doubled inside the SQL literal for this code to be found; the
        // search still ignores case.
        QTest::newRow("marca con apostrofo e separatore")
            << "validaMarca" << "o'n\u00A4" << "0" << "O'N\u00A4" << "Strana" << "101" << nessuno;
        // The whole text has to be compared as one code. If its quotes ended the literal, the
        // condition would hold for every brand and a row would come back instead of the message.
        QTest::newRow("marca: codice che esce dal letterale")
            << "validaMarca" << "x' OR '1'='1" << "0" << "" << prima << "0" << "Codice: x' OR '1'='1 inesistente!";
        // A positive key that matches no row changes nothing and shows no message, so the caller
        // gets the empty code back together with key 999.
        QTest::newRow("marca: chiave che non esiste") << "validaMarca" << "" << "999" << "" << prima << "999" << nessuno;
        QTest::newRow("documento") << "validaDocumento" << "vb" << "0" << "VB" << "Vendita al banco" << "100" << nessuno;
        QTest::newRow("documento per chiave") << "validaDocumento" << "" << "100" << "VB" << "Vendita al banco" << "100"
                                              << nessuno;

        // A Null description comes back as an empty text and replaces "prima"; it is not treated
        // as a row not found.
        QTest::newRow("gruppo descrizione Null") << "validaGruppo" << "g1" << "0" << "G1" << "" << "100" << nessuno;
        QTest::newRow("gruppo per chiave") << "validaGruppo" << "" << "100" << "G1" << "" << "100" << nessuno;
        QTest::newRow("gruppo vuoto e chiave 0") << "validaGruppo" << "" << "0" << "" << prima << "0" << vuotoChiave0;

        QTest::newRow("venditore per codice") << "validaVenditore" << "v3" << "0" << "V3" << "Anna" << "102" << nessuno;
        // The search term is the extra code, but the code handed back is the salesman's own, V3.
        QTest::newRow("venditore per codice extra")
            << "validaVenditore" << "badge3" << "0" << "V3" << "Anna" << "102" << nessuno;
        // CARD7 is Luigi's code and Mario's extra code: the lower key wins.
        QTest::newRow("venditore: codice uguale al codice extra di un altro")
            << "validaVenditore" << "CARD7" << "0" << "V1" << "Mario" << "100" << nessuno;
        // By key there is no ambiguity: 101 reads Luigi, whom a search for his code CARD7 does not
        // return.
        QTest::newRow("venditore per chiave") << "validaVenditore" << "" << "101" << "CARD7" << "Luigi" << "101"
                                              << nessuno;

        QTest::newRow("anagrafica 12 fornitore")
            << "validaAnagrafica" << "12" << "0" << "12" << "Bianchi Forniture" << "100" << nessuno;
        // Digits are compared as a number, so 007 finds party 7, and the code comes back as the
        // stored number without the zeros.
        QTest::newRow("anagrafica 007") << "validaAnagrafica" << "007" << "0" << "7" << "Verdi" << "101" << nessuno;
        // A text that is no number is searched as an extra code, and the answer carries the
        // party's number.
        QTest::newRow("anagrafica per codice extra")
            << "validaAnagrafica" << "ab12" << "0" << "7" << "Verdi" << "101" << nessuno;
        // Rows 102 and 103 both hold number 5; the lower key is read, here the customer.
        QTest::newRow("anagrafica: numero di un cliente e di un fornitore")
            << "validaAnagrafica" << "5" << "0" << "5" << "Neri" << "102" << nessuno;
        // Being all digits, 555 is looked up only as a party number, so the row that holds it as
        // an extra code is not found.
        QTest::newRow("anagrafica: codice extra numerico")
            << "validaAnagrafica" << "555" << "0" << "" << prima << "0" << "Codice: 555 inesistente!";
        QTest::newRow("anagrafica per chiave, denominazione Null")
            << "validaAnagrafica" << "" << "104" << "9" << "" << "104" << nessuno;
        QTest::newRow("anagrafica vuota e chiave 0")
            << "validaAnagrafica" << "" << "0" << "" << prima << "0" << vuotoChiave0;
        // A negative key counts as no key: the message appears as with 0, but the -3 is handed
        // back unchanged.
        QTest::newRow("anagrafica vuota e chiave negativa")
            << "validaAnagrafica" << "" << "-3" << "" << prima << "-3" << vuotoChiave0;

        // The key goes in as an empty text and comes back as "100".
        QTest::newRow("pagamento per codice")
            << "validaPagamento" << "rb30" << "" << "RB30" << "Ricevuta 30" << "100" << nessuno;
        QTest::newRow("pagamento per chiave testo")
            << "validaPagamento" << "" << "100" << "RB30" << "Ricevuta 30" << "100" << nessuno;
        QTest::newRow("pagamento descrizione Null") << "validaPagamento" << "nul" << "0" << "NUL" << "" << "101" << nessuno;
        QTest::newRow("pagamento codice errato con chiave")
            << "validaPagamento" << "ZZ" << "100" << "ZZ" << prima << "100" << nessuno;
        // The empty key is treated like 0 for the message and stays an empty text, not "0".
        QTest::newRow("pagamento vuoto e chiave vuota")
            << "validaPagamento" << "" << "" << "" << prima << "" << vuotoChiave0;
        // A key that is not a number also counts as no key, and its text is left alone.
        QTest::newRow("pagamento chiave non numerica")
            << "validaPagamento" << "" << "abc" << "" << prima << "abc" << vuotoChiave0;
        QTest::newRow("pagamento inesistente")
            << "validaPagamento" << "ZZ" << "0" << "" << prima << "0" << "Codice: ZZ inesistente!";
    }

    void lookup()
    {
        // QFETCH makes local copies, which the call below changes in place; the expected values
        // are in columns of their own.
        QFETCH(QString, membro);
        QFETCH(QString, codice);
        QFETCH(QString, chiave);
        // value() on an unknown name would give an empty std::function, and calling that throws;
        // this check turns a misspelt name in a row into a plain test failure.
        QVERIFY(membri().contains(membro));
        QString descrizione = QStringLiteral("prima");
        membri().value(membro)(codice, descrizione, chiave);
        QTEST(codice, "codiceAtteso");
        QTEST(descrizione, "descrizioneAttesa");
        QTEST(chiave, "chiaveAttesa");
        QFETCH(QString, messaggio);
        // The comparison covers the whole list, so a second message fails the test as much as a
        // missing one.
        QCOMPARE(m_env->msg().texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        // The guard is needed because first() must not be called on an empty list.
        if (!messaggio.isEmpty())
            QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Exclamation);
        // Error windows are counted by their own kind, so a failed statement cannot pass for an
        // ordinary outcome.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        // Every path has to give its connection back: found, not found, and no lookup at all.
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // Products by code, barcode or extra code with their VAT rate and code;
    // a product without a rate leaves the rate as passed.
    void prodotto_data()
    {
        // The VAT rate and the VAT code are separate columns because they behave differently when
        // a product has no rate.
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("chiave");
        QTest::addColumn<QString>("codiceAtteso");
        QTest::addColumn<QString>("descrizioneAttesa");
        QTest::addColumn<int>("chiaveAttesa");
        QTest::addColumn<float>("ivaAttesa");
        QTest::addColumn<QString>("codIvaAtteso");
        QTest::addColumn<QString>("messaggio");
        // 8001234567890 is P100's barcode and the code of product 102: the
        // lower key wins.
        QTest::newRow("per barcode") << "8001234567890" << 0 << "P100" << "Vite" << 100 << 22.0f << "22" << "";
        // The extra code matches without regard to case, and the answer carries the product's own
        // code P100 with the rate 22 and its code.
        QTest::newRow("per codice extra") << "x-100" << 0 << "P100" << "Vite" << 100 << 22.0f << "22" << "";
        // P200 has no VAT key: the rate stays at the 99 passed in, but the VAT code "?" is
        // replaced by an empty text.
        QTest::newRow("senza aliquota") << "p200" << 0 << "P200" << "Dado" << 101 << 99.0f << "" << "";
        QTest::newRow("per chiave") << "" << 102 << "8001234567890" << "Codice come barcode" << 102 << 99.0f << ""
                                    << "";
        // When no product is found the VAT code stays "?" as well, which tells this case apart
        // from a product without a rate.
        QTest::newRow("inesistente") << "P999" << 0 << "" << "prima" << 0 << 99.0f << "?"
                                     << "Codice: P999 inesistente!";
    }

    void prodotto()
    {
        QFETCH(QString, codice);
        QFETCH(int, chiave);
        QString descrizione = QStringLiteral("prima");
        qint32 rid = chiave;
        // 99 and "?" are marker values that no fixture row yields, so the checks can tell an
        // output left alone from one written.
        float iva = 99.0f;
        QString codIva = QStringLiteral("?");
        client::validaProdottoEsteso(codice, descrizione, rid, iva, codIva);
        QTEST(codice, "codiceAtteso");
        QTEST(descrizione, "descrizioneAttesa");
        QTEST(int(rid), "chiaveAttesa");
        QTEST(iva, "ivaAttesa");
        QTEST(codIva, "codIvaAtteso");
        QFETCH(QString, messaggio);
        QCOMPARE(m_env->msg().texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    void descrizioneProdotto()
    {
        QCOMPARE(client::getDescrizioneProdotto(100), QStringLiteral("Vite"));
        // An unknown key and key 0 both give an empty text without any message; a caller cannot
        // tell them from a product with an empty description.
        QCOMPARE(client::getDescrizioneProdotto(999), QString());
        QCOMPARE(client::getDescrizioneProdotto(0), QString());
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // A statement the database refuses is reported once, with the member's
    // tag, as what it is: never as a missing code, and the code, description
    // and key stay as passed. Runs last: it renames the parties' table away.
    void istruzioneRifiutata()
    {
        // With the table gone under its usual name, the lookup's statement fails in the database
        // instead of finding no row.
        QVERIFY(esegui(QStringLiteral("ALTER TABLE Anagrafiche RENAME TO AnagraficheAltrove")));
        QString codice = QStringLiteral("12"), descrizione = QStringLiteral("prima");
        qint32 rid = 0;
        client::validaAnagrafica(codice, descrizione, rid);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        // The count above ensures there is a first entry. The reference points into the recorded
        // calls, so nothing that adds or clears messages may come before its last use.
        const cScriptedCall& errore = m_env->msg().calls().first();
        // The tag reads validaCliente although the function called is validaAnagrafica; the part
        // before the dot is the module name set in initTestCase.
        QVERIFY2(errore.error.routine.contains(QStringLiteral("bQuarneloClientVB.validaCliente")),
                 qPrintable(errore.error.routine));
        QVERIFY(!m_env->msg().texts().contains(QStringLiteral("Codice: 12 inesistente!")));
        // With key 0 a missing code would have been emptied; after a failed statement the 12 must
        // survive, since nothing is known about whether it exists.
        QCOMPARE(codice, QStringLiteral("12"));
        QCOMPARE(descrizione, QStringLiteral("prima"));
        QCOMPARE(rid, 0);
        // The connection count has to return to 0 on the error path too.
        QCOMPARE(ado().getConnectionCount(), 0);
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(TestValidaClient)

#include "tst_validaClient.moc"
