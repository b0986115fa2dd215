#pragma once
// The line grid of the document window as a view of the document model's
// lines: 31 text columns with the grid's captions, alignments and hidden
// columns. Component lines and deleted lines stay in the model and get no
// height in the view (righeNascoste).

#include "common/cModelloTabella.h"
#include "documents/cDocumento.h"

#include <QAbstractTableModel>
#include <QIcon>

class QTableView;

class cModelloRighe : public cModelloTabella<int>
{
public:
    enum { kColonne = 31 };

    explicit cModelloRighe(const cDocumento* doc, QObject* parent = nullptr);

    // The lines of the model changed (loaded, cleared, edited).
    void aggiorna();
    // The same lines with other values or colours.
    void aggiornaDati();

    // The text of a cell, as the grid keeps it.
    static QString testo(const cRigaDocumento& r, int iColonna);
    // The captions with their blanks: each column is as wide as its caption.
    static const QStringList& intestazioni();
    static bool colonnaNascosta(int iColonna);
    static Qt::Alignment allineamento(int iColonna);
    // A line that stays in the grid without being seen.
    static bool rigaNascosta(const cRigaDocumento& r);

    // Lays the view out: captions, widths, hidden columns, the header 20
    // pixels high, rows lAltezzaRiga high and the hidden lines 0.
    static void formattaGriglia(QTableView* v, int lAltezzaRiga);
    // Row heights after the lines changed.
    void applicaAltezze(QTableView* v, int lAltezzaRiga) const;

private:
    const cDocumento* m_doc;
    QIcon m_iconaDistinta;
    QIcon m_iconaProdotto;
    QIcon m_iconaComponente;
};
