// A stored counter sale read back on SQLite and on MariaDB: the header by
// key or by number of the till's type in a year, the lines at the values
// stored (kits summed from their components, a line without its total,
// returns), the step to the previous and next sale of this till, the
// numbers found by day and by number, the print date and the settings the
// print reads.

#include "client/sale/bCaricaVendita.h"
#include "client/sale/bNumeriVendita.h"
#include "client/sale/bStampaVendita.h"
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

using namespace client;

// QTest's addColumn and QFETCH carry these enums inside a QVariant, which needs them known to the
// meta-type system. The macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(client::DirezionePasso)
Q_DECLARE_METATYPE(client::CasoPasso)

namespace {

const QString kSrc = QStringLiteral("tst_caricaVendita");
// A fixed year keeps the expected results independent of the day the tests run. The tests also
// place documents in the years before and after it to check that a search stays within its year.
constexpr int kAnno = 2026;

// Reads one value straight from the table, past the code under test. The result is held in v
// before the connection is closed, and a database NULL comes back as a null QVariant, which
// dataStampa() relies on.
QVariant valore(const QString& sql, const QVariantList& p)
{
    const QVariant v = ado().getValueBySQL(sql, p, kSrc);
    ado().disconnect();
    return v;
}

} // namespace

// The rules without a database: where a step looks, and the edit lock.
class RegoleCaricamento : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a direction, a document number and a sub-number. Sub-number 0 stands for a
    // sale not yet saved, with or without a document number already chosen.
    void casoPasso_data()
    {
        QTest::addColumn<DirezionePasso>("d");
        QTest::addColumn<int>("P");
        QTest::addColumn<int>("S");
        QTest::addColumn<CasoPasso>("atteso");
        const auto av = DirezionePasso::Successiva, in = DirezionePasso::Precedente;
        QTest::newRow("successiva da una vendita") << av << 12 << 1 << CasoPasso::DopoNelDocumento;
        QTest::newRow("successiva da una nuova") << av << 0 << 0 << CasoPasso::PrimaDellAnno;
        // Going forward from an unsaved sale ignores the document number: 12 with 0 gives the same
        // case as 0 with 0.
        QTest::newRow("successiva da una nuova nel documento 12") << av << 12 << 0 << CasoPasso::PrimaDellAnno;
        QTest::newRow("precedente nel documento") << in << 12 << 2 << CasoPasso::PrimaNelDocumento;
        // Sub-number 1 can have nothing before it in its own document, so the search moves
        // straight to earlier ones.
        QTest::newRow("precedente dalla prima del documento") << in << 12 << 1 << CasoPasso::DocumentoPrecedente;
        // This case includes document 12 itself: in passi() the same start finds 12/2, the last
        // sale saved there.
        QTest::newRow("precedente da una nuova nel documento 12") << in << 12 << 0 << CasoPasso::FinoAlDocumento;
        QTest::newRow("precedente da una nuova") << in << 0 << 0 << CasoPasso::UltimaDellAnno;
    }
    void casoPasso()
    {
        QFETCH(DirezionePasso, d);
        QFETCH(int, P);
        QFETCH(int, S);
        QFETCH(CasoPasso, atteso);
        // The qualification is required: inside the class the plain name finds this slot, which
        // takes no arguments and hides the free function.
        QCOMPARE(client::casoPasso(d, P, S), atteso);
    }

    // With lock 1 the expected result depends on the sale alone; with 0 or 2 it is the value of
    // "attuale", whatever the sale is like.
    void blocco_data()
    {
        QTest::addColumn<int>("lock");
        QTest::addColumn<bool>("attuale");
        QTest::addColumn<int>("prog");
        QTest::addColumn<bool>("nominativo");
        QTest::addColumn<bool>("stampata");
        QTest::addColumn<bool>("abilitata");
        QTest::newRow("cliente al banco salvata: bloccata") << 1 << true << 12 << false << false << false;
        QTest::newRow("nominativa non stampata: modificabile") << 1 << true << 12 << true << false << true;
        QTest::newRow("nominativa stampata: bloccata") << 1 << true << 12 << true << true << false;
        // "attuale" is false and "stampata" is true, yet editing is allowed. So with lock 1 the
        // earlier setting is replaced, not combined, and a sale without a number is not blocked
        // even if flagged as printed.
        QTest::newRow("nuova: sempre modificabile") << 1 << false << 0 << false << true << true;
        QTest::newRow("LockVBEdit 0 non cambia un sì") << 0 << true << 12 << false << false << true;
        QTest::newRow("LockVBEdit 0 non cambia un no") << 0 << false << 0 << true << false << false;
        // The same sale is blocked in the first row under lock 1. Here it stays editable, so a
        // non-zero value is not enough to apply the lock.
        QTest::newRow("LockVBEdit 2 non cambia") << 2 << true << 12 << false << false << true;
    }
    void blocco()
    {
        QFETCH(int, lock);
        QFETCH(bool, attuale);
        QFETCH(int, prog);
        QFETCH(bool, nominativo);
        QFETCH(bool, stampata);
        QFETCH(bool, abilitata);
        // The sub-number follows from the number: a saved sale passes 12 and 1, a new one 0 and 0.
        // The answer then feeds the second rule, so each row checks the two functions chained as
        // one decision.
        const bool b = venditaBloccata(prog, prog > 0 ? 1 : 0, nominativo, stampata);
        QCOMPARE(modificaAbilitataDopoCaricamento(lock, attuale, b), abilitata);
    }

    void elencoSpeciale()
    {
        cVendita v;
        cRigaVendita r;
        r.bElencoSpeciale = true;
        const qint32 id = v.aggiungiRiga(r);
        cRigaVendita normale;
        // The ordinary line stays after the deletion, so the final "none" comes from the flag and
        // not from a sale without lines.
        v.aggiungiRiga(normale);
        QVERIFY(verificaPresenzaProdottiElencoSpeciale(v));
        // Its only special-list line removed: none.
        v.cancellaRiga(id);
        QVERIFY(!verificaPresenzaProdottiElencoSpeciale(v));
    }
};

// The tests that need a database. init() empties the tables and rebuilds the base records and the
// globals before each of them, so none depends on what another left behind. The private helpers
// insert documents and lines with plain SQL, so that the loading code is checked against rows it
// did not write itself.
class CaricaVendita : public QObject
{
    Q_OBJECT
public:
    explicit CaricaVendita(TipoDb t) : m_tipo(t) {}

private:
    TipoDb m_tipo;
    // Held by pointer because the environment is created in initTestCase(), not with the object,
    // and released in cleanupTestCase().
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the base records. init() assigns new ones before each test, so they must not be kept
    // from one test to the next.
    qint32 m_iva = 0, m_um = 0, m_vb = 0, m_ft = 0, m_banco = 0, m_rossi = 0;
    qint32 m_p1 = 0, m_p2 = 0, m_c[3] = {0, 0, 0};

    // Inserts a document header and returns its key. ANNO is taken from the date, so the two
    // cannot disagree. Without a customer the counter customer is used, and the default till 3 is
    // the one init() makes current, so a document belongs to this till unless the test says
    // otherwise.
    qint32 documento(qint32 tipo, int numero, const QDateTime& data, qint32 cliente = 0, int cassa = 3)
    {
        const qint32 k = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, ID_CASSA) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {numero, data.date().year(), data, tipo, cliente > 0 ? cliente : m_banco, cassa}, kSrc,
            QStringLiteral("RID"), QStringLiteral("Movimenti"));
        ado().disconnect();
        return k;
    }
    // The same for a date at midnight, the plain form against which the documents with a time of
    // day are tested.
    qint32 documento(qint32 tipo, int numero, const QDate& giorno, qint32 cliente = 0, int cassa = 3)
    {
        return documento(tipo, numero, QDateTime(giorno, QTime(0, 0)), cliente, cassa);
    }

    // Values of one line to insert. The price, net and VAT are per unit, while "totale" is for the
    // whole line and 0 stands for a line stored without it. "kit" is the key of the kit's own
    // line, 0 for a line outside any kit.
    struct Riga {
        qint32 prodotto = 0;
        QString codice;
        double quantita = 1;
        double prezzo = 0, netto = 0, iva = 0, totale = 0;
        double sconto1 = 0, sconto2 = 0, sconto3 = 0;
        qint32 kit = 0;
        int pos = 1;
    };
    // Inserts a line under sub-number "sotto" and returns its key, which a component then needs as
    // its kit. The net and VAT totals are multiplied out here, but the line total is stored as
    // given, so a test can leave it at 0 or make it differ from quantity by unit price.
    qint32 riga(qint32 doc, int sotto, const Riga& r)
    {
        // The VAT rate is the literal 22 in the thirteenth place, so 19 values are bound for 20
        // columns and their order must follow the column list. A line without a kit binds a typed
        // integer NULL rather than key 0.
        const qint32 k = ado().getIDByInsert(
            QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
                           "Prezzo, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, "
                           "Sconto, Sconto2, Sconto3, FK_UM, EXTRAPROG, IK_DETTAGLIOMOVIMENTO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 22, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{doc, r.prodotto, r.codice, QString(QStringLiteral("Articolo ") + r.codice), r.quantita, r.prezzo,
                         r.netto, r.netto * r.quantita, r.iva, r.iva * r.quantita, r.totale, m_iva, r.pos, r.sconto1,
                         r.sconto2, r.sconto3, m_um, sotto,
                         r.kit > 0 ? QVariant(r.kit) : QVariant(QMetaType(QMetaType::Int))},
            kSrc, QStringLiteral("RID"), QStringLiteral("DettagliMovimento"));
        ado().disconnect();
        return k;
    }
    // A sale of one plain line.
    qint32 vendita(qint32 doc, int sotto)
    {
        return riga(doc, sotto, {.prodotto = m_p1, .codice = QStringLiteral("A100"), .quantita = 1, .prezzo = 10,
                                 .netto = 10, .iva = 2.2, .totale = 12.2});
    }

    // Runs one step and gives the answer as text, "12/2" or "-" for none, so that a table row can
    // state it.
    QString trovata(DirezionePasso d, int P, int S, int anno = kAnno)
    {
        // Starts as true so that a call which never reports its outcome counts as an error. The
        // separate "errore" text keeps a failed query from passing where "-" is expected.
        bool bErrore = true;
        const cVenditaTrovata v = venditaVicina(d, P, S, anno, &bErrore);
        if (bErrore)
            return QStringLiteral("errore");
        return v.trovata() ? QStringLiteral("%1/%2").arg(v.lProgressivo).arg(v.lSottoProgressivo) : QStringLiteral("-");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase() { m_env.reset(); }

    // QTest calls this before every test function and every data row, so passi() builds its
    // documents afresh for each row.
    void init()
    {
        // Lines go before their documents, and documents before the customers and types they refer
        // to, so no row is ever left pointing at a deleted one.
        for (const char* t : {"DettagliMovimento", "Movimenti", "Prodotti", "UnitaMisura", "Anagrafiche", "TipoDocumenti", "Iva"})
            QVERIFY(esegui(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)));
        cDatiTest d(kSrc);
        m_iva = d.iva(22);
        m_um = d.unitaMisura(QStringLiteral("NR"));
        m_vb = d.tipoDocumento({.codice = QStringLiteral("VB")});
        // The second type serves as the foreign document in the searches and, with its no-print
        // flag set, as the type that stampaTipo() expects not to be printed.
        m_ft = d.tipoDocumento({.codice = QStringLiteral("FT"), .nonStampareVB = true});
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        m_rossi = d.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 7});
        m_p1 = d.prodotto({.codice = QStringLiteral("A100"), .iva = m_iva, .elencoSpeciale = true});
        m_p2 = d.prodotto({.codice = QStringLiteral("B200"), .iva = m_iva});
        for (int i = 0; i < 3; ++i)
            m_c[i] = d.prodotto({.codice = QStringLiteral("C%1").arg(i + 1), .iva = m_iva});
        // The inserts above are checked together, and the collected error text is shown if one
        // failed.
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        // Globals for the code under test. numeri() switches the till, and setting it again here
        // keeps that from reaching later tests. The "#" matches the first character of the kit
        // codes in righe().
        gTipoDocVb = m_vb;
        gClientePredefinito = m_banco;
        gIDCassa = 3;
        gDistintaBase = QStringLiteral("#");
        client::gDecimaliDopo = 2;
    }

    // By number only among the till's counter-sale type and that year; by
    // key any document; a date carrying a time is still in its year.
    void testata()
    {
        // 31 December at 15:30 would be missed by a year range ending at midnight of the last day.
        // The next two documents carry the same number 12, so a search ignoring the year or the
        // type could pick the wrong one.
        const qint32 vb26 = documento(m_vb, 12, QDateTime(QDate(kAnno, 12, 31), QTime(15, 30)), m_rossi);
        const qint32 vb25 = documento(m_vb, 12, QDate(kAnno - 1, 3, 1));
        const qint32 ft26 = documento(m_ft, 12, QDate(kAnno, 3, 1));
        QVERIFY(vb26 > 0 && vb25 > 0 && ft26 > 0);
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET DATASTAMPA = ?, USAPREZZIIVA = -1 WHERE RID = ?"),
                       {QDateTime(QDate(kAnno, 12, 31), QTime(0, 0)), vb26}));

        cTestataCaricata t;
        // Key 0 asks for the search by number and year.
        QCOMPARE(leggiTestataVendita(0, 12, kAnno, t), EsitoLettura::Trovata);
        QCOMPARE(t.lRid, vb26);
        QCOMPARE(t.data, QDate(kAnno, 12, 31));
        QCOMPARE(t.lIDCliente, m_rossi);
        QCOMPARE(t.sNumeroCliente, QStringLiteral("7"));
        QCOMPARE(t.sDenominazione, QStringLiteral("Rossi"));
        QCOMPARE(t.dtDataStampa.date(), QDate(kAnno, 12, 31));
        // The column was set to -1 above; the header gives it back as 1.
        QCOMPARE(t.iUsaPrezziIva, 1);
        QCOMPARE(t.lIDPNPagamento, 0);
        QCOMPARE(leggiTestataVendita(0, 12, kAnno - 1, t), EsitoLettura::Trovata);
        QCOMPARE(t.lRid, vb25);
        // The same structure was filled before by a printed sale, so this also shows that the
        // earlier print date does not survive a new read.
        QVERIFY(!t.dtDataStampa.isValid());
        // Another type's document: only by its key.
        QCOMPARE(leggiTestataVendita(ft26, 99, 1999, t), EsitoLettura::Trovata);
        QCOMPARE(t.lRid, ft26);
        QCOMPARE(leggiTestataVendita(0, 12, kAnno + 1, t), EsitoLettura::NonTrovata);
        QCOMPARE(leggiTestataVendita(0, 13, kAnno, t), EsitoLettura::NonTrovata);
        QCOMPARE(leggiTestataVendita(0, 0, kAnno, t), EsitoLettura::NonTrovata);
        // The last successful read left the invoice's key here; a read that finds nothing replaces
        // it with -1, so a stale key cannot be taken for a result.
        QCOMPARE(t.lRid, -1);
    }

    // The lines of one sub-number as stored: 2,5 pieces and a four-decimal
    // price stay exact; a line without its total shows quantity x (net +
    // unit VAT); a return keeps its stored total; the kit shows its three
    // components' sums and hides them.
    void righe()
    {
        const qint32 doc = documento(m_vb, 12, QDate(kAnno, 5, 5));
        // The unit price with VAT is 1.2345 + 0.2716 = 1.5061, and 2.5 of them make 3.76525,
        // stored as 3.765.
        riga(doc, 1, {.prodotto = m_p1, .codice = QStringLiteral("A100"), .quantita = 2.5, .prezzo = 1.2345,
                      .netto = 1.2345, .iva = 0.2716, .totale = 3.765, .sconto1 = 10, .sconto2 = 5, .pos = 1});
        riga(doc, 1, {.prodotto = m_p2, .codice = QStringLiteral("B200"), .quantita = 2, .prezzo = 10, .netto = 10,
                      .iva = 2.2, .totale = 0, .pos = 2});
        riga(doc, 1, {.prodotto = m_p2, .codice = QStringLiteral("B200"), .quantita = -2, .prezzo = 10, .netto = 10,
                      .iva = 2.2, .totale = -24.4, .pos = 3});
        // The kit's line is stored without any amounts, so whatever it shows after loading must
        // come from its components.
        const qint32 kit = riga(doc, 1, {.prodotto = m_p2, .codice = QStringLiteral("#KIT"), .quantita = 2, .pos = 4});
        const double prezzi[3] = {1.5, 2, 3.25};
        // Quantities are stored for the whole line: 2, 4 and 6 pieces for two kits, that is 1, 2
        // and 3 per kit.
        for (int i = 0; i < 3; ++i)
            riga(doc, 1, {.prodotto = m_c[i], .codice = QStringLiteral("C%1").arg(i + 1), .quantita = 2.0 * (i + 1),
                          .prezzo = prezzi[i], .netto = prezzi[i], .iva = prezzi[i] * 0.22,
                          .totale = prezzi[i] * 1.22 * 2 * (i + 1), .kit = kit, .pos = 5 + i});
        // Another sale of the document.
        vendita(doc, 2);

        cVendita v;
        QVERIFY(caricaRigheVendita(v, doc, 1));
        const auto& r = v.modelloRighe()->righe();
        // Three plain lines, the kit and its three components; the line of sub-number 2 must not
        // be among them.
        QCOMPARE(r.size(), 7);
        // This includes the kit, whose amounts are worked out during loading: filling them in must
        // not mark the line as changed.
        for (const cRigaVendita& x : r)
            QCOMPARE(x.stato, StatoRiga::Invariata);
        QCOMPARE(r[0].dQuantita, Decimale::fromDouble(2.5));
        QCOMPARE(r[0].dQuantitaCaricata, Decimale::fromDouble(2.5));
        QCOMPARE(r[0].cPrezzoNetto, Currency::fromString(QStringLiteral("1.2345")));
        // The extended column keeps four decimals, while the ordinary one follows gDecimaliDopo
        // and shows 1,23. The rounding is in the display alone, as the stored value above is still
        // exact.
        QCOMPARE(v.testo(0, colPrezzoNettoEsteso), QStringLiteral("1,2345"));
        QCOMPARE(v.testo(0, colPrezzoNetto), QStringLiteral("1,23"));
        QCOMPARE(v.testo(0, colSconto), QStringLiteral("10+5+0"));
        QCOMPARE(v.testo(0, colKey), QStringLiteral("DM_") + QString::number(r[0].lRid));
        QCOMPARE(v.testo(0, colElencoSpeciale), QStringLiteral("1"));
        // Stored with total 0, so the amount is worked out: 2 x (10 + 2.2) = 24.40.
        QCOMPARE(v.testo(1, colImporto), QStringLiteral("24,40"));
        QCOMPARE(v.testo(2, colImporto), QStringLiteral("-24,40"));
        // The kit: 2 kits of 1,5 x 1 + 2 x 2 + 3,25 x 3 = 15,25 each.
        QCOMPARE(r[3].icona, IconaRiga::Distinta);
        QVERIFY(r[3].visibile());
        // For a kit the price columns hold the amount of the whole line, 2 x 15.25, not the price
        // of one kit.
        QCOMPARE(v.testo(3, colListino), QStringLiteral("30,50"));
        QCOMPARE(v.testo(3, colPrezzoNetto), QStringLiteral("30,50"));
        QCOMPARE(v.testo(3, colPrezzoNettoEsteso), QStringLiteral("30,5000"));
        // The sum of the stored component totals: 3.66 + 9.76 + 23.79 = 37.21.
        QCOMPARE(v.testo(3, colImporto), QStringLiteral("37,21"));
        for (int i = 0; i < 3; ++i) {
            const cRigaVendita& c = r[4 + i];
            QCOMPARE(c.icona, IconaRiga::Componente);
            QVERIFY(!c.visibile());
            // Two different links to the kit: in memory the component points to the row id inside
            // this sale, while the text column below gives the kit's database key.
            QCOMPARE(c.idDistinta, r[3].idRiga);
            // The quantity per kit is the stored one divided by the number of kits, for the last
            // component 6 / 2 = 3.
            QCOMPARE(c.dQuantitaDistinta, Decimale::fromInt(i + 1));
            QCOMPARE(c.cPrezzoListino, Currency::fromDouble(prezzi[i]));
            QCOMPARE(v.testo(4 + i, colIDDistinta), QString::number(kit));
        }
        // A kit whose component was sold at a unit price with VAT rounded
        // to the cent (1,2331 net at 22 % is 1,50, x 10 = 15,00): the kit
        // shows what is stored, not 15,04 from the net amounts.
        const qint32 doc2 = documento(m_vb, 13, QDate(kAnno, 5, 5));
        const qint32 kit2 = riga(doc2, 1, {.prodotto = m_p2, .codice = QStringLiteral("#KIT"), .quantita = 1, .pos = 1});
        riga(doc2, 1, {.prodotto = m_c[0], .codice = QStringLiteral("C1"), .quantita = 10, .prezzo = 1.2331,
                       .netto = 1.2331, .iva = 0.2669, .totale = 15, .kit = kit2, .pos = 2});
        cVendita arrotondata;
        QVERIFY(caricaRigheVendita(arrotondata, doc2, 1));
        QCOMPARE(arrotondata.testo(0, colImporto), QStringLiteral("15,00"));
        QCOMPARE(arrotondata.testo(0, colPrezzoNetto), QStringLiteral("12,33"));

        // Sub-number 2 alone.
        cVendita due;
        QVERIFY(caricaRigheVendita(due, doc, 2));
        QCOMPARE(due.modelloRighe()->rowCount(), 1);
    }

    // Sales of documents 10 {1}, 11 {2, 3}, 12 {1, 2}, 13 {1, 3} (the
    // missing sub-numbers deleted), 15 without lines; another till's,
    // another type's and other years' documents around them.
    void passi_data()
    {
        // The start is a number and a sub-number within a year, and the expected sale is written
        // as trovata() returns it.
        QTest::addColumn<DirezionePasso>("d");
        QTest::addColumn<int>("P");
        QTest::addColumn<int>("S");
        QTest::addColumn<int>("anno");
        QTest::addColumn<QString>("attesa");
        const auto av = DirezionePasso::Successiva, in = DirezionePasso::Precedente;
        QTest::newRow("10/1 successiva") << av << 10 << 1 << kAnno << "11/2";
        QTest::newRow("11/2 successiva") << av << 11 << 2 << kAnno << "11/3";
        QTest::newRow("11/3 successiva") << av << 11 << 3 << kAnno << "12/1";
        QTest::newRow("12/1 successiva") << av << 12 << 1 << kAnno << "12/2";
        QTest::newRow("12/2 successiva") << av << 12 << 2 << kAnno << "13/1";
        QTest::newRow("13/1 successiva salta il 2") << av << 13 << 1 << kAnno << "13/3";
        // Document 15 follows in the same year but has no lines, and both documents 14 belong to
        // another till or type, so none of them counts as a next sale.
        QTest::newRow("ultima successiva") << av << 13 << 3 << kAnno << "-";
        QTest::newRow("13/3 precedente") << in << 13 << 3 << kAnno << "13/1";
        QTest::newRow("13/1 precedente") << in << 13 << 1 << kAnno << "12/2";
        QTest::newRow("12/2 precedente") << in << 12 << 2 << kAnno << "12/1";
        QTest::newRow("12/1 precedente") << in << 12 << 1 << kAnno << "11/3";
        QTest::newRow("11/3 precedente") << in << 11 << 3 << kAnno << "11/2";
        // Sub-number 1 of document 11 is gone: the sale before 11/2 is the
        // last of document 10, not none.
        QTest::newRow("11/2 precedente senza 11/1") << in << 11 << 2 << kAnno << "10/1";
        QTest::newRow("prima precedente") << in << 10 << 1 << kAnno << "-";
        QTest::newRow("nuova successiva") << av << 0 << 0 << kAnno << "10/1";
        QTest::newRow("nuova precedente") << in << 0 << 0 << kAnno << "13/3";
        QTest::newRow("nuova nel 12 precedente") << in << 12 << 0 << kAnno << "12/2";
        // Starting from a document without lines, the search passes over it and over both
        // documents 14, back to the last sale of 13.
        QTest::newRow("nuova nel 15 precedente") << in << 15 << 0 << kAnno << "13/3";
        QTest::newRow("anno prima: successiva") << av << 0 << 0 << kAnno - 1 << "30/1";
        // Sales exist in the following year, beginning with 10/1, but a step does not cross into
        // it.
        QTest::newRow("anno prima: resta nell'anno") << av << 30 << 1 << kAnno - 1 << "-";
        QTest::newRow("anno prima: precedente") << in << 30 << 1 << kAnno - 1 << "-";
    }
    void passi()
    {
        QFETCH(DirezionePasso, d);
        QFETCH(int, P);
        QFETCH(int, S);
        QFETCH(int, anno);
        QFETCH(QString, attesa);
        const QDate g(kAnno, 6, 1);
        vendita(documento(m_vb, 10, g), 1);
        const qint32 d11 = documento(m_vb, 11, g.addDays(1));
        vendita(d11, 2);
        vendita(d11, 3);
        // The only date here with a time of day: the steps into, within and out of document 12
        // must work as for the midnight ones.
        const qint32 d12 = documento(m_vb, 12, QDateTime(g.addDays(2), QTime(18, 45)));
        vendita(d12, 1);
        vendita(d12, 2);
        const qint32 d13 = documento(m_vb, 13, g.addDays(3));
        vendita(d13, 1);
        vendita(d13, 3);
        documento(m_vb, 15, g.addDays(4));
        vendita(documento(m_vb, 14, g.addDays(4), 0, 4), 1);     // another till
        vendita(documento(m_ft, 14, g.addDays(4)), 1);           // another type
        // The neighbouring years are set up to catch a missing year limit: 30 is higher than 13,
        // so it could pass for the sale after the last, and 1 and 9 are lower than 10, so they
        // could pass for the one before the first.
        vendita(documento(m_vb, 30, QDate(kAnno - 1, 12, 31)), 1);
        vendita(documento(m_vb, 1, QDate(kAnno + 1, 1, 1)), 1);
        vendita(documento(m_vb, 9, QDate(kAnno + 1, 1, 2)), 1);
        QCOMPARE(trovata(d, P, S, anno), attesa);
    }

    // The last sale of a day and the highest sub-number of a number, each
    // on this till only and of the till's type.
    void numeri()
    {
        const QDate g(kAnno, 7, 7);
        qint32 s = 0;
        // With no documents at all both results are -1. The sub-number starts at 0, so the check
        // below proves that the function writes it even when it finds nothing.
        QCOMPARE(getProgByData(g, s), -1);
        QCOMPARE(s, -1);
        const qint32 a = documento(m_vb, 12, QDateTime(g, QTime(9, 15)));
        vendita(a, 1);
        vendita(a, 2);
        // Till 4 has a higher number and more sales on the same day, so a search that ignored the
        // till would answer 40 and 5 instead of 12 and 2.
        const qint32 b = documento(m_vb, 40, g, 0, 4);
        for (int i = 1; i <= 5; ++i)
            vendita(b, i);
        // Same till and day with the highest number of all, but of another type: it must not win
        // over 12.
        const qint32 f = documento(m_ft, 50, g);
        vendita(f, 7);
        // A document without lines is none.
        documento(m_vb, 60, g.addDays(1));

        QCOMPARE(getProgByData(g, s), 12);
        QCOMPARE(s, 2);
        // The only document of this day has no lines.
        QCOMPARE(getProgByData(g.addDays(1), s), -1);
        QCOMPARE(getProgByData(g.addDays(-1), s), -1);
        QCOMPARE(getSottoProgByProg(12, kAnno), 2);
        QCOMPARE(getSottoProgByProg(12, kAnno - 1), -1);
        QCOMPARE(getSottoProgByProg(40, kAnno), -1);
        // Another type's number of this till and year is not a sale.
        QCOMPARE(getSottoProgByProg(50, kAnno), -1);
        // The same rows seen from the other till: the answers swap with nothing reloaded, so the
        // till is read at each call.
        gIDCassa = 4;
        QCOMPARE(getProgByData(g, s), 40);
        QCOMPARE(s, 5);
        QCOMPARE(getSottoProgByProg(40, kAnno), 5);
        QCOMPARE(getSottoProgByProg(12, kAnno), -1);
    }

    void dataStampa()
    {
        const qint32 doc = documento(m_vb, 12, QDate(kAnno, 1, 2));
        const QDate oggi(kAnno, 2, 3);
        QVERIFY(scriviDataStampa(doc, true, oggi));
        QCOMPARE(variantToDateTime(valore(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = ?"), {doc})).date(),
                 oggi);
        // With false the day passed is not used: the column goes back to NULL, not to an empty
        // date.
        QVERIFY(scriviDataStampa(doc, false, oggi));
        QVERIFY(valore(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = ?"), {doc}).isNull());
        // A key with no row has to be reported as a failure, although an UPDATE that matches
        // nothing is no SQL error.
        QVERIFY(!scriviDataStampa(doc + 100, true, oggi));
        QVERIFY(!scriviDataStampa(0, true, oggi));
        // The two refused calls report only through their result; no message is shown to the user.
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // The column says "do not print", so the answer is its opposite. NULL counts as not set, and a
    // type that does not exist is printed as well: only an explicit flag stops the print.
    void stampaTipo()
    {
        QVERIFY(getIfPrintDoc(m_vb));
        QVERIFY(!getIfPrintDoc(m_ft));
        QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET NonStampareVB = NULL WHERE RID = ?"), {m_ft}));
        QVERIFY(getIfPrintDoc(m_ft));
        // A key of no type.
        QVERIFY(getIfPrintDoc(m_ft + 1000));
    }
};

int main(int argc, char** argv)
{
    // Created before any test runs, since Qt's database and event facilities expect an application
    // object to exist.
    QCoreApplication app(argc, argv);
    // The database tests go in as the class to repeat for each type; the rules need no connection.
    // The result becomes the exit code, by which a test runner sees a failure.
    return eseguiPerTipo<CaricaVendita, RegoleCaricamento>(argc, argv);
}

#include "tst_caricaVendita.moc"
