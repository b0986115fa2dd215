#pragma once
// What the editors of the causals and of the document types have alike.

#include "common/ui/cEditorRecord.h"

// Their frame's settings: opened on a key, a code of 10 characters and a
// description of 50, a record found again by its code.
cImpostazioniEditor impostazioniEditorDocumenti(const QString& sModulo, const QString& sTabella,
                                                const QString& sTitolo, int larghezzaTwips,
                                                bool bDescrizioneMaiuscola);

// A new editor of the kind, on a new record; outside the main area it is
// deleted when closed.
template <class Editor>
Editor* apriEditorDocumenti(QMdiArea* mdi)
{
    auto* f = new Editor(mdi);
    f->startMe(-1);
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}
