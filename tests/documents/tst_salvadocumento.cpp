// Saving and deleting documents without the window: each kind of document
// against the rows it must leave in every table it touches, edits and
// deletions as deltas, a failure at each stage leaving every table as it
// was, the checks as tables, and programs saving at once (worker
// processes), on SQLite and on MariaDB.

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "documents/cDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "documents/ui/cModelloRighe.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QSqlRecord>
#include <QtTest>
#include <cstdio>

namespace {

// nuovo() pairs this day with iAnno 2026, and the two must stay in the same year:
// controllaInserimento refuses a document whose year and date disagree. Expected texts such as "FT
// N.0001 DEL 15/03/2026", the counter query on year 2026 and the later or earlier days used in
// single cases are all chosen around it.
const QDate kData(2026, 3, 15);

// Amounts are given as text and not as doubles, so a cost like 1.2345 is parsed by the same
// Currency::fromString that reads the stored values back, and the two compare exactly.
Currency eur(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// The text must be a well-formed number with a decimal point. The parse flag is not handed on, so
// a mistyped literal is not reported here but shows up later as a wrong quantity or amount.
Decimale dec(const char* s)
{
    bool ok = false;
    return Decimale::fromVariant(QString::fromLatin1(s), &ok);
}

// The options are globals that outlive a case. init() calls this before each one, which undoes
// changes such as gBloccoPN = 1 in bloccoPNRispostaNo. A worker is a separate process and has to
// call it for itself.
void opzioni()
{
    // The kit in the fixture and in vendita() is coded %KIT, with this mark in front, so the two
    // have to be changed together.
    gDistintaBase = QStringLiteral("%");
    gRigaLibera = QStringLiteral("*");
    gDecimaliDopo = 2;
    gPrezzoMedio = 0;
    // At 0 the save does not ask whether to update the linked journal entry. The cases that expect
    // no message, or exactly one, rely on that; bloccoPNRispostaNo sets it to 1 to get the
    // question.
    gBloccoPN = 0;
    gDescPN = 0;
    // This is the key of the 'Elenco speciale' row in Numeratori. A sale holding P2, the product
    // flagged ELENCOSPECIALE, takes its PROGELENCOSPECIALE from that counter.
    gNumeratoreElencoSpeciale = 9;
    // Accounts 1 and 4 are the 'Clienti' and 'Fornitori' rows of PianoConti in the fixture. The
    // causals name the same keys, so renumbering the accounts means changing both places.
    gContoClienti = 1;
    gContoFornitori = 4;
}

// Keys are written out so the cases can name rows directly, and a row comes after the rows whose
// keys it uses. The stock must start balanced: P1 has GIACENZA 100 and one layer of 100, P2 has 50
// and one layer of 50, or cleanup() fails every case. Customer 1 has no credit control, customer 3
// has a limit of 100. Only document type 2 is free-numbered, which decides whether an earlier date
// is accepted.
const char* kFixture[] = {
    "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (1, 'MAG1', 'Sede')",
    "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (2, 'MAG2', 'Negozio')",
    "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (1, '01', 'Clienti')",
    "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (2, '02', 'Ricavi')",
    "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (3, '03', 'Iva')",
    "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (4, '04', 'Fornitori')",
    "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (5, '05', 'Acquisti')",
    "INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, 'Vendite')",
    "INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (2, 'Carichi')",
    "INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (3, 'Trasferimenti')",
    "INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (9, 'Elenco speciale')",
    "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, OPERAZIONE, TAGLIO, "
    "GENERAPN, GENERASCAD, SCADENZENEGATIVE, FK_ContoDare1, FK_ContoAvere1, FK_ContoAvere2) "
    "VALUES (1, 'VEN', 'Vendita', 3, 1, 1, -1, 0, -1, -1, 0, 1, 2, 3)",
    "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoDest, OPERAZIONE, TAGLIO, "
    "GENERAPN, GENERASCAD, SCADENZENEGATIVE, FK_ContoDare1, FK_ContoDare2, FK_ContoAvere1) "
    "VALUES (2, 'CAR', 'Carico', 2, 3, 1, -1, -1, 0, 0, 0, 5, 3, 4)",
    "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, FK_MagazzinoDest, "
    "OPERAZIONE, TAGLIO, GENERAPN, GENERASCAD, SCADENZENEGATIVE) VALUES (3, 'TRA', 'Trasferimento', 3, 3, 1, 2, -1, "
    "0, -1, 0, 0)",
    "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE, FLEXCOUNTER, STAMPAELENCOSPECIALE) "
    "VALUES (1, 'FT', 'Fattura', 1, 1, 0, 1)",
    "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE, FLEXCOUNTER) "
    "VALUES (2, 'CA', 'Carico', 2, 2, 1)",
    "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE, FLEXCOUNTER) "
    "VALUES (3, 'TR', 'Trasferimento', 3, 3, 0)",
    "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (1, '22', 'Iva 22%', 22)",
    "INSERT INTO UnitaMisura (RID, CODICE, DESCRIZIONE) VALUES (1, 'PZ', 'Pezzi')",
    "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SETGIACENZA, GIACENZA, ELENCOSPECIALE) "
    "VALUES (1, 'P1', 'Vite', 1, 100, 0)",
    "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SETGIACENZA, GIACENZA, ELENCOSPECIALE) "
    "VALUES (2, 'P2', 'Dado', 1, 50, 1)",
    "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SETGIACENZA, DISTINTABASE) VALUES (3, '%KIT', 'Kit', 1, 1)",
    "INSERT INTO DettagliProdotto (RID, FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (1, 1, 1, 4, 100)",
    "INSERT INTO DettagliProdotto (RID, FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (2, 2, 1, 1.2345, 50)",
    "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, CTRLFIDO, FIDO) VALUES (1, 'C', 1, 'Rossi', 0, 0)",
    "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (2, 'F', 2, 'Bianchi')",
    "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, CTRLFIDO, FIDO) VALUES (3, 'C', 3, 'Verdi', 1, 100)",
    "INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE, ACCONTO, NRATE) VALUES (1, 'R3060', '30-60', 0, 2)",
    "INSERT INTO DettagliPagamenti (RID, FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (1, 1, 30, 50)",
    "INSERT INTO DettagliPagamenti (RID, FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (2, 1, 60, 50)",
};

// Empties the tables the cases write (the schema's seed rows included) and
// lays the fixture.
bool posaFixture()
{
    // Dependent rows are deleted before the rows they point to: due dates and entry lines before
    // PrimaNota, document lines before Movimenti, and Movimenti before PrimaNota because the
    // header holds FK_PRIMANOTA. A new table has to be placed by the same rule, so that no foreign
    // key stops the deletion.
    for (const char* t : {"Scadenze", "PrimaNotaDettagli", "DocGenerati", "DettagliMovimento", "Movimenti",
                          "PrimaNota", "Contatori", "DettagliProdotto", "DettagliPagamenti", "Prodotti",
                          "Anagrafiche", "Pagamenti", "TipoDocumenti", "Causali", "Numeratori", "PianoConti",
                          "UnitaMisura", "Iva", "Magazzini"})
        if (!esegui(QStringLiteral("DELETE FROM ") + QLatin1String(t)))
            return false;
    // The inserts come only after every table is empty, since their fixed keys could collide with
    // seed rows or with what the previous case left. The first statement that fails ends the run
    // with false, and the caller's QVERIFY stops the case there.
    for (const char* s : kFixture)
        if (!esegui(QString::fromLatin1(s)))
            return false;
    return true;
}

// These are the tables istantanea() compares when a save or deletion must leave no trace. If the
// save starts writing another table, add it here, otherwise a row left there by a failed save goes
// unnoticed.
const char* kTabelle[] = {"Contatori", "Movimenti", "DettagliMovimento", "DettagliProdotto", "Prodotti",
                          "PrimaNota", "PrimaNotaDettagli", "Scadenze", "DocGenerati"};

// The single-value reads of intero(), testo() and giacenza() all pass through here. A null reaches
// them as 0 or as an empty text, so a check that has to tell null from zero calls valore() itself
// and asks isNull(), as the one on the kit's last sale does.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = ado().getValueBySQL(sql, p, QStringLiteral("test"));
    ado().disconnect();
    return v;
}

int intero(const QString& sql, const QVariantList& p = {})
{
    return valore(sql, p).toInt();
}

// Amounts are read as text and then parsed by Currency::fromString, so the comparison is made on
// decimal values and not on doubles that the two databases might deliver differently.
QString testo(const QString& sql, const QVariantList& p = {})
{
    return valore(sql, p).toString();
}

// Every row of the table, its values joined, in key order.
QStringList righeTabella(const QString& tabella, const QString& sWhere = QString())
{
    QStringList out;
    // sWhere is pasted between the table name and ORDER BY, so it must bring its own leading space
    // and the word WHERE. The fixed order by key makes two reads of an unchanged table give equal
    // lists.
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM ") + tabella + sWhere
                                                + QStringLiteral(" ORDER BY RID"),
                                            QStringLiteral("test"));
    if (rs) {
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v << rs->value(i).toString();
            out << v.join(u'|');
        }
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return out;
}

// A snapshot is taken before the action and compared whole afterwards. It holds every column, keys
// included, so a row deleted and written again under a new key counts as a difference even if its
// contents are the same.
QHash<QString, QStringList> istantanea()
{
    QHash<QString, QStringList> h;
    for (const char* t : kTabelle)
        // A counter row created for the year stays at 0 on MariaDB (made on
        // a connection of its own): no number was used up.
        h.insert(QLatin1String(t), righeTabella(QLatin1String(t), qstrcmp(t, "Contatori") == 0
                                                                      ? QStringLiteral(" WHERE NUMERO <> 0")
                                                                      : QString()));
    return h;
}

// The layers of the product in the warehouse, "cost=quantity" in cost order.
QString strati(int prodotto, int magazzino)
{
    QStringList out;
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT TAGLIO, QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? "
                       "ORDER BY TAGLIO"),
        {prodotto, magazzino}, QStringLiteral("test"));
    // The cost is passed through Currency and printed with four decimals, so 4 reads "4.0000"
    // whatever text the driver returns, and the quantity is printed as a plain number: a layer of
    // 4 holding 95 gives "4.0000=95". An emptied layer is still listed, as "4.2500=0", and a
    // product without layers gives an empty text.
    if (rs)
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            out << Currency::fromString(rs->value(0).toString()).toString(4) + u'=' + QString::number(rs->value(1).toDouble());
    chiudiRecordset(rs);
    ado().disconnect();
    return out.join(u' ');
}

double giacenza(int prodotto)
{
    return valore(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {prodotto}).toDouble();
}

// The invariant of the stock rules: a product's layers add up to its total.
bool stratiQuadrano()
{
    // Only P1 and P2 carry stock. Product 3 is the kit, which has no layers of its own, since its
    // components move the stock.
    for (int p : {1, 2}) {
        // SUM over no rows is null and reads as 0, so a product without layers balances only when
        // its GIACENZA is 0 as well.
        const double somma =
            valore(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {p}).toDouble();
        // Both figures are doubles, and fractional stock such as 45.9 or 109.8 can differ in the
        // last bits depending on the order of the additions. The tolerance absorbs that and is
        // still far below any quantity used here.
        if (qAbs(somma - giacenza(p)) > 1e-9) {
            qWarning("prodotto %d: strati %g, giacenza %g", p, somma, giacenza(p));
            return false;
        }
    }
    return true;
}

cRigaDocumento riga(qint32 prodotto, const char* codice, const char* quantita, const char* prezzo)
{
    cRigaDocumento r;
    // The state decides what the save does with the line. Nuova makes it insert a row; after a
    // successful save the reloaded lines are Invariata, and a case that edits one has to set
    // Modificata or Eliminata by hand.
    r.stato = StatoRiga::Nuova;
    r.lIdProdotto = prodotto;
    r.sCodice = QString::fromLatin1(codice);
    r.sDescrizione = QStringLiteral("Riga ") + r.sCodice;
    r.quantita = dec(quantita);
    r.prezzoListino = eur(prezzo);
    r.prezzoNetto = eur(prezzo);
    // The product is formed in Decimale and turned into Currency once, at the end, so the quantity
    // keeps all its decimals during the multiplication.
    r.imponibile = (Decimale::fromCurrency(r.prezzoNetto) * r.quantita).toCurrency();
    r.valoreIva = dec("22");
    r.lIdIva = 1;
    r.sCodIva = QStringLiteral("22");
    r.lIdUM = 1;
    r.ivaUnitaria = (Decimale::fromCurrency(r.prezzoNetto) * r.valoreIva).diviso10(2).toCurrency();
    // The line's VAT starts from the taxable amount already turned into Currency, not from price
    // times quantity again. diviso10(2) shifts the result by two decimal places, which turns 20 x
    // 22 = 440 into 4.40.
    r.totaleIva = (Decimale::fromCurrency(r.imponibile) * r.valoreIva).diviso10(2).toCurrency();
    r.importo = r.imponibile + r.totaleIva;
    r.sconto1 = r.sconto2 = r.sconto3 = Decimale::fromInt(0);
    return r;
}

// A new document of the type with its sides.
cDocumento nuovo(qint32 tipo, qint32 origine, qint32 destinazione)
{
    cDocumento d;
    // The type must be loaded before the sides are set, because it brings the warehouses of its
    // causal: a load gets destination 1, a transfer origin 1 and destination 2. Loading it later
    // could overwrite the sides given by the caller.
    d.caricaMovimento(tipo);
    d.intestazione.data = kData;
    d.intestazione.iAnno = 2026;
    // Zero means "keep what the type brought", which is why a transfer is made with nuovo(3, 0, 0)
    // and still has both its warehouses.
    if (origine > 0)
        d.intestazione.origine.campo.lRid = origine;
    if (destinazione > 0)
        d.intestazione.destinazione.campo.lRid = destinazione;
    return d;
}

// A sale from MAG1 to customer 1: a product line and a kit of two
// components, paid in two instalments, with withholding.
cDocumento vendita()
{
    cDocumento d = nuovo(1, 0, 1);
    d.intestazione.pagamento.lRid = 1;
    // The withholding is 20 % taken on 50 % of the taxable amount: 42.50 gives 21.25, and 20 % of
    // that is the 4.25 expected in TOTRDA.
    d.intestazione.rdaPerc = dec("20");
    d.intestazione.rdaPercSu = dec("50");
    d.righe << riga(1, "P1", "2", "10");
    // The kit line has price 0 and its components carry the amounts. A price here would be counted
    // on top of theirs.
    cRigaDocumento kit = riga(3, "%KIT", "1", "0");
    d.righe << kit;
    cRigaDocumento c1 = riga(1, "P1", "3", "5");
    // The kit is not stored yet and has no key, so its component points to it by its index in
    // d.righe, counted from 0: the kit is the second line, hence 1. Putting a line before the kit
    // means changing this number. Once the kit is stored, a new component names it by key through
    // lIdDistinta.
    c1.iRigaDistinta = 1;
    cRigaDocumento c2 = riga(2, "P2", "1", "7.5");
    c2.iRigaDistinta = 1;
    c2.iElencoSpeciale = 1;
    d.righe << c1 << c2;
    return d;
}

} // namespace

// main() makes one of these for SQLite and one for MariaDB, so each expected value has to hold on
// both. Qt Test calls initTestCase() once, and then init(), the case and cleanup() for every case
// and every data row, so no case may count on what another one stored.
class TestSalvaDocumento : public QObject
{
    Q_OBJECT
public:
    explicit TestSalvaDocumento(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    // Created in initTestCase() and released in cleanupTestCase(), so the environment of one
    // database kind is gone before main() builds the test object of the next.
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    // One database per kind (a MariaDB schema takes seconds): each case
    // empties the tables and lays the fixture again.
    void initTestCase()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }

    void cleanupTestCase() { m_env.reset(); }

    void init()
    {
        opzioni();
        m_env->msg().clear();
        // A failed QVERIFY returns from the case at once and can skip the line that takes the hook
        // away. The hooks capture local variables by reference, so one left in place would write
        // to variables that no longer exist when the next message comes.
        m_env->msg().onCall = nullptr;
        QVERIFY(posaFixture());
    }

    // Runs after the refused saves too, so every case has to leave layers and total in step. A
    // case that changes stock by hand must change both sides, as tagliononDeterminabile does when
    // it deletes P2's layers and also sets its GIACENZA to 0.
    void cleanup() { QVERIFY(stratiQuadrano()); }

    // The last sale is rewritten unless the product records a later day; a
    // time of day on the stored date does not make the same day later.
    void statisticaUltimaVendita_data()
    {
        QTest::addColumn<QString>("registrata");
        QTest::addColumn<bool>("riscritta");
        QTest::newRow("nessuna") << QString() << true;
        QTest::newRow("giorno prima") << QStringLiteral("2026-03-14 10:00:00") << true;
        QTest::newRow("stesso giorno, ora dopo") << QStringLiteral("2026-03-15 18:30:00") << true;
        QTest::newRow("giorno dopo") << QStringLiteral("2026-03-16 00:00:00") << false;
    }

    void statisticaUltimaVendita()
    {
        QFETCH(QString, registrata);
        QFETCH(bool, riscritta);
        // The price 1 is a marker: afterwards the column holds 7.5 if the sale was recorded and
        // still 1 if it was not. The empty text of the first row becomes a null of date-time type,
        // so the parameter binds as a missing date and not as an empty text.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Prodotti SET DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = 1 WHERE RID = 2"),
                                 {registrata.isEmpty() ? QVariant(QMetaType(QMetaType::QDateTime))
                                                       : QVariant(QDateTime::fromString(registrata, Qt::ISODate))},
                                 QStringLiteral("test")));
        // The statistic is called directly, without a document, so only its date rule is tested.
        // The day passed in is fixed at 15 March while the stored one moves around it.
        QVERIFY(aggiornaStatisticaScarico(2, eur("7.5"), QDate(2026, 3, 15)));
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT PREZZOULTIMOSCARICO FROM Prodotti WHERE RID = 2"))),
                 riscritta ? eur("7.5") : eur("1"));
    }

    void venditaConDistintaRitenutaEScadenze()
    {
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        // Nothing may be asked here: the customer has no credit control, the document was never
        // printed and gBloccoPN is 0. The number of calls would show any question that slipped in.
        QCOMPARE(m_env->msg().calls().size(), 0);
        const int rid = d.intestazione.lRid;
        QVERIFY(rid > 0);
        QCOMPARE(d.righe.size(), 4);
        QCOMPARE(intero(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = 1 AND ANNO = '2026'")), 1);
        // Header: number, matching code, sides, totals (2 x 10 + 3 x 5 +
        // 7.5 = 42.50 taxable, 9.35 VAT), withholding 20 % of half.
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Movimenti WHERE RID = ?"), {rid});
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->value("PROGRESSIVO").toInt(), 1);
        QCOMPARE(rs->value("ANNO").toInt(), 2026);
        // The matching code is the type's code, the number padded to four digits, a slash and the
        // year. It can be built only once the counter has given the number.
        QCOMPARE(rs->value("CODPARTITA").toString(), QStringLiteral("FT0001/2026"));
        // The warehouse side goes to FK_ORIGINE and the customer to FK_CONTROPARTITA. The
        // destination of a sale is a party and not a warehouse, so FK_DESTINAZIONE stays null.
        QCOMPARE(rs->value("FK_ORIGINE").toInt(), 1);
        QVERIFY(rs->value("FK_DESTINAZIONE").isNull());
        QCOMPARE(rs->value("FK_CONTROPARTITA").toInt(), 1);
        QCOMPARE(rs->value("FK_PAGAMENTO").toInt(), 1);
        QCOMPARE(Currency::fromString(rs->value("TOTIMPONIBILE").toString()), eur("42.5"));
        QCOMPARE(Currency::fromString(rs->value("TOTIMPOSTA").toString()), eur("9.35"));
        QCOMPARE(Currency::fromString(rs->value("TOTDOCUMENTO").toString()), eur("51.85"));
        QCOMPARE(Currency::fromString(rs->value("TOTRDA").toString()), eur("4.25"));
        QCOMPARE(rs->value("RDA1").toDouble(), 20.0);
        // P2 is on the special list: a new document takes the list's number.
        QCOMPARE(rs->value("PROGELENCOSPECIALE").toInt(), 1);
        const int pn = rs->value("FK_PRIMANOTA").toInt();
        chiudiRecordset(rs);
        ado().disconnect();

        // Lines: positions, the kit's zero amounts, its components' link,
        // the layer cost used.
        rs = ado().getNewRecordset(QStringLiteral("SELECT RID, CodProdotto, Pos, Taglio, TotaleRiga, "
                                                  "IK_DETTAGLIOMOVIMENTO, Ora FROM DettagliMovimento "
                                                  "WHERE FK_Movimento = ? ORDER BY Pos"),
                                   {rid});
        QStringList righe;
        int kit = 0;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            // The rows come in order of position, so the kit at position 2 has given its key
            // before the components at 3 and 4 are compared with it.
            if (rs->value(1).toString() == QLatin1String("%KIT"))
                kit = rs->value(0).toInt();
            QVERIFY(!rs->value(6).isNull());
            // The test on kit > 0 is needed for the first line: its link reads as 0, and kit is
            // still 0 at that point, so without it a line outside any kit would be marked as a
            // component.
            righe << rs->value(1).toString() + u' ' + rs->value(2).toString() + u' '
                    + Currency::fromString(rs->value(3).toString()).toString(4) + u' '
                    + Currency::fromString(rs->value(4).toString()).toString(2) + u' '
                    + (rs->value(5).toInt() == kit && kit > 0 ? QStringLiteral("kit") : QStringLiteral("-"));
        }
        chiudiRecordset(rs);
        ado().disconnect();
        // The cost in each text comes from the stock layer, not from the line's price: P1 sells at
        // 10 and at 5 and costs 4.0000 both times. The amounts include VAT: 20 + 4.40, 15 + 3.30
        // and 7.50 + 1.65.
        QCOMPARE(righe, (QStringList{QStringLiteral("P1 1 4.0000 24.40 -"), QStringLiteral("%KIT 2 0.0000 0.00 -"),
                                     QStringLiteral("P1 3 4.0000 18.30 kit"), QStringLiteral("P2 4 1.2345 9.15 kit")}));
        // Stock left MAG1 from its layers; the kit moved nothing.
        QCOMPARE(strati(1, 1), QStringLiteral("4.0000=95"));
        QCOMPARE(strati(2, 1), QStringLiteral("1.2345=49"));
        // P1 is drawn twice, 2 pieces sold on their own and 3 as a component of the kit, so 100
        // becomes 95.
        QCOMPARE(giacenza(1), 95.0);
        QCOMPARE(giacenza(3), 0.0);
        // Last sale.
        QCOMPARE(testo(QStringLiteral("SELECT DATAULTIMOSCARICO FROM Prodotti WHERE RID = 2")).left(10),
                 QStringLiteral("2026-03-15"));
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT PREZZOULTIMOSCARICO FROM Prodotti WHERE RID = 2"))),
                 eur("7.5"));
        QVERIFY(valore(QStringLiteral("SELECT DATAULTIMOSCARICO FROM Prodotti WHERE RID = 3")).isNull());
        // Journal entry and its balanced lines, due dates adding up to the
        // total.
        QVERIFY(pn > 0);
        // The model must know the key of the entry just written, because a later save has to
        // update that entry and not post a second one.
        QCOMPARE(d.intestazione.lIdPrimaNota, pn);
        QCOMPARE(testo(QStringLiteral("SELECT Descrizione FROM PrimaNota WHERE RID = ?"), {pn}),
                 QStringLiteral("FT N.0001 DEL 15/03/2026"));
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT Importo FROM PrimaNota WHERE RID = ?"), {pn})),
                 eur("51.85"));
        QCOMPARE(intero(QStringLiteral("SELECT RifMovimento FROM PrimaNota WHERE RID = ?"), {pn}), 0);
        // Debits minus credits must be zero: the customer's account takes 51.85 on one side,
        // revenue 42.50 and VAT 9.35 on the other.
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT SUM(Dare) - SUM(Avere) FROM PrimaNotaDettagli "
                                                           "WHERE FK_PrimaNota = ?"),
                                            {pn})),
                 Currency());
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FK_PrimaNota = ?"), {pn}), 2);
        // The check is on the sum, since half of 51.85 is 25.925, not a whole number of cents.
        // However the two instalments are rounded, they have to make up the document's total.
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze WHERE FK_PrimaNota = ?"),
                                            {pn})),
                 eur("51.85"));
        // The model was reloaded: keys, unchanged states, the number.
        QCOMPARE(d.intestazione.lProgressivo, 1);
        for (const cRigaDocumento& r : std::as_const(d.righe)) {
            QVERIFY(r.lRid > 0);
            // A line still marked Nuova after the save would be inserted again, and its stock
            // moved again, by the next save of the same model.
            QCOMPARE(r.stato, StatoRiga::Invariata);
        }
        QVERIFY(!d.bEdit);
    }

    void caricoStratiPerCosto()
    {
        cDocumento d = nuovo(2, 2, 0);
        // Nobody set this side: warehouse 1 comes from the causal of the load, brought in by
        // caricaMovimento().
        QCOMPARE(d.intestazione.destinazione.campo.lRid, 1);
        d.righe << riga(1, "P1", "10", "3.5") << riga(1, "P1", "5", "4.25") << riga(2, "P2", "2.5", "1.2345");
        QVERIFY(saveRecord(d));
        QCOMPARE(strati(1, 1), QStringLiteral("3.5000=10 4.0000=100 4.2500=5"));
        // P2 arrives at 1.2345, a cost for which it already has a layer, so the 2.5 pieces join
        // that layer and make 52.5. P1's two new costs each open a layer of their own, and the old
        // one at 4 stays at 100.
        QCOMPARE(strati(2, 1), QStringLiteral("1.2345=52.5"));
        QCOMPARE(giacenza(1), 115.0);
        QCOMPARE(giacenza(2), 52.5);
        // The last load: supplier, date, the last line's price wins.
        QCOMPARE(intero(QStringLiteral("SELECT FK_ULTIMOFORNITORE FROM Prodotti WHERE RID = 1")), 2);
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT PREZZOULTIMOCARICO FROM Prodotti WHERE RID = 1"))),
                 eur("4.25"));
        // The line cost is the net price (layer switch); no journal entry
        // (the causal posts none).
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento WHERE Taglio = 4.25")), 1);

        // A later price change of a stored line moves its quantity to the
        // new layer; a load dated earlier leaves the last load alone.
        d.righe[1].prezzoNetto = eur("4.5");
        d.righe[1].stato = StatoRiga::Modificata;
        d.bEdit = true;
        QVERIFY(saveRecord(d));
        // The 5 pieces leave the layer at 4.25 and appear at 4.5. The emptied layer stays as a row
        // with quantity 0, and P1's total does not change.
        QCOMPARE(strati(1, 1), QStringLiteral("3.5000=10 4.0000=100 4.2500=0 4.5000=5"));
        cDocumento prima = nuovo(2, 2, 0);
        // This load is saved last but dated 2 January, before the one of 15 March. The price of
        // the last load must go by the document's date and not by the order of saving, so 4.5
        // stays and 9 is ignored.
        prima.intestazione.data = QDate(2026, 1, 2);
        prima.righe << riga(1, "P1", "1", "9");
        QVERIFY(saveRecord(prima));
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT PREZZOULTIMOCARICO FROM Prodotti WHERE RID = 1"))),
                 eur("4.5"));
        // The counter's type is free-numbered: an earlier date still saves.
        QCOMPARE(prima.intestazione.lProgressivo, 2);
    }

    void trasferimentoAlCostoDelloStrato()
    {
        cDocumento d = nuovo(3, 0, 0);
        QCOMPARE(d.intestazione.origine.campo.lRid, 1);
        QCOMPARE(d.intestazione.destinazione.campo.lRid, 2);
        // The price of 99, and the discount set below it, are there to be thrown away: a transfer
        // moves goods at the cost of the layer they come from, so the stored line must show 1.2345
        // as price and net price, and no discount.
        d.righe << riga(2, "P2", "4", "99");
        d.righe[0].sconto1 = dec("10");
        QVERIFY(saveRecord(d));
        QCOMPARE(strati(2, 1), QStringLiteral("1.2345=46"));
        QCOMPARE(strati(2, 2), QStringLiteral("1.2345=4"));
        // Four pieces leave MAG1 and arrive in MAG2 at the same cost, 46 and 4, so the product's
        // total over both warehouses stays at 50.
        QCOMPARE(giacenza(2), 50.0);
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT Prezzo, PrezzoNetto, Sconto, Taglio FROM DettagliMovimento"), QStringLiteral("t"));
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(Currency::fromString(rs->value(0).toString()), eur("1.2345"));
        QCOMPARE(Currency::fromString(rs->value(1).toString()), eur("1.2345"));
        QCOMPARE(rs->value(2).toDouble(), 0.0);
        QCOMPARE(Currency::fromString(rs->value(3).toString()), eur("1.2345"));
        chiudiRecordset(rs);
        ado().disconnect();
        // No counterpart: no journal entry even though the causal posts.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
    }

    // Edit, delete and add lines of a stored sale: the stock moves by the
    // differences only; a component added to a stored kit joins that kit.
    void modificaEliminaAggiungi()
    {
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        // The model was reloaded by the save, so the kit's line now has a key. It is taken before
        // the list is changed, because the insertion and deletion below move the positions of the
        // lines.
        const int kit = d.righe.at(1).lRid;
        d.righe[0].quantita = dec("7");   // P1 2 -> 7
        d.righe[0].stato = StatoRiga::Modificata;
        d.righe[3].stato = StatoRiga::Eliminata; // P2 1 back
        cRigaDocumento c = riga(2, "P2", "4", "2");
        // The kit is already stored, so the new component names it by key. iRigaDistinta is meant
        // for a kit that is entered in the same save.
        c.lIdDistinta = kit;
        // The new line goes in front of the deleted P2, which moves to index 4. A deleted line
        // takes no position, so the stored positions run from 1 to 5 without a gap.
        d.righe.insert(3, c);
        d.righe << riga(2, "P2", "0.1", "3");
        d.bEdit = true;
        QVERIFY(saveRecord(d));
        // P1 went from 95 to 90: the line grew from 2 to 7, and only the difference of 5 is taken.
        QCOMPARE(strati(1, 1), QStringLiteral("4.0000=90"));
        // From 49, the deleted component gives 1 back, then 4 and 0.1 go out: 49 + 1 - 4 - 0.1 =
        // 45.9.
        QCOMPARE(strati(2, 1), QStringLiteral("1.2345=45.9"));
        // Two components are left: the P1 that was there from the start and the P2 just added. The
        // deleted P2 no longer counts, and the last P2 line belongs to no kit.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento WHERE IK_DETTAGLIOMOVIMENTO = ?"), {kit}),
                 2);
        // Positions among the lines kept: 1 P1, 2 kit, 3 P1, 4 new P2, 5 P2.
        QCOMPARE(d.righe.size(), 5);
        QStringList pos;
        for (const cRigaDocumento& r : std::as_const(d.righe))
            pos << r.sCodice;
        QCOMPARE(pos, (QStringList{QStringLiteral("P1"), QStringLiteral("%KIT"), QStringLiteral("P1"),
                                   QStringLiteral("P2"), QStringLiteral("P2")}));
        QCOMPARE(intero(QStringLiteral("SELECT MAX(Pos) FROM DettagliMovimento")), 5);
        // The number and the entry stay; the entry and due dates follow the
        // new total.
        QCOMPARE(d.intestazione.lProgressivo, 1);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 1);
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze"))), d.totali.totale);
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT Importo FROM PrimaNota"))), d.totali.totale);
    }

    // The grid was edited after loading, then the document deleted: exactly
    // what is stored is given back, and every dependent row goes.
    void eliminaRestituisceLoStoccato()
    {
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        const int rid = d.intestazione.lRid;
        // Here the sale is on the receiving end of a link, as a document generated from number 77.
        // The link has to go with it, though no document 77 exists in the fixture.
        QVERIFY(esegui(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (77, %1)")
                           .arg(rid)));
        // From here the model differs from the tables: 50 pieces instead of 2, another cost, a
        // line marked deleted, a line never stored. If the deletion used these figures it would
        // give back the wrong quantities to the wrong layers.
        d.righe[0].quantita = dec("50");
        d.righe[0].taglio = eur("9.99");
        d.righe[0].stato = StatoRiga::Modificata;
        d.righe[3].stato = StatoRiga::Eliminata;
        d.righe << riga(1, "P1", "30", "1");
        d.bEdit = true;

        m_env->msg().answer(MsgResult::No);
        QVERIFY(!deleteRecord(d));
        // After a No the model still points to the stored document, so the same object can be
        // deleted by the second call.
        QCOMPARE(d.intestazione.lRid, rid);
        QCOMPARE(strati(1, 1), QStringLiteral("4.0000=95"));

        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(deleteRecord(d));
        const QString domanda = m_env->msg().calls().last().text;
        QCOMPARE(domanda, QStringLiteral("Eliminare il documento [Fattura] con progressivo 00001?\r\rSaranno eliminati "
                                         "tutti i movimenti di Prima Nota direttamente collegati."));
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Information);
        // A key of -1 is how the model says that it holds no stored document; failed saves of new
        // documents leave the same value.
        QCOMPARE(d.intestazione.lRid, -1);
        QVERIFY(!d.bEdit);
        // The layer gets back 2 + 3 = 5, the quantities stored in the rows, and returns from 95 to
        // 100. The 50 and the 30 typed into the model have no effect.
        QCOMPARE(strati(1, 1), QStringLiteral("4.0000=100"));
        QCOMPARE(strati(2, 1), QStringLiteral("1.2345=50"));
        QCOMPARE(giacenza(1), 100.0);
        for (const char* t : {"Movimenti", "DettagliMovimento", "PrimaNota", "PrimaNotaDettagli", "Scadenze"})
            QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)), 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DocGenerati WHERE FK_MOVDESTINAZIONE = ?"), {rid}), 0);
    }

    // An entry naming the document through RifMovimento goes with it; a
    // never-saved document is not deleted and starts anew.
    void eliminaPrimaNotaCollegataENuovo()
    {
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        // Entry 50 is tied to the sale only by RifMovimento, as the header points to another
        // entry, and it has a due date of its own. Entry 51 has no tie to the sale and must be the
        // one row left, which shows that the deletion does not reach further than the document's
        // own entries.
        QVERIFY(esegui(QStringLiteral("INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO, RifMovimento) VALUES (50, 99, "
                                      "'2026-03-20 00:00:00', 2026, %1)")
                           .arg(d.intestazione.lRid)));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, IMPORTO) VALUES (50, 1)")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO) VALUES (51, 100, "
                                      "'2026-03-20 00:00:00', 2026)")));
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(deleteRecord(d));
        QCOMPARE(righeTabella(QStringLiteral("PrimaNota")).size(), 1);
        QCOMPARE(intero(QStringLiteral("SELECT RID FROM PrimaNota")), 51);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), 0);

        // This document has no key, so there is nothing to delete. Since it has pending edits, the
        // question is whether to save them; after a No the call returns false and leaves an empty
        // document.
        cDocumento n = vendita();
        n.bEdit = true;
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::No);
        QVERIFY(!deleteRecord(n));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Salvare le modifiche al Documento corrente?")});
        QVERIFY(n.righe.isEmpty());
    }

    // BloccoPN answered No: the entry keeps its amount, the document its
    // link, the due dates follow the new total. The question comes before
    // the transaction.
    void bloccoPNRispostaNo()
    {
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        const int pn = d.intestazione.lIdPrimaNota;
        // Set only after the first save, so the question belongs to the second one. init() puts
        // the option back to 0 before the next case.
        gBloccoPN = 1;
        d.righe[0].quantita = dec("12");
        // The total is worked out from the lines' taxable amounts, so the quantity alone would not
        // change it. With 120 the taxable amount is 142.50 and the total 173.85, well away from
        // the 51.85 the entry has to keep.
        d.righe[0].imponibile = eur("120");
        d.righe[0].stato = StatoRiga::Modificata;
        d.bEdit = true;
        // Starts as true, so the check below fails also when no message comes at all. The hook
        // stores the real state at the moment of the question; a transaction open then would hold
        // its locks for as long as the user takes to answer.
        bool bInTransazione = true;
        m_env->msg().onCall = [&](const cScriptedCall&) { bInTransazione = ado().inTransaction(); };
        m_env->msg().answer(MsgResult::No);
        QVERIFY(saveRecord(d));
        m_env->msg().onCall = nullptr;
        QVERIFY(!bInTransazione);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Si desidera aggiornare i movimenti di Prima Nota collegati al presente "
                                            "Documento?")});
        QCOMPARE(d.intestazione.lIdPrimaNota, pn);
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT Importo FROM PrimaNota WHERE RID = ?"), {pn})),
                 eur("51.85"));
        QVERIFY(d.totali.totale != eur("51.85"));
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze WHERE FK_PrimaNota = ?"),
                                            {pn})),
                 d.totali.totale);
    }

    // The credit question: No writes nothing; the amount is the overrun.
    void fuoriFido()
    {
        cDocumento d = vendita();
        // Customer 3 is the one with credit control, limit 100.
        d.intestazione.destinazione.campo.lRid = 3; // limit 100
        d.righe[0].quantita = dec("20");
        d.righe[0].imponibile = eur("200");
        m_env->msg().answer(MsgResult::No);
        const auto prima = istantanea();
        QVERIFY(!saveRecord(d));
        QCOMPARE(m_env->msg().calls().size(), 1);
        const cScriptedCall& c = m_env->msg().calls().first();
        // The taxable amount is 200 + 15 + 7.50 = 222.50, with 22 % VAT 271.45. Against the limit
        // of 100 this leaves -171.45, shown with the Italian decimal comma.
        QVERIFY2(c.text.contains(QStringLiteral("-171,45")),
                 qPrintable(c.text));
        QCOMPARE(c.icon, MsgIcon::Exclamation);
        QCOMPARE(c.buttons, MsgButtons::YesNo);
        QCOMPARE(istantanea(), prima);
    }

    // A printed document is changed only after the user agrees.
    void documentoStampato()
    {
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        // The print date is written straight into the table, so the model does not know it until
        // refreshRecord() reads it. bEdit is set after that reload, because the model has to count
        // as edited for the save that follows.
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET DATASTAMPA = '2026-03-16 00:00:00'")));
        d.refreshRecord();
        d.bEdit = true;
        m_env->msg().answer(MsgResult::No);
        QVERIFY(!saveRecord(d));
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Attenzione! Il documento selezionato risulta gia stampato in data "
                                            "16/03/2026.\rSicuri di voler continuare con le modifiche?")});
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(saveRecord(d));
    }

    // Another program changed the stored document after this model loaded
    // it: the save is refused after the rollback and writes nothing; once
    // reloaded the same edit goes through. A print date is no change.
    void salvaSuDocumentoCambiato_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<bool>("rifiutato");
        // Each statement plays the other program by writing to the document's rows alone. It
        // leaves layers and totals as they are, so the stock invariant still holds and any
        // movement seen later comes from the save under test.
        QTest::newRow("quantita di una riga")
            << QStringLiteral("UPDATE DettagliMovimento SET QUANTITA = 4 WHERE CODPRODOTTO = 'P2'") << true;
        QTest::newRow("riga aggiunta")
            << QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, POS, FK_PRODOTTO, CODPRODOTTO, QUANTITA) "
                              "SELECT RID, 9, 2, 'P2', 1 FROM Movimenti")
            << true;
        QTest::newRow("riga eliminata") << QStringLiteral("DELETE FROM DettagliMovimento WHERE CODPRODOTTO = 'P2'")
                                        << true;
        QTest::newRow("intestazione") << QStringLiteral("UPDATE Movimenti SET RIFERIMENTI = 'altro'") << true;
        QTest::newRow("totale") << QStringLiteral("UPDATE Movimenti SET TOTDOCUMENTO = 1") << true;
        QTest::newRow("data di stampa")
            << QStringLiteral("UPDATE Movimenti SET DATASTAMPA = '2026-03-16 00:00:00'") << false;
    }

    void salvaSuDocumentoCambiato()
    {
        QFETCH(QString, cambio);
        QFETCH(bool, rifiutato);
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        QCOMPARE(giacenza(1), 95.0);
        QVERIFY(esegui(cambio));
        const auto prima = istantanea();
        // The same edit is needed twice: a refused save is followed by a reload, and the reload
        // replaces the typed values with the stored ones.
        auto modifica = [](cDocumento& m) {
            m.righe[0].quantita = dec("3");
            m.righe[0].imponibile = eur("30");
            m.righe[0].stato = StatoRiga::Modificata;
            m.bEdit = true;
        };
        modifica(d);
        m_env->msg().clear();
        QCOMPARE(saveRecord(d), !rifiutato);
        if (rifiutato) {
            QCOMPARE(m_env->msg().texts(),
                     QStringList{QStringLiteral("Impossibile salvare il documento:\rIl documento è stato modificato da "
                                                "un'altra postazione dopo essere stato caricato.\rRicaricare il "
                                                "documento e ripetere le modifiche.")});
            QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Critical);
            QCOMPARE(istantanea(), prima);
            // The refusal leaves the user's edit in the model, still marked Modificata, so what
            // was typed can be seen until the reload is chosen.
            QCOMPARE(d.righe[0].stato, StatoRiga::Modificata);
            d.refreshRecord();
            modifica(d);
            QVERIFY(saveRecord(d));
        }
        // Both paths end at the same figure: the line goes from 2 to 3, so P1 goes from 95 to 94.
        // A refused attempt that had moved stock before the rollback, or a second one that moved
        // it twice, would give another number.
        QCOMPARE(giacenza(1), 94.0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 1);
    }

    // Another program deleted the document this model shows: saving it and
    // deleting it are both reported, and nothing moves or comes back.
    void documentoEliminatoNelFrattempo()
    {
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        // A second model of the same document, loaded on its own, stands for the other program. d
        // keeps its key and its lines and does not know that the rows are gone.
        cDocumento altro;
        QVERIFY(altro.showData(d.intestazione.lRid));
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(deleteRecord(altro));
        QCOMPARE(giacenza(1), 100.0);
        QCOMPARE(giacenza(2), 50.0);
        const auto prima = istantanea();

        d.righe[0].quantita = dec("3");
        d.righe[0].stato = StatoRiga::Modificata;
        // A new line is added besides the changed one, so a save that did not notice the vanished
        // header would insert a line without a document or take a piece of P2. The snapshot
        // comparison would show either.
        d.righe << riga(2, "P2", "1", "7.5");
        d.bEdit = true;
        m_env->msg().clear();
        QVERIFY(!saveRecord(d));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Movimento non trovato!")});
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Information);
        QCOMPARE(istantanea(), prima);

        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!deleteRecord(d));
        QCOMPARE(m_env->msg().texts().last(), QStringLiteral("Movimento non trovato!"));
        // The vanished document has to be told as an ordinary message. An error window would mean
        // that a statement had failed instead of the absence being recognised.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(istantanea(), prima);
    }

    // A document others were generated from: the question names them
    // before anything is locked; No keeps everything, Yes deletes it with
    // its links and leaves the generated documents.
    void eliminaDocumentoConGenerati()
    {
        cDocumento origine = vendita();
        QVERIFY(saveRecord(origine));
        const int rid = origine.intestazione.lRid;
        QList<int> generati;
        // The days rise after the origin's 15 March because invoices are not free-numbered: number
        // 2 dated before number 1 would be refused.
        for (int giorno : {16, 17}) {
            cDocumento g = vendita();
            g.intestazione.data = QDate(2026, 3, giorno);
            g.intestazione.lProgressivo = 0;
            QVERIFY(saveRecord(g));
            generati << g.intestazione.lRid;
            QVERIFY(esegui(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (%1, %2)")
                               .arg(rid)
                               .arg(g.intestazione.lRid)));
        }
        const auto prima = istantanea();
        const QString domanda = QStringLiteral(
            "Dal documento sono stati generati i seguenti documenti:\rFattura N° 00002 del 16/03/2026\r"
            "Fattura N° 00003 del 17/03/2026\r\rEliminandolo, questi documenti resteranno ma non saranno più "
            "collegati al documento di origine. Continuare?");
        // Two questions are expected, so the hook keeps a true once it has seen one; storing only
        // the last state would hide a transaction open during the first question.
        bool bInTransazione = false;
        m_env->msg().onCall = [&](const cScriptedCall&) { bInTransazione = bInTransazione || ado().inTransaction(); };
        m_env->msg().clear();
        // Answers are used in order: Yes to the ordinary deletion question, No to the one that
        // lists the generated documents. The No has to stop everything, although the first
        // question was accepted.
        m_env->msg().answer(MsgResult::Yes);
        m_env->msg().answer(MsgResult::No);
        QVERIFY(!deleteRecord(origine));
        QCOMPARE(m_env->msg().texts().size(), 2);
        QCOMPARE(m_env->msg().texts().last(), domanda);
        QCOMPARE(m_env->msg().calls().last().buttons, MsgButtons::YesNo);
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Exclamation);
        QCOMPARE(istantanea(), prima);

        m_env->msg().answer(MsgResult::Yes);
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(deleteRecord(origine));
        m_env->msg().onCall = nullptr;
        QVERIFY(!bInTransazione);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DocGenerati")), 0);
        // The generated documents stay, each with its own rows; only their link to the origin
        // goes.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE RID IN (?, ?)"), {generati[0], generati[1]}),
                 2);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE RID = ?"), {rid}), 0);
    }

    // The journal entry of a document saved from the model carries the
    // matching code the header is stored with, generated or typed.
    void codicePartitaNellaPrimaNota_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        // An empty input leaves the code to the save, which needs the number first. A typed code
        // must be stored as it is, without the number being added.
        QTest::newRow("generato") << QString() << QStringLiteral("FT0001/2026");
        QTest::newRow("digitato") << QStringLiteral("PARTITA-7") << QStringLiteral("PARTITA-7");
    }

    void codicePartitaNellaPrimaNota()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        cDocumento d = vendita();
        d.intestazione.sCodPartita = digitato;
        QVERIFY(saveRecord(d, false));
        QCOMPARE(d.intestazione.sCodPartita, atteso);
        const int pn = d.intestazione.lIdPrimaNota;
        QVERIFY(pn > 0);
        // Header and entry are read separately and compared with the same text. The entry must get
        // the code even though for a generated one it did not exist when the save began.
        QCOMPARE(testo(QStringLiteral("SELECT CODPARTITA FROM Movimenti WHERE RID = ?"), {d.intestazione.lRid}), atteso);
        QCOMPARE(testo(QStringLiteral("SELECT CodicePartita FROM PrimaNota WHERE RID = ?"), {pn}), atteso);
        // Saved again after a reload: the entry keeps it.
        d.refreshRecord();
        d.righe[0].quantita = dec("3");
        d.righe[0].stato = StatoRiga::Modificata;
        d.bEdit = true;
        QVERIFY(saveRecord(d));
        QCOMPARE(testo(QStringLiteral("SELECT CodicePartita FROM PrimaNota WHERE RID = ?"), {pn}), atteso);
    }

    // Loading sets the counterpart's discount from its current card, asking
    // nothing, and keeps the document's own payment terms; clearing the
    // model and loading a document of a counterpart without discount leave
    // none of it.
    void scontoControparteAlCaricamento()
    {
        QVERIFY(esegui(QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE, ACCONTO, NRATE) "
                                      "VALUES (2, 'RD', 'Rimessa diretta', 0, 1)")));
        // The customer's card now has discount 7.5 and payment 2, while the sale is saved with
        // payment 1. On loading, the discount has to follow the card and the payment has to stay
        // the document's.
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET SCONTO = 7.5, FK_PAGAMENTO = 2 WHERE RID = 1")));
        cDocumento vendutoA = vendita();
        QVERIFY(saveRecord(vendutoA, false));
        cDocumento carico = nuovo(2, 2, 0);
        carico.righe << riga(1, "P1", "1", "3");
        QVERIFY(saveRecord(carico, false));

        cDocumento m;
        m.newRecord();
        QCOMPARE(m.scontoControparte, Currency());
        m_env->msg().clear();
        QVERIFY(m.showData(vendutoA.intestazione.lRid));
        QCOMPARE(m.scontoControparte, eur("7.5"));
        QCOMPARE(m.intestazione.pagamento.lRid, 1);
        QVERIFY(m_env->msg().calls().isEmpty());

        m.newRecord();
        QCOMPARE(m.scontoControparte, Currency());
        QVERIFY(m.showData(vendutoA.intestazione.lRid));
        QCOMPARE(m.scontoControparte, eur("7.5"));
        // The load is opened right after the sale, with no newRecord() between them. Its supplier
        // has no discount, so the 7.5 of the previous document must be cleared and not simply left
        // in place.
        QVERIFY(m.showData(carico.intestazione.lRid));
        QCOMPARE(m.scontoControparte, Currency());
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    // A number used by another document of the type and year, and a date
    // before the previous number's: messages after the rollback.
    void numeroGiaAssegnato()
    {
        cDocumento a = vendita();
        QVERIFY(saveRecord(a));
        cDocumento b = vendita();
        b.intestazione.data = QDate(2026, 3, 20);
        QVERIFY(saveRecord(b));
        // Number 1 belongs to document a, of the same type and year. The date of b, 20 March, is
        // left alone, so the message must be about the number.
        b.intestazione.lProgressivo = 1;
        b.bEdit = true;
        const auto prima = istantanea();
        bool bInTransazione = true;
        m_env->msg().onCall = [&](const cScriptedCall&) { bInTransazione = ado().inTransaction(); };
        QVERIFY(!saveRecord(b));
        m_env->msg().onCall = nullptr;
        QVERIFY(!bInTransazione);
        QCOMPARE(m_env->msg().texts().last(), QStringLiteral("Impossibile salvare il documento:\rIl numero è gia "
                                                             "stato assegnato ad un altro documento!"));
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Critical);
        QCOMPARE(istantanea(), prima);

        cDocumento c = vendita();
        // The next free number is 3, but the document before it is dated 20 March, so 1 March is
        // refused for this type. The snapshot includes the counter, which shows that the refused
        // number was not used up.
        c.intestazione.data = QDate(2026, 3, 1);
        QVERIFY(!saveRecord(c));
        QCOMPARE(m_env->msg().texts().last(), QStringLiteral("Impossibile salvare il documento:\rLa data è inferiore "
                                                             "a quella del documento che lo precede!"));
        QCOMPARE(istantanea(), prima);
        QCOMPARE(c.intestazione.lRid, -1);
    }

    // A line whose stock cannot be determined stops the save, and nothing
    // of it stays: no header, no line, no number.
    void tagliononDeterminabile()
    {
        // P2 is left with neither layers nor total, so no cost can be found for it. It is the last
        // line of vendita(), after lines whose stock is available, and those must not leave
        // anything behind either.
        esegui(QStringLiteral("DELETE FROM DettagliProdotto WHERE FK_PRODOTTO = 2"));
        esegui(QStringLiteral("UPDATE Prodotti SET GIACENZA = 0 WHERE RID = 2"));
        const auto prima = istantanea();
        cDocumento d = vendita();
        QVERIFY(!saveRecord(d));
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Critical);
        QVERIFY(m_env->msg().texts().first().startsWith(QStringLiteral("Impossibile determinare il taglio")));
        QCOMPARE(istantanea(), prima);
        QCOMPARE(d.intestazione.lRid, -1);
    }

    // A text longer than its column that reaches the save from elsewhere
    // (a converted document, a routine filling the model) is named with its
    // field, and line, before anything is asked or written; one that just
    // fits is stored whole.
    void testoTroppoLungo_data()
    {
        // The first column is only a key for the chain of conditions in the case, which decides
        // what field gets the text. The third is the middle part of the expected message; left
        // empty, it means the text fits and must be stored.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("eccedenza");
        QTest::newRow("codice della riga") << "codice" << 60
                                           << "il campo «Codice» della riga 1 accetta al massimo 50 caratteri, il "
                                              "testo ne ha 60";
        QTest::newRow("descrizione della riga 4") << "descrizione" << 300
                                                  << "il campo «Descrizione» della riga 4 accetta al massimo 255 "
                                                     "caratteri, il testo ne ha 300";
        QTest::newRow("dopo una riga eliminata") << "dopo eliminata" << 51
                                                 << "il campo «Codice» della riga 2 accetta al massimo 50 caratteri, "
                                                    "il testo ne ha 51";
        QTest::newRow("riferimenti") << "riferimenti" << 256
                                     << "il campo «Riferimenti» accetta al massimo 255 caratteri, il testo ne ha 256";
        QTest::newRow("numero originale") << "numero originale" << 60
                                          << "il campo «Numero del documento originale» accetta al massimo 50 "
                                             "caratteri, il testo ne ha 60";
        QTest::newRow("codice partita") << "codice partita" << 51
                                        << "il campo «Codice Partita» accetta al massimo 50 caratteri, il testo ne "
                                           "ha 51";
        QTest::newRow("civico di consegna") << "civico" << 11
                                            << "il campo «Civico» dei dettagli di spedizione accetta al massimo 10 "
                                               "caratteri, il testo ne ha 11";
        QTest::newRow("destinazione elenco speciale") << "destinazione" << 300
                                                      << "il campo «Destinazione» dei dettagli di spedizione accetta "
                                                         "al massimo 255 caratteri, il testo ne ha 300";
        // These two sit exactly on the limit of 255. Together with the row of 256 for the same
        // field they fix the boundary: 255 is accepted, 256 is refused.
        QTest::newRow("descrizione di 255") << "descrizione" << 255 << QString();
        QTest::newRow("riferimenti di 255") << "riferimenti" << 255 << QString();
    }
    void testoTroppoLungo()
    {
        QFETCH(QString, campo);
        QFETCH(int, n);
        QFETCH(QString, eccedenza);
        cDocumento d = vendita();
        // The text is cut to exactly n characters. It starts with a recognisable word, so a stored
        // value that was shortened or replaced would not pass for the right one.
        const QString t = QString(QStringLiteral("LUNGO") + QString(n, u'x')).left(n);
        if (campo == QLatin1String("codice"))
            d.righe[0].sCodice = t;
        else if (campo == QLatin1String("descrizione"))
            d.righe[3].sDescrizione = t;
        else if (campo == QLatin1String("dopo eliminata")) {
            // A line deleted before it was ever stored is not written and not
            // counted.
            d.righe[0].stato = StatoRiga::Eliminata;
            d.righe[2].sCodice = t;
        } else if (campo == QLatin1String("riferimenti"))
            d.intestazione.sRiferimenti = t;
        else if (campo == QLatin1String("numero originale")) {
            d.intestazione.sNumeroOriginale = t;
            // An original number without its date is refused by another check. With the date set,
            // the only thing wrong with the document is the length of the number.
            d.intestazione.dataOriginale = kData;
        } else if (campo == QLatin1String("codice partita"))
            d.intestazione.sCodPartita = t;
        else if (campo == QLatin1String("civico"))
            d.spedizione.sCivico = t;
        else if (campo == QLatin1String("destinazione"))
            d.spedizione.sDestElencoSpeciale = t;
        else
            QFAIL("campo sconosciuto");
        const auto prima = istantanea();
        const bool salvato = saveRecord(d, false);
        if (eccedenza.isEmpty()) {
            QVERIFY2(salvato, qPrintable(m_env->msg().texts().join(u'\n')));
            QVERIFY2(m_env->msg().calls().isEmpty(), qPrintable(m_env->msg().texts().join(u'\n')));
            // The case that fits is read back from the column it was written to. The description
            // was put on index 3, which is stored at position 4.
            const QString sql = campo == QLatin1String("riferimenti")
                ? QStringLiteral("SELECT RIFERIMENTI FROM Movimenti WHERE RID = ?")
                : QStringLiteral("SELECT DescProdotto FROM DettagliMovimento WHERE FK_Movimento = ? AND Pos = 4");
            QCOMPARE(testo(sql, {d.intestazione.lRid}), t);
            return;
        }
        QVERIFY(!salvato);
        // One message and no more: the length is checked before any question, so the user is not
        // asked to confirm a save that cannot take place.
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Exclamation);
        QCOMPARE(m_env->msg().texts().first(),
                 QStringLiteral("Testo troppo lungo: ") + eccedenza
                     + QStringLiteral(".\nNon è stato salvato nulla: accorciare il testo e salvare di nuovo."));
        QCOMPARE(istantanea(), prima);
        QCOMPARE(d.intestazione.lRid, -1);
    }

    // A stored line read back shows its discounts as a line entered now
    // does: Italian decimals, no trailing zeros.
    void scontiRiletti()
    {
        cDocumento d = nuovo(2, 2, 0);
        cRigaDocumento r = riga(1, "P1", "1", "10");
        r.sconto1 = dec("5.5");
        r.sconto3 = dec("12.25");
        d.righe << r;
        QVERIFY(saveRecord(d));
        QCOMPARE(d.righe.size(), 1);
        // The second discount was never set and is shown as 0 instead of being dropped, so the
        // three keep their places: 5.5, 0 and 12.25 read "5,5+0+12,25".
        QCOMPARE(cModelloRighe::testo(d.righe.at(0), 14), QStringLiteral("5,5+0+12,25"));
    }

    // Decimal quantities as a shop types them ("10,1" kg loaded, "0,3" kg
    // sold) reach the layers and the product's total whole: the stock rules
    // once read the quantity back through the C library, which in the
    // Italian locale the programs run in stops at the point (10 for 10.1).
    void quantitaDecimali_data()
    {
        QTest::addColumn<QString>("carico");
        QTest::addColumn<QString>("venduto");
        QTest::addColumn<double>("dopoCarico");
        QTest::addColumn<double>("dopoVendita");
        // The totals start from P1's 100 pieces: 100 + 10.1 = 110.1, less 0.3 is 109.8. The second
        // row swaps the two figures, so that both the loaded and the sold quantity are tried below
        // and above 1: 100.3, then 90.2.
        QTest::newRow("10,1 e 0,3") << QStringLiteral("10,1") << QStringLiteral("0,3") << 110.1 << 109.8;
        QTest::newRow("0,3 e 10,1") << QStringLiteral("0,3") << QStringLiteral("10,1") << 100.3 << 90.2;
    }

    void quantitaDecimali()
    {
        QFETCH(QString, carico);
        QFETCH(QString, venduto);
        QFETCH(double, dopoCarico);
        QFETCH(double, dopoVendita);
        // Goes through leggiNumero as typed input does, turning "10,1" into "10.1" before the
        // exact conversion. A text that is not a number gives a default quantity, which the checks
        // below would not match.
        const auto quantita = [](const QString& digitata) {
            bool ok = false;
            const Decimale q = Decimale::fromVariant(leggiNumero(digitata).value_or(QString()), &ok);
            return ok ? q : Decimale();
        };
        cDocumento d = nuovo(2, 2, 0);
        cRigaDocumento r = riga(1, "P1", "0", "3.5");
        r.quantita = quantita(carico);
        // riga() worked out the amount for a quantity of 0, so it has to be done again after the
        // real quantity is set.
        r.imponibile = (Decimale::fromCurrency(r.prezzoNetto) * r.quantita).toCurrency();
        d.righe << r;
        QVERIFY(saveRecord(d));
        QCOMPARE(testo(QStringLiteral("SELECT Quantita FROM DettagliMovimento")), leggiNumero(carico).value());
        QCOMPARE(giacenza(1), dopoCarico);
        QCOMPARE(strati(1, 1), QStringLiteral("3.5000=%1 4.0000=100").arg(leggiNumero(carico).value()));

        cDocumento v = nuovo(1, 0, 1);
        v.intestazione.pagamento.lRid = 1;
        cRigaDocumento rv = riga(1, "P1", "0", "10");
        rv.quantita = quantita(venduto);
        rv.imponibile = (Decimale::fromCurrency(rv.prezzoNetto) * rv.quantita).toCurrency();
        v.righe << rv;
        QVERIFY(saveRecord(v));
        QCOMPARE(giacenza(1), dopoVendita);
        // Only the sum of the layers is compared, not how the sale was split. In the second row
        // 10.1 pieces are sold while the layer at 3.5 holds just 0.3, so the sale cannot come from
        // that layer alone.
        QCOMPARE(valore(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = 1")).toDouble(),
                 dopoVendita);
    }

    // A load whose causal does not set the layer cost: the message names
    // the causal and its switch; once the switch is ticked, the document
    // already open saves with its net prices as costs.
    void caricoSenzaImpostaTaglio()
    {
        // Changed before the document is built, because nuovo() reads the causal's switches into
        // the model.
        esegui(QStringLiteral("UPDATE Causali SET TAGLIO = 0 WHERE RID = 2"));
        cDocumento d = nuovo(2, 2, 0);
        QVERIFY(!d.stato.bTaglio);
        d.righe << riga(1, "P1", "10", "3.5");
        d.righe[0].taglio = eur("-1");
        const auto prima = istantanea();
        QVERIFY(!saveRecord(d));
        QCOMPARE(m_env->msg().calls().size(), 1);
        // This local text hides the helper testo() for the rest of the case, so the checks below
        // use the message and not a query.
        const QString testo = m_env->msg().texts().first();
        QVERIFY2(testo.startsWith(QStringLiteral("Impossibile determinare il taglio")), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("La causale [CAR - Carico]")), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("\"Imposta Taglio\"")), qPrintable(testo));
        QCOMPARE(istantanea(), prima);

        // Changed in the table alone, while d is already open with the switch off. The save
        // succeeds only if it reads the causal again, and bTaglio found true afterwards shows that
        // it did.
        esegui(QStringLiteral("UPDATE Causali SET TAGLIO = -1 WHERE RID = 2"));
        m_env->msg().clear();
        QVERIFY(saveRecord(d));
        QCOMPARE(m_env->msg().calls().size(), 0);
        QVERIFY(d.stato.bTaglio);
        QCOMPARE(strati(1, 1), QStringLiteral("3.5000=10 4.0000=100"));
    }
};

// ---------------------------------------------------------------------------
// Failures injected at each stage (SQLite triggers): every table unchanged.

class TestGuasti : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    // Every case gets a database of its own, since the cases create triggers and a table that
    // emptying the rows would not remove. The faults are written in SQLite's trigger language, so
    // this class does not run on MariaDB.
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        opzioni();
        QVERIFY(posaFixture());
    }
    void cleanup() { m_env.reset(); }

    void guasto_data()
    {
        QTest::addColumn<bool>("esistente");
        QTest::addColumn<QString>("trigger");
        // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the transaction
        // open with everything written before it. Bringing those earlier rows back is therefore up
        // to the save's own rollback, which is what the cases check.
        const QString abort = QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'guasto'); END");
        QTest::newRow("testata") << false << QStringLiteral("BEFORE INSERT ON Movimenti") + abort;
        // Fires only for an update that names RIFERIMENTI, so the other updates of the header
        // pass. The case for a stored document changes that field for this reason.
        QTest::newRow("testata esistente") << true << QStringLiteral("BEFORE UPDATE OF RIFERIMENTI ON Movimenti") + abort;
        QTest::newRow("riga") << false
                              << QStringLiteral("BEFORE INSERT ON DettagliMovimento WHEN NEW.CodProdotto = 'P2'") + abort;
        QTest::newRow("riga modificata") << true << QStringLiteral("BEFORE UPDATE ON DettagliMovimento") + abort;
        QTest::newRow("giacenza") << false
                                  << QStringLiteral("BEFORE UPDATE ON DettagliProdotto WHEN NEW.FK_PRODOTTO = 2") + abort;
        QTest::newRow("statistiche") << false << QStringLiteral("BEFORE UPDATE OF DATAULTIMOSCARICO ON Prodotti") + abort;
        QTest::newRow("prima nota") << false << QStringLiteral("BEFORE INSERT ON PrimaNotaDettagli") + abort;
        // The journal entry and its lines can already exist when the header is linked to them, so
        // this stage checks that a complete entry is taken back as well.
        QTest::newRow("collegamento") << false << QStringLiteral("BEFORE UPDATE OF FK_PRIMANOTA ON Movimenti") + abort;
        QTest::newRow("scadenze") << false << QStringLiteral("BEFORE INSERT ON Scadenze") + abort;
        QTest::newRow("scadenze esistente") << true << QStringLiteral("BEFORE INSERT ON Scadenze") + abort;
        // A deferred foreign key broken by the last statement: only the
        // commit fails.
        QTest::newRow("commit") << false
                                << QStringLiteral("AFTER INSERT ON Scadenze BEGIN INSERT INTO T_Guasto (FK) VALUES "
                                                  "(-999); END");
    }

    void guasto()
    {
        QFETCH(bool, esistente);
        QFETCH(QString, trigger);
        // The foreign key is deferred, so SQLite accepts a wrong value at the insert and complains
        // only at the commit. The last data row uses this by inserting -999, which is no
        // warehouse: every statement succeeds and the commit alone fails.
        QVERIFY(esegui(QStringLiteral("CREATE TABLE T_Guasto (RID INTEGER PRIMARY KEY, FK INTEGER REFERENCES "
                                      "Magazzini(RID) DEFERRABLE INITIALLY DEFERRED)")));
        cDocumento d = vendita();
        // The second save of a stored document does a bit of everything: it changes a line,
        // deletes one, adds one and rewrites the header. A fault at any of these stages thus finds
        // other kinds of writes to undo.
        if (esistente) {
            QVERIFY(saveRecord(d));
            d.righe[0].quantita = dec("3");
            d.righe[0].stato = StatoRiga::Modificata;
            d.righe[3].stato = StatoRiga::Eliminata;
            d.righe << riga(2, "P2", "5", "2");
            d.intestazione.sRiferimenti = QStringLiteral("cambiato");
            d.bEdit = true;
        }
        // Created only after the first save, which has to succeed for the document to exist, and
        // before the snapshot, so that the two snapshots differ only by what the failing save
        // leaves.
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER T_G ") + trigger));
        const auto prima = istantanea();
        m_env->msg().clear();
        QVERIFY(!saveRecord(d));
        QCOMPARE(istantanea(), prima);
        // A transaction left open would make the snapshot look right for a while and then swallow
        // the next writes, so its end is checked separately.
        QVERIFY(!ado().inTransaction());
        QVERIFY(stratiQuadrano());
        // The model keeps what was entered.
        QCOMPARE(d.intestazione.lRid > 0, esistente);
        // The failed save must not mark new lines as stored. If they turned Invariata, the second
        // attempt further down would save a document without its lines.
        QVERIFY(esistente || d.righe.at(0).stato == StatoRiga::Nuova);
        // A new document saved once the fault is gone takes number 1 (2
        // after the first save of the stored one): nothing was used up.
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER T_G")));
        QVERIFY(saveRecord(d));
        // One number fits both kinds of row: a stored document keeps the 1 it got at its first
        // save, and a new one gets 1 because the failed attempt gave its number back.
        QCOMPARE(d.intestazione.lProgressivo, 1);
    }

    // A counter that hands out no number (its year's row cannot be made)
    // refuses the save, also for a free-numbered type: no document is
    // stored with number 0.
    void contatoreSenzaNumero()
    {
        // A free-numbered type accepts any order of dates, so the check on number and date cannot
        // be what stops this save; the missing number itself has to.
        QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET FLEXCOUNTER = 1 WHERE RID = 1")));
        // The fixture leaves Contatori empty, so the first save of the year has to insert the
        // counter's row, and that insert is what fails here.
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER T_G BEFORE INSERT ON Contatori BEGIN SELECT RAISE(ABORT, "
                                      "'guasto'); END")));
        const auto prima = istantanea();
        cDocumento d = vendita();
        QVERIFY(!saveRecord(d));
        QCOMPARE(istantanea(), prima);
        QCOMPARE(d.intestazione.lRid, -1);
    }

    // The same for a deletion failing at its header: the link, the due
    // dates and the stock stay.
    void eliminazioneFallita()
    {
        cDocumento d = vendita();
        QVERIFY(saveRecord(d));
        QVERIFY(esegui(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (5, %1)")
                           .arg(d.intestazione.lRid)));
        // The header is what the other rows depend on. When its deletion fails, links, lines, due
        // dates and stock may already have been dealt with, and all of it has to come back.
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER T_G BEFORE DELETE ON Movimenti BEGIN SELECT RAISE(ABORT, "
                                      "'guasto'); END")));
        const auto prima = istantanea();
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!deleteRecord(d));
        QCOMPARE(istantanea(), prima);
        QVERIFY(d.intestazione.lRid > 0);
    }
};

// ---------------------------------------------------------------------------
// The checks as tables.

class TestControlli : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    // The fixture is laid once for the whole class because its cases only call checks and save
    // nothing. A case that writes would have to lay it again, or it would change the neighbours
    // the date checks rely on.
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        opzioni();
        QVERIFY(posaFixture());
        // Type 3, year 2026: 12 on 5 March, 20 on 20 March (and 30 in 2025).
        for (const char* s :
             {"INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (1, 12, 2026, "
              "'2026-03-05 00:00:00', 3)",
              "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (2, 20, 2026, "
              "'2026-03-20 00:00:00', 3)",
              "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (3, 30, 2025, "
              "'2025-12-30 00:00:00', 3)"})
            QVERIFY(esegui(QString::fromLatin1(s)));
    }
    void cleanupTestCase() { m_env.reset(); }

    void numeroData_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("rid");
        QTest::addColumn<bool>("atteso");
        // The expected values follow one rule: within a type and year, dates must not fall as
        // numbers rise. Number 10 on 10 March would come before number 12, dated 5 March, so it is
        // refused; 13 on the same day fits between 12 of 5 March and 20 of 20 March.
        QTest::newRow("10 il 10 marzo, 12 del 5 marzo") << QDate(2026, 3, 10) << 10 << -1 << false;
        QTest::newRow("13 il 10 marzo") << QDate(2026, 3, 10) << 13 << -1 << true;
        QTest::newRow("13 il 5 marzo, 12 dello stesso giorno") << QDate(2026, 3, 5) << 13 << -1 << true;
        QTest::newRow("11 il 5 marzo, stesso giorno") << QDate(2026, 3, 5) << 11 << -1 << true;
        // The stored document with the same number counts as a neighbour too: 20 exists and is
        // dated 20 March, so another 20 on 10 March is refused. Equal dates are accepted in either
        // direction.
        QTest::newRow("20 il 10 marzo, 20 dopo") << QDate(2026, 3, 10) << 20 << -1 << false;
        QTest::newRow("25 il 20 marzo, stesso giorno") << QDate(2026, 3, 20) << 25 << -1 << true;
        QTest::newRow("primo dell'anno") << QDate(2027, 1, 1) << 1 << -1 << true;
        QTest::newRow("zero") << QDate(2027, 1, 1) << 0 << -1 << false;
        QTest::newRow("70000 senza successivi") << QDate(2026, 3, 25) << 70000 << -1 << true;
        QTest::newRow("65535 senza successivi") << QDate(2026, 4, 1) << 65535 << -1 << true;
        // With its own key given, the document is left out of the comparison, so saving number 20
        // again on its own date passes. In the next row number 12 moves to 21 March, after number
        // 20 of 20 March, and is refused.
        QTest::newRow("esistente escluso da sé") << QDate(2026, 3, 20) << 20 << 2 << true;
        QTest::newRow("esistente spostato dopo il 20") << QDate(2026, 3, 21) << 12 << 1 << false;
        QTest::newRow("data non valida") << QDate() << 5 << -1 << false;
    }

    void numeroData()
    {
        QFETCH(QDate, data);
        QFETCH(int, numero);
        QFETCH(int, rid);
        // QTEST takes the expected value from the column of that name, so "atteso" is not fetched
        // above. The first argument is document type 3, the one the rows in initTestCase() belong
        // to.
        QTEST(checkNumeroData(3, data, numero, rid), "atteso");
    }

    void numeroDocumento_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("rid");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("libero") << QDate(2026, 5, 1) << 13 << 0 << true;
        // Number 12 belongs to the document with key 1, and the question is asked on behalf of key
        // 2. The following row asks for key 1 itself, for which its own number is no conflict.
        QTest::newRow("usato da un altro") << QDate(2026, 5, 1) << 12 << 2 << false;
        QTest::newRow("il proprio") << QDate(2026, 3, 5) << 12 << 1 << true;
        // Number 30 exists only in 2025. The year is taken from the date passed in, so it is free
        // in 2026.
        QTest::newRow("altro anno") << QDate(2026, 5, 1) << 30 << 0 << true;
        QTest::newRow("data non valida") << QDate() << 13 << 0 << false;
    }

    void numeroDocumento()
    {
        QFETCH(QDate, data);
        QFETCH(int, numero);
        QFETCH(int, rid);
        QTEST(checkNumeroDocumento(3, data, numero, rid), "atteso");
    }

    void inserimento_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("atteso");
        // Problems are collected and not reported one at a time: each takes a line ended by \r, in
        // a fixed order, so a document with two faults gives both in one text.
        QTest::newRow("senza tipo, griglia vuota")
            << 0 << " - Campo [Tipo Documento] Obbligatorio.\r - Inserire almento un prodotto.\r";
        QTest::newRow("vendita senza cliente") << 1 << " - Campo [Cliente] Obbligatorio.\r";
        QTest::newRow("anno e data incongruenti") << 2 << " - Campo [Anno] e Campo [Data] Incongruenti.\r";
        QTest::newRow("anno vuoto") << 3 << " - Campo [Anno] Obbligatorio.\r";
        QTest::newRow("data vuota") << 4 << " - Campo [Data] Obbligatorio.\r";
        QTest::newRow("numero originale senza data") << 5 << " - Campo [Data Originale] Obbligatorio.\r";
        QTest::newRow("solo righe eliminate") << 6 << " - Inserire almento un prodotto.\r";
        QTest::newRow("pagamento mancante con scadenze") << 7 << " - Campo [Tipo Pagamento] Obbligatorio.\r";
        QTest::newRow("pagamento mancante senza scadenze") << 8 << "";
        QTest::newRow("completo") << 9 << "";
    }

    void inserimento()
    {
        QFETCH(int, caso);
        cDocumento d;
        // The bare document of case 0 gets the year of its own date, so the check on year and date
        // stays silent and only the missing type and the empty grid are reported.
        d.intestazione.iAnno = d.intestazione.data.year();
        if (caso > 0) {
            // The other cases start from a sale that passes and spoil one field, so the text found
            // can only come from that field. Case 9 changes nothing and must give an empty text.
            d = vendita();
            switch (caso) {
            case 1: d.intestazione.destinazione.campo.lRid = -1; break;
            case 2: d.intestazione.iAnno = 2025; break;
            case 3: d.intestazione.iAnno = 0; break;
            case 4: d.intestazione.data = QDate(); break;
            case 5: d.intestazione.sNumeroOriginale = QStringLiteral("F1"); break;
            case 6:
                for (cRigaDocumento& r : d.righe)
                    r.stato = StatoRiga::Eliminata;
                break;
            case 7: d.intestazione.pagamento.lRid = -1; break;
            case 8:
                // A load's causal creates no due dates, so the payment terms may be left out. The
                // same gap in a sale is an error, as case 7 shows.
                d = nuovo(2, 2, 0);
                d.righe << riga(1, "P1", "1", "1");
                break;
            default: break;
            }
        }
        QTEST(testoControllaInserimento(d), "atteso");
        m_env->msg().clear();
        const bool ok = controllaInserimento(d);
        // controllaInserimento shows what testoControllaInserimento returns. It must succeed
        // exactly when that text is empty, and otherwise show it once, with the heading in front.
        QCOMPARE(ok, testoControllaInserimento(d).isEmpty());
        if (!ok) {
            QCOMPARE(m_env->msg().calls().size(), 1);
            QCOMPARE(m_env->msg().calls().first().text, QStringLiteral("Attenzione:\r") + testoControllaInserimento(d));
            QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Exclamation);
        }
    }

    void codicePartita()
    {
        QCOMPARE(codicePartitaGenerato(QStringLiteral("FT"), 12, 2013), QStringLiteral("FT0012/2013"));
        // Four digits are a minimum and not a limit: 12 is padded to 0012, while 12345 is written
        // in full.
        QCOMPARE(codicePartitaGenerato(QStringLiteral("FT"), 12345, 2013), QStringLiteral("FT12345/2013"));
    }
};

// ---------------------------------------------------------------------------
// Programs saving at once.

namespace {

// A worker's messages: every question answered Yes, every text kept (error
// windows also written to standard error).
class cMessaggiSi : public cMessageFacade
{
public:
    QStringList testi;
    // A worker has nobody to answer, so a question must never wait. The offered buttons and the
    // default answer are ignored, and the text is kept because lavoratoreSuDocumenti() reads the
    // outcome from it.
    MsgResult msgBox(const QString& text, MsgButtons, MsgIcon, const QString&, std::optional<MsgResult>) override
    {
        testi << text;
        return MsgResult::Yes;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList fileDialog(FileDialogKind, const QString&, const QString&, const QString&) override { return {}; }
    // The description joins the same list as the ordinary messages, so an unexpected error ends up
    // in the worker's "errore" line and makes the parent's check fail with its text.
    int errorWindow(const ErrorWindowData& d) override
    {
        testi << d.descrizione;
        std::fprintf(stderr, "ERR %lld %s\n", d.numero, qPrintable(d.descrizione));
        return 1;
    }
};

// "elimina", then the keys: each document loaded before the start, then
// deleted; "eliminato k" or "non trovato k" per document.
// "modifica", key, quantity: the document loaded before the start, its
// first line's quantity changed, then saved: "salvato" or "rifiutato".
int lavoratoreSuDocumenti(cLavoratore& lavoratore, const QString& modo, const QStringList& valori)
{
    // setMessages() takes ownership; the plain pointer is kept only to read the texts. It stays
    // valid as long as no other facade is installed in this process.
    auto* messaggi = new cMessaggiSi;
    setMessages(std::unique_ptr<cMessageFacade>(messaggi));
    QList<cDocumento> documenti;
    // With "elimina" every value is a key. With "modifica" only the first is, and the second is a
    // quantity, which must not be looked up as a document.
    for (const QString& k : modo == QLatin1String("elimina") ? valori : valori.mid(0, 1)) {
        cDocumento d;
        if (!d.showData(k.toInt()))
            return 4;
        documenti << d;
    }
    if (modo == QLatin1String("modifica")) {
        cDocumento& d = documenti.first();
        d.righe[0].quantita = dec(valori.value(1).toLatin1().constData());
        d.righe[0].imponibile = (Decimale::fromCurrency(d.righe[0].prezzoNetto) * d.righe[0].quantita).toCurrency();
        d.righe[0].stato = StatoRiga::Modificata;
        d.bEdit = true;
    }
    // Loaded before the start: each worker acts on what it loaded while the
    // other may be changing it.
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    for (cDocumento& d : documenti) {
        // Cleared for each document, so a "Movimento non trovato!" left from the one before cannot
        // decide the result of this one.
        messaggi->testi.clear();
        // Read before the action, because a successful deletion sets the model's key to -1 and the
        // parent needs the original key in the output.
        const qint32 k = d.intestazione.lRid;
        if (modo == QLatin1String("elimina")) {
            if (deleteRecord(d))
                out << "eliminato " << k << '\n';
            else if (messaggi->testi.contains(QStringLiteral("Movimento non trovato!")))
                out << "non trovato " << k << '\n';
            else
                out << "errore " << k << ' ' << messaggi->testi.join(u' ') << '\n';
        } else {
            // A refusal is told apart from other failures by a piece of the message. If that
            // wording changes, it has to change here too, or refusals come out as "errore".
            if (saveRecord(d))
                out << "salvato\n";
            else if (messaggi->testi.value(0).contains(QStringLiteral("modificato da un'altra postazione")))
                out << "rifiutato\n";
            else
                out << "errore " << messaggi->testi.join(u' ') << '\n';
        }
    }
    out.flush();
    // A refused or missing document is an expected outcome and is reported in the output; it does
    // not make the exit code a failure.
    return 0;
}

// program, "--lavoratore", "numeri" or "vendite", documents to save; or a
// mode of lavoratoreSuDocumenti and its values
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    // The parent has already laid the fixture in the shared database. The worker sets only its own
    // globals and must not empty or fill any table, since the others are using them.
    opzioni();
    const QString modo = args.value(2);
    const int n = args.value(3).toInt();
    // The connection is tried before the worker reports ready, so one that cannot reach the
    // database ends with its own code, 2, instead of failing at the first save.
    if (!ado().Connect(QStringLiteral("lavoratore")))
        return 2;
    ado().disconnect();
    if (modo == QLatin1String("elimina") || modo == QLatin1String("modifica"))
        return lavoratoreSuDocumenti(lavoratore, modo, args.mid(3));

    // The documents are built before the start signal, so that after it the workers do nothing but
    // save, and their saves overlap as much as possible.
    QList<cDocumento> documenti;
    for (int i = 0; i < n; ++i) {
        cDocumento d = nuovo(1, 0, 1);
        d.intestazione.pagamento.lRid = 1;
        // The "vendite" mode sells 1.5 pieces per document, so the stock check also covers
        // fractional quantities. Any other count mode sells whole pieces.
        d.righe << riga(1, "P1", modo == QLatin1String("vendite") ? "1.5" : "1", "10");
        documenti << d;
    }
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    int falliti = 0;
    for (cDocumento& d : documenti) {
        if (saveRecord(d, false))
            out << "numero " << d.intestazione.lProgressivo << '\n';
        else
            ++falliti;
    }
    out << "falliti " << falliti << '\n';
    out.flush();
    // A failed save makes the exit code 1. All the sales are expected to succeed however much the
    // programs compete, so a single failure has to reach the parent.
    return falliti == 0 ? 0 : 1;
}

} // namespace

// The test process lays the data and checks the result, while the saves and deletions that compete
// run in separate worker processes on the same database. Each case opens its own environment as a
// local, so nothing is shared between cases.
class TestConcorrenza : public QObject
{
    Q_OBJECT
public:
    explicit TestConcorrenza(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;

private Q_SLOTS:
    void numeriEGiacenze()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        cTestEnv env;
        QUARNELO_APRI_DB(env, m_tipo);
        opzioni();
        QVERIFY(posaFixture());
        const int kLavoratori = 4, kDocumenti = 5;
        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            kLavoratori,
            [&](int) { return QStringList{QStringLiteral("vendite"), QString::number(kDocumenti)}; },
            ambienteLavoratori(), &ok);
        // Workers also print a "falliti" line, which is left out here. The 7 is the length of
        // "numero " with its space.
        QList<int> numeri;
        for (const QString& r : righe)
            if (r.startsWith(QLatin1String("numero ")))
                numeri << r.mid(7).toInt();
        QVERIFY2(ok, qPrintable(righe.join(u'\n')));
        // Distinct and consecutive.
        const QString buchi = numeriConsecutivi(numeri, kLavoratori * kDocumenti);
        QVERIFY2(buchi.isEmpty(), qPrintable(buchi));
        // The counter must stand at 4 x 5 = 20. A higher value would mean a number was drawn
        // without a document, a lower one that two programs were given the same.
        QCOMPARE(intero(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = 1")), kLavoratori * kDocumenti);
        // Every sale reached the layer and the total: 20 x 1.5.
        QCOMPARE(strati(1, 1), QStringLiteral("4.0000=70"));
        // Twenty sales of 1.5 take 30 from 100. If two programs read the same stock and each wrote
        // back its own result, one sale would be lost and more than 70 would remain.
        QCOMPARE(giacenza(1), 70.0);
        QVERIFY(stratiQuadrano());
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")), kLavoratori * kDocumenti);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), kLavoratori * kDocumenti);
        // Journal entries have their own numbering. The plain count shows that no entry is lost,
        // the distinct count that no two programs got the same number.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(DISTINCT Progressivo) FROM PrimaNota")), kLavoratori * kDocumenti);
    }

    // Two programs delete the same six sales at once, in the same order,
    // each from what it loaded: each sale is deleted once, the other program
    // is told it is gone, and the stock is exactly what it was before the
    // sales.
    void eliminazioniConcorrenti()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        cTestEnv env;
        QUARNELO_APRI_DB(env, m_tipo);
        opzioni();
        QVERIFY(posaFixture());
        const QString stratiPrima = strati(1, 1) + u'/' + strati(2, 1);
        QStringList chiavi;
        for (int i = 0; i < 6; ++i) {
            cDocumento d = nuovo(1, 0, 1);
            d.intestazione.pagamento.lRid = 1;
            d.righe << riga(1, "P1", "1.5", "10") << riga(2, "P2", "2", "7.5");
            QVERIFY(saveRecord(d, false));
            chiavi << QString::number(d.intestazione.lRid);
        }
        // Six sales take 6 x 1.5 = 9 of P1 and 6 x 2 = 12 of P2, leaving 91 and 38. This makes
        // sure the stock has moved before the deletions are asked to bring it back.
        QCOMPARE(giacenza(1), 91.0);
        QCOMPARE(giacenza(2), 38.0);
        bool ok = false;
        // Both workers get the same keys in the same order, so they meet at each document in turn.
        const QStringList righe = eseguiLavoratori(
            2, [&](int) { return QStringList{QStringLiteral("elimina")} + chiavi; },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.join(u'\n')));
        QStringList eliminati, nonTrovati;
        for (const QString& r : righe) {
            if (r.startsWith(QLatin1String("eliminato ")))
                eliminati << r.mid(10);
            else if (r.startsWith(QLatin1String("non trovato ")))
                nonTrovati << r.mid(12);
            else
                QFAIL(qPrintable(r));
        }
        eliminati.sort();
        nonTrovati.sort();
        QStringList attese = chiavi;
        attese.sort();
        // Comparing with the full sorted list checks more than a count: a sale reported deleted by
        // both programs would appear twice in the first list and be absent from the second.
        QCOMPARE(eliminati, attese);
        QCOMPARE(nonTrovati, attese);
        QCOMPARE(strati(1, 1) + u'/' + strati(2, 1), stratiPrima);
        // A sale given back twice would leave more than 100, one not given back less.
        QCOMPARE(giacenza(1), 100.0);
        QCOMPARE(giacenza(2), 50.0);
        QVERIFY(stratiQuadrano());
        for (const char* t : {"Movimenti", "DettagliMovimento", "PrimaNota", "PrimaNotaDettagli", "Scadenze"})
            QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)), 0);
    }

    // Two programs load the same sale and change its first line at once:
    // one save goes through, the other is refused, and the stock is that
    // of the saved quantity.
    void modificheConcorrenti()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        cTestEnv env;
        QUARNELO_APRI_DB(env, m_tipo);
        opzioni();
        QVERIFY(posaFixture());
        cDocumento d = nuovo(1, 0, 1);
        d.intestazione.pagamento.lRid = 1;
        d.righe << riga(1, "P1", "2", "10") << riga(2, "P2", "1", "7.5");
        QVERIFY(saveRecord(d));
        QCOMPARE(giacenza(1), 98.0);
        const QString k = QString::number(d.intestazione.lRid);
        bool ok = false;
        // The two workers write different quantities, 5 and 7, so the stored value tells whose
        // save went through.
        const QStringList righe = eseguiLavoratori(
            2, [&](int i) { return QStringList{QStringLiteral("modifica"), k, i == 0 ? QStringLiteral("5") : QStringLiteral("7")}; },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.join(u'\n')));
        // Which worker finishes first is not fixed, so the results are sorted; "rifiutato" then
        // always comes before "salvato".
        QStringList esiti = righe;
        esiti.sort();
        QCOMPARE(esiti, (QStringList{QStringLiteral("rifiutato"), QStringLiteral("salvato")}));
        const double q = valore(QStringLiteral("SELECT QUANTITA FROM DettagliMovimento WHERE FK_PRODOTTO = 1")).toDouble();
        QVERIFY2(q == 5.0 || q == 7.0, qPrintable(QString::number(q)));
        // Either quantity may win, but the stock has to match the one that is stored. Starting
        // from 98 with 2 already sold, the winner's difference alone must have been applied.
        QCOMPARE(giacenza(1), 100.0 - q);
        QCOMPARE(giacenza(2), 49.0);
        QVERIFY(stratiQuadrano());

        // This model loaded before either: refused too, nothing moves.
        d.righe[0].quantita = dec("3");
        // d was last loaded with quantity 2, before both workers. Its save must be refused as
        // well, even though the competing programs have long finished: what counts is the state it
        // was loaded from.
        d.righe[0].stato = StatoRiga::Modificata;
        d.bEdit = true;
        env.msg().clear();
        QVERIFY(!saveRecord(d));
        QVERIFY(env.msg().texts().value(0).contains(QStringLiteral("Ricaricare il documento")));
        QCOMPARE(giacenza(1), 100.0 - q);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The workers are this same program started again with the switch. It must be looked at before
    // any test runs, otherwise each worker would run the whole suite and start workers of its own.
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    int rc = 0;
    {
        TestGuasti t;
        // The results are joined with OR, so a failure in any class makes the exit code non-zero
        // while the classes after it still run.
        rc |= QTest::qExec(&t, argc, argv);
    }
    {
        TestControlli t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    // Only these two classes take a database kind. The fault and check classes open SQLite
    // themselves and run once, before the loop.
    for (TipoDb tipo : {TipoDb::Sqlite, TipoDb::MySql}) {
        TestSalvaDocumento t(tipo);
        rc |= QTest::qExec(&t, argc, argv);
        TestConcorrenza c(tipo);
        rc |= QTest::qExec(&c, argc, argv);
    }
    return rc;
}

#include "tst_salvadocumento.moc"
