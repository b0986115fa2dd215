#pragma once
// The document finder without its window: the search over the document
// headers from the filter boxes (every value bound, dates as day ranges),
// the listed rows with their shown texts, the totals of the list taken in
// the same pass, and the report of a document's type. The window
// "Seleziona Documento esistente..." shows what these give.

#include "common/bUtilita.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

// Which documents the printed-state options keep.
enum class StatoStampa { Tutti, Si, No };

// The filter as the window holds it: the date boxes as typed, the keys kept
// in the tags of the look-up fields as text ("-1", "0" or empty: no
// filter), the original number and date as typed.
struct FiltroDocumenti {
    QString sDataDa, sDataA;
    QString sNumeratore;
    QString sTipoDocumento;
    QString sContropartita;
    QString sNumeroOriginale;
    QString sDataOriginale;
    StatoStampa stampati = StatoStampa::Tutti;
};

// One listed document. The list's texts come from these values (testo).
struct RigaDocumento {
    qint32 lRid = 0;
    qint64 lProgressivo = 0;
    QString sFamiglia;       // description of the type's numbering counter
    QString sCodTipo;
    QDate data;
    QString sDenominazione;  // empty when the document has no counterpart
    Currency imponibile, imposta, totale; // a Null total reads 0
    QString sNumeroOriginale;
    QDate dataOriginale;

    // The row key "DOC_" + document key.
    QString chiave() const;
    // The shown text of list column c (0 "Famiglia" ... 9 "Data Orig."),
    // amounts with iDecimali decimals.
    QString testo(int c, int iDecimali) const;
};

// Its members move as bytes: a long list grows and sorts without copying.
Q_DECLARE_TYPEINFO(RigaDocumento, Q_RELOCATABLE_TYPE);

// The list's columns: key, caption, width in twips, alignment (0 left,
// 1 right, 2 centre).
struct ColonnaDocumenti {
    const char* chiave;
    const char* caption;
    int larghezza;
    int allineamento;
};
inline constexpr ColonnaDocumenti kColonneDocumenti[] = {
    {"A", "Famiglia", 1000, 0},    {"B", "Tipo", 800, 0},        {"C", "Numero", 1000, 1},
    {"D", "Data", 1300, 2},        {"E", "Contropartita", 3000, 0}, {"F1", "Imponibile", 1250, 1},
    {"F2", "Imposta", 1250, 1},    {"F3", "Totale", 1250, 1},   {"G", "Num. Orig.", 1000, 0},
    {"H", "Data Orig.", 1200, 0},
};
inline constexpr int kNumColonneDocumenti = int(sizeof(kColonneDocumenti) / sizeof(kColonneDocumenti[0]));


// A "DD/MM/YYYY" box text as a date; invalid for anything else.
QDate dataDaBox(const QString& s);
// The key a look-up field's tag holds; 0 or less when it sets no filter
// ("-1", "0", empty, not a number).
qint64 chiaveDaTag(const QString& sTag);

// The statement and its bound values.
struct QueryDocumenti {
    QString sSql;
    QVariantList parametri;
};
QueryDocumenti queryDocumenti(const FiltroDocumenti& f);

// The rows found and the sums of their totals.
struct EsitoRicerca {
    QVector<RigaDocumento> righe;
    Currency totImponibile, totImposta, totDocumento;
};
// Runs the search (tag "frmSelezionaDocumento.eseguiRicerca"); nullopt
// when the query failed (reported by the access object).
std::optional<EsitoRicerca> cercaDocumenti(const FiltroDocumenti& f);

// The report file of the document's type (TipoDocumenti.REPORT), empty when
// the type has none or the document is not there; the type's code in
// *sCodiceTipo when asked. sModulo names the caller in the query tag.
QString getNomeReportFromTipoDocumento(qint32 lRid, QString* sCodiceTipo, const QString& sModulo);

// The numeric key of a list row key ("DOC_12", "DG_12" -> 12); 0 when the
// key does not start with the prefix or holds no number.
qint32 chiaveDaRiga(const QString& sChiave, const QString& sPrefisso);
