/*
 * Builds a small read-only dialog in code and fills it from the database: two labels for the
 * article and a table of its stock rows. The constructor leaves the table with its columns and no
 * rows; startMe then has getInfoProdotto read the data, and only afterwards runs the dialog's
 * modal loop. Failures are reported in the method where they happen, so a failed read still lets
 * the window open with whatever was filled in by then.
 */
#include "frmDettaglioGiacenze.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmDettaglioGiacenze");

} // namespace

frmDettaglioGiacenze::frmDettaglioGiacenze(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Dettaglio Giacenze"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto valore = [](const char* nome, int larghezza) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(twips(larghezza));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblCodArticolo = valore("lblCodArticolo", 1500);
    lblDescArticolo = valore("lblDescArticolo", 4000);

    modello = new cModelloTabella<RigaGiacenza>({}, this);
    lswGiacenze = new QTableView;
    colonneLeggibili(lswGiacenze);
    lswGiacenze->setObjectName(QStringLiteral("lswGiacenze"));
    lswGiacenze->setSelectionBehavior(QAbstractItemView::SelectRows);
    lswGiacenze->setSelectionMode(QAbstractItemView::SingleSelection);
    lswGiacenze->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lswGiacenze->verticalHeader()->setVisible(false);
    lswGiacenze->verticalHeader()->setDefaultSectionSize(lswGiacenze->fontMetrics().height() + 6);

    cmdComando = new QPushButton(QStringLiteral("C&HIUDI"));
    cmdComando->setObjectName(QStringLiteral("cmdComando"));
    connect(cmdComando, &QPushButton::clicked, this, &QDialog::close);

    auto* articolo = new QHBoxLayout;
    articolo->addWidget(new QLabel(QStringLiteral("Articolo")));
    articolo->addWidget(lblCodArticolo);
    articolo->addWidget(lblDescArticolo, 1);
    auto* basso = new QHBoxLayout;
    basso->addStretch();
    basso->addWidget(cmdComando);
    // The labels, table and button were made without a parent; the layout on this window adopts
    // them, so they are destroyed with it.
    auto* v = new QVBoxLayout(this);
    v->addLayout(articolo);
    v->addWidget(lswGiacenze, 1);
    v->addLayout(basso);

    formattaLista();
    resize(twips(7200), twips(5000));
}

void frmDettaglioGiacenze::startMe(qint32 lIDProdotto, QWidget* mOwn)
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        getInfoProdotto(lIDProdotto);
        QApplication::restoreOverrideCursor();
        // setParent without flags would turn the dialog into a child widget inside mOwn, so its
        // present flags go along. A null mOwn keeps the constructor's parent.
        if (mOwn && parentWidget() != mOwn)
            setParent(mOwn, windowFlags());
        setWindowModality(Qt::WindowModal);
        // With WA_DeleteOnClose set, exec deletes the dialog before it returns, so no member may
        // be used after this call.
        exec();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

void frmDettaglioGiacenze::formattaLista()
{
    try {
        using C = ColonnaTabella<RigaGiacenza>;
        const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter;
        modello->setColonne({
            C{QStringLiteral("Cod. Mag."), twips(1500), sx, [](const RigaGiacenza& r) { return r.testo(0); }},
            C{QStringLiteral("Magazzino"), twips(3600), sx, [](const RigaGiacenza& r) { return r.testo(1); }},
            C{QString::fromUtf8("Quantità"), twips(1500), Qt::AlignRight | Qt::AlignVCenter,
              [](const RigaGiacenza& r) { return r.testo(2); }},
        });
        modello->svuota();
        impostaColonne(lswGiacenze, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

// Emptying the table first means that a second call or a failed read cannot leave another
// product's rows on show. The labels change only when the product is found, while its stock rows
// are read in either case.
void frmDettaglioGiacenze::getInfoProdotto(qint32 lIDProdotto)
{
    try {
        formattaLista();
        const QString sSource = kModulo + QStringLiteral(".getInfoProdotto");
        const auto info = infoProdotto(lIDProdotto, sSource);
        if (info && info->bTrovato) {
            lblDescArticolo->setText(info->sDescrizione);
            lblCodArticolo->setText(info->sCodice);
        }
        const auto righe = righeGiacenze(lIDProdotto, sSource);
        // Both reads are over, so the connection is closed here and not held while the window
        // stays open.
        ado().disconnect();
        if (righe)
            modello->imposta(*righe);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoProdotto"));
    }
}

}
