/*
 * Prepares the editor settings shared by the cards opened by number and turns typed digits into a
 * key; the digit test is meant to come before the conversion.
 */
#include "client/windows/ui/bSchedeVB.h"

#include <QRegularExpression>

#include <limits>

namespace client {

cImpostazioniEditor impostazioniSchedaVB(const QString& sModulo, const QString& sTabella, const QString& sTitolo,
                                         const QString& sEtichettaDescrizione)
{
    cImpostazioniEditor imp;
    imp.sModulo = sModulo;
    imp.sTabella = sTabella;
    imp.sTitolo = sTitolo;
    imp.larghezzaTwips = 8400;
    imp.lunghezzaCodice = 10;
    imp.lunghezzaDescrizione = 255;
    imp.bDescrizioneMaiuscola = false;
    imp.bCodiceMaiuscolo = false;
    imp.apertura = cImpostazioniEditor::Apertura::PerChiave;
    imp.bCaricaDaCodice = false;
    // What must be unique is checked by the record itself, inside its
    // saving transaction.
    imp.colonneUniche.clear();
    imp.bPulsanteStampa = true;
    imp.bSfogliaConF3 = false;
    imp.bCodiceDigitato = false;
    imp.bWrapperFrame = false;
    imp.sEtichettaCodice = QStringLiteral("NUM.");
    imp.sEtichettaDescrizione = sEtichettaDescrizione;
    return imp;
}

bool soloCifreVB(const QString& s)
{
    // Static, so the pattern is compiled once; an empty text, a sign or a space does not match.
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

qint32 numeroVB(const QString& s)
{
    // Capped, not wrapped: "3000000000" gives 2147483647. Text that toLongLong cannot read, or
    // beyond 64 bits, gives 0.
    return qint32(qMin<qint64>(s.toLongLong(), std::numeric_limits<qint32>::max()));
}

}
