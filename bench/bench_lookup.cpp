// Lookup benchmark on an SQLite file of 100,000 products (by default):
//   - the barcode lookup (validaProdotto, validaProdottoEsteso) against the
//     same bare indexed query, prepared once and read with QSqlQuery;
//   - each keystroke's refreshed search of the search dialog (the statement
//     the dialog builds, run through the access object and materialised)
//     against the bare indexed range query with the same order and limit,
//     for a code typed one character at a time; the same search without the
//     prefix range (LIKE alone) for comparison; and the whole keystroke in
//     the dialog, list filling included.
// Prints the times and the ratios (goal: barcode within 2x, keystroke query
// within 3x of the bare query).
//
//   build/bench/bench_lookup [products]

#include "common/bGlobali.h"
#include "common/bLookupSql.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmRicerca.h"
#include "platform/cRecordset.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char* kParole[] = {"Vite", "Dado", "Rondella", "Bullone", "Tassello", "Chiodo", "Staffa", "Cerniera",
                         "Maniglia", "Molla", "Perno", "Rivetto", "Graffa", "Gancio", "Anello", "Piastra"};
const char* kMateriali[] = {"acciaio", "ottone", "inox", "zincato", "nylon", "alluminio", "rame", "ferro"};

QString codiceDi(int i)
{
    const char lettere[] = "ABCDEFGH";
    QString c = QString(QLatin1Char(lettere[(i / 8) % 8])) + QLatin1Char(lettere[i % 8])
        + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    return i % 5 == 0 ? c.toLower() : c; // some codes stored in small letters
}

QString barcodeDi(int i)
{
    return QStringLiteral("800%1").arg(qint64(i) * 7919 % 10000000000LL, 10, 10, QLatin1Char('0'));
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median over rounds of the mean time of one call, in microseconds.
double misura(int giri, int volte, const std::function<void(int)>& f)
{
    std::vector<double> t;
    for (int g = 0; g < giri; ++g) {
        QElapsedTimer e;
        e.start();
        for (int k = 0; k < volte; ++k)
            f(g * volte + k);
        t.push_back(double(e.nsecsElapsed()) / 1000.0 / volte);
    }
    return mediana(t);
}

// The bare query and the routine measured in alternating rounds, so that
// the load of the machine weighs on both alike: the median time of each and
// the median of the rounds' ratios.
struct cConfronto {
    double nudo;
    double routine;
    double rapporto;
};
cConfronto confronta(int giri, int volte, const std::function<void(int)>& nudo, const std::function<void(int)>& routine)
{
    std::vector<double> tn, tr, rr;
    for (int g = 0; g < giri; ++g) {
        const double a = misura(1, volte, [&](int k) { nudo(g * volte + k); });
        const double b = misura(1, volte, [&](int k) { routine(g * volte + k); });
        tn.push_back(a);
        tr.push_back(b);
        rr.push_back(b / a);
    }
    return {mediana(tn), mediana(tr), mediana(rr)};
}

int leggiTutto(QSqlQuery& q)
{
    int n = 0;
    const int campi = 3;
    while (q.next()) {
        for (int c = 0; c < campi; ++c)
            (void)q.value(c);
        ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int prodotti = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    cTestEnv env;
    env.useSqlite();

    QElapsedTimer tCarica;
    tCarica.start();
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery ins(ado().currentDatabase());
        ins.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, BARCODE, EXTRACODICE, DESCRIZIONE, FK_IVA, GIACENZA) "
                                   "VALUES (?, ?, ?, ?, ?, 1, ?)"));
        for (int i = 1; i <= prodotti; ++i) {
            ins.bindValue(0, i + 1);
            ins.bindValue(1, codiceDi(i));
            ins.bindValue(2, barcodeDi(i));
            ins.bindValue(3, i % 3 == 0 ? QVariant(QStringLiteral("X%1").arg(i)) : QVariant());
            ins.bindValue(4, QString(QString::fromLatin1(kParole[i % 16]) + u' ' + QString::fromLatin1(kMateriali[(i / 16) % 8])
                                 + QStringLiteral(" %1 mm").arg(i % 97)));
            ins.bindValue(5, double(i % 50));
            if (!ins.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
        }
        ins.finish();
        t.commit();
    }
    std::printf("prodotti                                %8d (caricati in %.1f s)\n", prodotti,
                double(tCarica.elapsed()) / 1000.0);

    // --- Barcode --------------------------------------------------------------
    const int volte = 500;
    const int giri = 9;
    auto barcodeCaso = [&](int k) { return barcodeDi(int((qint64(k) * 48271) % prodotti) + 1); };

    // The bare queries run on the access object's own connection, held open
    // for the whole comparison.
    ado().Connect();
    QSqlQuery nudo(ado().currentDatabase());
    nudo.setForwardOnly(true);
    nudo.prepare(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti WHERE BARCODE = ?"));
    QSqlQuery nudoEsteso(ado().currentDatabase());
    nudoEsteso.setForwardOnly(true);
    nudoEsteso.prepare(QStringLiteral(
        "SELECT P.RID, P.CODICE, P.DESCRIZIONE, I.CODICE, P.GIACENZA, I.VALORE, P.FK_UNITAMISURA, UM.CODICE, M.CODICE, "
        "P.ELENCOSPECIALE FROM Prodotti P LEFT JOIN Iva I ON P.FK_IVA = I.RID LEFT JOIN UnitaMisura UM ON "
        "P.FK_UNITAMISURA = UM.RID LEFT JOIN Marche M ON P.FK_MARCA = M.RID WHERE P.BARCODE = ?"));
    int trovati = 0;
    const cConfronto semplice = confronta(
        giri, volte,
        [&](int k) {
            nudo.bindValue(0, barcodeCaso(k));
            nudo.exec();
            leggiTutto(nudo);
        },
        [&](int k) {
            QString codice = barcodeCaso(k), descrizione;
            qint32 rid = 0;
            validaProdotto(codice, descrizione, rid);
            trovati += rid > 0;
        });
    const cConfronto esteso = confronta(
        giri, volte,
        [&](int k) {
            nudoEsteso.bindValue(0, barcodeCaso(k));
            nudoEsteso.exec();
            leggiTutto(nudoEsteso);
        },
        [&](int k) {
            QString codice = barcodeCaso(k), descrizione, codIva, codUM, codMarca, scelti;
            qint32 rid = 0, um = 0;
            float iva = 0;
            quint8 elenco = 0;
            double giacenza = 0;
            bool crea = false;
            validaProdottoEsteso(codice, descrizione, rid, iva, codIva, um, codUM, codMarca, elenco, giacenza, false,
                                 crea, false, scelti, 0);
            trovati += rid > 0;
        });
    nudo.finish();
    nudoEsteso.finish();
    ado().disconnect();
    if (trovati != 2 * giri * volte) {
        std::fprintf(stderr, "codici a barre non trovati: %d su %d\n", 2 * giri * volte - trovati, 2 * giri * volte);
        return 1;
    }
    std::printf("\nCodice a barre (tempo di una ricerca, mediana di %d giri da %d)\n", giri, volte);
    std::printf("  query nuda indicizzata                %8.1f us\n", semplice.nudo);
    std::printf("  validaProdotto                        %8.1f us   rapporto %5.2fx (obiettivo <= 2x)\n", semplice.routine,
                semplice.rapporto);
    std::printf("  query nuda estesa (join)              %8.1f us\n", esteso.nudo);
    std::printf("  validaProdottoEsteso                  %8.1f us   rapporto %5.2fx (obiettivo <= 2x)\n", esteso.routine,
                esteso.rapporto);
    banco::ratio("validaProdotto_barcode", semplice.rapporto, 1.3);
    banco::ratio("validaProdottoEsteso_barcode", esteso.rapporto, 2.0);

    // --- Keystrokes ------------------------------------------------------------
    // One typed text, character by character, on one search column of a base
    // statement; the bare query is the same range with the same order and
    // limit, prepared once. False when the two find different rows.
    const int giriTasti = 9;
    double peggiore = 0;
    auto tasti = [&](const QString& base, int colonna, const QString& digitato) {
        const QString campo = lookupSql::nomeCampo(base, colonna, ado().TipoServer());
        const bool intervallo = lookupSql::campoTestoSenzaMaiuscole(base, campo);
        std::printf("\nRicerca mentre si scrive \"%s\" su %s (limite 500; mediana di %d giri)\n", qPrintable(digitato),
                    qPrintable(campo), giriTasti);
        std::printf("  %-14s %6s %12s %12s %8s %14s\n", "testo", "righe", "nuda us", "ricerca us", "rapp.", "solo LIKE us");
        for (int n = 1; n <= digitato.size(); ++n) {
            const QString testo = digitato.left(n);
            ado().Connect();
            QSqlQuery q(ado().currentDatabase());
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti WHERE %1 >= ? AND %1 < ? "
                                     "ORDER BY %1 LIMIT 500").arg(campo));
            int righeNude = 0;
            int righe = 0;
            auto ricerca = [&](bool conIntervallo) {
                // As the dialog does it: the typed text bound to the statement.
                QVariantList parametri;
                const QString sql =
                    lookupSql::sqlRicerca(base, campo, testo, false, 500, ado().TipoServer(), conIntervallo, &parametri);
                RecordsetPtr rs = ado().getNewRecordset(sql, parametri, QStringLiteral("bench.sFiltro"));
                righe = rs ? rs->RecordCount() : -1;
                chiudiRecordset(rs);
                ado().disconnect();
            };
            const cConfronto c = confronta(
                giriTasti, 1,
                [&](int) {
                    q.bindValue(0, testo);
                    q.bindValue(1, QString(testo + QChar(0xFFFF)));
                    q.exec();
                    righeNude = leggiTutto(q);
                },
                [&](int) { ricerca(intervallo); });
            q.finish();
            ado().disconnect();
            const int righeRicerca = righe;
            const double tLike = misura(3, 1, [&](int) { ricerca(false); });
            if (righeRicerca != righeNude || righe != righeNude) {
                std::fprintf(stderr, "righe diverse per \"%s\": nuda %d, ricerca %d, solo LIKE %d\n", qPrintable(testo),
                             righeNude, righeRicerca, righe);
                return false;
            }
            peggiore = std::max(peggiore, c.rapporto);
            std::printf("  %-14s %6d %12.1f %12.1f %7.2fx %14.1f\n", qPrintable(testo), righeRicerca, c.nudo, c.routine,
                        c.rapporto, tLike);
        }
        return true;
    };
    const QString base = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti ORDER BY CODICE");
    const QString digitato = QStringLiteral("ab0123");
    if (!tasti(base, 1, digitato)
        || !tasti(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti ORDER BY DESCRIZIONE"), 2,
                  QStringLiteral("Staffa inox 4")))
        return 1;
    std::printf("\nRapporto peggiore di un tasto            %5.2fx (obiettivo <= 3x)\n", peggiore);
    banco::ratio("lookup_keystroke_worst", peggiore, 3.0);

    // --- The whole keystroke in the dialog (query and list) -------------------
    std::vector<double> tempi;
    frmRicerca f;
    QTimer::singleShot(0, &f, [&] {
        auto* filtro = f.findChild<QLineEdit*>(QStringLiteral("txtFiltro"));
        for (int g = 0; g < 3; ++g) {
            for (int n = 1; n <= digitato.size(); ++n) {
                QElapsedTimer e;
                e.start();
                filtro->setText(digitato.left(n));
                tempi.push_back(double(e.nsecsElapsed()) / 1000.0);
            }
            filtro->clear();
        }
        f.reject();
    });
    f.startMe(base, 0, false, false, 1);
    std::printf("\nTasto nella finestra di ricerca (query e riempimento elenco): mediana %.1f us, massimo %.1f us\n",
                mediana(tempi), *std::max_element(tempi.begin(), tempi.end()));
    banco::stampaRatio();
    return 0;
}
