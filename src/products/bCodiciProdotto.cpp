/*
 * Turns moments in time into 13-digit barcodes, steps from one barcode to the next, and asks the
 * database whether a barcode or a brand and code pair is taken. The clock is one static function
 * shared by the whole program, which setOrologio swaps and adesso reads. Each barcode made here
 * gets its check digit from conControllo, and barcodeLibero repeats barcodeSuccessivo until the
 * query finds a free one.
 */
#include "bCodiciProdotto.h"

#include "common/bCodiciFiscali.h"
#include "common/bEditori.h"
#include "common/cAdoSqlServer.h"

namespace prodotti {

namespace {

Orologio& orologio()
{
    static Orologio f;
    return f;
}

QString conControllo(const QString& s12)
{
    return s12 + QString::number(getEAN13ChekDigit(s12));
}

} // namespace

Orologio setOrologio(Orologio f)
{
    Orologio prima = std::move(orologio());
    orologio() = std::move(f);
    return prima;
}

QDateTime adesso()
{
    return orologio() ? orologio()() : QDateTime::currentDateTime();
}

QString barcodeDaData(const QDateTime& momento)
{
    return conControllo(momento.toString(QStringLiteral("yyMMddHHmmss")));
}

QString barcodeVariante(const QDateTime& momento, int k)
{
    // k from 1 to 39 gives 61 to 99: two digits, and above any second of the minute, so a variant
    // never equals a barcodeDaData code of that minute.
    return conControllo(momento.toString(QStringLiteral("yyMMddHHmm")) + QString::number(60 + k).rightJustified(2, u'0'));
}

bool barcodeNumerico(const QString& sBarcode)
{
    if (sBarcode.size() != 13)
        return false;
    for (QChar c : sBarcode)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<QString> barcodeSuccessivo(const QString& sBarcode)
{
    if (!barcodeNumerico(sBarcode))
        return std::nullopt;
    // The old check digit is dropped before the addition, since it has to be worked out again for
    // the new number.
    const qint64 n = (sBarcode.left(12).toLongLong() + 1) % 1000000000000LL;
    return conControllo(QString::number(n).rightJustified(12, u'0'));
}

std::optional<QString> barcodeLibero(const QString& sBarcode, const QStringList& evitare, qint32 lRidEscluso,
                                     const QString& sOrigine)
{
    QString b = sBarcode;
    for (int i = 0; i < 1000; ++i) {
        if (!evitare.contains(b)) {
            const std::optional<bool> preso = esisteDuplicato(QStringLiteral("Prodotti"), {{QStringLiteral("BARCODE"), b}},
                                                              lRidEscluso, sOrigine);
            // A failed query must not pass for a free barcode.
            if (!preso)
                return std::nullopt;
            if (!*preso)
                return b;
        }
        const auto s = barcodeSuccessivo(b);
        if (!s)
            return std::nullopt;
        b = *s;
    }
    return std::nullopt;
}

std::optional<bool> esisteMarcaCodice(const QString& sCodice, qint32 lRidMarca, qint32 lRidEscluso,
                                      const QString& sOrigine)
{
    if (sCodice.isEmpty())
        return false;
    return esisteDuplicato(QStringLiteral("Prodotti"),
                           {{QStringLiteral("CODICE"), sCodice},
                            {QStringLiteral("FK_MARCA"), lRidMarca >= 1 ? QVariant(lRidMarca) : QVariant()}},
                           lRidEscluso, sOrigine);
}

} // namespace prodotti
