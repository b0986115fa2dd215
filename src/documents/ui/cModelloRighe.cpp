/*
 * Shows the lines of a cDocumento in a table view without copying them: a model row holds just a
 * line's position, and text, icon and highlight are read from the document when the view asks.
 * After lines are added or removed, aggiorna must rebuild the positions before the view reads
 * again, since an old position could lie past the end of the list; applicaAltezze then hides the
 * rows that are not to be seen. When the values alone changed, aggiornaDati is enough. The column
 * numbers are shared by the captions, alignments, hidden columns and texts.
 */
#include "cModelloRighe.h"
#include "common/ui/cColonnaElastica.h"

#include "documents/cRigheDocumento.h"

#include "common/bFormattazione.h"
#include "common/bOpzioni.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace {

QString importo(Currency c, int decimali)
{
    return formattaImporto(QVariant(c.toDouble()), decimali);
}

// Narrows to Currency before formatting, so quantities and discounts are shown by the same path as
// the money values. The stored Decimale is not touched.
QString importo(const Decimale& d, int decimali)
{
    return importo(d.toCurrency(), decimali);
}

// Keys of zero or below mean no record and give an empty cell: 15 gives "15", -1 gives nothing.
QString chiave(qint32 l)
{
    return l > 0 ? QString::number(l) : QString();
}

} // namespace

cModelloRighe::cModelloRighe(const cDocumento* doc, QObject* parent)
    : cModelloTabella<int>({}, parent), m_doc(doc)
{
    QStyle* st = QApplication::style();
    m_iconaDistinta = st->standardIcon(QStyle::SP_DirIcon);
    m_iconaProdotto = st->standardIcon(QStyle::SP_FileIcon);
    m_iconaComponente = st->standardIcon(QStyle::SP_FileLinkIcon);
    QVector<Colonna> colonne;
    // One reader per column, each keeping its own copy of c. The width of 100 is provisional:
    // formattaGriglia later takes the widths from the captions.
    for (int c = 0; c < kColonne; ++c)
        colonne.append({intestazioni().at(c).trimmed(), colonnaNascosta(c) ? 0 : 100, allineamento(c),
                        [this, c](const int& i) { return testo(m_doc->righe.at(i), c); }});
    setColonne(std::move(colonne));
    // The lines stay in the document's order.
    setOrdinabile(false);
    setAltroRuolo([this](const int& i, int c, int ruolo) -> QVariant {
        const cRigaDocumento& r = m_doc->righe.at(i);
        switch (ruolo) {
        case Qt::DecorationRole:
            // Icons belong to column 1, whose text is empty, and a deleted line has none.
            if (c != 1 || r.stato == StatoRiga::Eliminata)
                return {};
            switch (r.tipo()) {
            case TipoRiga::Distinta: return m_iconaDistinta;
            case TipoRiga::Prodotto: return m_iconaProdotto;
            // A component's icon appears together with its row: both follow bMostrata.
            case TipoRiga::Componente: return r.bMostrata ? QVariant(m_iconaComponente) : QVariant();
            }
            return {};
        case Qt::BackgroundRole:
            // The highlight of the lines chosen for a group action.
            if (r.bEvidenziata)
                return QBrush(QColor(192, 192, 255));
            return {};
        default:
            return {};
        }
    });
    aggiorna();
}

// The position of a caption is its column number. One inserted in the middle shifts the numbers
// used by testo, colonnaNascosta, allineamento and kColonne, which must all change with it.
const QStringList& cModelloRighe::intestazioni()
{
    static const QStringList l =
        QStringLiteral("Key|      |Marca|Codice                  |ID_PRODOTTO|Descrizione                     "
                       "                                        |IdIva|CodIva|DescIva|Quantità  |OldQuantità|ID_UM|"
                       "UM |Prezzo Listino  |Sconto %   |Sc1|Sc2|Sc3|Prezzo Netto   |P.Netto Esteso|Imponibile     "
                       "  |IVA     |Importo          |Gestione|RID|Taglio|IDDIstintaBase|ScNetto|IvaProd|TotIvaProd|"
                       "ElencoSpeciale")
            .split(u'|');
    return l;
}

bool cModelloRighe::colonnaNascosta(int c)
{
    switch (c) {
    case 0: case 4: case 6: case 7: case 8: case 10: case 11: case 15: case 16: case 17: case 19:
        return true;
    default:
        return c >= 23;
    }
}

Qt::Alignment cModelloRighe::allineamento(int c)
{
    switch (c) {
    case 1: return Qt::AlignCenter;
    case 9: case 12: case 13: case 14: case 18: case 20: case 21: case 22:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

bool cModelloRighe::rigaNascosta(const cRigaDocumento& r)
{
    // Components are hidden until their kit's icon shows them.
    if (r.stato == StatoRiga::Eliminata)
        return true;
    // For a component bNascosta is not consulted: bMostrata alone decides.
    return r.tipo() == TipoRiga::Componente ? !r.bMostrata : r.bNascosta;
}

QString cModelloRighe::testo(const cRigaDocumento& r, int c)
{
    const int dd = gDecimaliDopo;
    switch (c) {
    case 0: return r.chiave();
    case 1: return QString();
    case 2: return r.sMarca;
    case 3: return r.sCodice;
    case 4: return chiave(r.lIdProdotto);
    case 5: return r.sDescrizione;
    case 6: return chiave(r.lIdIva);
    case 7: return r.sCodIva;
    case 8: return r.sDescIva;
    case 9: return importo(r.quantita, dd);
    case 10: return importo(r.quantitaOriginale, dd);
    case 11: return chiave(r.lIdUM);
    case 12: return r.sUM;
    case 13: return importo(r.prezzoListino, dd);
    case 14:
        // The discount kept as text wins over the three percentages, which are put into words only
        // when that text is empty.
        if (!r.sSconto.isEmpty())
            return r.sSconto;
        return cRigheDocumento::testoSconti(r.sconto1, r.sconto2, r.sconto3);
    case 15: return r.sconto1.toString();
    case 16: return r.sconto2.toString();
    case 17: return r.sconto3.toString();
    case 18: return importo(r.prezzoNetto, dd);
    // The same net price as column 18, with four decimals whatever gDecimaliDopo says.
    case 19: return r.prezzoNetto.toString(4);
    case 20: return importo(r.imponibile, dd);
    case 21: return importo(r.valoreIva, 2);
    case 22: return importo(r.importo, dd);
    case 23: return r.stato == StatoRiga::Invariata ? QString() : QString::number(int(r.stato));
    case 24: return chiave(r.lRid);
    case 25: return importo(r.taglio, dd);
    case 26:
        if (r.lIdDistinta > 0)
            return QString::number(r.lIdDistinta);
        // An unsaved kit line is named by its grid row (the header is row 0).
        return r.iRigaDistinta >= 0 ? QStringLiteral("*") + QString::number(r.iRigaDistinta + 1) : QString();
    case 27: return importo(r.scontoNetto, dd);
    case 28: return importo(r.ivaUnitaria, dd);
    case 29: return importo(r.totaleIva, dd);
    case 30: return QString::number(r.iElencoSpeciale);
    default: return QString();
    }
}

void cModelloRighe::aggiorna()
{
    // A row of the model is the position of a line in the document.
    QVector<int> righe(m_doc->righe.size());
    for (int i = 0; i < righe.size(); ++i)
        righe[i] = i;
    imposta(std::move(righe));
}

// Signals changed cells without a reset while the number of lines is the same. With a different
// number it rebuilds the positions, because the old ones no longer match the document.
void cModelloRighe::aggiornaDati()
{
    if (rowCount() != m_doc->righe.size()) {
        aggiorna();
        return;
    }
    // With no lines the last index below would be row -1.
    if (m_doc->righe.isEmpty())
        return;
    Q_EMIT dataChanged(index(0, 0), index(int(m_doc->righe.size()) - 1, kColonne - 1));
}

void cModelloRighe::formattaGriglia(QTableView* v, int lAltezzaRiga)
{
    QHeaderView* h = v->horizontalHeader();
    const QFontMetrics fm(h->font());
    // Lets a column be as narrow as its caption asks, below the style's own minimum.
    h->setMinimumSectionSize(0);
    for (int c = 0; c < kColonne; ++c) {
        if (colonnaNascosta(c)) {
            v->setColumnHidden(c, true);
            continue;
        }
        v->setColumnHidden(c, false);
        v->setColumnWidth(c, fm.horizontalAdvance(intestazioni().at(c)) + 12);
    }
    h->setFixedHeight(20);
    // The description takes whatever room the other columns leave.
    allargaColonna(v, 5);
    // Without this the style's minimum height would keep applicaAltezze from giving hidden lines a
    // height of 0.
    v->verticalHeader()->setMinimumSectionSize(0);
    v->verticalHeader()->setDefaultSectionSize(lAltezzaRiga);
    v->verticalHeader()->hide();
}

// To be called after each change of the lines or of their visibility, since heights belong to the
// view's rows and do not follow a line to a new position.
void cModelloRighe::applicaAltezze(QTableView* v, int lAltezzaRiga) const
{
    for (int i = 0; i < m_doc->righe.size(); ++i) {
        const bool nascosta = rigaNascosta(m_doc->righe.at(i));
        v->setRowHeight(i, nascosta ? 0 : lAltezzaRiga);
        v->setRowHidden(i, nascosta);
    }
}
