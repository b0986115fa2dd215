#include "bVociMenu.h"

#include "common/ui/frmBanche.h"
#include "common/ui/frmIva.h"
#include "common/ui/frmPreview.h"
#include "common/ui/frmSimpleForm.h"
#include "common/ui/frmVenditore.h"
#include "frmMain.h"
#include "rules/ui/frmRicalcoloGiacenze.h"
#include "startup/ui/frmNumeratori.h"
#include "startup/ui/frmOpzioni.h"

#include <QMdiArea>

void aggiungiVociMenu(frmMain* w)
{
    const QString tabelle = QStringLiteral("mnuTabelle");
    const QString altre = QStringLiteral("mnuAltreTab");
    // The record editors go before the "Altre Tabelle" submenu.
    for (const cVoceTabella& v : vociTabelle()) {
        w->aggiungiVoce(tabelle, v.sMenu, v.sVoce,
                        [w, v] { apriTabella(w->mdiArea(), v.sElemento, v.sTitolo, v.sTabella); }, altre);
    }
    w->aggiungiVoce(tabelle, QStringLiteral("mnuIva"), QStringLiteral("Aliquote &Iva"),
                    [w] { apriIva(w->mdiArea()); }, altre);
    w->aggiungiVoce(tabelle, QStringLiteral("mnuBanche"), QStringLiteral("&Banche"),
                    [w] { apriBanche(w->mdiArea()); }, altre);
    w->aggiungiVoce(tabelle, QStringLiteral("mnuVenditori"), QStringLiteral("&Venditori"),
                    [w] { apriVenditori(w->mdiArea()); }, altre);
    w->aggiungiVoce(tabelle, QStringLiteral("mnuNumeratori"), QStringLiteral("Numeratori"),
                    [w] {
                        frmNumeratori f(w);
                        f.exec();
                    },
                    altre);
    // "Opzioni Generali" comes first in the tools menu.
    w->aggiungiVoce(QStringLiteral("mnuStrumenti"), QStringLiteral("mnuOpzioni"), QStringLiteral("Opzioni Generali"),
                    [w] {
                        frmOpzioni f(w);
                        f.exec();
                    },
                    QStringLiteral("optServer"));
    w->aggiungiVoce(QStringLiteral("mnuStrumenti"), QStringLiteral("mnuRicalcoloGiacenze"),
                    QStringLiteral("&Ricalcolo giacenze"),
                    [w] {
                        frmRicalcoloGiacenze f(w);
                        f.startMe();
                    },
                    QStringLiteral("sepStrumenti2"));
    for (const cVoceTabella& v : vociAltreTabelle()) {
        w->aggiungiVoce(altre, v.sMenu, v.sVoce,
                        [w, v] { apriTabella(w->mdiArea(), v.sElemento, v.sTitolo, v.sTabella); });
    }
}
