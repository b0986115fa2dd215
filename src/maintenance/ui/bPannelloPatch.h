/*
 * Builds a group box of three rows, a bold title beside a wrapping text, owned by the given
 * parent; the caller has just to place it in a layout.
 */
#pragma once
// The information frame of the repair windows: what the repair fixes, when
// it applies, when it was released.

#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>

inline QGroupBox* pannelloInformazioniPatch(QWidget* parent, const QString& informazioni, const QString& applicazione,
                                            const QString& rilascio)
{
    auto* g = new QGroupBox(parent);
    auto* l = new QGridLayout(g);
    const QString titoli[] = {QStringLiteral("Informazioni:"), QStringLiteral("Applicazione:"),
                              QStringLiteral("Data rilascio:")};
    const QString testi[] = {informazioni, applicazione, rilascio};
    // Row i pairs titoli[i] with testi[i], so the two arrays must keep the same order and length.
    for (int i = 0; i < 3; ++i) {
        auto* t = new QLabel(titoli[i], g);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        auto* x = new QLabel(testi[i], g);
        x->setWordWrap(true);
        l->addWidget(t, i, 0, Qt::AlignTop);
        l->addWidget(x, i, 1);
    }
    // The texts take the spare width and the titles stay as narrow as their words.
    l->setColumnStretch(1, 1);
    return g;
}
