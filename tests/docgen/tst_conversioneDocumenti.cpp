// The conversion behind the wizard's "Fine", on SQLite and MariaDB: the
// new documents with their lines, stock, totals, journal entries, due dates
// and links; a failing run leaves every table as it was; a source converted
// meanwhile is refused.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "docgen/cConversioneDocumenti.h"
#include "docgen/cWizardDocumenti.h"
#include "support/cPerTipo.h"

#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_conversioneDocumenti");

// Names are joined into the SQL text while the values travel as bound parameters. The question
// marks are counted from colonne, so colonne and valori must have the same length and order. For
// two columns the text ends in "VALUES (?,?)". The result is the RID of the new row, which the
// fixture keeps in m_k or passes on as a parent.
qint32 inserisci(const QString& sTabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segnaposti;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segnaposti << QStringLiteral("?");
    return ado().getIDByInsert(QStringLiteral("INSERT INTO ") + sTabella + QStringLiteral(" (") + colonne.join(u',')
                                   + QStringLiteral(") VALUES (") + segnaposti.join(u',') + u')',
                               valori, kSrc, QStringLiteral("RID"), sTabella);
}

// Amounts are written as text so that a figure such as 5.005 reaches Currency without first
// passing through a double. Tests compare Currency values rather than strings because the two
// databases may print the same amount with different decimals.
Currency eur(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// Flattens a result set: columns joined by "|", rows by a newline. A NULL reads as the word
// "NULL", so it can be told from an empty text. No rows and no recordset both give an empty
// string, so a check on the result should expect a definite value. Splitting the text again works
// only while no field contains "|" or a line break.
QString testo(const QString& sql, const QVariantList& p = {})
{
    RecordsetPtr rs = ado().getNewRecordset(sql, p, kSrc);
    QStringList righe;
    while (rs && !rs->isEOF()) {
        QStringList c;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            c << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        righe << c.join(u'|');
        rs->MoveNext();
    }
    // The recordset is let go before the connection it was read from is closed; keep the two in
    // this order.
    rs.reset();
    ado().disconnect();
    return righe.join(u'\n');
}

} // namespace

// The database is built once in initTestCase and is not reset between slots, and QtTest runs them
// in the order declared, so the order matters. percorsoPrincipale expects an unused counter and
// full stock, giaConvertito needs the d1 it converted, and d10 must survive every failing run
// until successoWizard finally converts it. A new test that converts a document should bring its
// own source, or come after the tests that count on the old ones.
class tst_conversioneDocumenti : public QObject
{
    Q_OBJECT
public:
    explicit tst_conversioneDocumenti(TipoDb tipo) : m_tipo(tipo) {}

private:
    // Read where the two databases part ways: opening the database, the trigger syntax in
    // iniezione, and the deferred key in commitFallito.
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the fixture rows by a short name, with accounts, products, customers and documents
    // sharing one set of names. A lookup with operator[] adds an unknown name with the value 0
    // instead of failing, so a mistyped name turns into a key of 0 in the data.
    QHash<QString, qint32> m_k;

    // The giacenza argument is a flag, not a quantity: nonzero sets SETGIACENZA and gives the
    // product an opening GIACENZA of 100, zero gives it 0. The matching rows in DettagliProdotto
    // are added separately by initTestCase, for P1 and P2 only.
    qint32 prodotto(const QString& sCodice, int giacenza, const char* peso, int colli)
    {
        return inserisci(QStringLiteral("Prodotti"),
                         {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("SETGIACENZA"),
                          QStringLiteral("PESO"), QStringLiteral("COLLI"), QStringLiteral("GIACENZA")},
                         {sCodice, sCodice, giacenza, QString::fromLatin1(peso).toDouble(), colli, giacenza ? 100 : 0});
    }
    // The number doubles as the day in March 2013, so n must lie between 1 and 31; document 4 is
    // dated 04/03/2013. An empty counterpart is stored as NULL. rigaElenco builds its text from
    // the same n, so both must be called with the same number to describe the same document.
    qint32 documento(int n, const QString& sControparte)
    {
        return inserisci(QStringLiteral("Movimenti"),
                         {QStringLiteral("PROGRESSIVO"), QStringLiteral("ANNO"), QStringLiteral("DATA"),
                          QStringLiteral("FK_TIPODOCUMENTO"), QStringLiteral("FK_CONTROPARTITA")},
                         {n, 2013, QDate(2013, 3, n), m_k[QStringLiteral("DDT")],
                          sControparte.isEmpty() ? QVariant() : QVariant(m_k[sControparte])});
    }
    // A source line: product, quantity, price, net total, VAT %, cost,
    // discounts, the parent mark.
    qint32 riga(qint32 lDoc, int pos, const QString& sProd, const char* qta, const char* prezzo, const char* netto,
                const char* iva, const char* taglio, const QVariant& padre = QVariant(), const char* sc1 = "0",
                const char* sc2 = "0", const char* sc3 = "0")
    {
        // Nothing is calculated here: the net total is stored as the caller gives it, in both
        // TOTPREZZONETTO and TOTALERIGA, whatever price, quantity and discounts say. That lets a
        // test tell a copied amount from a recalculated one. The product's name in m_k also serves
        // as its code and description, and the default padre, an invalid QVariant, is stored as
        // NULL.
        return inserisci(QStringLiteral("DettagliMovimento"),
                         {QStringLiteral("FK_MOVIMENTO"), QStringLiteral("POS"), QStringLiteral("FK_PRODOTTO"),
                          QStringLiteral("CODPRODOTTO"), QStringLiteral("DESCPRODOTTO"), QStringLiteral("QUANTITA"),
                          QStringLiteral("PREZZO"), QStringLiteral("TOTPREZZONETTO"), QStringLiteral("TOTALERIGA"),
                          QStringLiteral("VALOREIVA"), QStringLiteral("TAGLIO"), QStringLiteral("IK_DettaglioMovimento"),
                          QStringLiteral("SCONTO"), QStringLiteral("SCONTO2"), QStringLiteral("SCONTO3")},
                         {lDoc, pos, m_k[sProd], sProd, sProd, QString::fromLatin1(qta).toDouble(),
                          QVariant::fromValue(eur(prezzo)), QVariant::fromValue(eur(netto)),
                          QVariant::fromValue(eur(netto)), QString::fromLatin1(iva).toDouble(),
                          QVariant::fromValue(eur(taglio)), padre, QString::fromLatin1(sc1).toDouble(),
                          QString::fromLatin1(sc2).toDouble(), QString::fromLatin1(sc3).toDouble()});
    }

    // Builds the row as a list would show it, with number and date already in text: n = 1 gives
    // "0001" and "01/03/2013". The refusal messages and the reference lines are compared with
    // these texts. Each row carries the payment terms "pag"; a test that wants none sets
    // lIdPagamento to 0 afterwards.
    cRigaConversione rigaElenco(const QString& sDoc, const QString& sControparte, int n)
    {
        cRigaConversione r;
        r.lIdMovimento = m_k[sDoc];
        r.lIdControparte = sControparte.isEmpty() ? 0 : m_k[sControparte];
        r.lIdPagamento = m_k[QStringLiteral("pag")];
        r.sTesto = QStringLiteral("Documento di trasporto");
        r.sNumero = QString::number(n).rightJustified(4, u'0');
        r.sData = QDate(2013, 3, n).toString(QStringLiteral("dd/MM/yyyy"));
        return r;
    }

    // The common starting point is a sale invoice: goods leave MAG1, no destination is set, and
    // counter 7 gives the number. righe stays empty for the caller to fill. data and sData hold
    // the same day twice and must be changed together. Journal entries and due dates are both on,
    // so a test that doesn't want them has to switch them off.
    cParametriConversione parametri(qint32 lCausale)
    {
        cParametriConversione p;
        p.lIdTipo = m_k[QStringLiteral("FAT")];
        p.sCodiceTipo = QStringLiteral("FAT");
        p.data = QDate(2013, 3, 31);
        p.sData = QStringLiteral("31/03/2013");
        p.lOrigine = m_k[QStringLiteral("MAG1")];
        p.lNContatore = 7;
        p.lIDCausale = lCausale;
        p.bGeneraPN = p.bGeneraScad = p.bOperazione = true;
        p.lIDProdottoDescrittivo = m_k[QStringLiteral("/D")];
        return p;
    }

    // Everything a run may write, as text.
    QString stato()
    {
        QStringList s;
        for (const char* t : {"Movimenti", "DettagliMovimento", "DocGenerati", "PrimaNota", "PrimaNotaDettagli",
                              "Scadenze", "DettagliProdotto"})
            s << testo(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
        // A counter row at 0 hands out nothing: MariaDB creates it ahead of
        // the transaction, on a connection of its own.
        s << testo(QStringLiteral("SELECT FK_NUMERATORE, ANNO, NUMERO FROM Contatori WHERE NUMERO > 0 "
                                  "ORDER BY FK_NUMERATORE"));
        // A fixed order by RID keeps two snapshots comparable, since SQL promises no row order
        // without one.
        s << testo(QStringLiteral("SELECT RID, GIACENZA FROM Prodotti ORDER BY RID"));
        s << testo(QStringLiteral("SELECT RID, QUANTITA, TAGLIO FROM DettagliProdotto ORDER BY RID"));
        return s.join(QStringLiteral("\n--\n"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // The mark that the code of the product "#KIT" begins with. The kit lines of d1 and d9
        // rely on it, so the two must be changed together.
        gDistintaBase = QStringLiteral("#");
        gIvaPredRigaLibera = 0;
        const QStringList cd{QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")};
        m_k[QStringLiteral("MAG1")] = inserisci(QStringLiteral("Magazzini"), cd, {QStringLiteral("MAG1"), QStringLiteral("Sede")});
        for (const char* c : {"CLI", "RIC", "IVA"})
            m_k[QString::fromLatin1(c)] = inserisci(QStringLiteral("PianoConti"), cd,
                                                    QVariantList{QString(QStringLiteral("01") + QLatin1String(c)), QString::fromLatin1(c)});
        // The customer account is also the debit account of both causals created below.
        gContoClienti = m_k[QStringLiteral("CLI")];
        m_k[QStringLiteral("vendita")] = inserisci(
            QStringLiteral("Causali"),
            {QStringLiteral("CODICE"), QStringLiteral("FK_ContoDare1"), QStringLiteral("FK_ContoAvere1"),
             QStringLiteral("FK_ContoAvere2")},
            {QStringLiteral("VEN"), m_k[QStringLiteral("CLI")], m_k[QStringLiteral("RIC")], m_k[QStringLiteral("IVA")]});
        // Debits without credits: the journal rule refuses the plan.
        m_k[QStringLiteral("senzaConti")] = inserisci(QStringLiteral("Causali"),
                                                      {QStringLiteral("CODICE"), QStringLiteral("FK_ContoDare1")},
                                                      {QStringLiteral("NOC"), m_k[QStringLiteral("CLI")]});
        // The RID is set by hand because parametri and the wizard tests name counter 7 directly.
        // It is the only counter here, which is why contatoreSenzaNumero can use 99 as one that
        // does not exist.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (7, 'Fatture')")));
        m_k[QStringLiteral("DDT")] = inserisci(QStringLiteral("TipoDocumenti"), cd, {QStringLiteral("DDT"), QStringLiteral("Documento di trasporto")});
        m_k[QStringLiteral("FAT")] = inserisci(QStringLiteral("TipoDocumenti"), cd, {QStringLiteral("FAT"), QStringLiteral("Fattura")});
        m_k[QStringLiteral("CAR")] = inserisci(QStringLiteral("TipoDocumenti"), cd, {QStringLiteral("CAR"), QStringLiteral("Carico")});
        // One instalment at 30 days for 100 percent, so the due dates of a document must add up to
        // its whole total.
        m_k[QStringLiteral("pag")] = inserisci(QStringLiteral("Pagamenti"), {QStringLiteral("CODICE"), QStringLiteral("NRATE")},
                                               {QStringLiteral("30GG"), 1});
        inserisci(QStringLiteral("DettagliPagamenti"),
                  {QStringLiteral("FK_PAGAMENTO"), QStringLiteral("NGIORNI"), QStringLiteral("PERCENTUALE")},
                  {m_k[QStringLiteral("pag")], 30, 100});
        const QStringList ana{QStringLiteral("TIPO"), QStringLiteral("DENOMINAZIONE")};
        m_k[QStringLiteral("A")] = inserisci(QStringLiteral("Anagrafiche"), ana, {QStringLiteral("C"), QStringLiteral("Alfa")});
        m_k[QStringLiteral("B")] = inserisci(QStringLiteral("Anagrafiche"), ana, {QStringLiteral("C"), QStringLiteral("Beta")});
        m_k[QStringLiteral("P1")] = prodotto(QStringLiteral("P1"), 1, "2.5", 1);
        m_k[QStringLiteral("P2")] = prodotto(QStringLiteral("P2"), 1, "1", 1);
        m_k[QStringLiteral("NS")] = prodotto(QStringLiteral("NS"), 0, "0", 0);
        m_k[QStringLiteral("#KIT")] = prodotto(QStringLiteral("#KIT"), 1, "0", 0);
        m_k[QStringLiteral("/D")] = prodotto(QStringLiteral("/D"), 0, "0", 0);
        // Each layer holds 100 pieces, the same as the product's GIACENZA, so the two figures can
        // be compared after a run. The layer cost of 4 differs from the costs on the source lines,
        // such as 3 and 7, so the cost on a new line shows where it came from. "#KIT" gets no
        // layer at all.
        for (const char* p : {"P1", "P2"})
            inserisci(QStringLiteral("DettagliProdotto"),
                      {QStringLiteral("FK_PRODOTTO"), QStringLiteral("FK_MAGAZZINO"), QStringLiteral("QUANTITA"),
                       QStringLiteral("TAGLIO")},
                      {m_k[QString::fromLatin1(p)], m_k[QStringLiteral("MAG1")], 100, QVariant::fromValue(eur("4"))});
        // Customer A: d1, d2, d3; customer B: d4, d5; x1 and x2 are listed
        // between them but not ticked.
        for (int n = 1; n <= 7; ++n) {
            // Documents 1 to 3 go to A, 4 and 5 to B, 6 and 7 to A again. The last two get no
            // lines here: d6 receives one in taglio, and d7 stays without.
            const QString s = n <= 3 ? QStringLiteral("A") : n <= 5 ? QStringLiteral("B") : QStringLiteral("A");
            m_k[QStringLiteral("d%1").arg(n)] = documento(n, s);
        }
        const qint32 d1 = m_k[QStringLiteral("d1")];
        riga(d1, 1, QStringLiteral("P1"), "2", "5.005", "10.01", "22", "3");
        // The key of the kit line is kept because the component line after it names it as its
        // parent. The kit is priced at 50, yet the totals expected in percorsoPrincipale leave
        // that amount out.
        const qint32 kit = riga(d1, 2, QStringLiteral("#KIT"), "1", "50", "50", "22", "0");
        riga(d1, 3, QStringLiteral("P2"), "1", "0", "0", "22", "2", kit);
        riga(m_k[QStringLiteral("d2")], 1, QStringLiteral("NS"), "3", "1", "3", "10", "0.5");
        // The discounts of 10 and 5 percent would bring 100 down to 85.5, but the stored net is
        // 100. The total of 113.01 expected later includes the full 100, so it holds only if the
        // conversion takes the stored net.
        riga(m_k[QStringLiteral("d3")], 1, QStringLiteral("P1"), "1", "100", "100", "0", "7", QVariant(), "10", "5", "0");
        riga(m_k[QStringLiteral("d4")], 1, QStringLiteral("P2"), "4", "10", "40", "22", "3");
        // An orphan component: it names a parent while no kit came before.
        riga(m_k[QStringLiteral("d5")], 1, QStringLiteral("P1"), "1", "20", "20", "22", "3", m_k[QStringLiteral("d1")]);
        // The source of the failure injection.
        m_k[QStringLiteral("d10")] = documento(10, QStringLiteral("A"));
        riga(m_k[QStringLiteral("d10")], 1, QStringLiteral("P1"), "1", "10", "10", "22", "3");
        // A failed statement leaves a message in the environment, so an insert above that went
        // wrong stops the suite here and not later as a puzzling difference in some total.
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'\n')));
    }

    // Runs before each slot and each data row, so a check that no message was shown concerns that
    // test alone.
    void init() { m_env->msg().clear(); }
    void cleanupTestCase() { m_env.reset(); }

    // A failing journal rule: its message comes back, every table and the
    // counter as they were.
    void fallimentoPrimaNota()
    {
        const QString prima = stato();
        cParametriConversione p = parametri(m_k[QStringLiteral("senzaConti")]);
        p.righe << rigaElenco(QStringLiteral("d1"), QStringLiteral("A"), 1)
                << rigaElenco(QStringLiteral("d4"), QStringLiteral("B"), 4);
        // The rule's text must come back in messaggi while the message list of the environment
        // stays empty: convertiDocumenti hands the text over and leaves showing it to its caller.
        // fallimentoWizard checks the other half.
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        QVERIFY(!e.bOk);
        QVERIFY(e.chiavi.isEmpty());
        QCOMPARE(e.messaggi.size(), 1);
        QVERIFY(!e.messaggi[0].isEmpty());
        QVERIFY(m_env->msg().texts().isEmpty());
        QCOMPARE(stato(), prima);
    }

    // Through the wizard: the rule's message shown once, after the
    // rollback; the panel hidden, sDocGenerati unchanged.
    void fallimentoWizard()
    {
        const QString prima = stato();
        cWizardDocumenti w;
        w.sDocGenerati = QStringLiteral("1,");
        w.tipoDocumento = {QStringLiteral("FAT"), m_k[QStringLiteral("FAT")], QStringLiteral("Fattura")};
        w.sData = QStringLiteral("31/03/2013");
        w.lNContatore = 7;
        w.lIDCausale = m_k[QStringLiteral("senzaConti")];
        w.bGeneraPN = true;
        cRigaWizard r;
        r.lRid = m_k[QStringLiteral("d2")];
        r.lIdControparte = m_k[QStringLiteral("A")];
        r.sTipoDocumento = QStringLiteral("Documento di trasporto");
        r.lProgressivo = 2;
        // With an invalid QTime a valid date gives midnight, so only the day matters.
        r.data = QDateTime(QDate(2013, 3, 2), QTime());
        w.righe << r;
        QVERIFY(!generaDocumentiWizard(w));
        QCOMPARE(w.sDocGenerati, QStringLiteral("1,"));
        // The plan's message, once, and nothing else.
        QCOMPARE(m_env->msg().texts().size(), 1);
        // A refusal by the journal rule is an ordinary message; the error window is not used for
        // it.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(stato(), prima);
    }

    // Three documents of A and two of B with unticked rows between: two new
    // documents with everything they carry.
    void percorsoPrincipale()
    {
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        p.bTaglio = false;
        p.righe << rigaElenco(QStringLiteral("d1"), QStringLiteral("A"), 1)
                << rigaElenco(QStringLiteral("d2"), QStringLiteral("A"), 2)
                << rigaElenco(QStringLiteral("d3"), QStringLiteral("A"), 3)
                << rigaElenco(QStringLiteral("d4"), QStringLiteral("B"), 4)
                << rigaElenco(QStringLiteral("d5"), QStringLiteral("B"), 5);
        // The d5 row, also for B, keeps its terms. Since the new document is still expected with a
        // NULL payment, this shows that the first row of a customer decides for the whole
        // document.
        p.righe[3].lIdPagamento = 0; // B's first row has no terms
        QList<int> avanzamento;
        const cEsitoConversioneDocumenti e = convertiDocumenti(p, [&](int i, int) { avanzamento << i; });
        QVERIFY2(e.bOk, qPrintable(e.messaggi.join(u'\n') + m_env->msg().texts().join(u'\n')));
        // Five sources give one document per customer, with the keys in the order in which the
        // customers first appear in the list: A, then B.
        QCOMPARE(e.chiavi.size(), 2);
        const qint32 a = e.chiavi[0], b = e.chiavi[1];
        // Exactly 2, one number per new document. The failing runs before this test used the same
        // counter, so the figure also shows that they consumed no number.
        QCOMPARE(testo(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = 7 AND ANNO = 2013")),
                 QStringLiteral("2"));
        // Headers.
        const QString sTestata = QStringLiteral(
            "SELECT PROGRESSIVO, ANNO, FK_TIPODOCUMENTO, FK_ORIGINE, FK_DESTINAZIONE, FK_CONTROPARTITA, FK_PAGAMENTO, "
            "FK_BANCA, RIFERIMENTI, CODPARTITA, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO, ORACONS FROM Movimenti "
            "WHERE RID = ?");
        // The indexes below follow the column order of the SELECT: 6 is the payment, 9 the
        // CODPARTITA, 10 to 12 the three totals. Adding a column in the middle shifts every check
        // after it.
        const QStringList ta = testo(sTestata, {a}).split(u'|');
        QCOMPARE(ta.mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral("2013"), QString::number(m_k[QStringLiteral("FAT")])}));
        QCOMPARE(ta[3], QString::number(m_k[QStringLiteral("MAG1")]));
        QCOMPARE(ta[4], QStringLiteral("NULL"));
        QCOMPARE(ta[5], QString::number(m_k[QStringLiteral("A")]));
        QCOMPARE(ta[6], QString::number(m_k[QStringLiteral("pag")]));
        QCOMPARE(ta[7], QStringLiteral("NULL"));
        QCOMPARE(ta[9], QStringLiteral("FAT0001/2013"));
        // The new document's lines: 10.01 + 0 (the kit's own line carries
        // no amount: it is copied at zero) + 0 + 3 + 100; VAT per rate to
        // the cent: 10.01 at 22 % 2.20, 3 at 10 % 0.30, 100 at 0 %.
        QCOMPARE(Currency::fromString(ta[10]), eur("113.01"));
        QCOMPARE(Currency::fromString(ta[11]), eur("2.5"));
        QCOMPARE(Currency::fromString(ta[12]), eur("115.51"));
        QVERIFY(QTime::fromString(ta[13], QStringLiteral("HH:mm:ss")).isValid());
        const QStringList tb = testo(sTestata, {b}).split(u'|');
        QCOMPARE(tb[6], QStringLiteral("NULL"));
        QCOMPARE(tb[9], QStringLiteral("FAT0002/2013"));
        // B has 40 + 20 = 60 at 22 %, which is 13.20 of VAT and 73.20 in all.
        QCOMPARE(Currency::fromString(tb[12]), eur("73.2"));
        // Lines of A: positions across the sources, reference lines, the
        // kit at zero amounts with its component pointing to its new line.
        const QString righeA = testo(
            QStringLiteral("SELECT POS, CODPRODOTTO, DESCPRODOTTO, TOTPREZZONETTO, TAGLIO, IK_DettaglioMovimento "
                           "FROM DettagliMovimento WHERE FK_MOVIMENTO = ? ORDER BY POS"),
            {a});
        const QStringList la = righeA.split(u'\n');
        // Three reference lines, one ahead of each source, plus three lines from d1 and one each
        // from d2 and d3 make eight. Index i holds position i + 1.
        QCOMPARE(la.size(), 8);
        QCOMPARE(la[0].section(u'|', 0, 2), QStringLiteral("1|/D|Rif. Documento di trasporto N° 0001 del 01/03/2013"));
        QCOMPARE(la[1].section(u'|', 0, 1), QStringLiteral("2|P1"));
        QCOMPARE(la[2].section(u'|', 0, 1), QStringLiteral("3|#KIT"));
        QCOMPARE(Currency::fromString(la[2].section(u'|', 3, 3)), Currency());
        // The component must name the kit line of the new document. Had the parent been copied as
        // it stood, it would still hold the key of the line in d1.
        const QString kitNuovo = testo(QStringLiteral("SELECT RID FROM DettagliMovimento WHERE FK_MOVIMENTO = ? AND POS = 3"), {a});
        QCOMPARE(la[3].section(u'|', 5, 5), kitNuovo);
        QCOMPARE(la[4].section(u'|', 0, 1), QStringLiteral("5|/D"));
        // A product that keeps no stock keeps the source cost.
        QCOMPARE(Currency::fromString(la[5].section(u'|', 4, 4)), eur("0.5"));
        // A sale takes the cost of the oldest layer with stock.
        QCOMPARE(Currency::fromString(la[1].section(u'|', 4, 4)), eur("4"));
        QCOMPARE(la[7].section(u'|', 0, 1), QStringLiteral("8|P1"));
        // The orphan component of d5 has a Null parent.
        QCOMPARE(testo(QStringLiteral("SELECT IK_DettaglioMovimento FROM DettagliMovimento WHERE FK_MOVIMENTO = ? "
                                      "AND CODPRODOTTO = 'P1'"),
                       {b}),
                 QStringLiteral("NULL"));
        // Stock: P1 2 + 1 + 1 out, P2 1 (component) + 4 out; the kit moves none.
        QCOMPARE(testo(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {m_k[QStringLiteral("P1")]}).toDouble(), 96.0);
        QCOMPARE(testo(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {m_k[QStringLiteral("P2")]}).toDouble(), 95.0);
        // The layers must fall by the same 4 pieces as GIACENZA; the two are stored in different
        // tables and have to agree.
        QCOMPARE(testo(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {m_k[QStringLiteral("P1")]}).toDouble(), 96.0);
        // Links.
        QCOMPARE(testo(QStringLiteral("SELECT FK_MOVORIGINE, FK_MOVDESTINAZIONE FROM DocGenerati ORDER BY FK_MOVORIGINE")),
                 QStringList({QStringLiteral("%1|%2").arg(m_k[QStringLiteral("d1")]).arg(a),
                              QStringLiteral("%1|%2").arg(m_k[QStringLiteral("d2")]).arg(a),
                              QStringLiteral("%1|%2").arg(m_k[QStringLiteral("d3")]).arg(a),
                              QStringLiteral("%1|%2").arg(m_k[QStringLiteral("d4")]).arg(b),
                              QStringLiteral("%1|%2").arg(m_k[QStringLiteral("d5")]).arg(b)})
                     .join(u'\n'));
        // Journal entries, balanced, linked; due dates for A only (B has no terms).
        const QString pnA = testo(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), {a});
        // The word "NULL" converts to 0, so an unlinked document fails here.
        QVERIFY(pnA.toInt() > 0);
        QCOMPARE(testo(QStringLiteral("SELECT DESCRIZIONE FROM PrimaNota WHERE RID = ?"), {pnA}),
                 QStringLiteral("FAT N.0001 DEL 31/03/2013"));
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT SUM(DARE) - SUM(AVERE) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"), {pnA})),
                 Currency());
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze WHERE FK_PrimaNota = ?"), {pnA})),
                 eur("115.51"));
        QVERIFY(testo(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), {b}).toInt() > 0);
        QCOMPARE(testo(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FK_PrimaNota = ?"),
                       {testo(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), {b})}),
                 QStringLiteral("0"));
        // The result names the document left without due dates.
        QCOMPARE(e.senzaScadenze, QStringList{QStringLiteral("FAT N° 0002 del 31/03/2013 - Beta")});
        // The last progress value reported is 0, not the number of rows: the run ends by setting
        // the progress back.
        QCOMPARE(avanzamento.last(), 0);
        QVERIFY(m_env->msg().texts().isEmpty());
    }

    // The same source into the same target type again: refused, nothing
    // written, the list to be reloaded.
    void giaConvertito()
    {
        const QString prima = stato();
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        // d6 is convertible and comes first, so the refusal of d1 must stop the entire run. d6 has
        // to stay unconverted because taglio uses it next.
        p.righe << rigaElenco(QStringLiteral("d6"), QStringLiteral("A"), 6)
                << rigaElenco(QStringLiteral("d1"), QStringLiteral("A"), 1);
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        QVERIFY(!e.bOk);
        QVERIFY(e.bRicaricaElenco);
        QCOMPARE(e.messaggi, QStringList{QStringLiteral("Il documento Documento di trasporto N° 0001 del 01/03/2013 è già "
                                                        "stato convertito o non esiste più. Nessun documento generato.")});
        QCOMPARE(stato(), prima);
    }

    // Line costs with bTaglio, and a load without it.
    void taglio()
    {
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        p.bGeneraPN = p.bGeneraScad = false;
        p.bTaglio = true;
        p.righe << rigaElenco(QStringLiteral("d6"), QStringLiteral("A"), 6);
        const qint32 d6 = m_k[QStringLiteral("d6")];
        // The three candidate costs all differ: 9 on the source line, 4 in the oldest layer, and
        // 85.5 as the price after discounts (100 less 10 % is 90, less 5 % is 85.5). With bTaglio
        // on, the new line must show 85.5.
        riga(d6, 1, QStringLiteral("P1"), "1", "100", "85.5", "22", "9", QVariant(), "10", "5", "0");
        p.righe[0].lIdPagamento = 0;
        cEsitoConversioneDocumenti e = convertiDocumenti(p);
        QVERIFY2(e.bOk, qPrintable(e.messaggi.join(u'\n')));
        // Position 2, since position 1 is the reference line.
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT TAGLIO FROM DettagliMovimento WHERE FK_MOVIMENTO = ? AND POS = 2"),
                                            {e.chiavi.value(0)})),
                 eur("85.5"));
        // A causal without due dates: a document without terms is no news.
        QVERIFY(e.senzaScadenze.isEmpty());
        // A load into the warehouse without bTaglio: the source cost.
        p.bTaglio = false;
        // With no origin and a destination set, the goods enter MAG1. The target type changes as
        // well: d6 has just become a FAT, and only a different type lets the same source be
        // converted again.
        p.lOrigine = -1;
        p.lDestinazione = m_k[QStringLiteral("MAG1")];
        p.lIdTipo = m_k[QStringLiteral("CAR")];
        p.sCodiceTipo = QStringLiteral("CAR");
        // Assigning replaces the row of the first run, where appending would list d6 twice.
        p.righe = {rigaElenco(QStringLiteral("d6"), QStringLiteral("A"), 6)};
        e = convertiDocumenti(p);
        QVERIFY2(e.bOk, qPrintable(e.messaggi.join(u'\n') + m_env->msg().texts().join(u'\n')));
        QCOMPARE(Currency::fromString(testo(QStringLiteral("SELECT TAGLIO FROM DettagliMovimento WHERE FK_MOVIMENTO = ? AND POS = 2"),
                                            {e.chiavi.value(0)})),
                 eur("9"));
        // The load opens a layer of its own at cost 9, beside the opening one at 4.
        QCOMPARE(testo(QStringLiteral("SELECT COUNT(*) FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND TAGLIO = ?"),
                       {m_k[QStringLiteral("P1")], QVariant::fromValue(eur("9"))}),
                 QStringLiteral("1"));
    }

    // A counter that hands out no number fails the run: no document
    // numbered 0, nothing written.
    void contatoreSenzaNumero()
    {
        const QString prima = stato();
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        p.lNContatore = 99; // no such counter: its row cannot be created
        p.lIdTipo = m_k[QStringLiteral("CAR")];
        // d7 has never been converted, so the run cannot be refused for that reason and the
        // counter is left as the cause.
        p.righe << rigaElenco(QStringLiteral("d7"), QStringLiteral("A"), 7);
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        QVERIFY(!e.bOk);
        QVERIFY(e.chiavi.isEmpty());
        QCOMPARE(stato(), prima);
        QCOMPARE(testo(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE PROGRESSIVO = 0")), QStringLiteral("0"));
        m_env->msg().clear();
    }

    // A travelling document from two sources: the delivery address of the
    // counterpart, weight and packages summed over both, packages rounded
    // half to even at each line (0.5, 1.5, 2.5 → 0, 2, 4), components left out.
    void accompagnatorio()
    {
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Anagrafiche SET INDIRIZZODEST = 'Via Roma', CITTADEST = 'Milano' "
                                                "WHERE RID = ?"),
                                 {m_k[QStringLiteral("A")]}));
        const qint32 d8 = documento(8, QStringLiteral("A")), d9 = documento(9, QStringLiteral("A"));
        // Weight is quantity times the product's 2.5: 1.25 + 3.75 from d8 and 6.25 from d9 give
        // 11.25. Packages are 0 + 2 + 2 = 4. The P2 component would add 3 to both figures if it
        // were counted.
        riga(d8, 1, QStringLiteral("P1"), "0.5", "1", "1", "0", "1");
        riga(d8, 2, QStringLiteral("P1"), "1.5", "1", "1", "0", "1");
        const qint32 kit = riga(d9, 1, QStringLiteral("#KIT"), "1", "1", "1", "0", "0");
        riga(d9, 2, QStringLiteral("P2"), "3", "0", "0", "0", "1", kit);
        riga(d9, 3, QStringLiteral("P1"), "2.5", "1", "1", "0", "1");
        m_k[QStringLiteral("d8")] = d8;
        m_k[QStringLiteral("d9")] = d9;
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        p.lIdTipo = m_k[QStringLiteral("CAR")];
        p.sCodiceTipo = QStringLiteral("CAR");
        p.bAccompagnatorio = true;
        p.bOperazione = p.bGeneraPN = p.bGeneraScad = false;
        // With reference lines on, "/D" rows would take up positions and the expected 1 to 5 would
        // no longer hold.
        p.bIncludiRiferimenti = false;
        p.righe << rigaElenco(QStringLiteral("d8"), QStringLiteral("A"), 8)
                << rigaElenco(QStringLiteral("d9"), QStringLiteral("A"), 9);
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        QVERIFY2(e.bOk, qPrintable(e.messaggi.join(u'\n') + m_env->msg().texts().join(u'\n')));
        QCOMPARE(e.chiavi.size(), 1);
        const QStringList t = testo(QStringLiteral("SELECT VIACONS, CITTACONS, CIVICOCONS, PESOCONS, COLLICONS "
                                                   "FROM Movimenti WHERE RID = ?"),
                                    {e.chiavi[0]})
                                  .split(u'|');
        // The third field must be an empty text; a NULL would read as "NULL" here.
        QCOMPARE(t.mid(0, 3), (QStringList{QStringLiteral("Via Roma"), QStringLiteral("Milano"), QString()}));
        QCOMPARE(t[3].toDouble(), 11.25);
        QCOMPARE(t[4].toInt(), 4);
        // Positions run on across the sources without reference lines.
        QCOMPARE(testo(QStringLiteral("SELECT POS FROM DettagliMovimento WHERE FK_MOVIMENTO = ? ORDER BY POS"), {e.chiavi[0]}),
                 QStringLiteral("1\n2\n3\n4\n5"));
    }

    // A statement failing at each stage of the run: nothing is left of it.
    void iniezione_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("condizione");
        QTest::newRow("testata") << "INSERT" << "Movimenti" << "NEW.CODPARTITA LIKE 'FAT%'";
        QTest::newRow("riferimento") << "INSERT" << "DettagliMovimento" << "NEW.CODPRODOTTO = '/D'";
        QTest::newRow("riga") << "INSERT" << "DettagliMovimento" << "NEW.CODPRODOTTO = 'P1'";
        QTest::newRow("giacenza") << "UPDATE" << "Prodotti" << "1 = 1";
        QTest::newRow("DocGenerati") << "INSERT" << "DocGenerati" << "1 = 1";
        QTest::newRow("totali") << "UPDATE" << "Movimenti" << "NEW.TOTDOCUMENTO <> OLD.TOTDOCUMENTO";
        QTest::newRow("prima nota") << "INSERT" << "PrimaNotaDettagli" << "1 = 1";
        QTest::newRow("collegamento") << "UPDATE" << "Movimenti" << "NEW.FK_PRIMANOTA IS NOT NULL";
        QTest::newRow("scadenze") << "INSERT" << "Scadenze" << "1 = 1";
    }
    void iniezione()
    {
        QFETCH(QString, evento);
        QFETCH(QString, tabella);
        QFETCH(QString, condizione);
        // Both forms make only the current statement fail and leave the transaction open, so
        // undoing the earlier writes is up to the conversion. The trigger is created and dropped
        // outside the run because MariaDB commits implicitly on such statements.
        const QString sTrigger = m_tipo == TipoDb::Sqlite
            ? QStringLiteral("CREATE TRIGGER iniezione BEFORE %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'iniettato'); END")
            : QStringLiteral("CREATE TRIGGER iniezione BEFORE %1 ON %2 FOR EACH ROW BEGIN IF %3 THEN "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'iniettato'; END IF; END");
        QVERIFY(ado().executeSQL(sTrigger.arg(evento, tabella, condizione)));
        const QString prima = stato();
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        // d10 has a stocked product, VAT, a customer and payment terms, so a single source reaches
        // every stage in the table.
        p.righe << rigaElenco(QStringLiteral("d10"), QStringLiteral("A"), 10);
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        // Dropped before any check on the outcome: a failed QVERIFY leaves the function at once,
        // and a trigger left behind would break the next data rows and tests.
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TRIGGER iniezione")));
        QVERIFY(!e.bOk);
        QVERIFY(e.chiavi.isEmpty());
        // A database error takes the opposite route from a refusal by a rule: messaggi stays
        // empty, and the message is already in the environment.
        QVERIFY(e.messaggi.isEmpty());
        QCOMPARE(stato(), prima);
        // The failed statement was reported by the access object.
        QVERIFY(!m_env->msg().texts().isEmpty());
    }

    // The commit itself failing (a deferred foreign key; MariaDB checks
    // every key at once, so only the SQLite file can fail the commit
    // alone): a failed run, nothing written, no key handed back.
    void commitFallito()
    {
        if (m_tipo != TipoDb::Sqlite) {
            qInfo("commit fallito: provato sul file SQLite");
            return;
        }
        // The trigger inserts a reference to warehouse -999, which does not exist. As the key is
        // deferred, SQLite accepts the insert and raises the violation only at COMMIT, when every
        // other write of the run has already succeeded.
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE TABLE T_Guasto (RID INTEGER PRIMARY KEY, FK INTEGER REFERENCES "
                                                "Magazzini(RID) DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE TRIGGER T_G AFTER INSERT ON DocGenerati BEGIN INSERT INTO T_Guasto (FK) "
                                                "VALUES (-999); END")));
        const QString prima = stato();
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        p.righe << rigaElenco(QStringLiteral("d10"), QStringLiteral("A"), 10);
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        // Trigger and table go before the checks, so that a failed check cannot leave them for the
        // tests that follow.
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TRIGGER T_G")));
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TABLE T_Guasto")));
        QVERIFY(!e.bOk);
        QVERIFY(e.chiavi.isEmpty());
        QCOMPARE(stato(), prima);
        // After a COMMIT refused over a deferred key SQLite keeps the transaction open, so an
        // explicit rollback is needed. Without it the next test would start inside the old
        // transaction.
        QVERIFY(!ado().inTransaction());
    }

    // The stock rule refuses a line (a sale from a warehouse where the
    // product has no layer): its text comes back once, nothing is written.
    void giacenzaRifiutata()
    {
        const qint32 mag2 = inserisci(QStringLiteral("Magazzini"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")},
                                      {QStringLiteral("MAG2"), QStringLiteral("Deposito")});
        QVERIFY(mag2 > 0);
        m_env->msg().clear();
        const QString prima = stato();
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        // P1 still has stock in MAG1, but the cost of a sale is looked up in the layers of the
        // origin warehouse, and MAG2 has none.
        p.lOrigine = mag2;
        p.righe << rigaElenco(QStringLiteral("d10"), QStringLiteral("A"), 10);
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        QVERIFY(!e.bOk);
        QCOMPARE(e.messaggi.size(), 1);
        QVERIFY2(e.messaggi[0].startsWith(QStringLiteral("Impossibile determinare il taglio.")), qPrintable(e.messaggi[0]));
        QVERIFY(m_env->msg().texts().isEmpty());
        QCOMPARE(stato(), prima);
    }

    // A source deleted by another program after the list was read.
    void sorgenteEliminata()
    {
        const QString prima = stato();
        cParametriConversione p = parametri(m_k[QStringLiteral("vendita")]);
        // The row reads as number 11, for which no document was ever created. The message still
        // names 0011 of 11/03/2013, so its text comes from the list row and not from the database.
        cRigaConversione r = rigaElenco(QStringLiteral("d10"), QStringLiteral("A"), 11);
        r.lIdMovimento = 999999;
        p.righe << rigaElenco(QStringLiteral("d10"), QStringLiteral("A"), 10) << r;
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        QVERIFY(!e.bOk);
        QVERIFY(e.bRicaricaElenco);
        QCOMPARE(e.messaggi, QStringList{QStringLiteral("Il documento Documento di trasporto N° 0011 del 11/03/2013 è già "
                                                        "stato convertito o non esiste più. Nessun documento generato.")});
        QCOMPARE(stato(), prima);
    }

    // Through the wizard: the keys are appended once the run has committed,
    // in the "1024,1025," form; no message; the document left without due
    // dates (its row has no terms) handed to the result panel.
    void successoWizard()
    {
        cWizardDocumenti w;
        w.sDocGenerati = QStringLiteral("1,");
        w.tipoDocumento = {QStringLiteral("FAT"), m_k[QStringLiteral("FAT")], QStringLiteral("Fattura")};
        w.sData = QStringLiteral("31/03/2013");
        w.lNContatore = 7;
        w.lIDCausale = m_k[QStringLiteral("vendita")];
        w.bGeneraPN = true;
        w.bGeneraScad = true;
        // An entry from an earlier run. The final comparison expects one entry only, so the wizard
        // must replace this list, whereas sDocGenerati is added to.
        w.senzaScadenze = QStringList{QStringLiteral("di prima")};
        cRigaWizard r;
        r.lRid = m_k[QStringLiteral("d10")];
        r.lIdControparte = m_k[QStringLiteral("A")];
        r.sTipoDocumento = QStringLiteral("Documento di trasporto");
        r.lProgressivo = 10;
        r.data = QDateTime(QDate(2013, 3, 10), QTime());
        // A copy of the good row that differs only in its document and its tick, placed first so
        // that the wizard has to skip it to reach d10.
        cRigaWizard spenta = r;
        spenta.lRid = m_k[QStringLiteral("d7")];
        spenta.bSpuntata = false;
        w.righe << spenta << r;
        QList<bool> occupato;
        w.occupato = [&](bool b) { occupato << b; };
        QVERIFY(generaDocumentiWizard(w));
        const QString k = testo(QStringLiteral("SELECT FK_MOVDESTINAZIONE FROM DocGenerati WHERE FK_MOVORIGINE = ?"),
                                {m_k[QStringLiteral("d10")]});
        QCOMPARE(w.sDocGenerati, QStringLiteral("1,") + k + u',');
        // Busy is switched on once and off once, in that order.
        QCOMPARE(occupato, (QList<bool>{true, false}));
        QVERIFY(m_env->msg().texts().isEmpty());
        // The number is read back from the new document because earlier tests have drawn from
        // counter 7 as well, and a fixed figure would tie this check to how many did.
        const QString n = testo(QStringLiteral("SELECT PROGRESSIVO FROM Movimenti WHERE RID = ?"), {k});
        QCOMPARE(w.senzaScadenze,
                 QStringList{QStringLiteral("FAT N° ") + n.rightJustified(4, u'0') + QStringLiteral(" del 31/03/2013 - Alfa")});
        // The unticked source was left alone.
        QCOMPARE(testo(QStringLiteral("SELECT COUNT(*) FROM DocGenerati WHERE FK_MOVORIGINE = ?"), {m_k[QStringLiteral("d7")]}),
                 QStringLiteral("0"));
    }
};

// The class is declared in a .cpp file, so its meta-object, through which QtTest finds the slots,
// comes from the .moc include below. That include must stay after the class.
QUARNELO_TEST_MAIN_PER_TIPO(tst_conversioneDocumenti)

#include "tst_conversioneDocumenti.moc"
