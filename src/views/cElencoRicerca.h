#pragma once
// The result list of the filter-and-list windows: a list model over one
// search statement that reads its rows a page at a time as the view scrolls
// down, never the whole result at once.
//
//   cElencoRicerca m;
//   m.setColonne(colonne);                 // caption, key, width, alignment, field, format
//   m.cerca(ricerca);                      // count, then the first page
//   ... the view asks canFetchMore/fetchMore while the user scrolls ...
//   m.ordina(11);                          // by the shown text of column 11
//
// A search names its fields (field 0 is the record key), its FROM and its
// WHERE. Rows keep the raw values of the fields, typed by kind, and are
// formatted only when shown; the texts of a field stand in one block of
// characters, and a text field with few distinct values (a category, a
// brand) keeps one copy of each value.
//
// Order: the key order by default, each page read with "key > the last key
// read" (so the last page costs what the first does). A column sort reads
// the keys with that column's value over the whole result, orders them by
// the shown text (the comparison of the program's lists: letter case
// ignored, then respected; equal texts keep the key order; a number's or an
// amount's text is made once per distinct value) and then reads the pages
// by their keys. A list already read to its end sorts the rows it holds,
// and exports them without reading them again. The sort belongs to the
// list: a new search keeps it, every sort request reverses the direction.

#include "common/cModelloTabella.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

enum class TipoCampo { Testo, Intero, Importo, Numero, Data, DataOra };

class cCursore;
// An amount field of a cursor's row as the list keeps it, in ten-thousandths:
// what cCursore::denaro reads, without making its text where the value is
// away from a half.
qint64 importoElenco(const cCursore& c, int campo);

// One field of the statement's select list.
struct CampoElenco {
    QString espressione;  // "P.CODICE", "C.DESCRIZIONE"
    QString alias;        // "DESCCATEGORIA"; empty: the expression's own name
    TipoCampo tipo = TipoCampo::Testo;
    QString testoSelect() const { return alias.isEmpty() ? espressione : espressione + QStringLiteral(" AS ") + alias; }
};

// The fields of one row, by place (an invalid QVariant for Null): what a
// column made of several fields reads.
using CampiRigaElenco = std::function<QVariant(int campo)>;

// One column of the list. A width of 0 is a column the view does not show
// (a key, a code kept beside the shown values).
struct ColonnaElenco {
    QString caption;
    QString chiave;
    int larghezza = 0; // pixels
    Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter;
    int campo = 0;     // the field it shows
    // The shown text of the field's raw value (an invalid QVariant for
    // Null); none: the value's own text.
    std::function<QString(const QVariant&)> formato;
    // A text made of several fields of the row (the code of the origin by
    // its kind, a profit): used instead of campo and formato when set.
    std::function<QString(const CampiRigaElenco&)> formatoRiga;
    // The text's colour by the row, as 0xAARRGGBB; 0: the list's own. The
    // model gives it under RuoloColore, for the view's delegate to paint.
    std::function<quint32(const CampiRigaElenco&)> colore;
};

// The role of a cell's text colour (0xAARRGGBB; none when the column's own).
constexpr int RuoloColore = Qt::UserRole + 1;

// The statement of a search, in dialect-marked SQL.
struct RicercaElenco {
    QVector<CampoElenco> campi; // field 0: the record key (a whole number)
    QString from;               // "FROM Prodotti P LEFT JOIN ..."
    QString where;              // "WHERE ..." or empty
    QString prefissoChiave;     // row keys: prefix + record key ("PR_12")
    QString origine;            // the tag of every read ("frmX.eseguiRicerca")
    // The list's own order ("M.DATA, DM.ORA, M.RID, DM.RID"), when it is not
    // the key's: the pages go by the keys read in that order, as after a
    // column sort. The first page's keys are read with a row limit and
    // every key only when a further page is needed.
    QString ordine;
    // The order's first term when an index walks it ("M.DATA"): on MariaDB
    // the first page's keys are then sorted among the rows up to that
    // term's value at the page's last place, read by walking the index, so
    // that the first page does not sort every row of the result. The term
    // belongs to the FROM's first table: that read joins the tables as
    // written.
    QString ordineIndicizzato;

    // The whole statement, in its order (the key's when none is given).
    QString sql() const;
    // "ORDER BY" and the list's order with the key last.
    QString orderBy() const;
    QString selectList() const;
};

class cElencoRicerca : public cModelloTabellaBase
{
public:
    explicit cElencoRicerca(QObject* parent = nullptr);
    ~cElencoRicerca() override;

    // The columns (the list's formattaLista): the rows go, the sort stays.
    void setColonne(QVector<ColonnaElenco> colonne);
    // A text colour for whole rows (the view's foreground); none: the list's.
    void setColoreRiga(std::function<QVariant(const cElencoRicerca&, int riga)> f) { m_coloreRiga = std::move(f); }
    const QVector<ColonnaElenco>& colonne() const { return m_colonne; }
    // Rows read per page (at least 1); the first page of a search reads
    // no more than a screenful.
    void setPagina(int n) { m_iPagina = std::max(1, n); }
    int pagina() const { return m_iPagina; }

    // Runs the search: one model reset, the count, the first page (in the
    // current sort). False when a statement failed (reported by the access
    // object); the list is then empty.
    bool cerca(const RicercaElenco& r);
    // The same with the columns made afresh (formattaLista and the search
    // in one reset).
    bool cerca(const RicercaElenco& r, QVector<ColonnaElenco> colonne);
    // Empties the list; columns and sort stay.
    void svuota();
    const RicercaElenco& ricerca() const { return m_ricerca; }
    bool haRicerca() const { return m_bRicerca; }

    // The rows the search found: one COUNT over its FROM and WHERE, run
    // the first time it is asked (the first page does not wait for it);
    // the rows read so far are rowCount().
    qint64 totale() const;
    qint64 chiave(int riga) const;
    QString chiaveRiga(int riga) const;
    // The raw value of a field (invalid for Null) and a column's shown text.
    QVariant valore(int riga, int campo) const;
    QString testo(int riga, int colonna) const;
    // The text of a column's header and the column of a key ("A"), -1 none.
    int colonnaDaChiave(const QString& sChiave) const;

    // Every row of the result in the current order (not only the pages
    // read so far: the rows held when the list was read to its end, else
    // the statement read afresh or, sorted by a column, one forward read
    // put in the sorted keys' order, or for a long list the pages by their
    // keys), each given as the texts of the columns asked. The
    // function returns false to stop. False when a read failed.
    bool perOgniRiga(const QList<int>& colonne, const std::function<bool(const QStringList&)>& riga) const;

    // Approximate bytes held per row read (the benchmark prints it).
    double bytePerRiga() const;

    int larghezzaColonna(int colonna) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& idx, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Reads on until the list holds row riga, or every row when it has
    // fewer (the end key, the scroll bar dragged down): in the key's order
    // what is missing in one read, else page after page; the view hears of
    // the rows once.
    void leggiFino(qint64 riga);
    void sort(int column, Qt::SortOrder order) override;

    class Valori;

private:
    // The rows read into the values since the view last heard, inserted.
    void mostraRigheNuove();
    // Reads the next page into a block of values; false on a failed read.
    // In key order ultimaChiave is the last key read, sorted the place in the
    // sorted keys to go on from; both move on with the page.
    // bSposta: dove is an empty block read and dropped, which may take the
    // rows as they were read with their order set.
    bool leggiPagina(Valori& dove, qint64& ultimaChiave, int quante, bool* fine, bool bSposta = false) const;
    bool ordinaChiavi(int colonna, Qt::SortOrder ordine);
    static std::vector<int> ordineRighe(const Valori& v, const ColonnaElenco& col, int campo, Qt::SortOrder ordine);
    // Every row of the result is held (the view scrolled to the end): a
    // sort or an export works on them without reading them again.
    bool tutteLette() const { return m_bRicerca && m_bFine && !m_bChiaviDopo && m_valori; }
    bool leggiChiaviInOrdine();
    // List order: the keys are read when the first page after the first
    // one is needed (the scroll, the export).
    bool leggiChiaviSeServe() const;
    bool esegui(const RicercaElenco& r);
    QString testoValore(const Valori& v, int riga, int colonna) const;

    QVector<ColonnaElenco> m_colonne;
    RicercaElenco m_ricerca;
    bool m_bRicerca = false;
    std::unique_ptr<Valori> m_valori;
    mutable qint64 m_totale = -1; // -1: not counted yet
    int m_righe = 0;              // the rows the view has been told of
    qint64 m_ultimaChiave = 0;   // key order: the last key read
    bool m_bFine = true;
    int m_iPagina = 2000;
    // Sorted: every key of the result in the shown order.
    bool m_bOrdinato = false;
    std::vector<qint64> m_ordinate;
    // List order: the first page read, the keys not yet.
    bool m_bChiaviDopo = false;
    // The rows held were read in the list's own order (no column sort).
    bool m_bLettiInBase = true;
    std::function<QVariant(const cElencoRicerca&, int)> m_coloreRiga;
};
