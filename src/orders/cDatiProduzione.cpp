/*
 * Clears the production choices, lists the mandatory ones still missing, and reads prices and keys
 * from text. A key below 1 counts as not chosen, so the -1 left by azzera and the 0 that
 * chiaveDaTesto gives for unusable text are both reported as missing.
 */
#include "cDatiProduzione.h"

#include "common/bFormattazione.h"
#include "common/bOpzioni.h"

#include <limits>

void cDatiProduzione::azzera()
{
    curPAcquisto = Currency();
    curPVendita = Currency();
    lIDMagPredefinito = -1;
    lIDGrpPredefinito = -1;
    lIDIvaPredefinita = -1;
    lIDMarcaPredefinita = -1;
    lIDFornitorePredefinito = -1;
    lIDTipoDocPredefinito = -1;
    lIDCatScoVen = -1;
    lIDUniMis = -1;
}

// Brand, supplier and discount category are not tested, because the conversion stores them as NULL
// when absent.
QStringList righeMancantiProduzione(const cDatiProduzione& d)
{
    QStringList righe;
    if (d.lIDGrpPredefinito < 1)
        righe << QStringLiteral(" - Campo [Gruppo] Obbligatorio.");
    if (d.lIDMagPredefinito < 1)
        righe << QStringLiteral(" - Campo [Magazzino] Obbligatorio.");
    if (d.lIDIvaPredefinita < 1)
        righe << QStringLiteral(" - Campo [IVA] Obbligatorio.");
    if (d.lIDUniMis < 1)
        righe << QStringLiteral(" - Campo [U.M.] Obbligatorio.");
    if (d.lIDTipoDocPredefinito < 1)
        righe << QStringLiteral(" - Campo [Tipo Documento] Obbligatorio.");
    return righe;
}

QString messaggioMancantiProduzione(const QStringList& righe)
{
    QString s = QStringLiteral("Impossibile convertire in prodotto:\r");
    for (const QString& r : righe)
        s += r + u'\r';
    return s;
}

Currency prezzoProduzione(const QString& sTesto, int iDecimali)
{
    return getValoreCurrency(formattaImporto(QVariant(sTesto), iDecimali));
}

qint32 chiaveDaTesto(const QString& sTesto)
{
    // Passing the 32-bit limits makes numeroOpzione turn down a larger number, so the cast cannot
    // wrap it into some other key.
    return qint32(numeroOpzione(sTesto, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
                      .value_or(0));
}

QString opzioneGruppoProduzione(bool bContoLavorazione)
{
    return bContoLavorazione ? QStringLiteral("GruppoProdCL") : QStringLiteral("GruppoProdInteg");
}

qint32 chiaveOpzioneProduzione(const QString& sOpzione)
{
    return chiaveDaTesto(getOpzione(sOpzione));
}
