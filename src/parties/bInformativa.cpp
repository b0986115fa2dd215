/*
 * Fills the rich-text template of the privacy statement with a party's data and stores the result
 * in the party's row. preparaRichText reads the template, riempi puts the escaped values in place
 * of the markers and then rewrites the accented vowels, and the finished text goes out in one
 * UPDATE.
 */
#include "bInformativa.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"

namespace informativa {

namespace {

const QString kModulo = QStringLiteral("frmAnagrafica");

// True when the backslash at i starts a control (an even run of
// backslashes before it).
bool backslashAttivo(const QString& s, qsizetype i)
{
    // Counts the backslashes just before i. With none or two before it, the one at i starts a
    // control; with one before it, the pair stands for a literal backslash and i is its second
    // half.
    qsizetype n = 0;
    while (i - n - 1 >= 0 && s.at(i - n - 1) == u'\\')
        ++n;
    return n % 2 == 0;
}

QString sostituisciVocali(const QString& s)
{
    static const struct {
        const char* hex;
        char16_t vocale;
    } vocali[] = {{"e0", u'a'}, {"e8", u'e'}, {"ec", u'i'}, {"f2", u'o'}, {"f9", u'u'}};
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        // The bound i + 3 keeps both hex digits inside the text, so an escape cut off at the end
        // is copied as it stands.
        if (s.at(i) == u'\\' && i + 3 < s.size() && s.at(i + 1) == u'\'' && backslashAttivo(s, i)) {
            const QString hex = s.mid(i + 2, 2);
            bool fatto = false;
            for (const auto& v : vocali)
                if (hex == QLatin1String(v.hex)) { // case-sensitive, as the other escapes stay
                    out += QChar(v.vocale);
                    out += u'\'';
                    fatto = true;
                    break;
                }
            if (fatto) {
                // Skips the whole escape: backslash, apostrophe and two digits.
                i += 4;
                continue;
            }
        }
        out += s.at(i);
        ++i;
    }
    return out;
}

} // namespace

QString testoRtf(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u >= 0x80) {
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        } else {
            out += c;
        }
    }
    return out;
}

QString riempi(const QString& sModello, const cValori& v, const QDate& oggi)
{
    QString s = sModello;
    const std::pair<const char*, QString> segnaposti[] = {
        {"@NOMINATIVO", testoRtf(v.sNominativo)},
        {"@INDIRIZZO", testoRtf(v.sIndirizzo)},
        {"@CIVICO", testoRtf(v.sCivico)},
        {"@CAP", testoRtf(v.sCAP)},
        {"@CITTA", testoRtf(v.sCitta)},
        {"@PROV", testoRtf(v.sProvincia)},
        {"@PI", testoRtf(v.sPartitaIVA)},
        {"@DATA", oggi.toString(QStringLiteral("dd/MM/yyyy"))},
    };
    for (const auto& [segnaposto, valore] : segnaposti)
        s.replace(QLatin1String(segnaposto), valore, Qt::CaseSensitive);
    // Runs last, over values and template together. A typed "\'e0" is untouched, because testoRtf
    // has doubled its backslash.
    return sostituisciVocali(s);
}

bool preparaRichText(qint32 lRid, const cValori& v, const QDate& oggi)
{
    const QString sOrigine = kModulo + QStringLiteral(".preparaRichText");
    try {
        QVariant modello;
        bool bRiga = false;
        {
            RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT INFORMATIVA FROM Informativa"), sOrigine);
            if (rs && !rs->isEOF()) {
                bRiga = true;
                modello = rs->value(QStringLiteral("INFORMATIVA"));
            }
            chiudiRecordset(rs);
        }
        // The template is already copied into modello, so the connection can be released before
        // the text is built.
        ado().disconnect();
        // Storing an empty text would lose the party's last statement.
        if (!bRiga || modello.isNull()) {
            msgInformazione(QStringLiteral("Modello dell'Informativa Privacy non presente: nessuna informativa stampata."));
            return false;
        }
        const QString sTesto = riempi(modello.toString(), v, oggi);
        return ado().executeSQL(QStringLiteral("UPDATE Anagrafiche SET INFORMATIVA = ? WHERE RID = ?"),
                                QVariantList{sTesto, lRid}, sOrigine);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("preparaRichText"));
        return false;
    }
}

}
