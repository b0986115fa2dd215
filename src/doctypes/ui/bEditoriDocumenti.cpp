/*
 * Combines the caller's module, table, title, width and upper-case choice with the fixed lengths
 * and opening mode both editors share, so a change to those fixed values reaches every editor
 * built on it.
 */
#include "bEditoriDocumenti.h"

cImpostazioniEditor impostazioniEditorDocumenti(const QString& sModulo, const QString& sTabella,
                                                const QString& sTitolo, int larghezzaTwips,
                                                bool bDescrizioneMaiuscola)
{
    cImpostazioniEditor imp;
    imp.sModulo = sModulo;
    imp.sTabella = sTabella;
    imp.sTitolo = sTitolo;
    imp.larghezzaTwips = larghezzaTwips;
    imp.lunghezzaCodice = 10;
    imp.lunghezzaDescrizione = 50;
    imp.bDescrizioneMaiuscola = bDescrizioneMaiuscola;
    imp.apertura = cImpostazioniEditor::Apertura::PerChiave;
    imp.bCaricaDaCodice = true;
    return imp;
}
