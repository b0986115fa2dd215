#pragma once
// The finder's list: the rows of the search as typed values, their shown
// texts made when a row is drawn. A request to sort orders the rows by the
// shown text of a column (so "Data" sorts as the text DD/MM/YYYY), and
// every request reverses the direction, whichever column it names, as a
// list view's header clicks do; the first one sorts ascending.

#include "common/cModelloTabella.h"
#include "docgen/bSelezionaDocumento.h"

class cModelloDocumenti : public cModelloTabella<RigaDocumento>
{
public:
    explicit cModelloDocumenti(QObject* parent = nullptr);

    // The row key ("DOC_" + document key); empty outside the rows.
    QString chiave(int riga) const;
    // The row with the key, -1 when it is not listed.
    int rigaDiChiave(const QString& sChiave) const;
    // Decimals of the amounts (the option DecimaliDopo when the window
    // fills the list).
    void setDecimali(int iDecimali) { m_iDecimali = iDecimali; }

private:
    int m_iDecimali = 2;
};
