/*
 * Turns the lines of a closed sale into the text sent to the cash register, and words what the
 * cashier reads when that text does not get there. testoScontrino() builds one record per line
 * with recordREP() and closes with the total. Record and total both take the unit price rounded to
 * the cent, so the printed prices and the sum rest on the same figures. The message functions pass
 * their sale references through nomiVendite(), which decides between singular, plural and unnamed
 * wording. Nothing here keeps state between calls.
 */
#include "bScontrino.h"

#include "bRegCassa.h"

namespace client {

Currency importoRigaScontrino(const Currency& quantita, const Currency& prezzo)
{
    // Both carry four decimals: the exact product is in 10^-8 units. Rounding
    // it first to four decimals and then to two could move a half twice.
    const __int128 p = __int128(quantita.raw()) * __int128(prezzo.raw());
    // Example: 1.5 x 0.33 is raw 15000 x 3300 = 49500000, which is 49 cents with a remainder of
    // 500000; twice that reaches unita, so the result is 50 cents.
    const __int128 unita = __int128(1000000); // 10^-8 -> 10^-2
    // The rounding works on the magnitude because the remainder of a negative product would be
    // negative and never reach the half. With the sign put back afterwards, -49.5 cents becomes
    // -50.
    const __int128 a = p < 0 ? -p : p;
    __int128 q = a / unita;
    if ((a % unita) * 2 >= unita)
        ++q;
    const __int128 centesimi = p < 0 ? -q : q;
    // One cent is 100 raw units. The narrowing to 64 bits comes last, once the division has shrunk
    // the product.
    return Currency::fromRaw(int64_t(centesimi * 100));
}

Currency totaleScontrino(const QList<cRigaScontrino>& righe)
{
    Currency t;
    // Each line is rounded before it is added: two lines of 0.5 x 0.33 give 0.17 + 0.17 = 0.34,
    // although the exact sum is 0.33.
    for (const cRigaScontrino& r : righe)
        t += importoRigaScontrino(r.cQuantita, r.cPrezzo.rounded(2));
    return t;
}

QString recordREP(const cRigaScontrino& riga)
{
    const QChar sep(kSepCampo);
    // The last field is followed by a separator too, so a record ends with sep before
    // testoScontrino() adds the record separator.
    return QStringLiteral("REP") + campoRegistratore(riga.sCodice) + sep + campoRegistratore(riga.sDescrizione) + sep
        + letteraleDecimale(riga.cQuantita) + sep + letteraleDecimale(riga.cPrezzo.rounded(2)) + sep
        + QStringLiteral("1") + sep + letteraleDecimale(riga.cAliquotaIva) + sep;
}

QString testoScontrino(const QList<cRigaScontrino>& righe)
{
    // Without this return an empty sale would still produce a "TOT" record.
    if (righe.isEmpty())
        return {};
    QString t;
    for (const cRigaScontrino& r : righe)
        t += recordREP(r) + QChar(kSepRecord);
    t += QStringLiteral("TOT") + letteraleDecimale(totaleScontrino(righe)) + QChar(kSepCampo);
    return t;
}

QString riferimentoVendita(qint32 lNumero, qint32 lSottoNumero)
{
    return QString::number(lNumero) + u'/' + QString::number(lSottoNumero);
}

QString causaScontrinoScollegato()
{
    return QStringLiteral("collegamento non attivo");
}

QString causaScontrinoDisattivato()
{
    return QStringLiteral("invio disattivato");
}

QString causaScontrinoAnnullato()
{
    return QStringLiteral("invio annullato");
}

QString causaScontrinoChiusura()
{
    return QStringLiteral("chiusura del programma");
}

namespace {
// "N° 7/2" for each sale, each once.
QStringList nomiVendite(const QStringList& vendite)
{
    QStringList nomi;
    // Duplicates are looked up with the prefix already added, as that is how they are stored.
    // First appearance sets the order: "7/2", "", "7/2", "8/1" gives two names.
    for (const QString& v : vendite)
        if (!v.isEmpty() && !nomi.contains(QStringLiteral("N\u00B0 ") + v))
            nomi << QStringLiteral("N\u00B0 ") + v;
    return nomi;
}
}

QString messaggioScontriniNonInviati(const QStringList& vendite, const QString& sCausa)
{
    const QStringList nomi = nomiVendite(vendite);
    // The full stop is added here, so the cause texts carry none.
    const QString coda = QStringLiteral(" al Registratore di cassa: ") + sCausa + u'.';
    if (nomi.isEmpty())
        return QStringLiteral("Lo scontrino non \u00E8 stato inviato") + coda;
    if (nomi.size() == 1)
        return QStringLiteral("Lo scontrino della vendita ") + nomi.first() + QStringLiteral(" non \u00E8 stato inviato")
            + coda;
    return QStringLiteral("Gli scontrini delle vendite ") + nomi.join(QStringLiteral(", "))
        + QStringLiteral(" non sono stati inviati") + coda;
}

QString messaggioScontriniNonInviati(const QStringList& vendite, const QString& sCausa, const QStringList& parziali)
{
    const QStringList inParte = nomiVendite(parziali);
    if (inParte.isEmpty())
        return messaggioScontriniNonInviati(vendite, sCausa);
    QString s = inParte.size() == 1
        ? QStringLiteral("Lo scontrino della vendita ") + inParte.first()
              + QStringLiteral(" \u00E8 arrivato solo in parte al Registratore di cassa (") + sCausa
              + QStringLiteral("), che pu\u00F2 tenerlo aperto: chiuderlo o annullarlo sul Registratore di cassa.")
        : QStringLiteral("Gli scontrini delle vendite ") + inParte.join(QStringLiteral(", "))
              + QStringLiteral(" sono arrivati solo in parte al Registratore di cassa (") + sCausa
              + QStringLiteral("), che pu\u00F2 tenerli aperti: chiuderli o annullarli sul Registratore di cassa.");
    // A sale already told as partly received is left out of the second sentence, otherwise it
    // would also be reported as not sent.
    QStringList resto;
    for (const QString& v : vendite)
        if (!parziali.contains(v))
            resto << v;
    // Tested on the names rather than on resto itself: a list holding only empty references would
    // otherwise add the unnamed "not sent" sentence.
    if (!nomiVendite(resto).isEmpty())
        s += QStringLiteral("\r") + messaggioScontriniNonInviati(resto, sCausa);
    return s;
}

QString messaggioScontriniIncerti(const QStringList& vendite)
{
    const QStringList nomi = nomiVendite(vendite);
    const QString inizio =
        QStringLiteral("Il collegamento si \u00E8 interrotto prima che il Registratore di cassa confermasse ");
    // Zero names and one name share the singular wording below.
    if (nomi.size() > 1)
        return inizio + QStringLiteral("gli scontrini delle vendite ") + nomi.join(QStringLiteral(", "))
            + QStringLiteral(", che non vengono inviati di nuovo: controllare quali sono stati stampati e battere a "
                             "mano sul Registratore di cassa quelli che mancano.");
    return inizio
        + (nomi.isEmpty() ? QStringLiteral("uno scontrino") : QStringLiteral("lo scontrino della vendita ") + nomi.first())
        + QStringLiteral(", che non viene inviato di nuovo: controllare se \u00E8 stato stampato e, se manca, batterlo "
                         "a mano sul Registratore di cassa.");
}

QString messaggioRiconnessioneFallita()
{
    return QStringLiteral("Il Registratore di cassa non risponde: gli scontrini in coda partiranno dopo \"Connetti\" "
                          "nella finestra del Registratore di cassa (clic sulla spia accanto a \"Cassa\").");
}

}
