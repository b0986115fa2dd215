/*
 * Edits the quantity-range rules of one discount category, alone or paired with a brand or, in
 * price mode, with a product. Two look-up fields hold the current pair of keys; a purchase and a
 * sale model hold the rules, each shown by its own grid. Leaving a field, choosing in a search or
 * finishing a new record sets a key, and ricaricaSeCambiato reloads when the pair differs from the
 * one loaded last. Saving writes to that loaded pair, which is why current and loaded keys are
 * kept apart. Nothing is loaded or saved without a category.
 */
#include "frmRangeSconti.h"

#include "cGrigliaRange.h"
#include "frmCategoriaSconti.h"

#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "platform/cMessages.h"
#include "products/ui/frmProdotto.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The busy pointer for the length of a block.
struct Clessidra {
    // Qt stacks override cursors, so each set needs its own restore; the destructor gives it even
    // when an exception leaves the block.
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmRangeSconti::frmRangeSconti(QMdiArea* mdi) : frmRangeSconti(mdi, false) {}

// The mode picks the two rule sets, the module name used in error reports and the meaning of the
// second field. The models are initialised before the body runs because the grids are built on
// them.
frmRangeSconti::frmRangeSconti(QMdiArea* mdi, bool bPrezzi)
    : acquisti(bPrezzi ? regolePrezziAcquisto() : regoleScontiAcquisto()),
      vendite(bPrezzi ? regolePrezziVendita() : regoleScontiVendita()), m_bPrezzi(bPrezzi),
      m_sModulo(bPrezzi ? QStringLiteral("frmRangePrezzi") : QStringLiteral("frmRangeSconti")), m_mdi(mdi)
{
    setObjectName(m_sModulo);
    setWindowTitle(bPrezzi ? QStringLiteral("Configura Categoria di Sconto Prezzi Netti") : QStringLiteral("Range Sconti"));

    auto* corpo = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    // Builds one look-up row and hands its widgets back through the reference parameters, so the
    // member pointers are usable only after the two calls below.
    auto campo = [&](int riga, const QString& etichetta, QLineEdit*& txt, QLabel*& lbl, QPushButton*& btn,
                     const QString& nome) {
        txt = new QLineEdit;
        txt->setObjectName(QStringLiteral("txt") + nome);
        txt->setMaxLength(20);
        txt->setFixedWidth(fontMetrics().averageCharWidth() * 22);
        auto* w = new cTextBox(this);
        w->setTextBoxRef(txt);
        btn = new QPushButton(QStringLiteral("..."));
        btn->setFixedWidth(fontMetrics().averageCharWidth() * 6);
        lbl = new QLabel;
        lbl->setObjectName(QStringLiteral("lbl") + nome);
        campi->addWidget(new QLabel(etichetta), riga, 0);
        campi->addWidget(txt, riga, 1);
        campi->addWidget(btn, riga, 2);
        campi->addWidget(lbl, riga, 3);
        // Brings the field's focus loss and F3 to eventFilter, which starts the look-up or the
        // search.
        txt->installEventFilter(this);
    };
    // Button 1 belongs to the category and button 0 to the brand or product, the reverse of their
    // order on screen.
    campo(0, QStringLiteral("Categoria Sconto"), txtCatSconto, lblCatSconto, cmdSfoglia[1], QStringLiteral("CatSconto"));
    if (bPrezzi)
        campo(1, QStringLiteral("Prodotto"), txtMarca, lblMarca, cmdSfoglia[0], QStringLiteral("Prodotto"));
    else
        campo(1, QStringLiteral("Marca"), txtMarca, lblMarca, cmdSfoglia[0], QStringLiteral("Marca"));
    campi->setColumnStretch(3, 1);
    corpo->addLayout(campi);

    flxRangeScAcquisti = new cGrigliaRange(acquisti, false, bPrezzi);
    flxRangeScVendite = new cGrigliaRange(vendite, true, bPrezzi);
    auto* fraAcq = new QGroupBox(QStringLiteral("Categoria Sconti Acquisti "));
    (new QVBoxLayout(fraAcq))->addWidget(flxRangeScAcquisti);
    auto* fraVen = new QGroupBox(QStringLiteral("Categoria Sconti Vendita"));
    (new QVBoxLayout(fraVen))->addWidget(flxRangeScVendite);
    corpo->addWidget(fraAcq, 1);
    corpo->addWidget(fraVen, 1);

    auto* pulsanti = new QHBoxLayout;
    const char* const tips[4] = {"Nuovo [F2]", "Salva [F5]", "Elimina [F7]", "Aggiorna [F11]"};
    const char* const testi[4] = {"Nuovo", "Salva", "Elimina", "Aggiorna"};
    for (int i = 0; i < 4; ++i) {
        cmdCommand[i] = new QPushButton(QString::fromUtf8(testi[i]));
        cmdCommand[i]->setObjectName(QStringLiteral("cmdCommand%1").arg(i));
        cmdCommand[i]->setToolTip(QString::fromUtf8(tips[i]));
        pulsanti->addWidget(cmdCommand[i]);
    }
    pulsanti->addStretch(1);
    corpo->addLayout(pulsanti);

    connect(cmdCommand[0], &QPushButton::clicked, this, [this] { newRecord(); });
    // Reloads only after a successful save; after a failed one the grids keep what the user typed.
    connect(cmdCommand[1], &QPushButton::clicked, this, [this] {
        if (saveRecord())
            refreshRecord();
    });
    connect(cmdCommand[2], &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(cmdCommand[3], &QPushButton::clicked, this, [this] { refreshRecord(); });
    connect(cmdSfoglia[1], &QPushButton::clicked, this, [this] { cercaCampo(false); });
    connect(cmdSfoglia[0], &QPushButton::clicked, this, [this] { cercaCampo(true); });

    auto* tasti = new cFiltroTasti(this);
    // The keys click the buttons instead of calling the methods, so both ways run the same code,
    // including the reload after a save.
    tasti->lega(Qt::Key_F2, [this] { cmdCommand[0]->click(); });
    tasti->lega(Qt::Key_F5, [this] { cmdCommand[1]->click(); });
    tasti->lega(Qt::Key_F7, [this] { cmdCommand[2]->click(); });
    tasti->lega(Qt::Key_F11, [this] { cmdCommand[3]->click(); });
    // Inside an MDI area the parent is the subwindow, and that is what has to close. The cast
    // gives null for a missing parent or one of another kind, and the window then closes itself.
    tasti->lega(Qt::Key_Escape, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    // The sign of the result steers cercaCampo: above 0 a chosen key, below 0 a request for a new
    // record, 0 no change.
    cerca = [this](const QString& sSql) { return frmRicerca::cerca(this, sSql, QString(), true, 2); };
}

frmRangeSconti::~frmRangeSconti() = default;

void frmRangeSconti::mostra()
{
    if (m_bMostrato)
        return;
    // Set before the window is placed, so a nested or later call does not place it twice.
    m_bMostrato = true;
    QMdiArea* mdi = m_mdi ? m_mdi.data() : cEditorRecord::areaMdiPrincipale();
    mostraInMdi(this, QSize(twips(10140), twips(7935)), mdi);
}

void frmRangeSconti::startMe(qint32 m_lIDCategoria, qint32 m_lIDMarca)
{
    try {
        mostra();
        // The brand is marked as loaded without reading anything, so that the category step does
        // one load for both. On a window with nothing loaded, startMe(5, 12) sets the loaded brand
        // to 12, finds category 5 different and loads the pair (5, 12) once. Without a category
        // the brand is only shown.
        if (m_lIDMarca > 0) {
            m_idMarca = m_lIDMarca;
            riempiCampo(true, m_lIDMarca);
            m_idMarcaCaricata = m_idMarca;
        }
        if (m_lIDCategoria > 0) {
            m_idCategoria = m_lIDCategoria;
            riempiCampo(false, m_lIDCategoria);
            ricaricaSeCambiato();
        }
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("startMe"));
    }
}

void frmRangeSconti::showData()
{
    try {
        // Declared inside the try block, so the normal pointer is back before the catch block
        // reports an error.
        Clessidra c;
        const QString origine = m_sModulo + QStringLiteral(".showData ");
        acquisti.carica(m_idCategoria, m_idMarca, origine);
        vendite.carica(m_idCategoria, m_idMarca, origine);
        flxRangeScAcquisti->mostraModello();
        flxRangeScVendite->mostraModello();
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("showData"));
    }
}

void frmRangeSconti::refreshRecord()
{
    // Without a category the grids and the loaded pair stay as they are; saveRecord relies on its
    // own check for that case.
    if (m_idCategoria <= 0)
        return;
    m_idCategoriaCaricata = m_idCategoria;
    m_idMarcaCaricata = m_idMarca;
    showData();
}

bool frmRangeSconti::newRecord()
{
    txtCatSconto->clear();
    lblCatSconto->clear();
    txtMarca->clear();
    lblMarca->clear();
    // The current keys become -1 and the loaded ones 0, which ricaricaSeCambiato treats as equal,
    // so leaving an empty field afterwards loads nothing. The loaded category 0 also makes
    // saveRecord refuse until a category is loaded.
    m_idCategoria = -1;
    m_idMarca = -1;
    m_idCategoriaCaricata = 0;
    m_idMarcaCaricata = 0;
    acquisti.svuota();
    vendite.svuota();
    flxRangeScAcquisti->mostraModello();
    flxRangeScVendite->mostraModello();
    return true;
}

bool frmRangeSconti::deleteRecord()
{
    newRecord();
    return false;
}

bool frmRangeSconti::saveRecord()
{
    try {
        // A cell still being edited is closed first, because salvaRegole works on the models and
        // not on the open editing box.
        for (cGrigliaRange* g : {flxRangeScAcquisti, flxRangeScVendite})
            if (g->inModifica())
                g->finisciModifica();
        // F5 pressed in a field the user has not left yet: the field is
        // looked up first, as leaving it would, so that the rules go to the
        // category and brand the window shows.
        if (txtCatSconto->hasFocus())
            esciDaCampo(false);
        else if (txtMarca->hasFocus())
            esciDaCampo(true);
        // Both tests are needed. If category 5 is loaded and a look-up then blanks the field,
        // refreshRecord returns early and the loaded key is still 5: only the empty text stops the
        // save. The key test covers a window where no category has been loaded.
        if (txtCatSconto->text().trimmed().isEmpty() || m_idCategoriaCaricata <= 0) {
            MsgBox(messaggioAttenzione({rigaObbligatorio(QStringLiteral("Catgoria Sconto"))}), MsgButtons::Ok,
                   MsgIcon::Exclamation, programTitle());
            return false;
        }
        cEsitoSalvataggio esito;
        {
            // The inner block ends the busy pointer before a message box can appear.
            Clessidra c;
            // The grids hold the rules of the pair loaded last.
            esito = salvaRegole({&acquisti, &vendite}, m_idCategoriaCaricata, m_idMarcaCaricata,
                                m_sModulo + QStringLiteral(".saveRecord"));
        }
        // The message and the outcome are separate: any text is shown, but ok alone decides the
        // result and therefore the reload.
        if (!esito.sMessaggio.isEmpty())
            MsgBox(esito.sMessaggio, MsgButtons::Ok, MsgIcon::Critical, programTitle());
        return esito.ok;
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("saveRecord"));
        return false;
    }
}

// Looks a record up by key: the code goes in empty and comes back filled with the description. It
// does not reload the grids, so callers follow it with ricaricaSeCambiato where a load is wanted;
// startMe leaves that out for the brand.
void frmRangeSconti::riempiCampo(bool bMarca, qint32 lRid)
{
    QString codice, descrizione;
    qint32 rid = lRid;
    if (bMarca)
        validaOggetto(codice, descrizione, rid);
    else
        validaCategoriaSconto(codice, descrizione, rid);
    (bMarca ? txtMarca : txtCatSconto)->setText(codice);
    (bMarca ? lblMarca : lblCatSconto)->setText(descrizione);
    (bMarca ? m_idMarca : m_idCategoria) = rid;
}

// The one place where the second field's table is chosen for look-ups. Code and key are both input
// and output, as in validaCategoriaSconto.
void frmRangeSconti::validaOggetto(QString& sCodice, QString& sDescrizione, qint32& lRid) const
{
    if (m_bPrezzi)
        validaProdotto(sCodice, sDescrizione, lRid);
    else
        validaMarca(sCodice, sDescrizione, lRid);
}

void frmRangeSconti::esciDaCampo(bool bMarca)
{
    try {
        QLineEdit* txt = bMarca ? txtMarca : txtCatSconto;
        // A reference, so the assignments below change the member that ricaricaSeCambiato
        // compares.
        qint32& id = bMarca ? m_idMarca : m_idCategoria;
        const QString codice = txt->text().trimmed();
        // Empty field and no key held: -1 records "nothing entered", as distinct from 0 below.
        if (codice.isEmpty() && id < 1) {
            id = -1;
            (bMarca ? lblMarca : lblCatSconto)->clear();
        } else {
            QString c = codice, descrizione;
            // A typed code is looked up with key 0, so an earlier key cannot influence it. An
            // emptied field that still has a key is looked up by that key, as in riempiCampo.
            qint32 rid = codice.isEmpty() ? id : 0;
            if (bMarca)
                validaOggetto(c, descrizione, rid);
            else
                validaCategoriaSconto(c, descrizione, rid);
            txt->setText(c);
            // A look-up that returns an empty code leaves key 0 and no description, whatever it
            // put in rid.
            id = c.isEmpty() ? 0 : rid;
            (bMarca ? lblMarca : lblCatSconto)->setText(c.isEmpty() ? QString() : descrizione);
        }
        ricaricaSeCambiato();
    } catch (...) {
        segnalaEccezione(m_sModulo, !bMarca ? QStringLiteral("txtCatSconto_LostFocus")
                                    : m_bPrezzi ? QStringLiteral("txtProdotto_LostFocus")
                                                : QStringLiteral("txtMarca_LostFocus"));
    }
}

void frmRangeSconti::ricaricaSeCambiato()
{
    // Raising both sides to at least 0 makes -1 (empty) and 0 (not found) count as the same
    // "none". A brand going from -1 to 0 causes no reload; one going from 12 to 0 does, and loads
    // the category without a brand.
    if (qMax(m_idCategoria, 0) != qMax(m_idCategoriaCaricata, 0) || qMax(m_idMarca, 0) != qMax(m_idMarcaCaricata, 0))
        refreshRecord();
}

void frmRangeSconti::cercaCampo(bool bMarca)
{
    try {
        const QString sql = !bMarca ? QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieSconti ORDER BY DESCRIZIONE ")
            : m_bPrezzi             ? QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti ORDER BY DESCRIZIONE ")
                                    : QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE ");
        // The key is expected from RID, the first column of each of the three queries.
        const qint32 rid = cerca(sql);
        if (rid > 0) {
            riempiCampo(bMarca, rid);
            (bMarca ? txtMarca : txtCatSconto)->setFocus(Qt::OtherFocusReason);
        } else if (rid < 0) {
            cEditorRecord* f = nullptr;
            if (bMarca && m_bPrezzi) {
                // A new product is made on the product card, with all its
                // checks; the card hands its key back when it closes.
                f = apriProdotto(nullptr, -1, true);
                mFrmMarca = f;
            } else if (bMarca) {
                f = apriTabella(nullptr, QStringLiteral("Marca"), QStringLiteral("Marca"), QStringLiteral("Marche"), false,
                                true, -1);
                mFrmMarca = f;
            } else {
                f = apriCategoriaScontiNuova(nullptr);
                mFrmCategoria = f;
            }
            // The new record's key arrives later through this signal, after cercaCampo may have
            // returned. With this window as context, Qt drops the connection if the window is
            // destroyed first.
            connect(f, &cEditorRecord::evtUnloadWithRecord, this,
                    [this, bMarca](const QString& sElement, qint32 lRid) {
                        // A negative key means there is no record to take over. The element name
                        // is checked only for the brand, whose table form was opened under that
                        // name.
                        if (lRid < 0 || (bMarca && !m_bPrezzi && sElement != QLatin1String("Marca")))
                            return;
                        riempiCampo(bMarca, lRid);
                        // Needed here as well, because the call at the end of cercaCampo does not
                        // wait for the new record.
                        ricaricaSeCambiato();
                    });
        }
        ricaricaSeCambiato();
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

bool frmRangeSconti::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCatSconto || watched == txtMarca) {
        const bool bMarca = watched == txtMarca;
        if (event->type() == QEvent::FocusOut) {
            // Focus loss is observed but not consumed: the event goes on to the field, which needs
            // it for its own handling. F3 is consumed, so the field never sees it.
            esciDaCampo(bMarca);
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
            cercaCampo(bMarca);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

frmRangeSconti* apriRangeSconti(qint32 idCategoria, qint32 idMarca, QMdiArea* mdi)
{
    auto* f = new frmRangeSconti(mdi);
    f->startMe(idCategoria, idMarca);
    // Tested after startMe, which is what may put the window into an MDI area. A window without a
    // parent has no owner to free it, so it deletes itself on closing and the returned pointer is
    // then no longer valid.
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}
