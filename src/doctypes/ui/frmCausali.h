#pragma once
// "Causali Contabili/Magazzino": the editor of the causals (table Causali,
// doctypes/bCausale.h), a record editor of the frame
// (common/ui/cEditorRecord.h).
//
// Switches and what they steer:
//   "Genera Prima Nota"  the four accounts can be chosen only while it is
//                        ticked; ticking or unticking it empties them;
//   "Genera Scadenze"    "Scadenze negative" is enabled only while it is
//                        ticked, and saved as 0 when it is not;
//   each side (" Origine ", " Destinazione "): choosing any kind empties
//                        the side's warehouse, which is enabled only for
//                        "Magazzino". A stored warehouse under another kind
//                        is shown and kept when saved again.
// A causal is loaded in this order, because ticking a switch or choosing a
// side empties its dependent fields: clearing, code and description,
// "Genera Prima Nota", the accounts, the other switches, the sides, the
// warehouses.
//
// Look-up fields (accounts, warehouses) keep the key of their row in the
// property "Tag": "-1" empty, "0" a code that matched nothing, else the key
// (an account loaded as Null: empty). Leaving a field looks its code up;
// F3 in it, or its browse button, opens the search (every account of the
// chart, whatever its level).

#include "common/ui/cEditorRecord.h"

class cLegameCodice;
class QCheckBox;
class QLabel;
class QMdiArea;
class QRadioButton;
class QGroupBox;
struct cCausale;

class frmCausali : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmCausali(QMdiArea* mdi = nullptr);

    // A key above 0 loads that causal, otherwise a new one; bNuovo hands the
    // saved key back with evtUnloadWithRecord(sName, key) on closing.
    void startMe(qint32 m_lRid = -1, bool bNuovo = false, const QString& sName = QString())
    {
        apri(m_lRid, bNuovo, sName);
    }

    QCheckBox *chkGeneraPN, *chkGeneraScad, *chkScadenzeNegative, *chkMostraVB, *chkGiacenze, *chkTaglio;
    QLineEdit *txtDare1, *txtDare2, *txtAvere1, *txtAvere2;
    QLabel *lblDare1, *lblDare2, *lblAvere1, *lblAvere2;
    QGroupBox *fraOrigine, *fraDestinazione;
    QRadioButton *optClienteOrig, *optFornitoreOrig, *optNessunaOrig, *optMagazzinoOrig, *optClienteDest,
                 *optFornitoreDest, *optNessunaDest, *optMagazzinoDest;
    QLineEdit *txtMagazzinoOrig, *txtMagazzinoDest;
    QLabel *lblMagazzinoOrig, *lblMagazzinoDest;
    // Look-up buttons: 1-4 the accounts, 5 and 6 the warehouses (index 0 is
    // the frame's browse).
    QPushButton* cmdSfogliaCampo[7] = {};

    // Opens the search of a look-up field (1-6).
    void cmdSfoglia_Click(int indice);

protected:
    // The frame's keys and focus first, then the record.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;
    QString sqlRicerca() const override;
    qint32 leggiRecord(qint32 lRid, const QString& sCodice) override;
    qint32 scriviRecord(qint32 lRid) override;
    void pulisciCampi() override;

private:
    struct CampoCodice {
        QLineEdit* txt;
        QLabel* lbl;
        int indice;
        bool conto; // an account (else a warehouse)
        QString nome;
        cLegameCodice* legame = nullptr;
    };

    void resetConto(int indice, bool bAbilitato);
    void resetMagazzino(bool bOrigine);
    void sceltaLato(bool bOrigine, QRadioButton* opt);
    void esciCampo(const CampoCodice& c);
    const CampoCodice* campo(QObject* w) const;
    const CampoCodice* campoIndice(int indice) const;
    cCausale causaleDaCampi() const;

    QList<CampoCodice> m_campi;
};

// The main window's causals entry (mnuCausali): a new editor each time, on a
// new causal.
frmCausali* apriCausali(QMdiArea* mdi = nullptr);
