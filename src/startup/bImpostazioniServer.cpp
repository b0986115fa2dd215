/*
 * Writes and reads data-source connection texts and keeps their passwords off the screen. A text
 * edited in masked form goes through ripristinaPassword, which needs the original text to put the
 * password back; an error text goes through mascheraPassword before it is shown. The helpers work
 * on the texts they are given, while testoErroreConnessione reads the active connection and the
 * global gStrConnection.
 */
#include "bImpostazioniServer.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bServer.h"
#include "common/cAdoSqlServer.h"
#include "platform/cConnectionString.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"

#include <QStringList>

QString stringaDSN(const QString& sDsn, const QString& sUid, const QString& sPwd)
{
    return cConnectionString::build({{QStringLiteral("DSN"), sDsn}, {QStringLiteral("UID"), sUid},
                                     {QStringLiteral("PWD"), sPwd}});
}

void leggiStringaDSN(const QString& sConnessione, QString& sDsn, QString& sUid, QString& sPwd)
{
    bool found = false;
    QString v = cConnectionString::value(sConnessione, QStringLiteral("DSN"), &found);
    if (found)
        sDsn = v;
    v = cConnectionString::value(sConnessione, QStringLiteral("UID"), &found);
    if (found)
        sUid = v;
    v = cConnectionString::value(sConnessione, QStringLiteral("PWD"), &found);
    // "Password" is looked up only when "PWD" is missing, so "PWD" wins when a text holds both.
    if (!found)
        v = cConnectionString::value(sConnessione, QStringLiteral("Password"), &found);
    if (found)
        sPwd = v;
}

QString ripristinaPassword(const QString& sModificata, const QString& sOriginale)
{
    // The original is split once and searched for each starred value; the first attribute with the
    // wanted name counts. The found flag tells an empty value from a missing one.
    const cConnectionString::Attributes originale = cConnectionString::parse(sOriginale);
    auto valoreOriginale = [&](const QString& chiave, bool* found) {
        for (const auto& a : originale) {
            if (a.first.compare(chiave, Qt::CaseInsensitive) == 0) {
                *found = true;
                return a.second;
            }
        }
        *found = false;
        return QString();
    };
    // Each starred value is replaced in place, from the end, so that the
    // rest of the text stays exactly as the user typed it.
    struct Posto {
        qsizetype inizio;
        qsizetype fine;
        QString chiave;
    };
    // Positions are offsets into sModificata, from just after the equals sign up to the separator,
    // which is left out. In "UID=a;PWD=***" the starred value runs from 10 to 13.
    QList<Posto> posti;
    const QString& t = sModificata;
    qsizetype i = 0;
    while (i < t.size()) {
        // The search starts at i, so its result is relative to i; a negative one means that the
        // last piece runs to the end of the text.
        const qsizetype sep = primoSeparatore(t.mid(i));
        const qsizetype fine = sep < 0 ? t.size() : i + sep;
        const QString pezzo = t.mid(i, fine - i);
        const qsizetype uguale = pezzo.indexOf(u'=');
        if (uguale >= 0) {
            const QString chiave = pezzo.left(uguale).trimmed();
            const QString valore = pezzo.mid(uguale + 1).trimmed();
            // An empty value must be excluded by hand, since its zero asterisks equal its zero
            // length: a password the user cleared stays cleared. One character other than an
            // asterisk makes it a newly typed password, which is kept.
            if ((chiave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
                 || chiave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
                && !valore.isEmpty() && valore.count(u'*') == valore.size())
                posti << Posto{i + uguale + 1, fine, chiave};
        }
        i = fine + 1;
    }
    QString out = sModificata;
    for (qsizetype k = posti.size() - 1; k >= 0; --k) {
        bool found = false;
        QString v = valoreOriginale(posti[k].chiave, &found);
        if (!found) {
            // "PWD" and "Password" name the same value.
            const bool pwd = posti[k].chiave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0;
            v = valoreOriginale(pwd ? QStringLiteral("Password") : QStringLiteral("PWD"), &found);
        }
        // When the original holds neither name, the asterisks stay in the text as they are.
        if (found)
            out.replace(posti[k].inizio, posti[k].fine - posti[k].inizio, cConnectionString::quoteValue(v));
    }
    return out;
}

QString mascheraPassword(const QString& sTesto, const QString& connectionText)
{
    // The whole connection text goes first: once the loop below has replaced a password inside it,
    // it would no longer be found.
    QString out = sTesto;
    // The connection text itself, wherever it is repeated.
    if (!connectionText.isEmpty())
        out.replace(connectionText, cConnectionString::maskPassword(connectionText));
    // Then every password value on its own.
    for (const auto& [chiave, valore] : cConnectionString::parse(connectionText)) {
        // An empty search text matches at every position, so an empty password would scatter
        // asterisks through the message.
        if (valore.isEmpty())
            continue;
        // The value is masked wherever it occurs, even inside another word. At least three
        // asterisks are written: "ab" becomes "***".
        if (chiave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
            || chiave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            out.replace(valore, QString(qMax<qsizetype>(valore.size(), 3), u'*'));
    }
    return out;
}

QString testoErroreConnessione()
{
    const ConnessionePtr c = ado().getActiveConnection();
    // No connection object, or an open one, means there is no failure to explain. A closed
    // connection whose errors carry no description gives an empty text too.
    if (!c || c->state() == cConnessione::adStateOpen)
        return QString();
    // Each error with what to do in words first, the driver's text below.
    QStringList righe;
    for (const cProviderError& e : c->Errors())
        if (!e.description.trimmed().isEmpty())
            righe << descrizioneMostrata(ErroreCorrente{e.number, e.description.trimmed(), e.source});
    return mascheraPassword(righe.join(u'\n'), gStrConnection);
}
