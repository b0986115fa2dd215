#pragma once
// The editor of every small table whose rows are a key, a code and a
// description (RID, CODICE, DESCRIZIONE): the caller names the table, the
// title and an element name, so one window serves the fifteen code tables
// of the main menu and the "&Nuovo" of the record windows that refer to
// them. A record editor of the frame (cEditorRecord.h) in every point.
//
// A record window that wants a new row of a code table:
//   mFrmMarca = apriTabella(nullptr, "Marca", "Marca", "Marche", false, true);
//   connect(mFrmMarca, &cEditorRecord::evtUnloadWithRecord, this, &frmX::mFrmMarca_evtUnloadWithRecord);
// and the handler ignores a key below 1 and tells its fields apart by the
// element name.

#include "cEditorRecord.h"

#include <QList>
#include <QString>

class QMdiArea;

class frmSimpleForm : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmSimpleForm(QMdiArea* mdi = nullptr);

    // Opens the editor on the table: bMinuscolo keeps the description as
    // typed (else capitals); bNuovo starts a new record and hands it back
    // with evtUnloadWithRecord(sName, key) on closing; otherwise the row of
    // lRid is shown (none for -1: an empty window). The module name of
    // error reports is "frmSimpleForm(" + sName + ")". The row with key 1 of
    // CategorieMerceologiche can never be deleted.
    void startMe(const QString& sName, const QString& sDescrizione, const QString& sTableName, bool bMinuscolo = false,
                 bool bNuovo = false, qint32 lRid = -1);

    QString tabella() const { return impostazioni().sTabella; }
};

// Creates a code-table editor, opens it (startMe) and shows it as a child of
// the MDI area (the main window's when none is given; stand-alone, deleted on
// closing, when there is no main window). Every call makes a new window.
frmSimpleForm* apriTabella(QMdiArea* mdi, const QString& sElemento, const QString& sTitolo, const QString& sTabella,
                           bool bMinuscolo = false, bool bNuovo = false, qint32 lRid = -1);

// The code tables of the main window's menus: the menu item's name and
// caption, and the element name, title and table it opens with.
struct cVoceTabella {
    QString sMenu;      // object name of the menu item
    QString sVoce;      // its caption
    QString sElemento;
    QString sTitolo;
    QString sTabella;
};
// The thirteen entries of "A&ltre Tabelle" (mnuTab, in menu order).
const QList<cVoceTabella>& vociAltreTabelle();
// "Colle&zioni" (mnuCollezioni) and "&Fasce Clienti" (mnuFasceClienti) of
// the "Tabelle" menu.
const QList<cVoceTabella>& vociTabelle();
