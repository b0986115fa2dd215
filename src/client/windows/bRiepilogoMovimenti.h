#pragma once
// The till's sales summary without its window: the document lines of a
// period matching the filters (document type, product, category, brand,
// group, operator), one row per line in date and line-time order, each
// sale coloured in turn, with the totals under the list; and the print's
// selection and filter description built from the same filters.

#include "platform/Currency.h"

#include <QString>
#include <QVariant>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace client {

// Pieces shared by the till's summaries.
// The period of the typed dates "DD/MM/YYYY" as whole days (the last day up
// to its end): sWhere starts "WHERE " with the two conditions, their values
// are appended to valori, sSelezione is the report's selection of the same
// days. A date that is not one matches no line.
void periodoRiepilogo(const QString& sDataDa, const QString& sDataA, QString& sWhere, QVariantList& valori,
                      QString& sSelezione);
// The report's FILTRO entry: each line quoted, apostrophes doubled, each
// followed by " + CHR(13)".
QString formulaFiltro(const QStringList& righe);
// A date read from the database as the lists show it: "DD/MM/YYYY", with
// " HH:MM:SS" when bOra; empty when not a date.
QString testoDataRiepilogo(const QVariant& v, bool bOra);
// The product search of a filter field: code, description and category.
QString sqlSfogliaProdotti();

// A filter is active when its key is above 0; the code and the label's
// description are what the filter description prints.
struct FiltroRiepilogoVB {
    qint32 chiave = -1;
    QString codice, descrizione;
};

struct FiltriRiepilogoVB {
    QString dataDa, dataA; // as typed, "DD/MM/YYYY"
    FiltroRiepilogoVB tipoDocumento, prodotto, categoria, marca, gruppo, venditore;
};

// The statement with its bound values, the report's selection and the
// FILTRO entry of the formula list.
struct RicercaRiepilogoVB {
    QString sql;
    QVariantList valori;
    QString selezione;
    QString filtro;
};
// A summary's search put together: the period first, then one condition
// for each filter; fine() closes it over the summary's SELECT, ordered by
// day, hour, document and line.
class cComponiRicercaVB
{
public:
    cComponiRicercaVB(const QString& sDataDa, const QString& sDataA);
    // A bound condition of the statement and the same one in the report's
    // selection.
    void condizione(const char* sql, const char* report, qint32 valore);
    // A line of the filter description: etichetta, code " - " description.
    void descrivi(const char* etichetta, const FiltroRiepilogoVB& f);
    RicercaRiepilogoVB fine(const QString& sSelect);

private:
    RicercaRiepilogoVB m_r;
    QString m_where;
    QStringList m_righe;
};

// The period as whole days (the last day up to its end); a date that is
// not one matches no line.
RicercaRiepilogoVB ricercaRiepilogoVB(const FiltriRiepilogoVB& f);

// One row of the list: the document and line keys and the values of its
// twenty columns, made into texts only when shown.
struct RigaRiepilogoVB {
    qint32 lMovimento = 0, lDettaglio = 0;
    qint64 progressivo = 0;
    qint32 extraProg = -1;      // -1: none
    qint64 numeroControparte = -1;
    QVariant data, ora; // as read
    QString controparte, tipoDocumento, codProdotto, descProdotto, categoria, marca, gruppo, venditore;
    double quantita = 0, valoreIva = 0;
    Currency prezzoIva, imponibile, totaleRiga;
    bool bPagato = false;
    qint8 iDecimali = 2;
    bool bBlu = false; // the sale's colour: blue, else dark grey
    QString chiave() const;
    // The text of column i (0 to 19), as the list shows it.
    QString testo(int i) const;
};

struct TotaliRiepilogoVB {
    Currency imponibile, totale, pagato;
    double quantita = 0;
    int vendite = 0;
    Currency iva() const { return totale - imponibile; }
    Currency nonPagato() const { return totale - pagato; }
};

// Each sale met for the first time switches the colour: the first blue
// (0, 0, 255), then dark grey (68, 68, 68), in turn.

// Reads the rows forward in one pass. False when the statement failed
// (reported): no rows and zero totals.
bool leggiRiepilogoVB(const RicercaRiepilogoVB& r, int iDecimali, QVector<RigaRiepilogoVB>& righe,
                      TotaliRiepilogoVB& totali, const QString& sOrigine);

// The document type of the till's sales: the till's own setting when
// above 0, else the company's.
qint32 tipoDocumentoVendita();
// The document-type search of the summary: the types shown at the till,
// the till's own type and the other types the till converts into, by code
// (bound values).
struct RicercaTipiVB {
    QString sql;
    QVariantList valori;
};
RicercaTipiVB sqlTipiDocumentoVB(qint32 lTipoVendita, const QString& sAltriDocConversione);

// --- Product information: the three latest loads and unloads ----------------
struct MovimentoInfoArticolo {
    QString numero, data, controparte, quantita, prezzo;
};
struct InfoArticolo {
    QString codice, descrizione; // from the latest load
    QVector<MovimentoInfoArticolo> carichi, scarichi;
};
// False when a query failed (reported); what was read stays.
bool leggiInfoArticolo(qint32 lProdotto, InfoArticolo& info, const QString& sOrigine);

}
