// Two tills and a back office saving at once on one database, as a shop
// runs them: each till rings counter sales (the counter-sale customer's,
// joining its day's document) and sales to a named customer, paid and not;
// the back office saves sale documents and edits product cards (with their
// alternatives). Every save picks a few of the same products in its own
// order. On MariaDB such saves met in deadlocks the retry did not absorb
// (the line inserts' reference checks holding a product shared, the stock
// update then asking for it alone, in another order than the other
// program), and the cashier had to ring the sale again. Every save reported
// done must be stored exactly once, with its stock; none may be refused;
// no window may open. The programs are copies of this executable
// ("--lavoratore"), each with its own connection.

#include "bNegozioDati.h"
#include "client/sale/bNumeriVendita.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "documents/cDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "platform/cMessages.h"
#include "products/cProdotto.h"
#include "support/cLavoratori.h"
#include "support/cPerTipo.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

using namespace client;
using namespace negozio;

namespace {

const QString kSrc = QStringLiteral("tst_salvataggiIncrociati");
const QDate kGiorno(2026, 12, 16);
constexpr int kProdotti = 6;
constexpr double kScorta = 1000000;

// The worker's windows: counted and written to standard error; every
// question answered Yes (the document save asks about its journal entry).
class cMessaggiContati : public cMessageFacade
{
public:
    int finestre = 0;
    MsgResult msgBox(const QString& text, MsgButtons, MsgIcon, const QString&, std::optional<MsgResult>) override
    {
        ++finestre;
        std::fprintf(stderr, "MSG %s\n", qPrintable(text));
        return MsgResult::Yes;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList fileDialog(FileDialogKind, const QString&, const QString&, const QString&) override { return {}; }
    int errorWindow(const ErrorWindowData& d) override
    {
        ++finestre;
        std::fprintf(stderr, "ERR %lld %s\n", d.numero, qPrintable(d.descrizione));
        return 1;
    }
};

// The shop of the till tests with the invoice type "FT" and six products
// with plenty of stock.
struct Negozio : NegozioBanco {
    qint32 tipoFT = 0;
    QList<qint32> prodotti;

    bool crea()
    {
        if (!NegozioBanco::crea(kSrc))
            return false;
        cDatiTest t(kSrc);
        cDatiTest::TipoDocumento d;
        d.codice = QStringLiteral("FT");
        d.descrizione = QStringLiteral("Fattura");
        d.causale = causaleVendita;
        d.numeratore = t.numeratore(QStringLiteral("FT"));
        tipoFT = t.tipoDocumento(d);
        prodotti = {p1, p2};
        for (int i = 2; i < kProdotti; ++i) {
            cDatiTest::Prodotto p;
            p.codice = QStringLiteral("C%1").arg(i);
            p.iva = iva;
            p.listino1 = 10;
            prodotti << t.prodotto(p);
        }
        // p1 and p2 hold 100 each already.
        for (qint32 p : std::as_const(prodotti))
            t.strato(p, mag, 1, kScorta - (p == p1 || p == p2 ? 100 : 0));
        errori = t.errori();
        return t.ok();
    }

    QStringList chiavi() const
    {
        QStringList k{QString::number(tipoVB), QString::number(tipoFT), QString::number(banco),
                      QString::number(rossi),  QString::number(pagVB),  QString::number(pag30),
                      QString::number(incassoContanti), QString::number(clienti), QString::number(iva)};
        QStringList p;
        for (qint32 r : prodotti)
            p << QString::number(r);
        return k << p.join(u',');
    }

    void daChiavi(const QStringList& a)
    {
        tipoVB = a.value(0).toInt();
        tipoFT = a.value(1).toInt();
        banco = a.value(2).toInt();
        rossi = a.value(3).toInt();
        pagVB = a.value(4).toInt();
        pag30 = a.value(5).toInt();
        incassoContanti = a.value(6).toInt();
        clienti = a.value(7).toInt();
        iva = a.value(8).toInt();
        prodotti.clear();
        for (const QString& s : a.value(9).split(u','))
            prodotti << s.toInt();
    }
};

// A few of the products, each once, in an order of their own.
QList<QPair<qint32, int>> scelta(const QList<qint32>& prodotti)
{
    QList<qint32> tutti = prodotti;
    QList<QPair<qint32, int>> out;
    const int n = 2 + QRandomGenerator::global()->bounded(3);
    for (int i = 0; i < n && !tutti.isEmpty(); ++i) {
        const qint32 p = tutti.takeAt(QRandomGenerator::global()->bounded(int(tutti.size())));
        out << qMakePair(p, 1 + QRandomGenerator::global()->bounded(3));
    }
    return out;
}

QString testoRighe(const QList<QPair<qint32, int>>& righe)
{
    QStringList s;
    for (const auto& [p, q] : righe)
        s << QStringLiteral("%1:%2").arg(p).arg(q);
    return s.join(u',');
}

// A till: its sales one after the other for the given time, in turn the
// counter-sale customer's, a named customer's paid and one not paid.
void cassa(const Negozio& n, int indice, qint64 durata, QTextStream& out)
{
    gIDCassa = 10 + indice;
    QElapsedTimer tempo;
    tempo.start();
    for (int i = 0; tempo.elapsed() < durata; ++i) {
        const int caso = (i + indice) % 3;
        cVendita v;
        v.resetTestata(kGiorno);
        v.setInfoDocumento(n.tipoVB);
        cTestataVendita& t = v.testata();
        t.lIDCliente = caso == 0 ? n.banco : n.rossi;
        t.lPagamentoCliente = caso == 0 ? 0 : n.pag30;
        t.lIDPagamento = n.incassoContanti;
        t.bPagato = caso != 2;
        t.bPrezziIva = true;
        if (caso == 0) {
            const cDocumentoDelGiorno g = getProgByDataForNewVendita(kGiorno);
            if (g.lProgressivo > 0)
                v.caricaTestata(g);
        }
        const QList<QPair<qint32, int>> righe = scelta(n.prodotti);
        for (const auto& [p, q] : righe)
            v.aggiungiRiga(rigaPrezzata(p, QStringLiteral("P%1").arg(p), QStringLiteral("Articolo %1").arg(p), n.iva,
                                        QByteArray::number(q).constData(), "10.00"));
        if (salvaVendita(v).ok())
            out << "vendita " << v.testata().lRid << ' ' << v.testata().lSottoProgressivo << ' ' << testoRighe(righe)
                << '\n';
        else
            out << "rifiutata\n";
        out.flush();
    }
}

cRigaDocumento rigaDocumento(qint32 prodotto, int quantita, qint32 iva)
{
    cRigaDocumento r;
    r.stato = ::StatoRiga::Nuova;
    r.lIdProdotto = prodotto;
    r.sCodice = QStringLiteral("P%1").arg(prodotto);
    r.sDescrizione = QStringLiteral("Articolo %1").arg(prodotto);
    r.quantita = Decimale::fromInt(quantita);
    r.prezzoListino = soldi("10");
    r.prezzoNetto = soldi("10");
    r.imponibile = (Decimale::fromCurrency(r.prezzoNetto) * r.quantita).toCurrency();
    r.valoreIva = dec("22");
    r.lIdIva = iva;
    r.sCodIva = QStringLiteral("22");
    r.ivaUnitaria = (Decimale::fromCurrency(r.prezzoNetto) * r.valoreIva).diviso10(2).toCurrency();
    r.totaleIva = (Decimale::fromCurrency(r.imponibile) * r.valoreIva).diviso10(2).toCurrency();
    r.importo = r.imponibile + r.totaleIva;
    r.sconto1 = r.sconto2 = r.sconto3 = Decimale::fromInt(0);
    return r;
}

// The back office: in turn a sale document to Rossi and the card of a
// product saved with a new description and another product as its
// alternative.
void ufficio(const Negozio& n, qint64 durata, QTextStream& out)
{
    QElapsedTimer tempo;
    tempo.start();
    for (int i = 0; tempo.elapsed() < durata; ++i) {
        if (i % 2 == 0) {
            cDocumento d;
            d.caricaMovimento(n.tipoFT);
            d.intestazione.data = kGiorno;
            d.intestazione.iAnno = kGiorno.year();
            d.intestazione.destinazione.campo.lRid = n.rossi;
            d.intestazione.pagamento.lRid = n.pag30;
            const QList<QPair<qint32, int>> righe = scelta(n.prodotti);
            for (const auto& [p, q] : righe)
                d.righe << rigaDocumento(p, q, n.iva);
            if (saveRecord(d, false))
                out << "documento " << d.intestazione.lRid << " 0 " << testoRighe(righe) << '\n';
            else
                out << "rifiutata\n";
        } else {
            const QList<QPair<qint32, int>> due = scelta(n.prodotti);
            cProdotto p;
            if (prodotti::carica(due.at(0).first, QString(), false, p, kSrc) != prodotti::EsitoCaricamento::Trovato) {
                out << "rifiutata\n";
                continue;
            }
            p.descrizione = QStringLiteral("Scheda %1").arg(i);
            p.alternativi = {cAlternativo{due.at(1).first, QStringLiteral("P%1").arg(due.at(1).first)}};
            if (prodotti::salva(p, QDateTime(), kSrc))
                out << "prodotto " << p.rid << ' ' << p.descrizione << '\n';
            else
                out << "rifiutata\n";
        }
        out.flush();
    }
}

// program, "--lavoratore", "cassa" or "ufficio", index, milliseconds, the
// shop's keys
int lavoratore(const QStringList& a)
{
    cLavoratore l;
    auto messaggi = std::make_unique<cMessaggiContati>();
    cMessaggiContati* conta = messaggi.get();
    setMessages(std::move(messaggi));
    const QString modo = a.value(2);
    const int indice = a.value(3).toInt();
    const qint64 durata = a.value(4).toLongLong();
    Negozio n;
    n.daChiavi(a.mid(5));
    n.impostaCassa(n.tipoVB);
    ::gDecimaliDopo = 2;
    ::gBloccoPN = 0;
    ::gDescPN = 0;
    if (!ado().Connect(kSrc))
        return 2;
    ado().disconnect();
    if (!l.attendiVia())
        return 3;
    QTextStream out(stdout);
    if (modo == QLatin1String("cassa"))
        cassa(n, indice, durata, out);
    else
        ufficio(n, durata, out);
    out << "finestre " << conta->finestre << '\n';
    out.flush();
    ado().disconnect();
    return 0;
}

} // namespace

class SalvataggiIncrociati : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;

public:
    explicit SalvataggiIncrociati(TipoDb tipo) : m_tipo(tipo) {}

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        ado().TerminateConnection();
        m_env.reset();
    }

    void tillEUfficio()
    {
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        ado().TerminateConnection();
        // Long enough for the saves to meet many times (the deadlocks
        // showed within seconds), short enough for every run of the suite.
        const qint64 durata = m_tipo == TipoDb::MySql ? 40000 : 15000;
        bool ok = false;
        const QStringList out = eseguiLavoratori(
            3,
            [&](int i) {
                return QStringList{i < 2 ? QStringLiteral("cassa") : QStringLiteral("ufficio"), QString::number(i),
                                   QString::number(durata)}
                    + n.chiavi();
            },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(out.mid(qMax(0, int(out.size()) - 20)).join(u'|')));

        int rifiutate = 0, finestre = 0, vendite = 0, documenti = 0, schede = 0;
        QSet<QString> salvate;
        QHash<qint32, int> venduto;
        QHash<qint32, QString> descrizione;
        QStringList errori;
        for (const QString& r : out) {
            const QStringList c = r.split(u' ');
            const QString tipo = c.value(0);
            if (tipo == QLatin1String("rifiutata")) {
                ++rifiutate;
            } else if (tipo == QLatin1String("finestre")) {
                finestre += c.value(1).toInt();
            } else if (tipo == QLatin1String("prodotto")) {
                ++schede;
                descrizione.insert(c.value(1).toInt(), c.mid(2).join(u' '));
            } else if (tipo == QLatin1String("vendita") || tipo == QLatin1String("documento")) {
                (tipo == QLatin1String("vendita") ? vendite : documenti)++;
                const qint32 doc = c.value(1).toInt();
                const int sotto = c.value(2).toInt();
                const QString chiave = QStringLiteral("%1/%2").arg(doc).arg(sotto);
                if (salvate.contains(chiave))
                    errori << QStringLiteral("%1 riportata due volte").arg(chiave);
                salvate.insert(chiave);
                // Its lines are stored once each, with their quantities.
                QStringList attese;
                for (const QString& pq : c.value(3).split(u',')) {
                    const QStringList x = pq.split(u':');
                    venduto[x.value(0).toInt()] += x.value(1).toInt();
                    attese << QStringLiteral("%1|%2").arg(x.value(0), x.value(1));
                }
                QString sql = QStringLiteral("SELECT FK_PRODOTTO, QUANTITA FROM DettagliMovimento WHERE FK_MOVIMENTO = ?");
                QVariantList p{doc};
                if (sotto > 0) {
                    sql += QStringLiteral(" AND EXTRAPROG = ?");
                    p << sotto;
                }
                QStringList stored;
                for (const QString& s : righe(sql + QStringLiteral(" ORDER BY RID"), p)) {
                    const QStringList x = s.split(u'|');
                    stored << QStringLiteral("%1|%2").arg(x.value(0)).arg(x.value(1).toDouble());
                }
                if (stored != attese)
                    errori << QStringLiteral("%1: %2 invece di %3").arg(chiave, stored.join(u' '), attese.join(u' '));
            }
        }
        qInfo("%d vendite, %d documenti, %d schede prodotto, %d rifiutate", vendite, documenti, schede, rifiutate);
        if (m_tipo == TipoDb::MySql && (rifiutate > 0 || finestre > 0)) {
            // What the server saw last, for whoever reads a failed run.
            RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SHOW ENGINE INNODB STATUS"), kSrc);
            if (rs && !rs->isEOF()) {
                const QString t = rs->value(2).toString();
                const qsizetype i = t.indexOf(QLatin1String("LATEST DETECTED DEADLOCK"));
                if (i >= 0)
                    qInfo("%s", qPrintable(t.mid(i, 6000)));
            }
            chiudiRecordset(rs);
            ado().disconnect();
        }
        QCOMPARE(rifiutate, 0);
        QCOMPARE(finestre, 0);
        QVERIFY2(errori.isEmpty(), qPrintable(errori.mid(0, 10).join(u'\n')));
        QVERIFY(vendite > 0 && documenti > 0 && schede > 0);
        // Nothing stored that no save reported: every sale and document
        // with lines is one of those reported.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT FK_MOVIMENTO, EXTRAPROG FROM "
                                       "DettagliMovimento) X")),
                 int(salvate.size()));
        // Stock: each product lower by what was sold of it, its layers
        // agreeing with its total.
        for (qint32 p : std::as_const(n.prodotti)) {
            QCOMPARE(giacenza(p), kScorta - venduto.value(p));
            QCOMPARE(strati(p), kScorta - venduto.value(p));
        }
        // The last card saved of each product is what is stored.
        for (auto it = descrizione.cbegin(); it != descrizione.cend(); ++it)
            QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {it.key()}).toString(),
                     it.value());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    return eseguiPerTipo<SalvataggiIncrociati>(argc, argv);
}

#include "tst_salvataggiIncrociati.moc"
