// One totals rule across the program, on SQLite and MariaDB: a document of
// three VAT rates, cascaded discounts, decimal quantities and a kit, its
// totals worked out here in whole numbers of cents, equal to the model's,
// the stored header, the reopened document, the journal entry, the due
// dates and the printed PDF, for a document saved from the document model
// and for one made by the conversion; VAT per rate rounded at the half
// cent; a kit line showing the same prices before and after saving and
// after a quantity change.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "docgen/cConversioneDocumenti.h"
#include "documents/bPrezziRiga.h"
#include "documents/cDocumento.h"
#include "documents/cRigheDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "platform/ui/cReportPrinter.h"
#include "printing/ui/bStampaDocumento.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QDate kData(2026, 3, 15);

Currency eur(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

Decimale dec(const QString& s)
{
    bool ok = false;
    return Decimale::fromVariant(s, &ok);
}

QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = ado().getValueBySQL(sql, p, QStringLiteral("test"));
    ado().disconnect();
    return v;
}

Currency soldi(const QString& sql, const QVariantList& p = {})
{
    return Currency::fromString(valore(sql, p).toString());
}

// Cents as the print shows them: "1.234,56".
QString testoCentesimi(qint64 c)
{
    const QString s = QString::number(qAbs(c) / 100) + u',' + QString::number(qAbs(c) % 100).rightJustified(2, u'0');
    return (c < 0 ? QStringLiteral("-") : QString()) + s;
}

// n / d rounded half away from zero (d > 0).
qint64 tondo(qint64 n, qint64 d)
{
    const qint64 q = n / d, r = n % d;
    if (2 * qAbs(r) >= d)
        return q + (n < 0 ? -1 : 1);
    return q;
}

// A line of the fixture in whole numbers: list price in cents, discounts
// in percent, quantity in thousandths, rate in percent.
struct RigaIntera {
    qint32 lProdotto;
    const char* sCodice;
    qint32 lIva;
    int iAliquota;
    qint64 listinoCent;
    int s1, s2, s3;
    qint64 qMillesimi;
};

// The net price in ten-thousandths: list x (100 - s1)(100 - s2)(100 - s3)
// / 100^3, exact for the fixture's prices.
qint64 nettoDiecimillesimi(const RigaIntera& r)
{
    const qint64 n = r.listinoCent * 100 * (100 - r.s1) * (100 - r.s2) * (100 - r.s3);
    Q_ASSERT(n % 1000000 == 0);
    return n / 1000000;
}

// The taxable amount in cents: net x quantity to the cent.
qint64 imponibileCent(const RigaIntera& r)
{
    return tondo(nettoDiecimillesimi(r) * r.qMillesimi, 100 * 1000);
}

// Three rates: 22 % (P1 and the kit's first component), 10 % (P2), 4 %
// (P3 and the kit's second component). The kit (2 kits at 10 % off) holds
// 1.5 of P1 at 4.10 and 2 of P3 at 1.15 per kit.
const RigaIntera kRighe[] = {
    {1, "P1", 1, 22, 1990, 10, 5, 0, 2500},  // 17.0145 x 2.5 = 42.53625 -> 42.54
    {2, "P2", 2, 10, 735, 20, 10, 5, 3750},  // 5.0274 x 3.75 = 18.85275 -> 18.85
    {3, "P3", 3, 4, 25, 0, 0, 0, 1000},      // 0.25
};
const RigaIntera kComponenti[] = {
    {1, "P1", 1, 22, 410, 10, 0, 0, 3000},   // 3.69 x 3 = 11.07
    {3, "P3", 3, 4, 115, 10, 0, 0, 4000},    // 1.035 x 4 = 4.14
};

struct TotaliAttesi {
    QMap<int, QPair<qint64, qint64>> aliquote; // rate -> taxable, VAT in cents
    qint64 imponibile = 0, iva = 0, totale = 0;
};

// Per rate: the sum of the lines' taxable amounts, its VAT to the cent
// (halves up); the document's sums over the rates.
TotaliAttesi attesi()
{
    TotaliAttesi t;
    QList<RigaIntera> tutte;
    for (const RigaIntera& r : kRighe)
        tutte << r;
    for (const RigaIntera& r : kComponenti)
        tutte << r;
    for (const RigaIntera& r : std::as_const(tutte))
        t.aliquote[r.iAliquota].first += imponibileCent(r);
    for (auto it = t.aliquote.begin(); it != t.aliquote.end(); ++it) {
        it->second = tondo(it->first * it.key(), 100);
        t.imponibile += it->first;
        t.iva += it->second;
    }
    t.totale = t.imponibile + t.iva;
    return t;
}

Currency centesimi(qint64 c)
{
    return Currency::fromRaw(c * 100);
}

// What the line editor hands over for a line of the fixture.
cDatiRiga dati(const RigaIntera& r)
{
    const Decimale aliquota = Decimale::fromInt(r.iAliquota);
    cRigaEditor e;
    e.sSconto1 = QString::number(r.s1);
    e.sSconto2 = QString::number(r.s2);
    e.sSconto3 = QString::number(r.s3);
    e.sQuantita = (Decimale::fromInt(r.qMillesimi).diviso10(3)).toString().replace(u'.', u',');
    const Currency listino = centesimi(r.listinoCent);
    cDatiRiga d;
    d.prezzoNetto = calcolaPrezzoNetto(e, listino, aliquota);
    d.scontoNetto = importoTesto(e.sScNetto);
    d.ivaUnitaria = importoTesto(e.sIvaProdotto);
    d.prezzoListino = listino;
    d.lIdProdotto = r.lProdotto;
    d.sCodice = QString::fromLatin1(r.sCodice);
    d.sDescrizione = d.sCodice;
    d.lIdIva = r.lIva;
    d.valoreIva = aliquota;
    d.quantita = Decimale::fromInt(r.qMillesimi).diviso10(3);
    d.sconto1 = Decimale::fromInt(r.s1);
    d.sconto2 = Decimale::fromInt(r.s2);
    d.sconto3 = Decimale::fromInt(r.s3);
    return d;
}

// The kit line as the editor holds it: the bill's price for one kit,
// 10 % off.
cDatiRiga datiKit(const char* quantita)
{
    cRigaEditor e;
    e.sSconto1 = QStringLiteral("10");
    e.sQuantita = QString::fromLatin1(quantita);
    cDatiRiga d;
    d.prezzoListino = eur("8.45"); // 1.5 x 4.10 + 2 x 1.15
    d.prezzoNetto = calcolaPrezzoNetto(e, d.prezzoListino, Decimale::fromInt(22));
    d.lIdProdotto = 4;
    d.sCodice = QStringLiteral("%K");
    d.sDescrizione = QStringLiteral("Kit");
    d.lIdIva = 1;
    d.valoreIva = Decimale::fromInt(22);
    d.quantita = dec(QString::fromLatin1(quantita));
    d.sconto1 = Decimale::fromInt(10);
    d.sconto2 = d.sconto3 = Decimale::fromInt(0);
    return d;
}

// The schema's seed rows make way for the fixture's own.
const char* kPulizia[] = {
    "DELETE FROM DettagliPagamenti", "DELETE FROM Pagamenti", "DELETE FROM Prodotti", "DELETE FROM Anagrafiche",
    "DELETE FROM TipoDocumenti", "DELETE FROM Causali", "DELETE FROM Numeratori", "DELETE FROM PianoConti",
    "DELETE FROM UnitaMisura", "DELETE FROM Iva", "DELETE FROM Magazzini",
};

const char* kPagamenti[] = {
    "INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE, ACCONTO, NRATE) VALUES (1, 'R3060', '30-60', 0, 2)",
    "INSERT INTO DettagliPagamenti (RID, FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (1, 1, 30, 50)",
    "INSERT INTO DettagliPagamenti (RID, FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (2, 1, 60, 50)",
};

// VAT 22/10/4 %, one warehouse, a sale causal with journal and due dates,
// the delivery note and the invoice on counters of their own, three plain
// products and the kit "%K" of 1.5 P1 and 2 P3, the customer Rossi.
QString posaFixture()
{
    cDatiTest d;
    d.iva(22, QStringLiteral("22"), QString(), 1);
    d.iva(10, QStringLiteral("10"), QString(), 2);
    d.iva(4, QStringLiteral("04"), QString(), 3);
    d.magazzino(QStringLiteral("MAG1"), QStringLiteral("Sede"), 1);
    d.conto(QStringLiteral("01"), QStringLiteral("Clienti"), 1);
    d.conto(QStringLiteral("02"), QStringLiteral("Ricavi"), 2);
    d.conto(QStringLiteral("03"), QStringLiteral("Iva"), 3);
    d.numeratore(QStringLiteral("Trasporto"), 1);
    d.numeratore(QStringLiteral("Fatture"), 2);
    cDatiTest::Causale ven;
    ven.codice = QStringLiteral("VEN");
    ven.descrizione = QStringLiteral("Vendita");
    ven.origine = cDatiTest::Magazzino;
    ven.destinazione = cDatiTest::Cliente;
    ven.magazzinoOrigine = 1;
    ven.generaPN = ven.generaScadenze = true;
    ven.contoDare1 = 1;
    ven.contoAvere1 = 2;
    ven.contoAvere2 = 3;
    ven.rid = 1;
    d.causale(ven);
    cDatiTest::TipoDocumento t;
    t.codice = QStringLiteral("DDT");
    t.descrizione = QStringLiteral("Documento di trasporto");
    t.descStampa = QStringLiteral("DDT");
    t.report = QStringLiteral("Documento.rpt");
    t.causale = 1;
    t.numeratore = 1;
    t.rid = 1;
    d.tipoDocumento(t);
    t.codice = QStringLiteral("FAT");
    t.descrizione = QStringLiteral("Fattura");
    t.descStampa = QStringLiteral("FATTURA");
    t.numeratore = 2;
    t.rid = 2;
    d.tipoDocumento(t);
    d.unitaMisura(QStringLiteral("PZ"), QStringLiteral("Pezzi"), 1);
    for (qint32 k = 1; k <= 3; ++k) {
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("P%1").arg(k);
        p.setGiacenza = false;
        p.rid = k;
        d.prodotto(p);
    }
    cDatiTest::Distinta kit;
    kit.codice = QStringLiteral("%K");
    kit.descrizione = QStringLiteral("Kit");
    kit.setGiacenza = false;
    kit.rid = 1;
    kit.ridProdotto = 4;
    kit.righe << cDatiTest::Componente{1, QStringLiteral("P1"), QString(), 1.5, 4.10, 1, 22, 1}
              << cDatiTest::Componente{3, QStringLiteral("P3"), QString(), 2, 1.15, 3, 4, 2};
    d.distinta(kit);
    cDatiTest::Parte rossi;
    rossi.denominazione = QStringLiteral("Rossi");
    rossi.numero = 1;
    rossi.rid = 1;
    d.cliente(rossi);
    for (const char* s : kPagamenti)
        if (!esegui(QString::fromLatin1(s)))
            return QString::fromLatin1(s);
    return d.errori();
}

} // namespace

class tst_totaliDocumenti : public QObject
{
    Q_OBJECT
public:
    explicit tst_totaliDocumenti(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    cStampantiPdf* m_stampanti = nullptr;
    std::unique_ptr<cReportPrinters> m_salvate;

    // A new delivery note from MAG1 to customer 1, paid in two instalments.
    static cDocumento nuovo()
    {
        cDocumento d;
        d.caricaMovimento(1);
        d.intestazione.data = kData;
        d.intestazione.iAnno = 2026;
        d.intestazione.destinazione.campo.lRid = 1;
        d.intestazione.pagamento.lRid = 1;
        return d;
    }

    // The fixture's document as the window builds it: its lines through
    // the line editor's rules, the kit expanded from its bill.
    static bool compila(cDocumento& d)
    {
        cRigheDocumento ops(d);
        for (const RigaIntera& r : kRighe)
            if (ops.addElement(-1, dati(r), cContestoPrezzi()) < 0)
                return false;
        if (ops.addElement(-1, datiKit("2"), cContestoPrezzi()) < 0)
            return false;
        d.calcolaTotali();
        return true;
    }

    // The totals of the model against the expected ones.
    static void verificaModello(const cDocumento& d, const TotaliAttesi& a)
    {
        QCOMPARE(d.totali.imponibile, centesimi(a.imponibile));
        QCOMPARE(d.totali.iva, centesimi(a.iva));
        QCOMPARE(d.totali.totale, centesimi(a.totale));
    }

    // The stored header, its journal entry and due dates, with two
    // decimals at most.
    static void verificaArchivio(qint32 lRid, const TotaliAttesi& a)
    {
        const QVariantList k{lRid};
        const Currency imponibile = soldi(QStringLiteral("SELECT TOTIMPONIBILE FROM Movimenti WHERE RID = ?"), k);
        const Currency iva = soldi(QStringLiteral("SELECT TOTIMPOSTA FROM Movimenti WHERE RID = ?"), k);
        const Currency totale = soldi(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE RID = ?"), k);
        QCOMPARE(imponibile, centesimi(a.imponibile));
        QCOMPARE(iva, centesimi(a.iva));
        QCOMPARE(totale, centesimi(a.totale));
        const qint32 pn = valore(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), k).toInt();
        QVERIFY(pn > 0);
        const QVariantList p{pn};
        QCOMPARE(soldi(QStringLiteral("SELECT Importo FROM PrimaNota WHERE RID = ?"), p), centesimi(a.totale));
        QCOMPARE(soldi(QStringLiteral("SELECT SUM(Dare) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ? AND FK_Conto = 1"), p),
                 centesimi(a.totale));
        QCOMPARE(soldi(QStringLiteral("SELECT SUM(Avere) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ? AND FK_Conto = 2"), p),
                 centesimi(a.imponibile));
        QCOMPARE(soldi(QStringLiteral("SELECT SUM(Avere) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ? AND FK_Conto = 3"), p),
                 centesimi(a.iva));
        QCOMPARE(soldi(QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze WHERE FK_PrimaNota = ?"), p), centesimi(a.totale));
        // No stored amount has more than two decimals.
        for (const char* sql :
             {"SELECT Dare FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?", "SELECT Avere FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?",
              "SELECT IMPORTO FROM Scadenze WHERE FK_PrimaNota = ?"}) {
            RecordsetPtr rs = ado().getNewRecordset(QString::fromLatin1(sql), p, QStringLiteral("test"));
            QVERIFY(rs);
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                const Currency c = Currency::fromString(rs->value(0).toString());
                QCOMPARE(c, c.rounded(2));
            }
            chiudiRecordset(rs);
            ado().disconnect();
        }
    }

    // The document reopened.
    static void verificaRiaperto(qint32 lRid, const TotaliAttesi& a)
    {
        cDocumento d;
        QVERIFY(d.showData(lRid));
        verificaModello(d, a);
    }

    // The printed PDF: the header's totals and one VAT row per rate, whose
    // taxes add up to the printed VAT; nothing for the kit's own line.
    void verificaStampa(qint32 lRid, const TotaliAttesi& a)
    {
        m_stampanti->pdfs.clear();
        printRecord(lRid, true);
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        const QString t = testoPdf(m_stampanti->pdfs.first());
        auto trova = [&](const QString& re) {
            QVERIFY2(t.contains(QRegularExpression(re)), qPrintable(re + u'\n' + t));
        };
        trova(QStringLiteral("Imponibile +") + testoCentesimi(a.imponibile) + QStringLiteral("\\b"));
        trova(QStringLiteral("I\\.V\\.A\\. +") + testoCentesimi(a.iva) + QStringLiteral("\\b"));
        trova(QStringLiteral("Totale documento +") + testoCentesimi(a.totale) + QStringLiteral("\\b"));
        if (QTest::currentTestFailed())
            return;
        static const QMap<int, QString> codici{{22, QStringLiteral("22 +Iva 22%")},
                                               {10, QStringLiteral("10 +Iva 10%")},
                                               {4, QStringLiteral("04 +Iva 4%")}};
        for (auto it = a.aliquote.begin(); it != a.aliquote.end(); ++it)
            trova(codici.value(it.key()) + QStringLiteral(" +") + testoCentesimi(it->first) + QStringLiteral(" +")
                  + testoCentesimi(it->second) + QStringLiteral("\\b"));
        if (QTest::currentTestFailed())
            return;
        // The summary has a row per rate and no other.
        const qsizetype inizio = t.indexOf(QStringLiteral("Riepilogo IVA"));
        QVERIFY(inizio >= 0);
        const QStringList dopo = t.mid(inizio).split(u'\n').mid(1, a.aliquote.size() + 1);
        QVERIFY2(!dopo.last().contains(QRegularExpression(QStringLiteral("\\d+,\\d\\d +\\d+,\\d\\d"))),
                 qPrintable(dopo.join(u'\n')));
        QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("(^|\\n) *0 +0 +0,00 +0,00"))), qPrintable(t));
    }

    qint32 salvaFixture()
    {
        cDocumento d = nuovo();
        if (!compila(d))
            return 0;
        if (!saveRecord(d))
            return 0;
        return d.intestazione.lRid;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        for (const char* s : kPulizia)
            QVERIFY2(esegui(QString::fromLatin1(s)), s);
        const QString errori = posaFixture();
        QVERIFY2(errori.isEmpty(), qPrintable(errori));
        const QString rep = m_env->dir() + QStringLiteral("/AccessReports");
        QDir().mkpath(rep);
        const QString sorgenti =
            QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports")) + u'/';
        QVERIFY(QFile::copy(sorgenti + QStringLiteral("Documento.qrp"), rep + QStringLiteral("/Documento.qrp")));
        gReportPath = rep + u'/';
    }

    void cleanupTestCase() { m_env.reset(); }

    void init()
    {
        m_env->msg().clear();
        gDistintaBase = QStringLiteral("%");
        gRigaLibera = QStringLiteral("*");
        gDecimaliDopo = 2;
        gBloccoPN = 0;
        gDescPN = 0;
        gContoClienti = 1;
        gTipoStampaDistinta = 0;
        auto p = std::make_unique<cStampantiPdf>();
        p->folder = m_env->dir();
        m_stampanti = p.get();
        m_salvate = setReportPrinters(std::move(p));
    }

    void cleanup()
    {
        setReportPrinters(std::move(m_salvate));
        m_stampanti = nullptr;
    }

    // Saved from the model: the model, the header, the journal, the due
    // dates, the reopened document and the print agree with the totals
    // worked out here.
    void salvatoDalModello()
    {
        const TotaliAttesi a = attesi();
        // 22 %: 42.54 + 11.07 = 53.61, VAT 11.7942 -> 11.79; 10 %: 18.85,
        // VAT 1.885 -> 1.89; 4 %: 0.25 + 4.14 = 4.39, VAT 0.1756 -> 0.18.
        QCOMPARE(a.imponibile, 7685);
        QCOMPARE(a.iva, 1386);
        cDocumento d = nuovo();
        QVERIFY(compila(d));
        verificaModello(d, a);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(saveRecord(d));
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'\n')));
        const qint32 rid = d.intestazione.lRid;
        QVERIFY(rid > 0);
        verificaModello(d, a);
        verificaArchivio(rid, a);
        verificaRiaperto(rid, a);
        verificaStampa(rid, a);
    }

    // The same document converted into an invoice: its totals from the
    // lines it received, the same to the cent.
    void convertito()
    {
        const TotaliAttesi a = attesi();
        const qint32 sorgente = salvaFixture();
        QVERIFY(sorgente > 0);
        cParametriConversione p;
        p.lIdTipo = 2;
        p.sCodiceTipo = QStringLiteral("FAT");
        p.data = kData;
        p.sData = kData.toString(QStringLiteral("dd/MM/yyyy"));
        p.lOrigine = 1;
        p.lNContatore = 2;
        p.lIDCausale = 1;
        p.bGeneraPN = p.bGeneraScad = true;
        p.bIncludiRiferimenti = false;
        cRigaConversione r;
        r.lIdMovimento = sorgente;
        r.lIdControparte = 1;
        r.lIdPagamento = 1;
        r.sTesto = QStringLiteral("Documento di trasporto");
        r.sNumero = QStringLiteral("0001");
        r.sData = p.sData;
        p.righe << r;
        const cEsitoConversioneDocumenti e = convertiDocumenti(p);
        QVERIFY2(e.bOk, qPrintable(e.messaggi.join(u'\n')));
        QCOMPARE(e.chiavi.size(), 1);
        verificaArchivio(e.chiavi.first(), a);
        verificaRiaperto(e.chiavi.first(), a);
        verificaStampa(e.chiavi.first(), a);
    }

    // 0.25 at 22 % and 0.25 at 10 %: 0.055 and 0.025 each round up, 0.09
    // in all, in the model, the header, the journal and the print.
    void mezzoCentesimoPerAliquota()
    {
        cDocumento d = nuovo();
        cRigheDocumento ops(d);
        const RigaIntera righe[] = {{1, "P1", 1, 22, 25, 0, 0, 0, 1000}, {2, "P2", 2, 10, 25, 0, 0, 0, 1000}};
        for (const RigaIntera& r : righe)
            QVERIFY(ops.addElement(-1, dati(r), cContestoPrezzi()) >= 0);
        d.calcolaTotali();
        TotaliAttesi a;
        a.aliquote[22] = {25, 6};
        a.aliquote[10] = {25, 3};
        a.imponibile = 50;
        a.iva = 9;
        a.totale = 59;
        verificaModello(d, a);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(saveRecord(d));
        verificaArchivio(d.intestazione.lRid, a);
        verificaStampa(d.intestazione.lRid, a);
    }

    // The kit line: list price, net price and taxable amount of one kit
    // line the same before saving, after saving (reloaded) and after its
    // quantity changes; the amount follows the quantity.
    void kitStessiValori()
    {
        cDocumento d = nuovo();
        cRigheDocumento ops(d);
        QCOMPARE(ops.addElement(-1, datiKit("2"), cContestoPrezzi()), 0);
        auto valori = [](const cRigaDocumento& k) {
            return QStringList{k.prezzoListino.toString(4), k.prezzoNetto.toString(4), k.imponibile.toString(2),
                               k.importo.toString(2)};
        };
        // 8.45 list; 3.69 x 1.5 + 1.035 x 2 = 7.605 net; 15.21 for two;
        // 11.07 x 1.22 + 4.14 x 1.04 = 17.811 -> 17.81.
        const QStringList prima{QStringLiteral("8.4500"), QStringLiteral("7.6050"), QStringLiteral("15.21"),
                                QStringLiteral("17.81")};
        QCOMPARE(valori(d.righe.at(0)), prima);
        QVERIFY(saveRecord(d));
        QCOMPARE(d.righe.at(0).sCodice, QStringLiteral("%K"));
        QCOMPARE(valori(d.righe.at(0)), prima);
        cDocumento r;
        QVERIFY(r.showData(d.intestazione.lRid));
        QCOMPARE(valori(r.righe.at(0)), prima);
        // The per-kit quantities come from the stored ones.
        QVERIFY(r.righe.at(1).quantitaPerKit && *r.righe.at(1).quantitaPerKit == dec(QStringLiteral("1.5")));
        QVERIFY(r.righe.at(2).quantitaPerKit && *r.righe.at(2).quantitaPerKit == dec(QStringLiteral("2")));

        // Quantity 3, as the editor hands the loaded kit line back.
        cRigheDocumento ops2(r);
        cDatiRiga k = datiKit("3");
        k.prezzoNetto = r.righe.at(0).prezzoNetto;
        k.prezzoListino = r.righe.at(0).prezzoListino;
        QCOMPARE(ops2.addElement(0, k, cContestoPrezzi()), 0);
        // 7.605 x 3 = 22.815 -> 22.82; 3.69 x 4.5 x 1.22 + 1.035 x 6 x 1.04
        // = 20.2581 + 6.4584 -> 26.72.
        QCOMPARE(valori(r.righe.at(0)), (QStringList{QStringLiteral("8.4500"), QStringLiteral("7.6050"),
                                                     QStringLiteral("22.82"), QStringLiteral("26.72")}));
        QVERIFY(r.righe.at(1).quantita == dec(QStringLiteral("4.5")));
        QVERIFY(r.righe.at(2).quantita == dec(QStringLiteral("6")));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int rc = 0;
    for (TipoDb tipo : {TipoDb::Sqlite, TipoDb::MySql}) {
        tst_totaliDocumenti t(tipo);
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}

#include "tst_totaliDocumenti.moc"
