// The sale model without windows: resets, lines by id, the grid's columns
// and texts, the price lock; and the two number lookups of a counter sale
// on SQLite and on MariaDB.

#include "client/sale/bNumeriVendita.h"
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

using namespace client;

namespace {

// Checks the sale model in memory, then the lookups that read a database. TestModelloVendita needs
// no connection: its init puts the globals back before each test, and most tests build a cVendita,
// change it and read back its fields or grid texts. TestNumeriVendita opens one database in
// initTestCase and keeps it to the end, so the rows of one test are still there for the next. For
// that reason its tests use days, numbers or customers of their own, with m_prossimo supplying
// fresh keys, and its init points the globals at the fixture's document type, customer and till
// before each case.
Decimale dec(const char* s)
{
    return decimaleDi(QString::fromLatin1(s));
}

// A minimal line: a code and quantity 1. Tests set whatever else they need before handing it to
// aggiungiRiga, which returns the line's id.
cRigaVendita riga(const QString& codice)
{
    cRigaVendita r;
    r.sCodice = codice;
    r.dQuantita = Decimale::fromInt(1);
    return r;
}

// Takes a width above 0 as shown and returns the captions in column order, trailing blanks
// included, so the expected lists must have the same blanks.
QStringList captionVisibili(const cVendita& v)
{
    QStringList c;
    const auto* m = v.modelloRighe();
    for (int i = 0; i < m->columnCount(); ++i)
        if (m->larghezzaColonna(i) > 0)
            c << m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    return c;
}

} // namespace

class TestModelloVendita : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row. The default customer
    // is set after the resets, which could otherwise overwrite it; prezziBloccati counts on the
    // value 7.
    void init()
    {
        resetGlobali();
        resetGlobaliVendita();
        gClientePredefinito = 7;
    }

    void formatoGriglia()
    {
        cVendita v;
        const auto* m = v.modelloRighe();
        QCOMPARE(m->columnCount(), 35);
        // The blanks after the caption are part of it: impostaColonne measures the whole text, so
        // trimming it would narrow the column.
        QCOMPARE(m->headerData(colDescrizione, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Descrizione           "));
        // Read as UTF-8 because of the accented letter, which fromLatin1 would turn into two
        // characters.
        QCOMPARE(m->headerData(colOldQuantita, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString::fromUtf8("OldQuantità"));
        QCOMPARE(m->headerData(colBloccaPrezzo, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("BloccaPrezzo"));
        // The grid never sorts: positions name the lines.
        QVERIFY(!m->ordinabile());
    }

    // The shown columns are as wide as their captions, blanks included;
    // with a price type above 0 the VAT column gives its width to the
    // description.
    void colonneVisibili_data()
    {
        QTest::addColumn<int>("prezzoType");
        QTest::addColumn<QStringList>("visibili");
        const QStringList base = {"   ", "Mar", "Codice       ", "Descrizione           ", "IVA  ",
                                  QString::fromUtf8("Q.tà  "), "U.M.", "Sconto%  ", "Importo "};
        QStringList senzaIva = base;
        // removeAll compares the whole text, so the two blanks after IVA are needed for the
        // caption to be removed.
        senzaIva.removeAll(QStringLiteral("IVA  "));
        QTest::newRow("prezzo netto") << 0 << base;
        QTest::newRow("prezzo finito") << 1 << senzaIva;
        QTest::newRow("prezzo di riga") << 2 << senzaIva;
    }

    void colonneVisibili()
    {
        QFETCH(int, prezzoType);
        cVendita v;
        // Stands for the font measurement the model asks its caller for: 7 for each character, so
        // the widths can be worked out without a window. "IVA  " has 5 characters and measures 35.
        const auto larghezza = [](const QString& s) { return int(s.size()) * 7; };
        v.impostaColonne(qint16(prezzoType), larghezza);
        QTEST(captionVisibili(v), "visibili");
        const auto* m = v.modelloRighe();
        const int desc = larghezza(QStringLiteral("Descrizione           "));
        // The total width stays the same for each price type: the 35 of the hidden VAT column is
        // added to the description.
        QCOMPARE(m->larghezzaColonna(colDescrizione), prezzoType > 0 ? desc + larghezza(QStringLiteral("IVA  ")) : desc);
        QCOMPARE(m->larghezzaColonna(colCodice), larghezza(QStringLiteral("Codice       ")));
    }

    // Texts as the grid shows and stores them.
    void testiRiga()
    {
        // Three decimals for the prices, to tell the columns that follow this setting from those
        // with a fixed number of decimals.
        client::gDecimaliDopo = 3;
        cVendita v;
        cRigaVendita r = riga(QStringLiteral("ABC"));
        r.lRid = 41;
        r.stato = StatoRiga::Invariata;
        r.dQuantita = dec("2.25");
        r.dQuantitaCaricata = dec("2.25");
        r.dValoreIva = dec("22");
        r.dSconto1 = dec("10");
        r.dSconto2 = dec("5.5");
        // Raw values count ten-thousandths: 123456 is 12.3456.
        r.cPrezzoListino = Currency::fromRaw(123456);
        r.cPrezzoNetto = Currency::fromRaw(104995);
        r.cImporto = Currency::fromRaw(1234567);
        r.dtOra = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));
        r.bBloccaPrezzo = true;
        v.aggiungiRiga(r);
        // The list price 12.3456 and the net price 10.4995 are rounded to the three decimals set
        // above, 12,346 and 10,500, while the extended net price keeps its four. The amount
        // 123.4567 has two decimals whatever the setting. The three discounts are joined without
        // trailing zeros, a zero third one included, and an unset taglio gives an empty text.
        const QList<QPair<int, QString>> attesi = {
            {colKey, "DM_41"},
            {colIva, "22,00"},
            {colQuantita, "2,25"},
            // The whole-number pattern drops the decimals of the loaded quantity.
            {colOldQuantita, "2"},
            {colListino, "12,346"},
            {colSconto, "10+5,5+0"},
            {colPrezzoNetto, "10,500"},
            {colPrezzoNettoEsteso, "10,4995"},
            {colImporto, "123,46"},
            {colGestione, "0"},
            {colRid, "41"},
            {colTaglio, ""},
            {colOra, "04/03/2026 09:05:07"},
            {colElencoSpeciale, "0"},
            {colBloccaPrezzo, "1"},
        };
        // The message names the column and the text found, as a plain comparison in the loop would
        // not say which column failed.
        for (const auto& [c, t] : attesi)
            QVERIFY2(v.testo(0, c) == t, qPrintable(QStringLiteral("colonna %1: %2").arg(c).arg(v.testo(0, c))));
    }

    // A deleted line keeps its place; the others keep their ids and rows,
    // and a component still names its kit line's row.
    void cancellazioneTieneIPosti()
    {
        cVendita v;
        // Ids start at 1 and follow the order of entry, so a, kit and c are 1, 2 and 3. Positions
        // start at 0.
        const qint32 a = v.aggiungiRiga(riga(QStringLiteral("A")));
        const qint32 kit = v.aggiungiRiga(riga(QStringLiteral("#KIT")));
        cRigaVendita comp = riga(QStringLiteral("C"));
        // A component holds the id of its kit line, not its position; the grid text is worked out
        // from it.
        comp.idDistinta = kit;
        const qint32 c = v.aggiungiRiga(comp);
        // The kit has no stored key yet, so it is named by a star and its row counted from 1:
        // position 1 gives *2.
        QCOMPARE(v.testo(v.posizione(c), colIDDistinta), QStringLiteral("*2"));

        QVERIFY(v.cancellaRiga(a));
        // An id that no line has is refused and changes nothing in the rows checked below.
        QVERIFY(!v.cancellaRiga(99));
        // The model still has three rows, while numeroRighe further down counts 2: rows include
        // deleted lines, the line count does not.
        QCOMPARE(v.modelloRighe()->rowCount(), 3);
        QCOMPARE(v.posizione(a), 0);
        QCOMPARE(v.posizione(kit), 1);
        QCOMPARE(v.posizione(c), 2);
        // The line can still be read by its id after the deletion; its state has changed and it is
        // no longer visible.
        QCOMPARE(v.riga(a)->stato, StatoRiga::Cancellata);
        QVERIFY(!v.riga(a)->visibile());
        QCOMPARE(v.testo(0, colGestione), QStringLiteral("3"));
        QCOMPARE(v.testo(v.posizione(c), colIDDistinta), QStringLiteral("*2"));
        QCOMPARE(v.numeroRighe(), 2);
        // A line added afterwards takes a new id, never a deleted one's.
        QCOMPARE(v.aggiungiRiga(riga(QStringLiteral("D"))), 4);

        // A kit loaded from a saved sale is named by its stored key.
        cRigaVendita salvato = riga(QStringLiteral("#K2"));
        salvato.lRid = 900;
        // With a stored key of 900 the component shows that key without a star, so the two ways of
        // naming a kit can be told apart.
        const qint32 k2 = v.aggiungiRiga(salvato);
        cRigaVendita comp2 = riga(QStringLiteral("C2"));
        comp2.idDistinta = k2;
        QCOMPARE(v.testo(v.posizione(v.aggiungiRiga(comp2)), colIDDistinta), QStringLiteral("900"));
    }

    void resetTestataETotali()
    {
        cVendita v;
        // A reference into the model, read again after the reset: resetTestata has to change this
        // same header for the checks below to see it.
        cTestataVendita& t = v.testata();
        t.lRid = 5;
        t.lProgressivo = 12;
        t.lSottoProgressivo = 3;
        t.lIDCliente = 44;
        t.sDescCliente = QStringLiteral("Rossi");
        t.lIDPrimaNota = 9;
        t.lIDPNPagamento = 10;
        t.lIDPagamento = 3;
        t.tipoDocumento.lRid = 8;
        t.scontoImmediato = {QStringLiteral("S10"), dec("10")};
        // Line editor, totals and highlighted row are filled too, because the header reset is
        // expected to clear them along with the lines.
        v.rigaEditor().lIDProdotto = 4;
        cRigaVendita a = riga(QStringLiteral("A"));
        a.cImporto = Currency(12);
        v.aggiungiRiga(a);
        // The amount is summed from the line's cImporto. A total other than zero is needed here,
        // or the zero after the reset would prove nothing.
        QCOMPARE(v.calcolaTotali(QString()).totale, Currency(12));
        v.stato().idRigaEvidenziata = 1;

        v.resetTestata(QDate(2026, 12, 18));
        // Keys go back to -1 and the two progressive numbers to 0, so "no record" and "no number
        // yet" are different values.
        QCOMPARE(t.lRid, -1);
        QCOMPARE(t.lProgressivo, 0);
        QCOMPARE(t.lSottoProgressivo, 0);
        QCOMPARE(t.lIDCliente, -1);
        QVERIFY(t.sDescCliente.isEmpty());
        QCOMPARE(t.lIDPrimaNota, -1);
        QCOMPARE(t.lIDPNPagamento, -1);
        QCOMPARE(t.data, QDate(2026, 12, 18));
        QVERIFY(!t.scontoImmediato.presente());
        QCOMPARE(v.rigaEditor().lIDProdotto, -1);
        QCOMPARE(v.totali().totale, Currency());
        QCOMPARE(v.totali().iRighe, 0);
        QCOMPARE(v.modelloRighe()->rowCount(), 0);
        // 0 is no line's id, since ids start at 1.
        QCOMPARE(v.stato().idRigaEvidenziata, 0);
        // What the sale is paid with and its type are not the header's to clear.
        QCOMPARE(t.lIDPagamento, 3);
        QCOMPARE(t.tipoDocumento.lRid, 8);
        // Ids start again with the next sale.
        QCOMPARE(v.aggiungiRiga(riga(QStringLiteral("B"))), 1);
    }

    void resetRiga()
    {
        cVendita v;
        // Also a reference into the model: both calls of resetRiga below act on this object.
        cRigaEditor& r = v.rigaEditor();
        r.sCodProdotto = QStringLiteral("ABC");
        r.lIDProdotto = 3;
        r.idRigaInModifica = 2;
        r.dQuantita = dec("4");
        r.taglio = Currency(2);
        r.bPrezzoBloccato = true;
        r.bReso = true;
        r.bProdottoPosizionato = r.bScontoForfettario = r.bConfermaSottoCosto = true;
        // With true the product code typed stays while the product key and the rest are cleared;
        // with false, further down, the code goes as well.
        v.resetRiga(true);
        QCOMPARE(r.sCodProdotto, QStringLiteral("ABC"));
        QCOMPARE(r.lIDProdotto, -1);
        QCOMPARE(r.idRigaInModifica, 0);
        // The default quantity is 1, not 0.
        QCOMPARE(r.dQuantita, Decimale::fromInt(1));
        // taglio is optional: after the reset it has no value, which is not the same as a value of
        // 0.
        QVERIFY(!r.taglio);
        QVERIFY(!r.bPrezzoBloccato && !r.bReso);
        QVERIFY(!r.bProdottoPosizionato && !r.bScontoForfettario && !r.bConfermaSottoCosto);
        v.resetRiga(false);
        QVERIFY(r.sCodProdotto.isEmpty());
    }

    // The return switch and the sign it gives the quantity field.
    void reso_data()
    {
        QTest::addColumn<int>("valore");
        QTest::addColumn<bool>("attuale");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<bool>("reso");
        QTest::addColumn<QString>("attesa");
        // Value 3 reverses the current state, so the same value switches on in this row and off in
        // the next. The rows with 0 and 1 expect the state to stay as passed.
        QTest::newRow("3 accende") << 3 << false << "3" << true << "-3,00";
        QTest::newRow("3 spegne") << 3 << true << "-3,00" << false << "3,00";
        QTest::newRow("clic acceso") << 0 << true << "3,00" << true << "-3,00";
        // The sign applied twice gives the same quantity.
        QTest::newRow("clic acceso, gia negativa") << 0 << true << "-3,00" << true << "-3,00";
        // Switching off gives the quantity without its minus sign, so -2,5 becomes 2,50.
        QTest::newRow("clic spento") << 1 << false << "-2,5" << false << "2,50";
        // An empty field stays empty even with the return on; it does not become 0,00.
        QTest::newRow("campo vuoto") << 3 << false << "" << true << "";
        // Text that is no number counts as 0, and zero gets no minus sign.
        QTest::newRow("non numero") << 3 << false << "abc" << true << "0,00";
        // 2,255 is rounded half away from zero to 2,26. In binary floating point 2.255 is slightly
        // below the half and would come out as 2,25.
        QTest::newRow("decimali esatti") << 3 << false << "2,255" << true << "-2,26";
    }

    void reso()
    {
        QFETCH(int, valore);
        QFETCH(bool, attuale);
        QFETCH(QString, quantita);
        QFETCH(bool, reso);
        // The state comes first because the sign depends on the new state, not on the one before
        // the click.
        const bool b = statoReso(qint16(valore), attuale);
        QCOMPARE(b, reso);
        QTEST(quantitaReso(quantita, b), "attesa");
    }

    void prezziBloccati_data()
    {
        QTest::addColumn<int>("lock");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<bool>("prodottoBloccato");
        QTest::addColumn<bool>("bloccati");
        // The till's lock works for the default customer alone, which init set to 7; customer 8 in
        // the next row has free prices with the same lock.
        QTest::newRow("blocco, cliente del banco") << 1 << 7 << false << true;
        QTest::newRow("blocco, altro cliente") << 1 << 8 << false << false;
        QTest::newRow("senza blocco, cliente del banco") << 0 << 7 << false << false;
        // A price locked on the product is enough by itself, with the lock at 0 and another
        // customer.
        QTest::newRow("prezzo del prodotto bloccato") << 0 << 8 << true << true;
        // Only the value 1 locks.
        QTest::newRow("blocco 2") << 2 << 7 << false << false;
    }

    void prezziBloccati()
    {
        QFETCH(int, lock);
        QFETCH(int, cliente);
        QFETCH(bool, prodottoBloccato);
        cVendita v;
        v.testata().lIDCliente = cliente;
        v.rigaEditor().bPrezzoBloccato = prodottoBloccato;
        QTEST(v.prezziBloccati(lock), "bloccati");
    }
};

class TestNumeriVendita : public QObject
{
    Q_OBJECT
public:
    explicit TestNumeriVendita(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_tipoVB = 0, m_altroTipo = 0, m_banco = 0, m_cliente = 0;
    // Key of the customer made by the first row of cliente(), 0 until then. It is a member because
    // each data row is a new call.
    qint32 m_bianchi = 0;
    // Raised by documento() and infoDocumento(), and also read for document numbers and codes. It
    // is not reset between tests, so keys and codes made from it do not repeat.
    int m_prossimo = 0;

    // A document and its lines' sub-numbers (Null for a line without one).
    qint32 documento(qint32 tipo, int numero, const QString& data, qint32 cliente, int cassa,
                     const QList<QVariant>& sottoNumeri)
    {
        // Keys start at 1001 and are raised before use, so two documents never share one even if
        // an insert fails.
        const qint32 rid = 1000 + ++m_prossimo;
        // The year is taken from the first four characters of the date, so data must start with a
        // four-digit year.
        bool ok = esegui(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                        "FK_CONTROPARTITA, ID_CASSA) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {rid, numero, data.left(4).toInt(), data, tipo, cliente, cassa});
        // Once an insert has failed, the && keeps the others from running, and the function
        // returns 0 in place of the key.
        for (const QVariant& s : sottoNumeri)
            ok = ok && esegui(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, EXTRAPROG) VALUES (?, ?)"),
                              {rid, s});
        return ok ? rid : 0;
    }

private Q_SLOTS:
    // Two document types and two customers are enough for the lookups to have something to leave
    // out: each has to pick the counter-sale type and the right customer.
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        cDatiTest d;
        m_tipoVB = d.tipoDocumento({.codice = QStringLiteral("VB")});
        m_altroTipo = d.tipoDocumento({.codice = QStringLiteral("FT")});
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco")});
        m_cliente = d.cliente({.denominazione = QStringLiteral("Rossi")});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
    }

    // Reset first, then set, or the values would be lost. Till 1 is the one that the matching
    // documents in the tables below are stored with.
    void init()
    {
        resetGlobaliVendita();
        gTipoDocVb = m_tipoVB;
        gClientePredefinito = m_banco;
        gIDCassa = 1;
    }

    void cleanupTestCase() { m_env.reset(); }

    // The day's document of the counter-sale customer on this till: each
    // case on a day of its own.
    void documentoDelGiorno_data()
    {
        QTest::addColumn<QString>("giorno");
        QTest::addColumn<QString>("data");       // the stored date of the document
        QTest::addColumn<int>("tipo");           // 0 counter sale, 1 another type
        QTest::addColumn<bool>("banco");
        QTest::addColumn<int>("cassa");
        QTest::addColumn<QVariantList>("sottoNumeri");
        QTest::addColumn<bool>("trovato");
        // Two lines, numbered 1 and 2: the document found is expected to report 2, the highest in
        // use and not the next free one.
        const QVariantList due = {1, 2};
        QTest::newRow("stesso giorno e cassa") << "2025-03-01" << "2025-03-01 00:00:00" << 0 << true << 1 << due << true;
        // The day is a range: a stored time does not hide the document.
        QTest::newRow("data con ora") << "2025-03-02" << "2025-03-02 18:30:00" << 0 << true << 1 << due << true;
        // This row and the ones after it each change one condition of the first row, so a document
        // found there points to the condition that was not applied.
        QTest::newRow("altra cassa") << "2025-03-03" << "2025-03-03 00:00:00" << 0 << true << 2 << due << false;
        QTest::newRow("cliente con nome") << "2025-03-04" << "2025-03-04 00:00:00" << 0 << false << 1 << due << false;
        QTest::newRow("altro tipo") << "2025-03-05" << "2025-03-05 00:00:00" << 1 << true << 1 << due << false;
        // The document is at midnight of the following day, the first moment outside the range:
        // the end of the day must not include it.
        QTest::newRow("giorno dopo") << "2025-03-06" << "2025-03-07 00:00:00" << 0 << true << 1 << due << false;
        // A document without lines is not taken up for the new sale, although its type, customer,
        // till and day all match.
        QTest::newRow("senza righe") << "2025-03-08" << "2025-03-08 00:00:00" << 0 << true << 1 << QVariantList() << false;
    }

    void documentoDelGiorno()
    {
        QFETCH(QString, giorno);
        QFETCH(QString, data);
        QFETCH(int, tipo);
        QFETCH(bool, banco);
        QFETCH(int, cassa);
        QFETCH(QVariantList, sottoNumeri);
        QFETCH(bool, trovato);
        // Read before documento() raises the counter, so the number is different for each row.
        const int numero = 100 + m_prossimo;
        const qint32 rid = documento(tipo == 0 ? m_tipoVB : m_altroTipo, numero, data, banco ? m_banco : m_cliente,
                                     cassa, sottoNumeri);
        QVERIFY(rid > 0);
        const cDocumentoDelGiorno d = getProgByDataForNewVendita(QDate::fromString(giorno, Qt::ISODate));
        if (!trovato) {
            // Nothing found is told by -1 in both number and key, not by 0.
            QCOMPARE(d.lProgressivo, -1);
            QCOMPARE(d.lRid, -1);
        } else {
            QCOMPARE(d.lProgressivo, numero);
            QCOMPARE(d.lRid, rid);
            QCOMPARE(d.lSottoProgressivo, 2);
            QCOMPARE(d.lIDCliente, m_banco);
            // The day alone is compared: the document stored at 18:30 gives the plain date too.
            QCOMPARE(d.data, QDate::fromString(giorno, Qt::ISODate));
            // Journal keys Null read 0.
            QCOMPARE(d.lIDPrimaNota, 0);
            QCOMPARE(d.lIDPNPagamento, 0);
        }
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The document type's settings with its causal's, as the sale takes
    // them: prices with VAT only for a stored 1 or -1, the causal's
    // switches when not 0 and not Null, a type without causal with every
    // switch off and no kinds.
    void infoDocumento_data()
    {
        QTest::addColumn<QVariant>("usaPrezziIva");
        QTest::addColumn<bool>("conCausale");
        QTest::addColumn<bool>("prezziIva");
        QTest::newRow("iva 1") << QVariant(1) << true << true;
        QTest::newRow("iva -1") << QVariant(-1) << true << true;
        QTest::newRow("iva 2") << QVariant(2) << true << false;
        QTest::newRow("iva 0") << QVariant(0) << true << false;
        QTest::newRow("iva Null") << QVariant() << true << false;
        // The VAT switch belongs to the document type, so it is on here even though there is no
        // causal.
        QTest::newRow("senza causale") << QVariant(1) << false << true;
    }

    void infoDocumento()
    {
        QFETCH(QVariant, usaPrezziIva);
        QFETCH(bool, conCausale);
        QFETCH(bool, prezziIva);
        // Each row makes its own document type, and the warehouse and causal share its code; the
        // counter keeps the codes apart.
        const QString codice = QStringLiteral("ID%1").arg(++m_prossimo);
        cDatiTest d;
        // Both keys stay 0 without a causal, and the checks below compare with these same
        // variables in either case.
        qint32 causale = 0;
        qint32 magazzino = 0;
        if (conCausale) {
            magazzino = d.magazzino(codice);
            causale = d.causale({.codice = codice, .origine = cDatiTest::Magazzino, .destinazione = cDatiTest::Cliente,
                                 .magazzinoOrigine = magazzino, .operazione = true, .taglio = true, .generaPN = true,
                                 .generaScadenze = true});
        }
        const qint32 tipo = d.tipoDocumento({.codice = codice, .descrizione = QStringLiteral("Vendita banco"),
                                             .causale = causale, .accompagnatorio = true});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        // The values are bound as parameters, so the empty QVariant of the "iva Null" row is
        // stored as Null.
        QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET USAPREZZIIVA = ?, REPORT = ? WHERE RID = ?"),
                       {usaPrezziIva, QStringLiteral("vb.rpt"), tipo}));
        cVendita v;
        QVERIFY(v.setInfoDocumento(tipo));
        const cInfoTipoDocumento& t = v.testata().tipoDocumento;
        QCOMPARE(v.usaPrezziIva(), prezziIva);
        QCOMPARE(t.lRid, tipo);
        QCOMPARE(t.sDescrizione, QStringLiteral("Vendita banco"));
        QCOMPARE(t.sReport, QStringLiteral("vb.rpt"));
        QVERIFY(t.bAccompagnatorio);
        QCOMPARE(t.lCausale, causale);
        // The causal above has these switches on, so each one must equal conCausale: on when it is
        // read through the causal, off when there is none.
        QCOMPARE(t.bGeneraPN, conCausale);
        QCOMPARE(t.bGeneraScad, conCausale);
        // Not set on the causal, so it has to be off in both cases; it would show a switch read
        // from the wrong column.
        QVERIFY(!t.bScadenzeNegative);
        QCOMPARE(t.bOperazione, conCausale);
        QCOMPARE(t.bTaglio, conCausale);
        QCOMPARE(t.origine, conCausale ? cLatoCausale::Magazzino : cLatoCausale::Nessuna);
        QCOMPARE(t.destinazione, conCausale ? cLatoCausale::Cliente : cLatoCausale::Nessuna);
        QCOMPARE(t.lMagazzinoOrig, magazzino);
        // The destination is a customer, not a warehouse, so there is no key for it and 0 is
        // expected.
        QCOMPARE(t.lMagazzinoDest, 0);
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // A key of no document type changes nothing.
    void infoDocumentoInesistente()
    {
        cVendita v;
        // A valid type is loaded first; otherwise the checks after the failed call could not tell
        // "left alone" from "cleared".
        QVERIFY(v.setInfoDocumento(m_tipoVB));
        QVERIFY(!v.setInfoDocumento(999999));
        QCOMPARE(v.testata().tipoDocumento.lRid, m_tipoVB);
        QCOMPARE(v.testata().tipoDocumento.sCodice, QStringLiteral("VB"));
    }

    // The payment causal shown; a key not in the causals is taken by the
    // sale but leaves the previous causal shown.
    void pagamento()
    {
        cDatiTest d;
        const qint32 contanti = d.causale({.codice = QStringLiteral("CON"), .descrizione = QStringLiteral("Contanti")});
        const qint32 carta = d.causale({.codice = QStringLiteral("CAR"), .descrizione = QStringLiteral("Carta")});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        cVendita v;
        // Sets the payment of the sale and the causal shown together.
        v.setNuovoPagamento(contanti);
        QCOMPARE(v.testata().lIDPagamento, contanti);
        QCOMPARE(v.testata().sDescPagamento, QStringLiteral("Contanti"));
        QCOMPARE(v.testata().lPagamentoMostrato, contanti);
        // setInfoPagamento changes what is shown and leaves the payment of the sale alone:
        // lIDPagamento is still that of "Contanti" below.
        QVERIFY(v.setInfoPagamento(carta));
        QCOMPARE(v.testata().sDescPagamento, QStringLiteral("Carta"));
        QCOMPARE(v.testata().lIDPagamento, contanti);
        v.setNuovoPagamento(999999);
        QCOMPARE(v.testata().lIDPagamento, 999999);
        QCOMPARE(v.testata().sDescPagamento, QStringLiteral("Carta"));
        // The causal shown and the payment of the sale now differ: carta against 999999. Code that
        // needs the sale's payment must read lIDPagamento.
        QCOMPARE(v.testata().lPagamentoMostrato, carta);
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The customer field's look-up: a number by the number at its start, any
    // other text by the extra code as typed, an empty code by the key; any
    // kind of party.
    void cliente_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("atteso");   // the name found, empty for none
        QTest::newRow("numero") << "120" << "Bianchi";
        // The blanks around the number do not turn it into an extra code.
        QTest::newRow("numero con spazi") << " 120 " << "Bianchi";
        QTest::newRow("codice extra") << "ABC" << "Verdi";
        QTest::newRow("codice extra con apice") << "O'B" << "Neri";
        // The apostrophes are part of the code looked for. No customer has this code, so nothing
        // is found; a condition built from it would have matched rows.
        QTest::newRow("apice non cercato come testo SQL") << "x' OR '1'='1" << "";
        QTest::newRow("numero di nessuno") << "98765" << "";
        QTest::newRow("fornitore") << "9121" << "Fornitore Gialli";
        QTest::newRow("per chiave") << "" << "Bianchi";
    }

    void cliente()
    {
        QFETCH(QString, codice);
        QFETCH(QString, atteso);
        // One fixture for the table, per database.
        qint32& bianchi = m_bianchi;
        // The first row run makes the customers and the later rows find them through m_bianchi. A
        // second set would give number 120 to two customers.
        if (!bianchi) {
            cDatiTest d;
            bianchi = d.cliente({.denominazione = QStringLiteral("Bianchi"), .numero = 120, .ctrlFido = true,
                                 .fido = 250.5});
            const qint32 verdi = d.cliente({.denominazione = QStringLiteral("Verdi")});
            const qint32 neri = d.cliente({.denominazione = QStringLiteral("Neri")});
            d.fornitore({.denominazione = QStringLiteral("Fornitore Gialli"), .numero = 9121});
            QVERIFY2(d.ok(), qPrintable(d.errori()));
            QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET CODICEEXTRA = ? WHERE RID = ?"),
                           {QStringLiteral("ABC"), verdi}));
            QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET CODICEEXTRA = ?, SEGNALA = ? WHERE RID = ?"),
                           {QStringLiteral("O'B"), -1, neri}));
        }
        // Starts as true, so the check below passes only if the function itself sets it to false.
        bool errore = true;
        // The key of Bianchi is passed in each row, so the code must win over it: "98765" finds
        // nobody although the key is valid. The key counts just when the code is empty.
        const std::optional<cClienteVendita> c = leggiClienteVendita(bianchi, codice, &errore);
        QVERIFY(!errore);
        // No customer is an empty optional with errore false; a failed read is told apart by
        // errore.
        QCOMPARE(c.has_value(), !atteso.isEmpty());
        if (c) {
            QCOMPARE(c->sDenominazione, atteso);
            if (atteso == QStringLiteral("Bianchi")) {
                QCOMPARE(c->lRid, bianchi);
                QCOMPARE(c->sNumero, QStringLiteral("120"));
                QCOMPARE(c->cFido, Currency::fromDouble(250.5));
                QCOMPARE(c->iCtrlFido, 1);
                // This customer has no documents, so the balance is zero.
                QCOMPARE(c->cSaldo, Currency());
            }
            if (atteso == QStringLiteral("Neri"))
                QCOMPARE(c->iSegnala, -1);
        }
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The unprinted counter-sale documents of a customer on this till: the
    // lowest key; a printed one, another till or another type do not count.
    void documentoNonStampato()
    {
        cDatiTest d;
        const qint32 c = d.cliente({.denominazione = QStringLiteral("Non stampato")});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        // The client:: is needed: the test method has the same name and would hide the function.
        // The customer is new, so there is nothing to find yet.
        QCOMPARE(client::documentoNonStampato(c), 0);
        // Three documents that must not count, each for one reason: this one gets a print date,
        // the next is on till 2, the last is of another type.
        const qint32 stampato = documento(m_tipoVB, 700, QStringLiteral("2025-06-01 00:00:00"), c, 1, {1});
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET DATASTAMPA = ? WHERE RID = ?"),
                       {QStringLiteral("2025-06-01 10:00:00"), stampato}));
        documento(m_tipoVB, 701, QStringLiteral("2025-06-01 00:00:00"), c, 2, {1});
        documento(m_altroTipo, 702, QStringLiteral("2025-06-01 00:00:00"), c, 1, {1});
        QCOMPARE(client::documentoNonStampato(c), 0);
        const qint32 primo = documento(m_tipoVB, 703, QStringLiteral("2025-06-02 00:00:00"), c, 1, {1});
        // Entered second but dated a day earlier than primo. Expecting primo shows that the key
        // decides, not the date.
        const qint32 secondo = documento(m_tipoVB, 704, QStringLiteral("2025-06-01 00:00:00"), c, 1, {1});
        // The case has a meaning just if the second key is higher than the first.
        QVERIFY(primo > 0 && secondo > primo);
        QCOMPARE(client::documentoNonStampato(c), primo);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The next sub-number of a document found by its key.
    void sottoProgressivo_data()
    {
        QTest::addColumn<QVariantList>("sottoNumeri");
        QTest::addColumn<int>("atteso");
        // The highest number plus one: the gap at 3 and 4 is not filled.
        QTest::newRow("1, 2 e 5") << QVariantList{1, 2, 5} << 6;
        QTest::newRow("senza righe") << QVariantList() << 1;
        // A line with a Null sub-number counts like no line at all, so the first number given is
        // 1.
        QTest::newRow("righe senza sottonumero") << QVariantList{QVariant()} << 1;
    }

    void sottoProgressivo()
    {
        QFETCH(QVariantList, sottoNumeri);
        // The lines are stored before the call, since the number is worked out from what the
        // database holds.
        const qint32 rid = documento(m_tipoVB, 200 + m_prossimo, QStringLiteral("2025-04-01 00:00:00"), m_banco, 1,
                                     sottoNumeri);
        QVERIFY(rid > 0);
        QTEST(getNewSottoProgressivo(rid), "atteso");
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    void sottoProgressivoSenzaDocumento()
    {
        // Neither 0 nor -1, the key of a header after its reset, names a document, and the
        // numbering starts at 1.
        QCOMPARE(getNewSottoProgressivo(0), 1);
        QCOMPARE(getNewSottoProgressivo(-1), 1);
    }

    // A sale of last year's document gets its own document's next
    // sub-number, not that of this year's document with the same number.
    void sottoProgressivoAnnoPrecedente()
    {
        // Taken from the clock so that the two documents are of last year and this year whenever
        // the test runs.
        const int anno = QDate::currentDate().year();
        const qint32 vecchio = documento(m_tipoVB, 300, QStringLiteral("%1-12-31 00:00:00").arg(anno - 1), m_banco, 1,
                                         {1, 2});
        const qint32 nuovo = documento(m_tipoVB, 300, QStringLiteral("%1-01-02 00:00:00").arg(anno), m_banco, 1,
                                       {1, 2, 3, 4});
        QVERIFY(vecchio > 0 && nuovo > 0);
        QCOMPARE(getNewSottoProgressivo(vecchio), 3);
        QCOMPARE(getNewSottoProgressivo(nuovo), 5);
    }

    // Inside the saving transaction, after the header: the lines written
    // in the same transaction count.
    void sottoProgressivoInTransazione()
    {
        const qint32 rid = documento(m_tipoVB, 400, QStringLiteral("2025-05-01 00:00:00"), m_banco, 1, {1});
        QVERIFY(rid > 0);
        cAdoSqlServer& db = ado();
        QVERIFY(db.beginTrasaction());
        // Written through the same connection object and not yet committed, which is the state the
        // lookup has to see.
        QVERIFY(db.executeSQL(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, EXTRAPROG) VALUES (?, ?)"),
                              {rid, 2}));
        // Kept in a variable and compared after the rollback: a failing QCOMPARE here would return
        // with the transaction still open.
        const qint32 n = getNewSottoProgressivo(rid);
        QVERIFY(db.rollbackTrasaction());
        QCOMPARE(n, 3);
        QCOMPARE(getNewSottoProgressivo(rid), 2);
    }
};

// TestNumeriVendita is built with a database type, while TestModelloVendita has no such
// constructor and needs no database.
QUARNELO_TEST_MAIN_PER_TIPO(TestNumeriVendita, TestModelloVendita)

#include "tst_vendita.moc"
