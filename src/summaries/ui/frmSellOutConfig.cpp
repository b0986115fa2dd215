/*
 * Builds the modal dialog that edits the document types counted by the sell-out, as two lists that
 * each pair a view with a model and two buttons. The constructor creates both through one local
 * helper, then loads them with getData. A click goes through cmdAction_Click to addDocumento or
 * remDocumento, which receive the list and derive its model and kind from it. Each change is
 * stored first and shown only if storing succeeded, so the lists need no reload.
 */
#include "frmSellOutConfig.h"

#include "common/bErrori.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/bFinestre.h"
#include "common/ui/frmRicerca.h"
#include "doctypes/bTipoDocumento.h"
#include "platform/cMessages.h"
#include "views/ui/bElencoFiltri.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmSellOutConfig");

QVector<ColonnaTabella<cVoceConfigSellOut>> colonne()
{
    return {
        {QStringLiteral("Cod."), twips(1000), Qt::AlignLeft | Qt::AlignVCenter,
         [](const cVoceConfigSellOut& v) { return v.codice; }, {}},
        {QStringLiteral("Descrizione"), twips(4500), Qt::AlignLeft | Qt::AlignVCenter,
         [](const cVoceConfigSellOut& v) { return v.descrizione; }, {}},
    };
}

// Type 12 gives "TD_12". addDocumento builds the same text by hand for its duplicate check, so the
// two must change together.
QString chiave(const cVoceConfigSellOut& v)
{
    return QStringLiteral("TD_") + QString::number(v.tipoDocumento);
}

} // namespace

frmSellOutConfig::frmSellOutConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Configurazione parametri di Sell-out"));
    setModal(true);

    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(twips(60), twips(60), twips(60), twips(60));
    // Builds one framed list. The view and model pointers are passed by reference because the
    // members themselves are filled in here. Both the clicks and cmdAction use the indices
    // iAggiungi and iRimuovi.
    const auto cornice = [&](const QString& titolo, const QString& nome, QTableView*& lsw, Modello*& m, int iAggiungi,
                             int iRimuovi) {
        auto* g = new QGroupBox(titolo, this);
        g->setMinimumSize(twips(6315), twips(1965));
        lsw = creaElenco(g, nome);
        m = new Modello(colonne(), this);
        // Rows stay in the order they were added, and addDocumento counts on this when it selects
        // the last row as the new one.
        m->setOrdinabile(false);
        lsw->setModel(m);
        impostaColonne(lsw, m);
        const QList<PulsanteAzione> p{{iAggiungi, QStringLiteral("Aggiungi"), QStyle::SP_FileDialogNewFolder},
                                      {iRimuovi, QStringLiteral("Elimina"), QStyle::SP_TrashIcon}};
        const QVector<QToolButton*> b = creaPulsantiAzione(g, p, [this](int i) { cmdAction_Click(i); });
        // b is read at the button's index, not at its position in p: the lower frame reads entries
        // 3 and 2 though it lists two buttons.
        for (int i : {iAggiungi, iRimuovi}) {
            cmdAction[i] = b.at(i);
            cmdAction[i]->setToolTip(QString());
            cmdAction[i]->setFixedSize(twips(345), twips(345));
        }
        auto* l = new QGridLayout(g);
        l->addWidget(lsw, 0, 0, 3, 1);
        l->addWidget(cmdAction[iAggiungi], 0, 1);
        l->addWidget(cmdAction[iRimuovi], 1, 1);
        l->setRowStretch(2, 1);
        esterno->addWidget(g);
    };
    cornice(QStringLiteral("Documenti effettivi di acquisto/vendita merce"), QStringLiteral("lswElencoIn"), lswElencoIn,
            modelloIn, 0, 1);
    // Here adding is 3 and removing is 2, the reverse of the upper frame's order; cmdAction_Click
    // has to agree.
    cornice(QStringLiteral("Documenti non effettivi (resi di merce, ecc...)"), QStringLiteral("lswElencoOut"),
            lswElencoOut, modelloOut, 3, 2);
    // Comes last because it fills both models and selects a row in both views.
    getData();
}

void frmSellOutConfig::keyPressEvent(QKeyEvent* e)
{
    // Esc does nothing: the window closes from its title bar.
    if (e->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on Esc; accepting the event and returning
        // keeps it from getting there.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Null for a view that is neither of the two lists; callers test for it before using the model.
frmSellOutConfig::Modello* frmSellOutConfig::modello(const QTableView* lsw) const
{
    return lsw == lswElencoIn ? modelloIn : lsw == lswElencoOut ? modelloOut : nullptr;
}

// The number is also the kind stored with a configuration entry: getData sorts entries by it, and
// adding and removing pass it on.
int frmSellOutConfig::getTipoByListView(const QTableView* lsw) const
{
    return lsw == lswElencoIn ? 1 : lsw == lswElencoOut ? 2 : 0;
}

int frmSellOutConfig::rigaDaChiave(const QTableView* lsw, const QString& sChiave) const
{
    const Modello* m = modello(lsw);
    return m ? m->trova([&](const cVoceConfigSellOut& v) { return chiave(v) == sChiave; }) : -1;
}

QString frmSellOutConfig::chiaveRiga(const QTableView* lsw, int riga) const
{
    const Modello* m = modello(lsw);
    return m && m->valida(riga) ? chiave(m->riga(riga)) : QString();
}

// A row outside the model, such as -1, clears both the selection and the current index. Otherwise
// both are set, because remDocumento acts only on a current row that is also selected.
void frmSellOutConfig::seleziona(QTableView* lsw, int riga)
{
    if (riga < 0 || riga >= lsw->model()->rowCount()) {
        lsw->clearSelection();
        lsw->setCurrentIndex({});
        return;
    }
    lsw->setCurrentIndex(lsw->model()->index(riga, 0));
    lsw->selectRow(riga);
}

void frmSellOutConfig::formattaListe()
{
    modelloIn->svuota();
    modelloOut->svuota();
}

void frmSellOutConfig::getData()
{
    try {
        // Emptied before reading, so an exception during the read leaves empty lists instead of
        // outdated rows.
        formattaListe();
        QList<cVoceConfigSellOut> voci;
        leggiConfigSellOut(voci, kModulo);
        QVector<cVoceConfigSellOut> in, out;
        // One set per kind, so a type may stand in both lists. Stored pairs (1, 5), (1, 5), (2, 5)
        // give one row above and one below; an entry of another kind is not shown.
        QSet<qint32> visteIn, visteOut;
        for (const cVoceConfigSellOut& v : voci) {
            // A pair stored twice shows once.
            if (v.tipo == 1 && !visteIn.contains(v.tipoDocumento)) {
                visteIn.insert(v.tipoDocumento);
                in << v;
            } else if (v.tipo == 2 && !visteOut.contains(v.tipoDocumento)) {
                visteOut.insert(v.tipoDocumento);
                out << v;
            }
        }
        modelloIn->imposta(in);
        modelloOut->imposta(out);
        seleziona(lswElencoIn, in.isEmpty() ? -1 : 0);
        seleziona(lswElencoOut, out.isEmpty() ? -1 : 0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getData"));
    }
}

void frmSellOutConfig::cmdAction_Click(int index)
{
    switch (index) {
    case 0: addDocumento(lswElencoIn); break;
    case 1: remDocumento(lswElencoIn); break;
    case 2: remDocumento(lswElencoOut); break;
    case 3: addDocumento(lswElencoOut); break;
    default: break;
    }
}

// Asks for a document type, then refuses a duplicate, stores the pair and appends the row, in that
// order. Leaving at any step before the append keeps the list as it was.
void frmSellOutConfig::addDocumento(QTableView* lsw)
{
    try {
        const int k = getTipoByListView(lsw);
        Modello* m = modello(lsw);
        if (k == 0 || !m)
            return;
        qint32 t = 0;
        {
            // The inner block destroys the search dialog before any message is shown or anything
            // is written; only the chosen key outlives it.
            frmRicerca f(this);
            f.startMe(sqlTipiDocumentoVisibili(), 0, false, false, 2, QString(), QString(), false);
            t = f.RID();
        }
        if (t <= 0)
            return;
        // Looks in this list only; the same type in the other list does not prevent the addition.
        if (rigaDaChiave(lsw, QStringLiteral("TD_") + QString::number(t)) >= 0) {
            MsgBox(QStringLiteral("L'elemento selezionato è già presente in elenco"), MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        // The row is added only after the pair was stored, so a failed write never shows as
        // configured.
        if (!aggiungiConfigSellOut(k, t))
            return;
        cVoceConfigSellOut v;
        v.tipo = k;
        v.tipoDocumento = t;
        qint32 lRid = t;
        // Fills in the code and description shown in the new row, since the search returned just
        // the key.
        validaDocumento(v.codice, v.descrizione, lRid);
        m->aggiungi(v);
        seleziona(lsw, m->rowCount() - 1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("addDocumento"));
    }
}

void frmSellOutConfig::remDocumento(QTableView* lsw)
{
    try {
        Modello* m = modello(lsw);
        if (!m || m->rowCount() == 0)
            return;
        const int k = getTipoByListView(lsw);
        // The current index can remain on a row that is no longer selected, so both are checked
        // before removing.
        const QModelIndex corrente = lsw->currentIndex();
        // Rows but none selected: nothing to remove.
        if (!corrente.isValid() || !lsw->selectionModel()->isRowSelected(corrente.row(), {}))
            return;
        const int p = corrente.row();
        // Read before the row goes: the statement needs the type, and position p means another row
        // after the removal.
        const qint32 t = m->riga(p).tipoDocumento;
        if (t <= 0)
            return;
        if (MsgBox(QStringLiteral("Eliminare dalla configurazione del Sell Out il Tipo di Documento selezionato?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes)
            return;
        if (!rimuoviConfigSellOut(k, t))
            return;
        m->rimuovi(p);
        // Selects the row above the removed one, or the new first row when the first was removed.
        // Removing row 2 selects row 1; removing the only row passes -1 and clears the selection.
        if (p == 0)
            seleziona(lsw, m->rowCount() > 0 ? 0 : -1);
        else
            seleziona(lsw, p - 1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("remDocumento"));
    }
}

void apriSellOutConfig(QWidget* parent)
{
    frmSellOutConfig f(parent);
    f.adjustSize();
    // Blocks until the dialog closes, so the local object lives as long as the window is shown.
    f.exec();
}
