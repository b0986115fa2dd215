// The rows a run of saves and deletes leaves in every table it writes,
// against a stored dump: loads at several costs (a layer met twice, a new
// one), sales drawing on the oldest layer with stock (through a kit, a free
// line, the same product on several lines), a transfer, changes that move a
// load's cost, add, change and delete lines, and the deletion of documents.
// The same dump on SQLite and on MariaDB: a change in how the save writes
// must leave every row as it was.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "documents/cDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QtTest>

namespace {

const QDate kData(2026, 3, 15);

Decimale dec(const char* s)
{
    bool ok = false;
    return Decimale::fromVariant(QString::fromLatin1(s), &ok);
}

cRigaDocumento riga(qint32 prodotto, const char* codice, const char* quantita, const char* prezzo)
{
    cRigaDocumento r;
    r.stato = StatoRiga::Nuova;
    r.lIdProdotto = prodotto;
    r.sCodice = QString::fromLatin1(codice);
    r.sDescrizione = QStringLiteral("Riga ") + r.sCodice;
    r.quantita = dec(quantita);
    r.prezzoListino = r.prezzoNetto = Currency::fromString(QString::fromLatin1(prezzo));
    r.imponibile = (Decimale::fromCurrency(r.prezzoNetto) * r.quantita).toCurrency();
    r.valoreIva = dec("22");
    r.lIdIva = 1;
    r.sCodIva = QStringLiteral("22");
    r.lIdUM = 1;
    r.ivaUnitaria = (Decimale::fromCurrency(r.prezzoNetto) * r.valoreIva).diviso10(2).toCurrency();
    r.totaleIva = (Decimale::fromCurrency(r.imponibile) * r.valoreIva).diviso10(2).toCurrency();
    r.importo = r.imponibile + r.totaleIva;
    r.sconto1 = r.sconto2 = r.sconto3 = Decimale::fromInt(0);
    return r;
}

void cambiaQuantita(cRigaDocumento& r, const char* quantita)
{
    r.quantita = dec(quantita);
    r.imponibile = (Decimale::fromCurrency(r.prezzoNetto) * r.quantita).toCurrency();
    r.totaleIva = (Decimale::fromCurrency(r.imponibile) * r.valoreIva).diviso10(2).toCurrency();
    r.importo = r.imponibile + r.totaleIva;
    r.stato = StatoRiga::Modificata;
}

cDocumento nuovo(qint32 tipo, qint32 origine, qint32 destinazione)
{
    cDocumento d;
    d.caricaMovimento(tipo);
    d.intestazione.data = kData;
    d.intestazione.iAnno = 2026;
    if (origine > 0)
        d.intestazione.origine.campo.lRid = origine;
    if (destinazione > 0)
        d.intestazione.destinazione.campo.lRid = destinazione;
    return d;
}

bool fixture()
{
    gDistintaBase = QStringLiteral("%");
    gRigaLibera = QStringLiteral("*");
    gDecimaliDopo = 2;
    gPrezzoMedio = 0;
    gBloccoPN = 0;
    gDescPN = 0;
    gContoClienti = 1;
    gContoFornitori = 4;
    // The schema's seed rows out of the way.
    for (const char* t : {"Scadenze", "PrimaNotaDettagli", "DocGenerati", "DettagliMovimento", "Movimenti",
                          "PrimaNota", "Contatori", "DettagliProdotto", "DettagliPagamenti", "DistintaBaseDettagli",
                          "DistintaBase", "Prodotti", "Anagrafiche", "Pagamenti", "TipoDocumenti", "Causali",
                          "Numeratori", "PianoConti", "UnitaMisura", "Iva", "Magazzini"})
        if (!esegui(QStringLiteral("DELETE FROM ") + QLatin1String(t)))
            return false;
    cDatiTest t;
    t.magazzino(QStringLiteral("MAG1"), QStringLiteral("Sede"), 1);
    t.magazzino(QStringLiteral("MAG2"), QStringLiteral("Negozio"), 2);
    for (int c = 1; c <= 5; ++c)
        t.conto(QStringLiteral("0%1").arg(c), QString(), c);
    t.iva(22, QStringLiteral("22"), QStringLiteral("Iva 22%"), 1);
    t.unitaMisura(QStringLiteral("PZ"), QStringLiteral("Pezzi"), 1);
    esegui(QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE, ACCONTO, NRATE) VALUES (1, 'R3060', '30-60', 0, 2)"));
    esegui(QStringLiteral("INSERT INTO DettagliPagamenti (RID, FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (1, 1, 30, 50)"));
    esegui(QStringLiteral("INSERT INTO DettagliPagamenti (RID, FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (2, 1, 60, 50)"));

    cDatiTest::Causale ven;
    ven.codice = QStringLiteral("VEN");
    ven.origine = cDatiTest::Magazzino;
    ven.destinazione = cDatiTest::Cliente;
    ven.magazzinoOrigine = 1;
    ven.operazione = ven.generaPN = ven.generaScadenze = true;
    ven.contoDare1 = 1;
    ven.contoAvere1 = 2;
    ven.contoAvere2 = 3;
    ven.rid = 1;
    t.causale(ven);
    cDatiTest::Causale car;
    car.codice = QStringLiteral("CAR");
    car.origine = cDatiTest::Fornitore;
    car.destinazione = cDatiTest::Magazzino;
    car.magazzinoDestinazione = 1;
    car.operazione = car.taglio = true;
    car.rid = 2;
    t.causale(car);
    cDatiTest::Causale tra;
    tra.codice = QStringLiteral("TRA");
    tra.origine = tra.destinazione = cDatiTest::Magazzino;
    tra.magazzinoOrigine = 1;
    tra.magazzinoDestinazione = 2;
    tra.operazione = true;
    tra.rid = 3;
    t.causale(tra);
    const char* tipi[][2] = {{"FT", "Fattura"}, {"CA", "Carico"}, {"TR", "Trasferimento"}};
    for (int i = 0; i < 3; ++i) {
        cDatiTest::TipoDocumento td;
        td.codice = QString::fromLatin1(tipi[i][0]);
        td.descrizione = QString::fromLatin1(tipi[i][1]);
        td.causale = i + 1;
        td.numeratore = t.numeratore(td.descrizione, i + 1);
        td.flexCounter = true;
        td.rid = i + 1;
        t.tipoDocumento(td);
    }
    cDatiTest::Parte cliente;
    cliente.denominazione = QStringLiteral("Rossi");
    cliente.rid = 1;
    t.cliente(cliente);
    cDatiTest::Parte fornitore;
    fornitore.denominazione = QStringLiteral("Bianchi");
    fornitore.rid = 2;
    t.fornitore(fornitore);
    for (int p = 1; p <= 3; ++p) {
        cDatiTest::Prodotto pr;
        pr.codice = QStringLiteral("P%1").arg(p);
        pr.iva = 1;
        pr.rid = p;
        t.prodotto(pr);
    }
    // P1: an older layer run dry, then two with stock; P2 one layer; P3 none.
    t.strato(1, 1, 3, 0);
    t.strato(1, 1, 4, 100);
    t.strato(1, 1, 4.5, 20);
    t.strato(2, 1, 1.2345, 50);
    cDatiTest::Distinta kit;
    kit.codice = QStringLiteral("%KIT");
    kit.rid = 1;
    kit.ridProdotto = 4;
    t.distinta(kit);
    if (!t.ok())
        qWarning("%s", qPrintable(t.errori()));
    return t.ok();
}

// A value as text the same on every kind: numbers without trailing zeros,
// dates and times as ISO text; an empty text as Null (a blank field is
// stored as Null on MariaDB, as an empty text on SQLite).
QString normale(const QVariant& v)
{
    if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
        return QStringLiteral("~");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    const QString s = v.toString();
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok && !s.isEmpty()) {
        QString n = QString::number(d, 'f', 9);
        while (n.endsWith(u'0'))
            n.chop(1);
        if (n.endsWith(u'.'))
            n.chop(1);
        return n == QLatin1String("-0") ? QStringLiteral("0") : n;
    }
    return s;
}

// Every row of the tables the saves write, in key order; the moment of a
// line's insert and the keys the servers hand out to layers and counters
// (MariaDB spends a key on every insert that turns into an update) left out.
// Layers in key order within their product and warehouse: the order the
// stock rules read them in (oldest first).
QStringList dump()
{
    QStringList out;
    for (const char* t : {"Contatori", "Movimenti", "DettagliMovimento", "DettagliProdotto", "Prodotti", "PrimaNota",
                          "PrimaNotaDettagli", "Scadenze", "DocGenerati"}) {
        const QString tabella = QLatin1String(t);
        out << QStringLiteral("== ") + tabella;
        const bool senzaChiave = tabella == QLatin1String("DettagliProdotto") || tabella == QLatin1String("Contatori");
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT * FROM ") + tabella
                + (tabella == QLatin1String("Contatori") ? QStringLiteral(" WHERE NUMERO <> 0") : QString())
                + (tabella == QLatin1String("Contatori")          ? QStringLiteral(" ORDER BY FK_NUMERATORE, ANNO")
                       : tabella == QLatin1String("DettagliProdotto") ? QStringLiteral(" ORDER BY FK_PRODOTTO, FK_MAGAZZINO, RID")
                                                                      : QStringLiteral(" ORDER BY RID")),
            QStringLiteral("test"));
        if (!rs) {
            out << QStringLiteral("(lettura fallita)");
            continue;
        }
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QString nome = rs->fieldName(i).toUpper();
                if (nome == QLatin1String("ORA") || (senzaChiave && nome == QLatin1String("RID")))
                    continue;
                v << nome + u'=' + normale(rs->value(i));
            }
            out << v.join(u' ');
        }
        chiudiRecordset(rs);
    }
    ado().disconnect();
    return out;
}

// The run: every kind of save, change and deletion. Empty when each step
// did what it should; otherwise the step that failed.
QString esegui()
{
    // A load: P1 twice at the same cost, once at a new cost, P2.
    cDocumento carico = nuovo(2, 2, 0);
    carico.righe << riga(1, "P1", "10", "5") << riga(2, "P2", "3", "2.5") << riga(1, "P1", "4", "5")
                 << riga(1, "P1", "2", "6");
    if (!saveRecord(carico))
        return QStringLiteral("carico");

    // A sale: P1 beyond its first layer with stock, a kit of P1 and P2, a
    // free line, P2 alone; paid in two instalments.
    cDocumento vendita = nuovo(1, 0, 1);
    vendita.intestazione.pagamento.lRid = 1;
    vendita.righe << riga(1, "P1", "120", "10");
    vendita.righe << riga(4, "%KIT", "2", "0");
    cRigaDocumento c1 = riga(1, "P1", "6", "5");
    c1.iRigaDistinta = 1;
    cRigaDocumento c2 = riga(2, "P2", "2", "7.5");
    c2.iRigaDistinta = 1;
    vendita.righe << c1 << c2;
    vendita.righe << riga(0, "*NOTA", "1", "1.5") << riga(2, "P2", "1.25", "8") << riga(1, "P1", "5", "10");
    if (!saveRecord(vendita))
        return QStringLiteral("vendita");

    // A transfer from MAG1 to MAG2.
    cDocumento trasferimento = nuovo(3, 0, 0);
    trasferimento.righe << riga(1, "P1", "3", "0") << riga(2, "P2", "1", "0") << riga(1, "P1", "1", "0");
    if (!saveRecord(trasferimento))
        return QStringLiteral("trasferimento");

    // The load changed: a cost moved, a quantity changed, a line deleted, a
    // line added.
    carico.righe[0].prezzoNetto = carico.righe[0].prezzoListino = Currency::fromString(QStringLiteral("5.5"));
    cambiaQuantita(carico.righe[0], "10");
    cambiaQuantita(carico.righe[1], "4");
    carico.righe[2].stato = StatoRiga::Eliminata;
    carico.righe << riga(3, "P3", "7", "1.1");
    carico.bEdit = true;
    if (!saveRecord(carico))
        return QStringLiteral("carico cambiato");

    // The sale changed: a quantity, a deleted line, a new line of a
    // product already there.
    cambiaQuantita(vendita.righe[0], "110");
    vendita.righe[5].stato = StatoRiga::Eliminata;
    vendita.righe << riga(1, "P1", "9", "10");
    vendita.bEdit = true;
    if (!saveRecord(vendita))
        return QStringLiteral("vendita cambiata");

    // A second sale saved and then deleted, and the transfer deleted.
    cDocumento seconda = nuovo(1, 0, 1);
    seconda.intestazione.pagamento.lRid = 1;
    seconda.righe << riga(1, "P1", "2", "10") << riga(2, "P2", "1", "8");
    if (!saveRecord(seconda))
        return QStringLiteral("seconda vendita");
    if (!deleteRecord(trasferimento))
        return QStringLiteral("eliminazione del trasferimento");
    return QString();
}

} // namespace

class TestRisultatiSalva : public QObject
{
    Q_OBJECT
public:
    explicit TestRisultatiSalva(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;

private Q_SLOTS:
    void righeComeAttese()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        cTestEnv env;
        QUARNELO_APRI_DB(env, m_tipo);
        // The deletion's question answered yes.
        env.msg().answer(MsgResult::Yes);
        QVERIFY(fixture());
        const QString fallito = esegui();
        QVERIFY2(fallito.isEmpty(), qPrintable(fallito + QStringLiteral(": ") + env.msg().texts().join(u' ')));
        const QStringList attuale = dump();
        // QUARNELO_DUMP_SALVA names a file that receives the rows found.
        if (const QString uscita = qEnvironmentVariable("QUARNELO_DUMP_SALVA"); !uscita.isEmpty()) {
            QFile o(uscita + u'.' + QLatin1String(nomeTipoDb(m_tipo)));
            if (o.open(QIODevice::WriteOnly | QIODevice::Text))
                o.write((attuale.join(u'\n') + u'\n').toUtf8());
        }

        const QString percorso = QFINDTESTDATA("data/risultati_salva.txt");
        QVERIFY2(!percorso.isEmpty(), "data/risultati_salva.txt missing");
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList atteso = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (int i = 0; i < qMax(atteso.size(), attuale.size()); ++i)
            QVERIFY2(atteso.value(i) == attuale.value(i),
                     qPrintable(QStringLiteral("row %1\n  expected: %2\n  actual:   %3")
                                    .arg(i + 1)
                                    .arg(atteso.value(i), attuale.value(i))));
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(TestRisultatiSalva)

#include "tst_salvaRisultati.moc"
