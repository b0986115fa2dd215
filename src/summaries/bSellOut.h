#pragma once
// The sell-out analysis, window-free: which document types count
// (SellOutConfig: Tipo 1 effective purchases and sales, Tipo 2 returns and
// other non-effective documents), and for a period the stock before it,
// the quantities and taxable amounts purchased and sold and the sell-out
// percentage of every brand, group and category moved by a configured
// type, read in one grouped pass over the document lines.
//
// The figures, per combination of brand, group and category:
//   - only lines of documents whose causal moves stock (Operazione <> 0);
//   - goods in: no origin warehouse and a destination one; goods out: the
//     reverse; transfers and documents with neither never count;
//   - purchased = effective in - non-effective out;
//     sold = effective out - non-effective in (a type configured as both
//     kinds counts in both);
//   - stock before the start date: every stock-moving type, every product
//     of the combination, whatever the collection filter;
//   - a combination is listed when an enabled product of it has a line of
//     a configured type in the period (and of the collection); once listed,
//     its figures take the lines of its disabled products too;
//   - the period applies only with both dates, as whole days; no start
//     date, no stock.

#include "platform/Currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class cAdoSqlServer;

// The configured document types: effective, non-effective, and every row
// whatever its kind, in the order the table gives them.
struct cListeSellOut {
    QList<qint32> effettivi;
    QList<qint32> nonEffettivi;
    QList<qint32> tutti;
};
// False when the table cannot be read (reported); the lists stay empty.
bool getInSelectDocumenti(cListeSellOut& liste, const QString& sOrigine = QStringLiteral("frmSellOut"));

struct FiltriSellOut {
    QString dataInizio, dataFine; // as typed
    qint32 marca = -1, gruppo = -1, categoria = -1, collezione = -1; // a filter above 0
    QString descMarca, descGruppo, descCategoria, descCollezione;     // for the print
};

// The period of the filters: both dates valid, or none. bValido is false
// when a date that counts cannot be read: both boxes filled and one not a
// date, or only the start filled and not a date (the analysis then lists
// nothing).
struct cPeriodoSellOut {
    bool bValido = true;
    bool bPeriodo = false; // both dates: the lines of [inizio, fine]
    QDate inizio, fine;
    bool bGiacenza = false; // a start date: the stock before it
    QDate dataGiacenza;
};
cPeriodoSellOut periodoSellOut(const FiltriSellOut& f);

struct cRigaSellOut {
    qint32 marca = 0, gruppo = 0, categoria = 0;
    QString descMarca, descGruppo, descCategoria;
    double giacenza = 0;
    double qtaAcquistata = 0, qtaVenduta = 0;
    Currency impAcquistato, impVenduto;
};

// Sold as a percentage of purchased; 0 when nothing was purchased.
double percentualeSellOut(double qtaAcquistata, double qtaVenduta);

// The result of the grouped pass: the listed combinations ordered by brand
// description and key, group description and key, category description
// and key (two brands with one description stay apart).
class cRisultatoSellOut
{
public:
    const QVector<cRigaSellOut>& righe() const { return m_righe; }
    const cRigaSellOut* riga(qint32 marca, qint32 gruppo, qint32 categoria) const;
    void aggiungi(const cRigaSellOut& r);
    void svuota();

private:
    static QString chiave(qint32 marca, qint32 gruppo, qint32 categoria);
    QVector<cRigaSellOut> m_righe;
    QHash<QString, int> m_indice;
};

// The statement of the grouped pass and its values; empty when there is
// nothing to list (no configured type, or a date that cannot be read).
struct cStatementSellOut {
    QString sql;
    QVariantList valori;
};
cStatementSellOut sqlSellOut(const FiltriSellOut& f, const cListeSellOut& liste);

// Runs the grouped pass, reading forward. False when the statement failed
// (reported); the result is then empty.
bool calcolaSellOut(const FiltriSellOut& f, const cListeSellOut& liste, cRisultatoSellOut& risultato,
                    const QString& sOrigine = QStringLiteral("frmSellOut.eseguiRicerca"));

// The three figures of one combination, from the grouped result (0 for a
// combination it does not hold).
void calclolaAcquistati(const cRisultatoSellOut& r, qint32 marca, qint32 gruppo, qint32 categoria, double& qta,
                        Currency& imponibile);
void calclolaVenduti(const cRisultatoSellOut& r, qint32 marca, qint32 gruppo, qint32 categoria, double& qta,
                     Currency& imponibile);
void getGiacenzaSellOut(const cRisultatoSellOut& r, qint32 marca, qint32 gruppo, qint32 categoria, double& qta);

// --- The grid's rows -----------------------------------------------------------
// Detail rows keyed "R_brand_group_category", each brand followed by its
// total row ("T_" + brand key; the last one "T_LAST"), whose percentage is
// its summed sold x 100 / its summed purchased.
enum class TipoRigaSellOut { Dettaglio = 1, TotaleMarca = 2 };
struct cRigaGrigliaSellOut {
    TipoRigaSellOut tipo = TipoRigaSellOut::Dettaglio;
    QString chiave;
    QString descMarca, descGruppo, descCategoria;
    double giacenza = 0, qtaAcquistata = 0, qtaVenduta = 0, percentuale = 0;
    Currency impAcquistato, impVenduto;
};
QVector<cRigaGrigliaSellOut> righeGrigliaSellOut(const cRisultatoSellOut& r, bool bGiacenza);

// --- The configuration ------------------------------------------------------------
struct cVoceConfigSellOut {
    qint32 tipo = 0;       // 1 or 2
    qint32 tipoDocumento = 0;
    QString codice, descrizione;
};
// The configured types that still exist, by description; kinds other than
// 1 and 2 left out. False when the read failed (reported).
bool leggiConfigSellOut(QList<cVoceConfigSellOut>& voci, const QString& sOrigine = QStringLiteral("frmSellOutConfig"));
// Writes one pair; false when the database refused it (reported), e.g. the
// pair stored meanwhile by another computer.
bool aggiungiConfigSellOut(qint32 iTipo, qint32 lTipoDocumento);
bool rimuoviConfigSellOut(qint32 iTipo, qint32 lTipoDocumento);

// --- The print -----------------------------------------------------------------------
// The INFO formula: the period when both dates hold text, then collection,
// brand, group and category in use.
QString infoSellOut(const FiltriSellOut& f);
// The rows of the print: a detail row as 1 (only when bEsteso), a brand
// total as 2; QTARES is the text the grid shows, the numbers rounded to 2
// decimals.
struct cRigaStampaSellOut {
    int tipo = 1;
    QString marca, gruppo, categoria, qtaRes;
    double qtaAcq = 0, qtaVen = 0, sellOut = 0;
    Currency impAcq, impVen;
};
// Fills the table SellOut of a new print database of its own (one
// transaction, a prepared insert). On success *sFileStampa is the file,
// which the caller removes (rimuoviFileStampa) when its report is done.
// False when the file cannot be made (the message has been shown) or a
// row could not be written (reported): no file is left.
bool preparaSellOutStampa(const QList<cRigaStampaSellOut>& righe, QString* sFileStampa);
