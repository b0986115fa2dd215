// The list model template: texts by column, sorting by the shown text with
// the direction reversed at each request, a list that does not sort, and
// the view helper's widths and hidden columns.
#include "common/cModelloTabella.h"
#include "common/ui/bFinestre.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace {
struct Riga
{
    int chiave;
    QString nome;
    int importo;
};

QVector<ColonnaTabella<Riga>> colonne()
{
    return {
        {"RID", 0, Qt::AlignLeft, [](const Riga& r) { return QString::number(r.chiave); }},
        {"Nome", 120, Qt::AlignLeft, [](const Riga& r) { return r.nome; }},
        {"Importo", 80, Qt::AlignRight, [](const Riga& r) { return QString::number(r.importo); }},
    };
}

QStringList nomi(const cModelloTabella<Riga>& m)
{
    QStringList l;
    for (int i = 0; i < m.rowCount(); ++i)
        l << m.data(m.index(i, 1), Qt::DisplayRole).toString();
    return l;
}
} // namespace

class tst_modelloTabella : public QObject
{
    Q_OBJECT
private slots:
    void ordinaPerTestoMostrato()
    {
        cModelloTabella<Riga> m(colonne());
        m.imposta({{1, "beta", 9}, {2, "Alfa", 10}, {3, "gamma", 100}, {4, "alfa", 2}});
        QCOMPARE(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Importo"));
        QCOMPARE(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
        QPersistentModelIndex gamma(m.index(2, 0));
        // First request ascending, case ignored, equal texts in their order.
        QCOMPARE(m.ordina(1), Qt::AscendingOrder);
        QCOMPARE(nomi(m), QStringList({"Alfa", "alfa", "beta", "gamma"}));
        QCOMPARE(gamma.row(), 3);
        // A request on another column reverses again: descending, by text
        // ("9" after "100" after "10" as texts).
        QCOMPARE(m.ordina(2), Qt::DescendingOrder);
        QCOMPARE(nomi(m), QStringList({"beta", "alfa", "gamma", "Alfa"}));
        QCOMPARE(m.colonnaOrdinamento(), 2);
        // New rows clear the sort state: the next request is ascending.
        m.imposta({{1, "b", 1}, {2, "a", 2}});
        QCOMPARE(m.ordina(1), Qt::AscendingOrder);
    }

    void nonOrdinabileEModifiche()
    {
        cModelloTabella<Riga> m(colonne());
        m.setOrdinabile(false);
        m.imposta({{1, "b", 1}, {2, "a", 2}});
        m.ordina(1);
        m.sort(1, Qt::AscendingOrder);
        QCOMPARE(nomi(m), QStringList({"b", "a"}));
        m.aggiungi({3, "c", 3});
        m.inserisci(0, {4, "z", 4});
        m.modifica(1).nome = "B";
        m.aggiornata(1);
        m.rimuovi(2);
        QCOMPARE(nomi(m), QStringList({"z", "B", "c"}));
        QCOMPARE(m.trova([](const Riga& r) { return r.chiave == 3; }), 2);
        QCOMPARE(m.trova([](const Riga& r) { return r.chiave == 9; }), -1);
        QCOMPARE(m.testo(7, 1), QString());
    }

    // A column that compares values sorts 9 before 10 before 100, where the
    // same column by its text would put "10" and "100" before "9".
    void ordinaPerValore()
    {
        auto c = colonne();
        c[2].confronto = [](const Riga& a, const Riga& b) { return a.importo - b.importo; };
        cModelloTabella<Riga> m(c);
        m.imposta({{1, "beta", 9}, {2, "Alfa", 100}, {3, "gamma", 10}});
        QCOMPARE(m.ordina(2), Qt::AscendingOrder);
        QCOMPARE(nomi(m), QStringList({"beta", "gamma", "Alfa"}));
        QCOMPARE(m.ordina(2), Qt::DescendingOrder);
        QCOMPARE(nomi(m), QStringList({"Alfa", "gamma", "beta"}));
        // The other columns still sort by text.
        QCOMPARE(m.ordina(1), Qt::AscendingOrder);
        QCOMPARE(nomi(m), QStringList({"Alfa", "beta", "gamma"}));
    }

    // A page appended to a list read as it scrolls: one insertion after the
    // last row, the rows already shown untouched; an empty page inserts
    // nothing (a begin/end pair with no rows would break the views).
    void aggiungiPagina()
    {
        cModelloTabella<Riga> m(colonne());
        m.imposta({{1, "a", 1}});
        QPersistentModelIndex primo(m.index(0, 1));
        QSignalSpy inseriti(&m, &QAbstractItemModel::rowsInserted);
        m.aggiungiRighe({{2, "b", 2}, {3, "c", 3}});
        QCOMPARE(inseriti.size(), 1);
        QCOMPARE(inseriti.at(0).at(1).toInt(), 1);
        QCOMPARE(inseriti.at(0).at(2).toInt(), 2);
        QCOMPARE(nomi(m), QStringList({"a", "b", "c"}));
        QCOMPARE(primo.row(), 0);
        m.aggiungiRighe({});
        QCOMPARE(inseriti.size(), 1);
        QCOMPARE(m.rowCount(), 3);
    }

    void vista()
    {
        cModelloTabella<Riga> m(colonne());
        m.imposta({{1, "b", 1}, {2, "a", 2}});
        QTableView v;
        impostaColonne(&v, &m);
        QVERIFY(v.isColumnHidden(0));
        QVERIFY(!v.isColumnHidden(1));
        QCOMPARE(v.columnWidth(1), 120);
        emit v.horizontalHeader()->sectionClicked(1);
        QCOMPARE(nomi(m), QStringList({"a", "b"}));
        emit v.horizontalHeader()->sectionClicked(1);
        QCOMPARE(nomi(m), QStringList({"b", "a"}));
    }
};

QTEST_MAIN(tst_modelloTabella)
#include "tst_modelloTabella.moc"
