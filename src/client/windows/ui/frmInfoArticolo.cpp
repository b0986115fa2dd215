/*
 * Builds a dialog of two grids, loads and unloads, three rows of five labels each, and fills them
 * from a single read of a product's movements. The constructor stores every label in lblCarico or
 * lblScarico, and getInfoProdotto later writes its texts through those arrays. startMe fills the
 * labels first and then runs the modal loop. Exceptions caught in getInfoProdotto and startMe are
 * reported there and do not reach the opener.
 */
#include "frmInfoArticolo.h"

#include "client/windows/bRiepilogoMovimenti.h"
#include "common/bErrori.h"
#include "common/ui/bFinestre.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace client {

namespace {
const QString kModulo = QStringLiteral("frmInfoArticolo");
}

frmInfoArticolo::frmInfoArticolo(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Informazioni di Carico/Scarico sull'articolo selezionato"));
    setAttribute(Qt::WA_DeleteOnClose);
    const auto grassetto = [](const char* nome) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(nome));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblCodArticolo = grassetto("lblCodArticolo");
    lblDescArticolo = grassetto("lblDescArticolo");
    auto* testa = new QHBoxLayout;
    testa->addWidget(new QLabel(QStringLiteral("Articolo")));
    testa->addWidget(lblCodArticolo);
    testa->addWidget(lblDescArticolo, 1);

    // The array parameter is really a pointer to the member's rows, so storing into celle fills
    // lblCarico or lblScarico directly. Both grids must be built before getInfoProdotto runs,
    // because it writes to the labels without a null check.
    const auto cornice = [this](const QString& titolo, const char* controparte, QLabel* celle[3][5],
                                const char* prefisso) {
        auto* g = new QGroupBox(titolo);
        auto* l = new QGridLayout(g);
        const QString intestazioni[5] = {QStringLiteral("Mov"), QStringLiteral("Data"), QString::fromUtf8(controparte),
                                         QStringLiteral("Q.tà"), QStringLiteral("Prezzo")};
        const char* nomi[5] = {"Mov", "Data", "", "Qta", "Prezzo"};
        const int larghezze[5] = {700, 1200, 3000, 800, 1100};
        for (int c = 0; c < 5; ++c)
            l->addWidget(new QLabel(intestazioni[c]), 0, c);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) {
                auto* x = new QLabel;
                // Column 2 has its own names because the counterpart differs between the grids;
                // the others join column name and prefix. Row 1 of the "Car" grid gives
                // lblMovCar_1 in column 0 and lblForCar_1 in column 2.
                const QString nome = c == 2 ? QString::fromLatin1(prefisso) == QLatin1String("Car") ? QStringLiteral("lblForCar")
                                                                                                   : QStringLiteral("lblCliSca")
                                            : QStringLiteral("lbl%1%2").arg(QLatin1String(nomi[c]), QLatin1String(prefisso));
                x->setObjectName(nome + QStringLiteral("_%1").arg(r));
                x->setFrameShape(QFrame::Box);
                x->setMinimumWidth(twips(larghezze[c]));
                if (c >= 3)
                    x->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // Grid row 0 holds the headings, so data row r sits at r + 1.
                l->addWidget(x, r + 1, c);
                celle[r][c] = x;
            }
        l->setColumnStretch(2, 1);
        return g;
    };
    QGroupBox* carico = cornice(QStringLiteral("Carico"), "Fornitore", lblCarico, "Car");
    QGroupBox* scarico = cornice(QStringLiteral("Scarico"), "Cliente", lblScarico, "Sca");
    cmdComando = new QPushButton(QStringLiteral("C&HIUDI"));
    cmdComando->setObjectName(QStringLiteral("cmdComando"));
    connect(cmdComando, &QPushButton::clicked, this, &QDialog::close);
    auto* basso = new QHBoxLayout;
    basso->addStretch();
    basso->addWidget(cmdComando);
    auto* v = new QVBoxLayout(this);
    v->addLayout(testa);
    v->addWidget(carico);
    v->addWidget(scarico);
    v->addLayout(basso);
}

// The labels are written only after the read has returned, so a read that throws leaves the
// earlier texts in place.
void frmInfoArticolo::getInfoProdotto(qint32 lIDProdotto)
{
    try {
        InfoArticolo info;
        leggiInfoArticolo(lIDProdotto, info, kModulo + QStringLiteral(".getInfoProdotto"));
        lblCodArticolo->setText(info.codice);
        lblDescArticolo->setText(info.descrizione);
        const auto scrivi = [](QLabel* celle[3][5], const QVector<MovimentoInfoArticolo>& m) {
            for (int r = 0; r < 3; ++r) {
                // Rows past the end of the list take a default movement, so a second call
                // overwrites what an earlier product left. With two loads, rows 0 and 1 come from
                // the list and row 2 from the default; a fourth movement would not be shown.
                const MovimentoInfoArticolo x = r < m.size() ? m.at(r) : MovimentoInfoArticolo();
                const QString testi[5] = {x.numero, x.data, x.controparte, x.quantita, x.prezzo};
                for (int c = 0; c < 5; ++c)
                    celle[r][c]->setText(testi[c]);
            }
        };
        scrivi(lblCarico, info.carichi);
        scrivi(lblScarico, info.scarichi);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoProdotto"));
    }
}

// getInfoProdotto handles its own exceptions, so the dialog still opens after a failed read.
void frmInfoArticolo::startMe(qint32 lIDProdotto, QWidget* mOwn)
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        getInfoProdotto(lIDProdotto);
        QApplication::restoreOverrideCursor();
        // The flags are passed again because setParent with the parent alone would turn the dialog
        // into an embedded child widget.
        if (mOwn && parentWidget() != mOwn)
            setParent(mOwn, windowFlags());
        setWindowModality(Qt::WindowModal);
        // With delete-on-close set, exec destroys the dialog before it returns, so no member may
        // be used after this call.
        exec();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

}
