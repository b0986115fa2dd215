/*
 * Measures texts against the size that the schema description gives for their columns. The limits
 * come from one lookup that accepts only text columns with a positive length, so a result of 0
 * means that no limit is known, and the check lets such a text pass. The checks build on each
 * other: one finds the first text that is too long and words the problem, the next shows it in a
 * message box and gives the save its yes or no.
 */
#include "bLunghezze.h"

#include "cSchema.h"
#include "bFormattazione.h"
#include "platform/cMessages.h"

namespace lunghezze {

namespace {

const schema::Column* colonnaTesto(const QString& sTabella, const QString& sColonna)
{
    const schema::Table* t = schema::principale().find(sTabella);
    if (!t)
        return nullptr;
    const schema::Column* c = t->column(sColonna);
    // A text column without a positive length counts as not found, so that its 0 is not taken as
    // room for no characters at all.
    if (!c || c->type != schema::Type::Text || c->length <= 0)
        return nullptr;
    return c;
}

} // namespace

int lunghezzaColonna(const QString& sTabella, const QString& sColonna)
{
    const schema::Column* c = colonnaTesto(sTabella, sColonna);
    return c ? c->length : 0;
}

int lunghezzaCampo(const QString& sTabella, const QString& sColonna)
{
    const schema::Column* c = colonnaTesto(sTabella, sColonna);
    if (!c) {
        // A reference is shown by the code of the row it names.
        const schema::Table* t = schema::principale().find(sTabella);
        const schema::Column* r = t ? t->column(sColonna) : nullptr;
        if (r && !r->refTable.isEmpty())
            return lunghezzaCampo(r->refTable, QStringLiteral("CODICE"));
        return 0;
    }
    // The field length wins only when it is set and shorter: 20 against a column of 50 gives 20,
    // while 0 or 60 gives 50.
    return c->fieldLength > 0 && c->fieldLength < c->length ? c->fieldLength : c->length;
}

int caratteri(const QString& s)
{
    return int(s.size());
}

QString eccedenza(const QString& sTabella, const QList<cTestoDaScrivere>& testi)
{
    for (const cTestoDaScrivere& t : testi) {
        const int n = lunghezzaColonna(sTabella, t.sColonna);
        const int k = caratteri(t.sValore);
        // With n at 50 a text of 50 characters passes and one of 51 is reported; the return ends
        // the loop, so later texts are not measured.
        if (n > 0 && k > n)
            return QStringLiteral("il campo «") + t.sCampo + QStringLiteral("»") + t.sDove
                   + QStringLiteral(" accetta al massimo ") + formattaIntero(n)
                   + QStringLiteral(" caratteri, il testo ne ha ") + formattaIntero(k);
    }
    return QString();
}

QString messaggioTroppoLungo(const QString& sEccedenza)
{
    return QStringLiteral("Testo troppo lungo: ") + sEccedenza
           + QStringLiteral(".\nNon è stato salvato nulla: accorciare il testo e salvare di nuovo.");
}

bool controllaLunghezze(const QString& sTabella, const QList<cTestoDaScrivere>& testi)
{
    const QString e = eccedenza(sTabella, testi);
    if (e.isEmpty())
        return true;
    MsgBox(messaggioTroppoLungo(e), MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

bool controllaLunghezzeRiga(int iRiga, const QString& sCodice, const QString& sDescrizione)
{
    const QString sRiga = QStringLiteral(" della riga ") + formattaIntero(iRiga);
    return controllaLunghezze(QStringLiteral("DettagliMovimento"),
                              {{QStringLiteral("CodProdotto"), QStringLiteral("Codice"), sCodice, sRiga},
                               {QStringLiteral("DescProdotto"), QStringLiteral("Descrizione"), sDescrizione, sRiga}});
}

} // namespace lunghezze
