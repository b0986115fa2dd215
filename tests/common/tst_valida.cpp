// The code lookups on a small fixture: every member by code, by key and
// not found; parties by number; the Null readings; the VAT rate without a
// value; causals without journal; products by code, barcode, extra code and
// prefix through a scripted picker, multiple choice, the offer to create and
// the stock per warehouse. The kinds that matter for literals and patterns
// run on SQLite and on the private MariaDB.

#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QtTest>
#include <functional>

namespace {

const QString M = QStringLiteral("\u00A4");

QString q(const QString& s) { return cAdoSqlServer::quoteText(s); }

// The fixture shared by the tests below.
bool riempi()
{
    const QStringList sql = {
        QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (100, 'ABC', 'Marca Abc')"),
        QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (101, ") + q(QStringLiteral("O'N\u00A4\\"))
            + QStringLiteral(", 'Strana')"),
        QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (100, 'RB30', Null)"),
        QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, FK_PAGAMENTO) VALUES (100, 12, 'C', 'Rossi', Null)"),
        QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, FK_PAGAMENTO) VALUES (101, 12, 'F', 'Bianchi Forniture', 100)"),
        QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, FK_PAGAMENTO) VALUES (102, 7, 'F', 'Verdi', 100)"),
        QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES (103, 20, 'C', Null)"),
        QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (100, 'ES', 'Esente', Null)"),
        QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (101, '10', 'IVA 10%', 10)"),
        QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, GeneraPN, GeneraScad, ScadenzeNegative) VALUES (100, 'VEN', 'Vendita', -1, -1, Null)"),
        QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, GeneraPN, GeneraScad, ScadenzeNegative) VALUES (101, 'NOPN', 'Senza prima nota', 0, -1, 0)"),
        QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, GeneraPN, GeneraScad, ScadenzeNegative) VALUES (102, 'RES', 'Reso', 1, Null, -1)"),
        QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, USARDA, RDA1, RDA2, USAPREZZIIVA, STAMPAELENCOSPECIALE, MODIFICAPREZZOACQUISTO) "
                       "VALUES (100, 'FAT', 'Fattura', 1, 20, Null, 0, Null, 1)"),
        QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (100, 'Fatture')"),
        QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (100, 'SEDE', 'Sede')"),
        QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (101, 'NEG', 'Negozio')"),
        QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (102, 'VUOTO', 'Vuoto')"),
        QStringLiteral("INSERT INTO UnitaMisura (RID, CODICE, DESCRIZIONE) VALUES (100, 'PZ', 'Pezzi')"),
        QStringLiteral("INSERT INTO Prodotti (RID, CODICE, BARCODE, EXTRACODICE, DESCRIZIONE, FK_IVA, FK_UNITAMISURA, FK_MARCA, GIACENZA, ELENCOSPECIALE) "
                       "VALUES (100, 'AB100', '8001234567890', 'X-100', 'Vite', 101, 100, 100, 12.5, 1)"),
        QStringLiteral("INSERT INTO Prodotti (RID, CODICE, BARCODE, DESCRIZIONE, GIACENZA, ELENCOSPECIALE) "
                       "VALUES (101, 'AB200', '8001234567891', 'Dado', Null, Null)"),
        QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (102, 'AC300', 'Rondella')"),
        QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (103, 'A_X', 'Sottolineato')"),
        QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (104, ") + q(QStringLiteral("Q\\1"))
            + QStringLiteral(", 'Barra rovescia')"),
        QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (105, 'Q11', 'Senza barra')"),
        QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (100, 100, 1, 3)"),
        QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (100, 100, 2, 4.5)"),
        QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (100, 101, 1, 2)"),
    };
    for (const QString& s : sql)
        if (!esegui(s))
            return false;
    return true;
}

// A picker that answers as planned and records what it was shown.
class cSelettoreProva
{
public:
    cSelettoreProva()
    {
        m_prima = setSelettoreElenco([this](cRecordset& rs, const QString& sColonne, bool bNuovo, bool bMulti) {
            ++chiamate;
            colonne = sColonne;
            multi = bMulti;
            nuovoVisibile = bNuovo;
            codiciMostrati.clear();
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                codiciMostrati << rs.text(QStringLiteral("CODICE"));
            cSceltaElenco r;
            rs.MoveFirst();
            if (!conferma || scegli.isEmpty())
                return r; // closed: the recordset is back on its first row
            // The chosen rows in list order; the recordset on the first.
            bool primo = true;
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                if (scegli.contains(qint32(rs.integer(QStringLiteral("RID")))))
                    r.ridScelti << qint32(rs.integer(QStringLiteral("RID")));
            for (rs.MoveFirst(); !rs.isEOF() && primo; ) {
                if (r.ridScelti.contains(qint32(rs.integer(QStringLiteral("RID")))))
                    primo = false;
                else
                    rs.MoveNext();
            }
            r.bSelected = true;
            return r;
        });
    }
    ~cSelettoreProva() { setSelettoreElenco(std::move(m_prima)); }

    QList<qint32> scegli;
    bool conferma = true;
    int chiamate = 0;
    QString colonne;
    bool multi = false;
    bool nuovoVisibile = true;
    QStringList codiciMostrati;

private:
    SelettoreElenco m_prima;
};

// The values of validaProdottoEsteso, with recognisable starting values.
struct cProdotto {
    QString codice;
    QString descrizione = QStringLiteral("prima");
    qint32 rid = 0;
    float iva = 99.0f;
    QString codIva = QStringLiteral("?");
    qint32 ridUM = -5;
    QString codUM = QStringLiteral("?");
    QString codMarca = QStringLiteral("?");
    quint8 elenco = 9;
    double giacenza = -1;
    bool creaNuovo = false;
    QString scelti;

    void valida(bool bPrefisso = false, bool bMulti = false, qint32 magazzino = 0)
    {
        validaProdottoEsteso(codice, descrizione, rid, iva, codIva, ridUM, codUM, codMarca, elenco, giacenza,
                             bPrefisso, creaNuovo, bMulti, scelti, magazzino);
    }
};

using Lookup = std::function<void(QString&, QString&, qint32&)>;

// Every member that reads CODICE and DESCRIZIONE, with its table; the
// further values of the members that have them are read into scratch
// variables.
QList<std::tuple<const char*, const char*, bool, Lookup>> membri()
{
    return {
        {"validaCategoria", "CategorieMerceologiche", true, validaCategoria},
        {"validaCategoriaSconto", "CategorieSconti", true, validaCategoriaSconto},
        {"validaFasciaCliente", "FasceClienti", true, validaFasciaCliente},
        {"validaMarca", "Marche", true, validaMarca},
        {"validaCollezione", "Collezioni", true, validaCollezione},
        {"validaPagamento", "Pagamenti", false, validaPagamento},
        {"validaBanca", "Banche", false, validaBanca},
        {"validaFormatoCarta", "FormatoCarta", false, validaFormatoCarta},
        {"validaIva", "Iva", true, [](QString& c, QString& d, qint32& r) { float v = 0; validaIva(c, d, r, v); }},
        {"validaColore", "Colori", false, validaColore},
        {"validaGruppo", "Gruppi", false, validaGruppo},
        {"validaVenditore", "Venditori", false, validaVenditore},
        {"validaUnitaMisura", "UnitaMisura", false, validaUnitaMisura},
        {"validaFinestra", "FormatoFinestra", false, validaFinestra},
        {"validaConfezione", "Confezioni", false, validaConfezione},
        {"validaCausale", "Causali", false, validaCausale},
        {"validaCausaleScadenze", "Causali", false,
         [](QString& c, QString& d, qint32& r) { bool a = false, b = false; validaCausaleScadenze(c, d, r, a, b); }},
        {"validaCentroCosto", "CentriCosto", false, validaCentroCosto},
        {"validaConto", "PianoConti", false, validaConto},
        {"validaProdotto", "Prodotti", true, validaProdotto},
        {"validaMagazzino", "Magazzini", true, validaMagazzino},
        {"validaSpedizione", "Spedizioni", true, validaSpedizione},
        {"validaDocumento", "TipoDocumenti", true, validaDocumento},
        {"validaDocumentoEsteso", "TipoDocumenti", true,
         [](QString& c, QString& d, qint32& r) {
             bool a = false, b = false, e = false, g = false;
             float x = 0, y = 0;
             validaDocumentoEsteso(c, d, r, a, x, y, b, e, g);
         }},
        {"validaAspetto", "AspettoEsteriore", true, validaAspetto},
        {"validaCausaleTrasporto", "CausaliTrasporto", true, validaCausaleTrasporto},
    };
}

} // namespace

class TestValida : public QObject
{
    Q_OBJECT

private:
    // Opens a fresh database of the row's kind with the fixture.
    bool apri(cTestEnv& env, const QString& tipo)
    {
        if (tipo == QLatin1String("mariadb")) {
            QString e;
            if (!env.useMySql(&e)) {
                qWarning("%s", qPrintable(e));
                return false;
            }
        } else {
            env.useSqlite();
        }
        return riempi();
    }

    void tipi()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("mariadb") << QStringLiteral("mariadb");
    }

    // Quotes, apostrophes, the quote marker and backslashes in a code are
    // looked up as themselves; a code made to break out of the literal
    // finds nothing and raises no error.
    void codiciConCaratteriSpeciali(cTestEnv& env)
    {
        QString codice = QStringLiteral("o'n\u00A4\\"), descrizione;
        qint32 rid = 0;
        validaMarca(codice, descrizione, rid);
        QCOMPARE(rid, 101);
        QCOMPARE(codice, QStringLiteral("O'N\u00A4\\"));

        codice = QStringLiteral("x' OR '1'='1");
        rid = 0;
        validaMarca(codice, descrizione, rid);
        QCOMPARE(rid, 0);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: x' OR '1'='1 inesistente!")});
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // Parties are found by the number the code starts with and come back
    // as the stored number; customers and suppliers are kept apart.
    void anagrafiche(cTestEnv& env)
    {
        QString codice = QStringLiteral(" 12abc"), descrizione;
        qint32 rid = 0;
        validaCliente(codice, descrizione, rid);
        QCOMPARE(codice, QStringLiteral("12"));
        QCOMPARE(descrizione, QStringLiteral("Rossi"));
        QCOMPARE(rid, 100);

        codice = QStringLiteral("12");
        rid = 0;
        validaFornitore(codice, descrizione, rid);
        QCOMPARE(descrizione, QStringLiteral("Bianchi Forniture"));
        QCOMPARE(rid, 101);

        // A supplier's key is not a customer.
        codice.clear();
        descrizione = QStringLiteral("prima");
        rid = 102;
        validaCliente(codice, descrizione, rid);
        QCOMPARE(descrizione, QStringLiteral("prima"));
        QCOMPARE(env.msg().calls().size(), 0);

        codice = QStringLiteral("abc");
        rid = 0;
        validaAnagrafe(codice, descrizione, rid);
        QCOMPARE(rid, 0);
        QCOMPARE(codice, QString());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: abc inesistente!")});

        qint32 pagamento = -1;
        codice = QStringLiteral("7");
        rid = 0;
        validaAnagrafePagamento(codice, descrizione, rid, pagamento);
        QCOMPARE(rid, 102);
        QCOMPARE(pagamento, 100);
        codice.clear();
        rid = 100;
        validaAnagrafePagamento(codice, descrizione, rid, pagamento);
        QCOMPARE(pagamento, 0);
        QCOMPARE(codice, QStringLiteral("12"));
    }

    // A barcode or an extra code resolves to its product, which comes back
    // with its own code.
    void prodottoPerBarcode(cTestEnv& env)
    {
        for (const QString& c : {QStringLiteral("8001234567890"), QStringLiteral("x-100"), QStringLiteral("ab100")}) {
            QString codice = c, descrizione;
            qint32 rid = 0;
            validaProdotto(codice, descrizione, rid);
            QCOMPARE(rid, 100);
            QCOMPARE(codice, QStringLiteral("AB100"));
            QCOMPARE(descrizione, QStringLiteral("Vite"));

            cProdotto p;
            p.codice = c;
            p.scelti = QStringLiteral("5,");
            p.valida();
            QCOMPARE(p.rid, 100);
            QCOMPARE(p.codice, QStringLiteral("AB100"));
            QCOMPARE(p.scelti, QString());
        }
        QCOMPARE(env.msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // A prefix with several matches goes through the picker; the chosen
    // product is read. Closing the picker without a choice chooses nothing:
    // key 0, the typed code kept, no message.
    void prodottoPrefissoConScelta(cTestEnv& env)
    {
        cSelettoreProva sel;
        sel.scegli = {101};
        cProdotto p;
        p.codice = QStringLiteral("ab");
        p.valida(true);
        QCOMPARE(sel.chiamate, 1);
        QCOMPARE(sel.multi, false);
        QCOMPARE(sel.nuovoVisibile, false);
        QCOMPARE(sel.colonne, QStringLiteral("Marca\u00A4800\u00A4CODMARCA|Codice\u00A41800\u00A4CODICE|"
                                             "Descrizione\u00A44500\u00A4DESCPRODOTTO|"));
        QStringList mostrati = sel.codiciMostrati;
        mostrati.sort();
        QCOMPARE(mostrati, QStringList({QStringLiteral("AB100"), QStringLiteral("AB200")}));
        QCOMPARE(p.rid, 101);
        QCOMPARE(p.codice, QStringLiteral("AB200"));
        QCOMPARE(p.descrizione, QStringLiteral("Dado"));

        sel.conferma = false;
        cProdotto c;
        c.codice = QStringLiteral("ab");
        c.valida(true);
        QCOMPARE(sel.chiamate, 2);
        QCOMPARE(c.rid, 0);
        QCOMPARE(c.codice, QStringLiteral("ab"));
        QCOMPARE(c.descrizione, QStringLiteral("prima"));
        QCOMPARE(env.msg().calls().size(), 0);

        // "_" keeps its wildcard meaning in a prefix.
        sel.conferma = true;
        sel.scegli = {103};
        cProdotto w;
        w.codice = QStringLiteral("a_");
        w.valida(true);
        mostrati = sel.codiciMostrati;
        mostrati.sort();
        QCOMPARE(mostrati, QStringList({QStringLiteral("AB100"), QStringLiteral("AB200"), QStringLiteral("AC300"),
                                        QStringLiteral("A_X")}));
        QCOMPARE(w.rid, 103);

        // A backslash is a character like any other (MariaDB's LIKE would
        // take it as its escape).
        cProdotto b;
        b.codice = QStringLiteral("q\\");
        b.valida(true);
        QCOMPARE(b.rid, 104);
        QCOMPARE(b.codice, QStringLiteral("Q\\1"));
        QCOMPARE(sel.chiamate, 3);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

#define APRI(env, tipo)                                                                                  \
    do {                                                                                                 \
        if ((tipo) == QLatin1String("mariadb")) {                                                        \
            bool configured_ = false;                                                                    \
            cTestEnv::mySqlServerText(&configured_);                                                     \
            if (!configured_)                                                                            \
                QSKIP("QUARNELO_TEST_MYSQL non impostata: avviare i test con scripts/test");           \
        }                                                                                                \
        QVERIFY(apri(env, tipo));                                                                        \
    } while (0)

private Q_SLOTS:
    // Each member reads its own table and columns: by code in another
    // letter case (the stored code comes back), not found (exact message,
    // code emptied, key and description kept), by key, by a key that no
    // longer exists (nothing changes, nothing is shown), and with an empty
    // code and key 0 (the "key > 0" members run no statement).
    void membriPerCodiceEChiave_data()
    {
        QTest::addColumn<int>("indice");
        const auto m = membri();
        for (int i = 0; i < m.size(); ++i)
            QTest::newRow(std::get<0>(m[i])) << i;
    }
    void membriPerCodiceEChiave()
    {
        QFETCH(int, indice);
        const auto [nome, tabella, qualsiasiChiave, valida] = membri().at(indice);
        Q_UNUSED(nome)
        cTestEnv env;
        env.useSqlite();
        const QString extra = QLatin1String(tabella) == QLatin1String("Causali") ? QStringLiteral(", GeneraPN")
                            : QLatin1String(tabella) == QLatin1String("Iva")     ? QStringLiteral(", VALORE")
                                                                                 : QString();
        QVERIFY(esegui(QStringLiteral("INSERT INTO ") + QLatin1String(tabella) + QStringLiteral(" (RID, CODICE, DESCRIZIONE")
                       + extra + QStringLiteral(") VALUES (200, 'Kx1', 'Descrizione di prova'")
                       + (extra.isEmpty() ? QString() : QStringLiteral(", -1")) + u')'));

        QString codice = QStringLiteral("kX1"), descrizione;
        qint32 rid = 0;
        valida(codice, descrizione, rid);
        QCOMPARE(codice, QStringLiteral("Kx1"));
        QCOMPARE(descrizione, QStringLiteral("Descrizione di prova"));
        QCOMPARE(rid, 200);
        QCOMPARE(env.msg().calls().size(), 0);

        codice = QStringLiteral("NOPE 1");
        descrizione = QStringLiteral("prima");
        rid = 0;
        valida(codice, descrizione, rid);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: NOPE 1 inesistente!")});
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Exclamation);
        QCOMPARE(codice, QString());
        QCOMPARE(descrizione, QStringLiteral("prima"));
        QCOMPARE(rid, 0);
        env.msg().clear();

        codice.clear();
        rid = 200;
        valida(codice, descrizione, rid);
        QCOMPARE(codice, QStringLiteral("Kx1"));
        QCOMPARE(descrizione, QStringLiteral("Descrizione di prova"));

        codice.clear();
        descrizione = QStringLiteral("prima");
        rid = 999;
        valida(codice, descrizione, rid);
        QCOMPARE(rid, 999);
        QCOMPARE(descrizione, QStringLiteral("prima"));
        QCOMPARE(env.msg().calls().size(), 0);

        ado().getValueBySQL(QStringLiteral("SELECT 1"));
        const QString ultima = ado().getLastSQLCommand();
        codice.clear();
        rid = 0;
        valida(codice, descrizione, rid);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice:  inesistente!")});
        QCOMPARE(ado().getLastSQLCommand() != ultima, qualsiasiChiave);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The lookups whose literals and patterns depend on the kind of
    // database, on each kind (one database per kind: creating the schema on
    // MariaDB is the slow part).
    void suOgniTipo_data() { tipi(); }
    void suOgniTipo()
    {
        QFETCH(QString, tipo);
        cTestEnv env;
        APRI(env, tipo);
        codiciConCaratteriSpeciali(env);
        QVERIFY(!QTest::currentTestFailed());
        env.msg().clear();
        anagrafiche(env);
        QVERIFY(!QTest::currentTestFailed());
        env.msg().clear();
        prodottoPerBarcode(env);
        QVERIFY(!QTest::currentTestFailed());
        env.msg().clear();
        prodottoPrefissoConScelta(env);
    }

    // A lookup whose query fails is reported once, as the query's error:
    // never as a missing code, and code, description and key stay as they
    // were passed; the next lookup that runs clears the state.
    void ricercaFallita_data() { tipi(); }
    void ricercaFallita()
    {
        QFETCH(QString, tipo);
        cTestEnv env;
        APRI(env, tipo);
        env.msg().clear();
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE Marche RENAME TO MarcheAltrove")));
        struct Caso {
            QString codice;
            qint32 rid;
        };
        for (const Caso& c : {Caso{QStringLiteral("ABC"), 0}, Caso{QString(), 100}}) {
            QString codice = c.codice, descrizione = QStringLiteral("prima");
            qint32 rid = c.rid;
            validaMarca(codice, descrizione, rid);
            QVERIFY(ultimaRicercaFallita());
            QCOMPARE(env.msg().calls().size(), 1);
            QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
            QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("getNewRecordset -> bQuarnelo.validaMarca"));
            QCOMPARE(codice, c.codice);
            QCOMPARE(descrizione, QStringLiteral("prima"));
            QCOMPARE(rid, c.rid);
            env.msg().clear();
        }
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE MarcheAltrove RENAME TO Marche")));
        QString codice = QStringLiteral("NESSUNA"), descrizione;
        qint32 rid = 0;
        validaMarca(codice, descrizione, rid);
        QVERIFY(!ultimaRicercaFallita());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: NESSUNA inesistente!")});
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A Null in a column that a member reads strictly is read as empty
    // text: a valid record never raises the error window.
    void nullLettiComeVuoti()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        QString codice = QStringLiteral("rb30"), descrizione = QStringLiteral("prima");
        qint32 rid = 0;
        validaPagamento(codice, descrizione, rid);
        QCOMPARE(rid, 100);
        QCOMPARE(descrizione, QString());

        codice = QStringLiteral("20");
        descrizione = QStringLiteral("prima");
        rid = 0;
        validaCliente(codice, descrizione, rid);
        QCOMPARE(rid, 103);
        QCOMPARE(descrizione, QString());

        bool scad = true, negative = true;
        codice = QStringLiteral("RES");
        rid = 0;
        validaCausaleScadenze(codice, descrizione, rid, scad, negative);
        QCOMPARE(rid, 102);
        QCOMPARE(scad, false);
        QCOMPARE(negative, true);
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // A VAT rate without a value is not found, by code or by key: it never
    // comes back as a silent 0 %.
    void ivaSenzaValore()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        QString codice = QStringLiteral("10"), descrizione;
        qint32 rid = 0;
        float aliquota = 4.0f;
        validaIva(codice, descrizione, rid, aliquota);
        QCOMPARE(rid, 101);
        QCOMPARE(aliquota, 10.0f);

        codice = QStringLiteral("es");
        descrizione = QStringLiteral("prima");
        rid = 0;
        aliquota = 4.0f;
        validaIva(codice, descrizione, rid, aliquota);
        QCOMPARE(rid, 0);
        QCOMPARE(codice, QString());
        QCOMPARE(aliquota, 4.0f);
        QCOMPARE(descrizione, QStringLiteral("prima"));
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: es inesistente!")});
        env.msg().clear();

        rid = 100;
        validaIva(codice, descrizione, rid, aliquota);
        QCOMPARE(rid, 0);
        QCOMPARE(aliquota, 4.0f);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: ES inesistente!")});
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // Causals that write no journal entry are not found by the due-date
    // lookup; its switches come from the row.
    void causaleScadenze()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        QString codice = QStringLiteral("ven"), descrizione;
        qint32 rid = 0;
        bool scad = false, negative = true;
        validaCausaleScadenze(codice, descrizione, rid, scad, negative);
        QCOMPARE(rid, 100);
        QCOMPARE(scad, true);
        QCOMPARE(negative, true); // Null: left as passed

        codice = QStringLiteral("NOPN");
        rid = 0;
        validaCausaleScadenze(codice, descrizione, rid, scad, negative);
        QCOMPARE(rid, 0);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: NOPN inesistente!")});
        env.msg().clear();

        codice.clear();
        descrizione = QStringLiteral("prima");
        rid = 101;
        validaCausaleScadenze(codice, descrizione, rid, scad, negative);
        QCOMPARE(descrizione, QStringLiteral("prima"));
        QCOMPARE(env.msg().calls().size(), 0);

        codice = QStringLiteral("NOPN");
        rid = 0;
        validaCausale(codice, descrizione, rid);
        QCOMPARE(rid, 101);
    }

    void documentoEsteso()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        QString codice = QStringLiteral("fat"), descrizione;
        qint32 rid = 0;
        bool rda = false, prezziIva = true, elenco = true, modifica = false;
        float rda1 = -1, rda2 = -1;
        validaDocumentoEsteso(codice, descrizione, rid, rda, rda1, rda2, prezziIva, elenco, modifica);
        QCOMPARE(rid, 100);
        QCOMPARE(codice, QStringLiteral("FAT"));
        QCOMPARE(rda, true);
        QCOMPARE(rda1, 20.0f);
        QCOMPARE(rda2, 0.0f);
        QCOMPARE(prezziIva, false);
        QCOMPARE(elenco, false);
        QCOMPARE(modifica, true);
    }

    void numeratore()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        QString descrizione;
        qint32 rid = 100;
        validaNumeratore(descrizione, rid);
        QCOMPARE(descrizione, QStringLiteral("Fatture"));
        rid = 999;
        validaNumeratore(descrizione, rid);
        QCOMPARE(env.msg().calls().size(), 0);
        rid = 0;
        validaNumeratore(descrizione, rid);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Numeratore inesistente!")});
    }

    // Every value of the extended lookup, and the stock: the total, or the
    // layers of one warehouse summed.
    void prodottoEsteso()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        cProdotto p;
        p.codice = QStringLiteral("ab100");
        p.valida();
        QCOMPARE(p.rid, 100);
        QCOMPARE(p.descrizione, QStringLiteral("Vite"));
        QCOMPARE(p.iva, 10.0f);
        QCOMPARE(p.codIva, QStringLiteral("10"));
        QCOMPARE(p.ridUM, 100);
        QCOMPARE(p.codUM, QStringLiteral("PZ"));
        QCOMPARE(p.codMarca, QStringLiteral("ABC"));
        QCOMPARE(p.elenco, quint8(1));
        QCOMPARE(p.giacenza, 12.5);

        const QList<QPair<qint32, double>> magazzini = {{100, 7.5}, {101, 2.0}, {102, 0.0}};
        for (const auto& [magazzino, attesa] : magazzini) {
            cProdotto m;
            m.codice = QStringLiteral("AB100");
            m.valida(false, false, magazzino);
            QCOMPARE(m.giacenza, attesa);
        }

        // No VAT, unit or brand, Null stock and switch.
        cProdotto n;
        n.codice = QStringLiteral("8001234567891");
        n.valida();
        QCOMPARE(n.rid, 101);
        QCOMPARE(n.iva, 99.0f);
        QCOMPARE(n.codIva, QString());
        QCOMPARE(n.ridUM, 0);
        QCOMPARE(n.codUM, QString());
        QCOMPARE(n.codMarca, QString());
        QCOMPARE(n.elenco, quint8(0));
        QCOMPARE(n.giacenza, 0.0);
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // Multiple choice: the chosen keys are appended, the other values stay
    // as passed, nothing is shown; one match is read without the picker;
    // nothing found ends silently with the code kept.
    void prodottoSceltaMultipla()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        cSelettoreProva sel;
        sel.scegli = {102, 100};
        cProdotto p;
        p.codice = QStringLiteral("a");
        p.scelti = QStringLiteral("7,");
        p.valida(true, true);
        QCOMPARE(sel.multi, true);
        QCOMPARE(p.scelti.split(u',', Qt::SkipEmptyParts).size(), 3);
        QVERIFY(p.scelti.startsWith(QStringLiteral("7,")));
        QVERIFY(p.scelti.contains(QStringLiteral("100,")));
        QVERIFY(p.scelti.contains(QStringLiteral("102,")));
        QVERIFY(p.scelti.endsWith(u','));
        QCOMPARE(p.rid, 0);
        QCOMPARE(p.codice, QStringLiteral("a"));
        QCOMPARE(p.descrizione, QStringLiteral("prima"));
        QCOMPARE(p.giacenza, -1.0);

        cProdotto u;
        u.codice = QStringLiteral("ac3");
        u.scelti = QStringLiteral("7,");
        u.valida(true, true);
        QCOMPARE(sel.chiamate, 1);
        QCOMPARE(u.rid, 102);
        QCOMPARE(u.scelti, QString());

        cProdotto n;
        n.codice = QStringLiteral("zz");
        n.valida(true, true);
        QCOMPARE(n.rid, 0);
        QCOMPARE(n.codice, QStringLiteral("zz"));
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // Nothing found: with the offer the user is asked and the code is kept;
    // without it the common message empties the code.
    void prodottoNonTrovato()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        const QString domanda = QStringLiteral("Codice: NUOVO1 inesistente!\n\nCreare un nuovo Prodotto?");
        for (MsgResult risposta : {MsgResult::No, MsgResult::Yes}) {
            env.msg().clear();
            env.msg().answer(risposta);
            cProdotto p;
            p.codice = QStringLiteral("NUOVO1");
            p.creaNuovo = true;
            p.valida();
            QCOMPARE(env.msg().texts(), QStringList{domanda});
            QCOMPARE(env.msg().calls().first().buttons, MsgButtons::YesNo);
            QCOMPARE(p.creaNuovo, risposta == MsgResult::Yes);
            QCOMPARE(p.codice, QStringLiteral("NUOVO1"));
            QCOMPARE(p.rid, 0);
        }
        env.msg().clear();
        cProdotto p;
        p.codice = QStringLiteral("NUOVO1");
        p.valida();
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: NUOVO1 inesistente!")});
        QCOMPARE(p.codice, QString());
        QCOMPARE(p.descrizione, QStringLiteral("prima"));
    }
};

QTEST_MAIN(TestValida)
#include "tst_valida.moc"
