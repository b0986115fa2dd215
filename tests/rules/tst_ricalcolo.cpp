// Rebuilding a product's stock from its documents (the standard and the
// forced recomputation and their routines) and the reset of the documents'
// warehouses from their causals, on SQLite and on MariaDB.
//
// A history is a list of document lines, separated by ";":
//   "kind:warehouses:quantity@cost"
// kind C a load from a supplier (its causal takes the net price as layer
// cost), V a sale to a customer, T a transfer, O an order (its causal moves
// no stock), Q a load whose causal has no layer switch; warehouses "A" or
// "A>B"; cost "-" leaves the line's Taglio empty. Each line is a document
// of its own, numbered from 1, dated 5 January 2024.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bCausali.h"
#include "rules/bGiacenze.h"
#include "rules/bRicalcolo.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"
#include "tst_giacenze_fixture.h"

#include <QScopeGuard>
#include <QtTest>

using namespace fixture;

namespace {
const QString CR = QStringLiteral("\r");
const QDate kData(2024, 1, 5);
} // namespace

class tst_ricalcolo : public QObject
{
    Q_OBJECT
public:
    explicit tst_ricalcolo(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    QMap<QString, qint32> m_mag;
    QMap<QChar, qint32> m_tipi;
    int m_numero = 0;

    // The causals and document types of the histories.
    void creaMondo()
    {
        m_mag.clear();
        m_mag.insert(QStringLiteral("A"), magazzino(QStringLiteral("A")));
        m_mag.insert(QStringLiteral("B"), magazzino(QStringLiteral("B")));
        m_tipi.clear();
        m_tipi.insert(u'C', tipoDocumento(QStringLiteral("CAR"), QStringLiteral("Carico"),
                                          causale(QStringLiteral("CAR"), -1, 2, 3, -1)));
        m_tipi.insert(u'V', tipoDocumento(QStringLiteral("VEN"), QStringLiteral("Vendita"),
                                          causale(QStringLiteral("VEN"), -1, 3, 1, 0)));
        m_tipi.insert(u'T', tipoDocumento(QStringLiteral("TRA"), QStringLiteral("Trasferimento"),
                                          causale(QStringLiteral("TRA"), -1, 3, 3, 0)));
        m_tipi.insert(u'O', tipoDocumento(QStringLiteral("ORD"), QStringLiteral("Ordine"),
                                          causale(QStringLiteral("ORD"), 0, 3, 1, 0)));
        m_tipi.insert(u'Q', tipoDocumento(QStringLiteral("CAQ"), QStringLiteral("Carico senza taglio"),
                                          causale(QStringLiteral("CAQ"), -1, 2, 3, 0)));
        m_numero = 0;
    }

    // Writes the history's documents and lines for the product.
    bool scriviStoria(qint32 prodotto, const QString& storia)
    {
        for (const QString& voce : storia.split(u';', Qt::SkipEmptyParts)) {
            const QStringList parti = voce.trimmed().split(u':');
            if (parti.size() != 3)
                return false;
            const QChar tipo = parti.at(0).at(0);
            const QStringList lati = parti.at(1).split(u'>');
            qint32 origine = 0;
            qint32 destinazione = 0;
            if (tipo == u'C' || tipo == u'Q') {
                destinazione = m_mag.value(lati.value(0));
            } else if (tipo == u'T') {
                origine = m_mag.value(lati.value(0));
                destinazione = m_mag.value(lati.value(1));
            } else {
                origine = m_mag.value(lati.value(0));
            }
            const QStringList qp = parti.at(2).split(u'@');
            const QString sTaglio = qp.value(1);
            const Currency taglio = sTaglio == QLatin1String("-") ? Currency() : Currency::fromString(sTaglio);
            const qint32 mov = movimento(m_tipi.value(tipo), ++m_numero, kData, origine, destinazione);
            const qint32 r = riga(mov, prodotto, qp.value(0).toDouble(), taglio, taglio);
            if (r <= 0)
                return false;
            // An empty Taglio, or one stored with more than 4 decimals.
            if (sTaglio == QLatin1String("-")
                && !ado().executeSQL(QStringLiteral("UPDATE DettagliMovimento SET Taglio = NULL WHERE RID = ?"), {r}, kSrc))
                return false;
            if (sTaglio.section(u'.', 1).size() > 4
                && !ado().executeSQL(QStringLiteral("UPDATE DettagliMovimento SET Taglio = ? WHERE RID = ?"),
                                     {sTaglio.toDouble(), r}, kSrc))
                return false;
        }
        return true;
    }

    // The layers before a rebuild ("A:2=-2 A:2.5=0") without those at
    // quantity 0 that are not there after it: a layer that lost all its
    // lines keeps its row at 0, which a rebuild has no line to make.
    static QString senzaZeriScomparsi(const QString& prima, const QString& dopo)
    {
        const QStringList restati = dopo.split(u' ', Qt::SkipEmptyParts);
        QStringList out;
        for (const QString& s : prima.split(u' ', Qt::SkipEmptyParts))
            if (!s.endsWith(QLatin1String("=0")) || restati.contains(s))
                out << s;
        return out.join(u' ');
    }
    // The warehouse totals of the layers in average-cost mode: "A=1 B=2".
    static QString perMagazzino(qint32 prodotto)
    {
        QMap<QString, double> m;
        for (const QString& s : strati(prodotto).split(u' ', Qt::SkipEmptyParts))
            m[s.section(u':', 0, 0)] += s.section(u'=', 1).toDouble();
        QStringList out;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out << it.key() + u'=' + numero(it.value());
        return out.join(u' ');
    }

    // A run inside its own transaction, as the window runs it; rolled back
    // unless it succeeded.
    bool standard(qint32 lProdotto)
    {
        cTransazione t(ado(), kSrc);
        return t.ok() && ricalcoloGiacenzeStandard(lProdotto) && t.commit();
    }
    cEsitoRegola forzato(qint32 lProdotto, bool bModifica = false)
    {
        cTransazione t(ado(), kSrc);
        if (!t.ok())
            return cEsitoRegola::erroreSql();
        const cEsitoRegola e = ricalcoloGiacenzeForzato(lProdotto, bModifica);
        if (e.ok() && !t.commit())
            return cEsitoRegola::erroreSql();
        return e;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        gPrezzoMedio = 0;
        gMesiPrezzoMedio = 12;
        QVERIFY(svuota());
        creaMondo();
        m_env->msg().clear();
    }
    void cleanup()
    {
        QVERIFY2(m_env->msg().calls().isEmpty(), qPrintable(m_env->msg().texts().join(QStringLiteral(" | "))));
    }

    void standard_data()
    {
        QTest::addColumn<bool>("tutti");
        QTest::addColumn<QString>("storia");
        QTest::addColumn<QString>("attesi");
        QTest::addColumn<double>("giacenzaAttesa");
        struct Caso {
            const char* nome;
            const char* storia;
            const char* attesi;
            double giacenza;
        };
        const Caso casi[] = {
            {"esempio: acquisti, vendita e trasferimento", "C:A:10@2; C:A:5@2.5; V:A:12@2; T:A>B:2@2.5",
             "A:2=-2 A:2.5=3 B:2.5=2", 3},
            {"causale che non muove la giacenza", "C:A:10@2; O:A:5@2", "A:2=10", 10},
            {"riga senza taglio conta a 0", "C:A:4@-", "A:0=4", 4},
            {"vendita a un costo senza acquisto", "C:A:10@2; V:A:3@3", "A:2=10 A:3=-3", 7},
            {"vendita che esaurisce lo strato", "C:A:3@2; V:A:3@2", "A:2=0", 0},
            {"reso del cliente", "C:A:10@2; V:A:-3@2", "A:2=13", 13},
            {"costi oltre il quarto decimale in uno strato", "C:A:1@2.00001; C:A:2@2", "A:2=3", 3},
            {"nessuna riga", "", "", 0},
        };
        for (bool tutti : {false, true})
            for (const Caso& c : casi)
                QTest::addRow("%s %s", tutti ? "tutti:" : "prodotto:", c.nome)
                    << tutti << QString::fromUtf8(c.storia) << QString::fromUtf8(c.attesi) << c.giacenza;
    }
    // Each layer holds what entered the warehouse at its cost minus what
    // left it; GIACENZA the sum. Old layers and totals are replaced.
    void standard()
    {
        QFETCH(bool, tutti);
        QFETCH(QString, storia);
        QFETCH(QString, attesi);
        QFETCH(double, giacenzaAttesa);
        const qint32 p = prodotto(QStringLiteral("P1"));
        QVERIFY(scriviStoria(p, storia));
        QVERIFY(strati(p, QStringLiteral("A:9=99 B:1=-4"), m_mag));
        QVERIFY(impostaGiacenza(p, 42));
        QVERIFY(standard(tutti ? -1 : p));
        QCOMPARE(strati(p), attesi);
        QCOMPARE(giacenza(p), giacenzaAttesa);
    }

    // The routines of one product, as the standard run calls them.
    void resetERicalcolaProdotto()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        const qint32 q = prodotto(QStringLiteral("P2"));
        QVERIFY(scriviStoria(p, QStringLiteral("C:A:10@2; C:A:5@2.5; V:A:12@2; T:A>B:2@2.5")));
        QVERIFY(strati(p, QStringLiteral("A:9=99"), m_mag));
        QVERIFY(strati(q, QStringLiteral("A:9=7"), m_mag));
        QVERIFY(impostaGiacenza(q, 7));
        QVERIFY(resetDettagliProdotti(p));
        QCOMPARE(strati(p), QString());
        QCOMPARE(giacenza(p), 0.0);
        QVERIFY(ricalcolaProdotto(p));
        QCOMPARE(strati(p), QStringLiteral("A:2=-2 A:2.5=3 B:2.5=2"));
        QCOMPARE(giacenza(p), 3.0);
        QCOMPARE(strati(q), QStringLiteral("A:9=7"));
        QCOMPARE(giacenza(q), 7.0);
    }

    // With 0 every layer goes and every total is 0, bills of materials and
    // products without stock control included.
    void resetTutti()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        const qint32 kit = prodotto(QStringLiteral("#KIT"), 1, 1);
        const qint32 nog = prodotto(QStringLiteral("NOG"), 0);
        for (qint32 x : {p, kit, nog}) {
            QVERIFY(strati(x, QStringLiteral("A:1=5"), m_mag));
            QVERIFY(impostaGiacenza(x, 5));
        }
        QVERIFY(resetDettagliProdotti(0));
        QCOMPARE(conta(QStringLiteral("DettagliProdotto")), 0);
        for (qint32 x : {p, kit, nog})
            QCOMPARE(giacenza(x), 0.0);
    }

    void setDettagliProdotto_data()
    {
        QTest::addColumn<bool>("cerca");
        QTest::addColumn<QString>("taglio");
        QTest::addColumn<QString>("attesi");
        QTest::newRow("trovato: somma") << true << "2.6667" << "A:2=1 A:2.6667=7";
        QTest::newRow("non trovato: nuovo strato") << true << "2.6666" << "A:2=1 A:2.6666=3 A:2.6667=4";
        QTest::newRow("senza ricerca: nuovo strato") << false << "2.5" << "A:2=1 A:2.5=3 A:2.6667=4";
    }
    void setDettagliProdotto()
    {
        QFETCH(bool, cerca);
        QFETCH(QString, taglio);
        QFETCH(QString, attesi);
        const qint32 p = prodotto(QStringLiteral("P1"));
        QVERIFY(strati(p, QStringLiteral("A:2=1 A:2.6667=4"), m_mag));
        const qint32 a = m_mag.value(QStringLiteral("A"));
        QCOMPARE(checkProdottoTaglioMagazzino(p, Currency::fromString(QStringLiteral("2.6667")), a) > 0, true);
        QCOMPARE(checkProdottoTaglioMagazzino(p, Currency::fromString(QStringLiteral("2.6667")), m_mag.value(QStringLiteral("B"))), 0);
        QVERIFY(::setDettagliProdotto(p, 3, Currency::fromString(taglio), a, cerca));
        QCOMPARE(strati(p), attesi);
    }

    // The standard run for all products rebuilds the ordinary products that
    // keep stock, and leaves bills of materials and products without stock
    // control as they are.
    void standardTuttiEsclusi()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        const qint32 senzaRighe = prodotto(QStringLiteral("P2"));
        const qint32 kit = prodotto(QStringLiteral("#KIT"), 1, 1);
        const qint32 nog = prodotto(QStringLiteral("NOG"), 0);
        QVERIFY(scriviStoria(p, QStringLiteral("C:A:10@2")));
        QVERIFY(scriviStoria(kit, QStringLiteral("C:A:10@2")));
        QVERIFY(scriviStoria(nog, QStringLiteral("C:A:10@2")));
        for (qint32 x : {senzaRighe, kit, nog}) {
            QVERIFY(strati(x, QStringLiteral("B:1=5"), m_mag));
            QVERIFY(impostaGiacenza(x, 5));
        }
        QVERIFY(standard(-1));
        QCOMPARE(strati(p), QStringLiteral("A:2=10"));
        QCOMPARE(strati(senzaRighe), QString());
        QCOMPARE(giacenza(senzaRighe), 0.0);
        for (qint32 x : {kit, nog}) {
            QCOMPARE(strati(x), QStringLiteral("B:1=5"));
            QCOMPARE(giacenza(x), 5.0);
        }
    }

    // Average-cost mode: one layer per warehouse at the current average.
    void standardPrezzoMedio()
    {
        gPrezzoMedio = 1;
        const qint32 p = prodotto(QStringLiteral("P1"));
        // Dated today, so that they fall in the averaged months.
        const qint32 a = m_mag.value(QStringLiteral("A"));
        const qint32 b = m_mag.value(QStringLiteral("B"));
        const QDate oggi = QDate::currentDate();
        QVERIFY(riga(movimento(m_tipi.value(u'C'), 1, oggi, 0, a), p, 10, Currency(2), Currency(2)) > 0);
        QVERIFY(riga(movimento(m_tipi.value(u'C'), 2, oggi, 0, a), p, 30, Currency(3), Currency(3)) > 0);
        QVERIFY(riga(movimento(m_tipi.value(u'V'), 3, oggi, a, 0), p, 5, Currency(9), Currency(2)) > 0);
        QVERIFY(riga(movimento(m_tipi.value(u'T'), 4, oggi, a, b), p, 4, Currency(2), Currency(2)) > 0);
        for (qint32 x : {-1, p}) {
            QVERIFY(standard(x));
            QCOMPARE(strati(p), QStringLiteral("A:2.75=31 B:2=4"));
            QCOMPARE(giacenza(p), 35.0);
        }
    }

    // The forced run replays only lines of documents whose causal moves
    // stock: an order that names a warehouse takes nothing off the shelf.
    void forzatoSaltaCausaleCheNonMuove()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        QVERIFY(scriviStoria(p, QStringLiteral("C:A:10@2; O:A:5@2")));
        for (qint32 x : {-1, p}) {
            const cEsitoRegola e = forzato(x);
            QCOMPARE(e.testo(), QStringLiteral("OK"));
            QCOMPARE(strati(p), QStringLiteral("A:2=10"));
            QCOMPARE(giacenza(p), 10.0);
        }
    }

    // All products: the whole layer table is rebuilt from the lines; what is
    // outside the selection ends with nothing.
    void forzatoTutti()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        const qint32 kit = prodotto(QStringLiteral("#KIT"), 1, 1);
        const qint32 nog = prodotto(QStringLiteral("NOG"), 0);
        QVERIFY(scriviStoria(p, QStringLiteral("C:A:10@2; C:A:5@2.5; V:A:12@2; T:A>B:2@2.5")));
        QVERIFY(scriviStoria(kit, QStringLiteral("C:A:10@2")));
        for (qint32 x : {kit, nog}) {
            QVERIFY(strati(x, QStringLiteral("B:1=5"), m_mag));
            QVERIFY(impostaGiacenza(x, 5));
        }
        QCOMPARE(forzato(-1).testo(), QStringLiteral("OK"));
        QCOMPARE(strati(p), QStringLiteral("A:2=-2 A:2.5=3 B:2.5=2"));
        QCOMPARE(giacenza(p), 3.0);
        for (qint32 x : {kit, nog}) {
            QCOMPARE(strati(x), QString());
            QCOMPARE(giacenza(x), 0.0);
        }
    }

    // A sale whose causal has no layer switch takes, in the replay, the
    // oldest layer with stock at that point, whatever cost it recorded.
    void forzatoVenditaDalloStratoPiuVecchio()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        QVERIFY(scriviStoria(p, QStringLiteral("C:A:10@3; C:A:10@2; V:A:12@2; V:A:3@2")));
        QCOMPARE(forzato(p).testo(), QStringLiteral("OK"));
        QCOMPARE(strati(p), QStringLiteral("A:2=7 A:3=-2"));
        QCOMPARE(giacenza(p), 5.0);
    }

    // Nothing to replay: the run fails and its rollback leaves all as it was.
    void forzatoSenzaRighe()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        QVERIFY(scriviStoria(p, QStringLiteral("O:A:5@2")));
        QVERIFY(strati(p, QStringLiteral("A:1=5"), m_mag));
        QVERIFY(impostaGiacenza(p, 5));
        const cEsitoRegola e = forzato(p);
        QCOMPARE(e.stato(), cEsitoRegola::Stato::Fallito);
        QCOMPARE(strati(p), QStringLiteral("A:1=5"));
        QCOMPARE(giacenza(p), 5.0);
    }

    // A load whose causal has no layer switch cannot find its cost: the
    // stock update's message names the line, the whole run rolls back.
    void forzatoCaricoSenzaTaglio()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        QVERIFY(scriviStoria(p, QStringLiteral("C:A:10@2")));
        m_numero = 1233;
        QVERIFY(scriviStoria(p, QStringLiteral("Q:A:4@2")));
        QVERIFY(strati(p, QStringLiteral("A:1=5"), m_mag));
        const cEsitoRegola e = forzato(-1);
        QCOMPARE(e.stato(), cEsitoRegola::Stato::Messaggio);
        QCOMPARE(e.testo(), QStringLiteral("Impossibile determinare il taglio.") + CR
                                + QStringLiteral("Manca il riferimento al prezzo di costo del prodotto.") + CR + CR
                                + QStringLiteral("Informazioni: ") + CR + QStringLiteral(" - ")
                                + QStringLiteral(" - Documento : [Carico senza taglio]") + CR
                                + QStringLiteral(" - Nr: [1.234]") + CR + QStringLiteral(" - Data : [05/01/2024]") + CR
                                + QStringLiteral(" - Prodotto: [P1 - Prodotto P1]"));
        QCOMPARE(strati(p), QStringLiteral("A:1=5"));
    }

    // A line whose statement fails stops the run: the result names the
    // line ("#err" and the document, number, date and product), the failure
    // has been reported, and the whole run rolls back.
    void forzatoRigaFallita()
    {
        const qint32 p = prodotto(QStringLiteral("P1"));
        const qint32 q = prodotto(QStringLiteral("P2"));
        QVERIFY(scriviStoria(p, QStringLiteral("C:A:10@2")));
        m_numero = 41;
        QVERIFY(scriviStoria(q, QStringLiteral("C:A:4@3")));
        QVERIFY(strati(q, QStringLiteral("A:1=5"), m_mag));
        // The layers of the second product cannot be written.
        const QString trigger = m_tipo == TipoDb::MySql
            ? QStringLiteral("CREATE TRIGGER bloccaStrato BEFORE INSERT ON DettagliProdotto FOR EACH ROW "
                             "BEGIN IF NEW.FK_PRODOTTO = %1 THEN SIGNAL SQLSTATE '45000' "
                             "SET MESSAGE_TEXT = 'strato bloccato'; END IF; END")
            : QStringLiteral("CREATE TRIGGER bloccaStrato BEFORE INSERT ON DettagliProdotto WHEN NEW.FK_PRODOTTO = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'strato bloccato'); END");
        QVERIFY(ado().executeSQL(trigger.arg(q), kSrc));
        auto togli = qScopeGuard([] { ado().executeSQL(QStringLiteral("DROP TRIGGER bloccaStrato"), kSrc); });
        const cEsitoRegola e = forzato(-1);
        QCOMPARE(e.stato(), cEsitoRegola::Stato::Messaggio);
        QCOMPARE(e.testo(), QStringLiteral("#err") + CR + CR + QStringLiteral("Informazioni:") + CR
                                + QStringLiteral(" - ") + QStringLiteral(" - Documento : [Carico]") + CR
                                + QStringLiteral(" - Nr: [42]") + CR + QStringLiteral(" - Data : [05/01/2024]") + CR
                                + QStringLiteral(" - Prodotto: [P2 - Prodotto P2]"));
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) > 0);
        m_env->msg().clear();
        QCOMPARE(strati(p), QString());
        QCOMPARE(strati(q), QStringLiteral("A:1=5"));
    }

    // "Modifica Origine/Destinazione" acts only on a run for all products.
    void forzatoModificaOrigineDestinazione_data()
    {
        QTest::addColumn<bool>("tutti");
        QTest::addColumn<bool>("modificati");
        QTest::newRow("prodotto scelto: documenti invariati") << false << false;
        QTest::newRow("tutti i prodotti: dalle causali") << true << true;
    }
    void forzatoModificaOrigineDestinazione()
    {
        QFETCH(bool, tutti);
        QFETCH(bool, modificati);
        const qint32 a = m_mag.value(QStringLiteral("A"));
        const qint32 b = m_mag.value(QStringLiteral("B"));
        const qint32 tipo = tipoDocumento(QStringLiteral("CAB"), QStringLiteral("Carico in B"),
                                          causale(QStringLiteral("CAB"), -1, 2, 3, -1, 0, b));
        const qint32 p = prodotto(QStringLiteral("P1"));
        const qint32 mov = movimento(tipo, 1, kData, 0, a);
        QVERIFY(riga(mov, p, 10, Currency(2), Currency(2)) > 0);
        QCOMPARE(forzato(tutti ? -1 : p, true).testo(), QStringLiteral("OK"));
        const qint32 dest = ado().getValueBySQL(QStringLiteral("SELECT FK_DESTINAZIONE FROM Movimenti WHERE RID = ?"),
                                                {mov}, kSrc).toInt();
        QCOMPARE(dest, modificati ? b : a);
        QCOMPARE(strati(p), modificati ? QStringLiteral("B:2=10") : QStringLiteral("A:2=10"));
    }

    void resetCausali_data()
    {
        QTest::addColumn<int>("tipoOrigine");
        QTest::addColumn<QString>("magazzinoCausale");
        QTest::addColumn<QString>("magazzinoDocumento");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("magazzino della causale") << 3 << "B" << "A" << "B";
        QTest::newRow("magazzino della causale su documento senza") << 3 << "B" << "" << "B";
        QTest::newRow("causale di magazzino senza magazzino: invariato") << 3 << "" << "A" << "A";
        QTest::newRow("causale di magazzino senza magazzino, documento senza") << 3 << "" << "" << "";
        QTest::newRow("cliente: invariato") << 1 << "B" << "A" << "A";
        QTest::newRow("fornitore: invariato") << 2 << "B" << "A" << "A";
    }
    // Origins and destinations from the causals, each side on its own.
    void resetCausali()
    {
        QFETCH(int, tipoOrigine);
        QFETCH(QString, magazzinoCausale);
        QFETCH(QString, magazzinoDocumento);
        QFETCH(QString, atteso);
        const qint32 mc = m_mag.value(magazzinoCausale);
        const qint32 md = m_mag.value(magazzinoDocumento);
        // The same case on the origin side and, mirrored, on the destination.
        const qint32 tOrig = tipoDocumento(QStringLiteral("X1"), QStringLiteral("X1"),
                                           causale(QStringLiteral("X1"), -1, tipoOrigine, 1, 0, mc, 0));
        const qint32 tDest = tipoDocumento(QStringLiteral("X2"), QStringLiteral("X2"),
                                           causale(QStringLiteral("X2"), -1, 2, tipoOrigine, 0, 0, mc));
        const qint32 altro = m_mag.value(QStringLiteral("A"));
        const qint32 mOrig = movimento(tOrig, 1, kData, md, altro);
        const qint32 mDest = movimento(tDest, 2, kData, altro, md);
        QVERIFY(resetCausaliToMovimenti());
        auto magazzino = [&](const char* col, qint32 mov) {
            const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT ") + QLatin1String(col)
                                                       + QStringLiteral(" FROM Movimenti WHERE RID = ?"),
                                                   {mov}, kSrc);
            return v.isNull() ? QString() : m_mag.key(v.toInt());
        };
        QCOMPARE(magazzino("FK_ORIGINE", mOrig), atteso);
        QCOMPARE(magazzino("FK_DESTINAZIONE", mDest), atteso);
        // The other side of each document is its causal's other kind: kept.
        QCOMPARE(magazzino("FK_DESTINAZIONE", mOrig), QStringLiteral("A"));
        QCOMPARE(magazzino("FK_ORIGINE", mDest), QStringLiteral("A"));
    }

    void invariante_data()
    {
        QTest::addColumn<int>("prezzoMedio");
        QTest::newRow("strati") << 0;
        QTest::newRow("prezzo medio") << 1;
    }
    // Documents saved through the stock update, as the document window
    // saves them (the cost used goes into the line's Taglio), leave layers
    // that a standard rebuild does not change: every layer, those at cost 0
    // and those at quantity 0 included, with the same quantity at the same
    // cost, and the same totals. Only a layer the updates left at quantity 0
    // may be missing after the rebuild, when no line has its cost any more.
    // Among the lines, loads at cost 0 (goods received before their price
    // was typed) whose cost is typed later, or that are then removed. In
    // average-cost mode the warehouse totals.
    void invariante()
    {
        QFETCH(int, prezzoMedio);
        gPrezzoMedio = quint8(prezzoMedio);
        const qint32 a = m_mag.value(QStringLiteral("A"));
        const qint32 b = m_mag.value(QStringLiteral("B"));
        const QDate oggi = QDate::currentDate();
        const qint32 tCar = m_tipi.value(u'C');
        const qint32 tVen = m_tipi.value(u'V');
        const qint32 tTra = m_tipi.value(u'T');
        QList<qint32> prodotti;
        for (int i = 0; i < 3; ++i)
            prodotti << prodotto(QStringLiteral("P%1").arg(i));

        struct Riga {
            qint32 rid;
            qint32 prodotto;
            qint32 origine;
            qint32 destinazione;
            float quantita;
            Currency taglio;
        };
        QList<Riga> salvate;
        // Saves a line: the stock first, then the row with the cost used.
        auto salva = [&](qint32 tipo, qint32 prodotto, qint32 origine, qint32 destinazione, float q,
                         Currency prezzo, bool bTaglio) {
            cTransazione t(ado(), kSrc);
            QVERIFY(t.ok());
            Currency c = bTaglio || gPrezzoMedio == 1 ? prezzo : Currency(-1);
            Currency cOld(-1);
            qint32 lRiga = 0;
            QCOMPARE(::aggiornaGiacenze(q, 0, c, prodotto, 1, origine > 0 ? origine : -1,
                                        destinazione > 0 ? destinazione : -1, QStringLiteral("x"), cOld, lRiga)
                         .testo(),
                     QStringLiteral("OK"));
            const qint32 mov = movimento(tipo, ++m_numero, oggi, origine, destinazione);
            const qint32 rid = riga(mov, prodotto, q, prezzo, c);
            QVERIFY(rid > 0);
            salvate << Riga{rid, prodotto, origine, destinazione, q, c};
            QVERIFY(t.commit());
        };
        // Changes a saved line's quantity (and, for a load, its cost).
        auto modifica = [&](int indice, float q, Currency nuovoTaglio, int azione) {
            Riga& r = salvate[indice];
            cTransazione t(ado(), kSrc);
            QVERIFY(t.ok());
            Currency c = nuovoTaglio < Currency() ? r.taglio : nuovoTaglio;
            Currency cOld = nuovoTaglio < Currency() ? Currency(-1) : r.taglio;
            qint32 lRiga = r.rid;
            QCOMPARE(::aggiornaGiacenze(q, r.quantita, c, r.prodotto, azione, r.origine > 0 ? r.origine : -1,
                                        r.destinazione > 0 ? r.destinazione : -1, QStringLiteral("x"), cOld, lRiga)
                         .testo(),
                     QStringLiteral("OK"));
            if (azione == 3) {
                QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DettagliMovimento WHERE RID = ?"), {r.rid}, kSrc));
            } else {
                QVERIFY(ado().executeSQL(QStringLiteral("UPDATE DettagliMovimento SET Quantita = ?, Taglio = ?, "
                                                        "PrezzoNetto = ? WHERE RID = ?"),
                                         {double(q), QVariant::fromValue(c), QVariant::fromValue(c), r.rid}, kSrc));
                r.quantita = q;
                r.taglio = c;
            }
            QVERIFY(t.commit());
        };

        for (int giro = 0; giro < 2; ++giro) {
            for (int i = 0; i < prodotti.size(); ++i) {
                const qint32 p = prodotti.at(i);
                salva(tCar, p, 0, a, 10 + i, Currency::fromString(QStringLiteral("2.5")), true);
                salva(tCar, p, 0, a, 4, Currency(2 + giro), true);
                salva(tVen, p, a, 0, 7.5f, Currency(9), false);
                salva(tTra, p, a, b, 3, Currency(9), false);
                salva(tVen, p, b, 0, 1.25f, Currency(9), false);
                salva(tCar, p, 0, b, 2, Currency::fromString(QStringLiteral("2.6667")), true);
                salva(tVen, p, a, 0, 40, Currency(9), false);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        // Loads at cost 0, and fractional quantities.
        const int zero = int(salvate.size());
        for (int i = 0; i < prodotti.size(); ++i) {
            salva(tCar, prodotti.at(i), 0, a, 6, Currency(), true);
            salva(tCar, prodotti.at(i), 0, b, 0.1f, Currency(), true);
            salva(tCar, prodotti.at(i), 0, a, 0.2f, Currency(), true);
            salva(tVen, prodotti.at(i), a, 0, 0.3f, Currency(9), false);
            if (QTest::currentTestFailed())
                return;
        }
        modifica(0, 12, Currency::fromString(QStringLiteral("2.2")), 2); // load: cost and quantity moved
        modifica(2, 5, Currency(-1), 2);                                 // sale from 7.5 to 5
        modifica(8, 0, Currency(-1), 3);                                 // a load removed
        modifica(10, 0, Currency(-1), 3);                                // a transfer removed
        modifica(17, 2.5f, Currency(-1), 2);                             // a transfer changed
        modifica(zero, 6, Currency(2), 2);                               // 0-cost load: its cost typed
        modifica(zero + 4, 6, Currency(3), 2);                           // the same, then removed
        modifica(zero + 4, 0, Currency(-1), 3);
        modifica(zero + 8, 7, Currency::fromString(QStringLiteral("2.5")), 3); // removed as its cost is typed
        modifica(zero + 1, 0.1f, Currency(2), 2);                        // 0,1 from 0 to 2 in B
        if (QTest::currentTestFailed())
            return;

        QMap<qint32, QString> prima;
        QMap<qint32, double> giacenzePrima;
        for (qint32 p : prodotti) {
            prima.insert(p, gPrezzoMedio == 1 ? perMagazzino(p) : strati(p));
            giacenzePrima.insert(p, giacenza(p));
        }
        QVERIFY(standard(-1));
        for (qint32 p : prodotti) {
            if (gPrezzoMedio == 1) {
                QCOMPARE(perMagazzino(p), prima.value(p));
            } else {
                const QString dopo = strati(p);
                QCOMPARE(dopo, senzaZeriScomparsi(prima.value(p), dopo));
            }
            QCOMPARE(giacenza(p), giacenzePrima.value(p));
            QVERIFY(!prima.value(p).isEmpty());
        }
    }

    void durataPrevista_data()
    {
        QTest::addColumn<qint64>("secondi");
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("10 secondi per il primo di 4") << qint64(10) << 1 << 4 << "00:00:40 al termine";
        QTest::newRow("prima del primo secondo") << qint64(0) << 3 << 400 << "00:00:00 al termine";
        QTest::newRow("metà al pari: 7,5 -> 8") << qint64(5) << 2 << 3 << "00:00:08 al termine";
        QTest::newRow("metà al pari: 4,5 -> 4") << qint64(3) << 2 << 3 << "00:00:04 al termine";
        QTest::newRow("ore") << qint64(3600) << 1 << 2 << "02:00:00 al termine";
        QTest::newRow("giorni") << qint64(50000) << 1 << 2 << "1 day(s), 03:46:40 al termine";
    }
    // The projected duration of the whole run, not the time still to go.
    void durataPrevista()
    {
        QFETCH(qint64, secondi);
        QFETCH(int, i);
        QFETCH(int, n);
        QFETCH(QString, atteso);
        QCOMPARE(testoDurataPrevista(secondi, i, n), atteso);
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(tst_ricalcolo)

#include "tst_ricalcolo.moc"
