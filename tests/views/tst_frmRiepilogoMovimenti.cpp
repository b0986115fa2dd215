// The stock-movement summary window driven offscreen as a user drives it:
// the new window's state, the sides preset from a document type's causal
// and what emptying the type leaves, the origin browse cancelled, unknown
// codes, F4, the search with its totals, the double-click, and the print:
// its report, selection and formulas taken from the last search.

#include "cMovimentiTest.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "common/ui/frmRicerca.h"
#include "views/ui/bElencoFiltri.h"
#include "platform/ui/cListView.h"
#include "support/cTestEnv.h"
#include "views/cElencoRicerca.h"
#include "views/ui/frmRiepilogoMovimenti.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

enum class Risposta { Scegli, Annulla };

// Answers the next search dialog: chooses the row showing the text, or cancels.
void rispondiRicerca(Risposta r, const QString& testo, bool* aperto)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, r, testo, aperto] {
        auto* f = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        if (!f)
            return;
        timer->stop();
        timer->deleteLater();
        *aperto = true;
        auto* lista = f->findChild<cListView*>(QStringLiteral("lswMain"));
        if (r == Risposta::Annulla) {
            f->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return;
        }
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            for (int k = 0; k < lista->columnCount(); ++k)
                if (lista->text(i, k) == testo)
                    lista->setCurrentItem(lista->row(i));
        f->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    timer->start();
}

struct cStampaVista {
    QString report, selezione, caption, formule;
};

} // namespace

class tst_frmRiepilogoMovimenti : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    cMovimentiTest m_mov;
    QList<cStampaVista> m_stampe;
    QList<QPair<qint32, qint32>> m_aperti;
    frmRiepilogoMovimenti* m_f = nullptr;

    static void esci(QLineEdit* box)
    {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    static void scrivi(QLineEdit* box, const QString& testo)
    {
        box->setFocus(Qt::TabFocusReason);
        box->setText(testo);
    }
    // The enabled state of the four options of a side, "Nessuna" first, as "1010".
    static QString abilitate(std::initializer_list<QRadioButton*> o)
    {
        QString s;
        for (QRadioButton* b : o)
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }
    QString origini() const
    {
        return abilitate({m_f->optNessunaOrig, m_f->optClienteOrig, m_f->optFornitoreOrig, m_f->optMagazzinoOrig});
    }
    QString destinazioni() const
    {
        return abilitate({m_f->optNessunaDest, m_f->optClienteDest, m_f->optFornitoreDest, m_f->optMagazzinoDest});
    }
    void tipoDocumento(const QString& codice)
    {
        scrivi(m_f->txtTipoDocumento, codice);
        esci(m_f->txtTipoDocumento);
    }
    void maggio()
    {
        m_f->txtDataDa->setText(QStringLiteral("01/05/2024"));
        m_f->txtDataA->setText(QStringLiteral("31/05/2024"));
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        gDecimaliDopo = 2;
        m_mov = cMovimentiTest();
        QString e;
        QVERIFY2(m_mov.crea(&e), qPrintable(e));
        m_stampe.clear();
        m_aperti.clear();
        frmRiepilogoMovimenti::setApriStampa(
            [this](QMdiArea*, const QString& r, const QString& s, const QString& c, const QString& f) {
                m_stampe << cStampaVista{r, s, c, f};
            });
        frmRiepilogoMovimenti::setApriDocumento([this](QMdiArea*, qint32 d, qint32 l) { m_aperti << qMakePair(d, l); });
        frmRiepilogoMovimenti::setOggi([] { return QDate(2024, 2, 15); });
        m_f = new frmRiepilogoMovimenti;
        m_f->show();
        QApplication::setActiveWindow(m_f);
    }
    void cleanup()
    {
        delete m_f;
        m_f = nullptr;
        frmRiepilogoMovimenti::setApriStampa({});
        frmRiepilogoMovimenti::setApriDocumento({});
        frmRiepilogoMovimenti::setOggi({});
        m_env.reset();
    }

    // A new window: the current month (a leap February), both sides
    // "Nessuna" with their boxes and browse buttons off, zero totals.
    void nuovaFinestra()
    {
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Riepilogo Movimenti di Magazzino"));
        QCOMPARE(m_f->txtDataDa->text(), QStringLiteral("01/02/2024"));
        QCOMPARE(m_f->txtDataA->text(), QStringLiteral("29/02/2024"));
        QCOMPARE(m_f->txtDataDa->maxLength(), 10);
        QCOMPARE(m_f->txtMarca->maxLength(), 20);
        QVERIFY(m_f->optNessunaOrig->isChecked() && m_f->optNessunaDest->isChecked());
        QCOMPARE(origini(), QStringLiteral("1111"));
        for (QWidget* w : {static_cast<QWidget*>(m_f->txtOrigine), static_cast<QWidget*>(m_f->txtDestinazione),
                           static_cast<QWidget*>(m_f->cmdSfoglia[1]), static_cast<QWidget*>(m_f->cmdSfoglia[2])})
            QVERIFY(!w->isEnabled());
        for (QLabel* l : {m_f->lblTotImponibile, m_f->lblTotIVA, m_f->lblTOtale, m_f->lblTOtQta, m_f->lblGuadagno})
            QCOMPARE(l->text(), QStringLiteral("0,00"));
        QCOMPARE(m_f->lblTotRighe->text(), QStringLiteral("0"));
        QCOMPARE(m_f->modello->rowCount(), 0);
        QCOMPARE(m_f->modello->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Origine"));
        QVERIFY(!m_f->chkLike->isChecked());
        QCOMPARE(m_f->cmdAction.size(), 4);
    }

    // The sides preset from the causal of the type, a table of cases
    // run one after the other on the same window.
    void presetDaTipoDocumento()
    {
        // Return: origin customer, destination warehouse.
        tipoDocumento(QStringLiteral("TR"));
        QCOMPARE(m_f->lblTipoDocumento->text(), QStringLiteral("Reso"));
        QVERIFY(m_f->optClienteOrig->isChecked());
        QCOMPARE(origini(), QStringLiteral("0100"));
        QVERIFY(m_f->txtOrigine->isEnabled() && m_f->cmdSfoglia[1]->isEnabled());
        QCOMPARE(m_f->txtOrigine->text(), QString());
        QCOMPARE(tag(m_f->txtOrigine), QStringLiteral("-1"));
        QCOMPARE(m_f->lblOrigineCaption->text(), QStringLiteral("Cliente"));
        QVERIFY(m_f->optMagazzinoDest->isChecked());
        QCOMPARE(destinazioni(), QStringLiteral("0001"));
        QCOMPARE(m_f->lblDestinazioneCaption->text(), QStringLiteral("Magazzino"));

        // The type box emptied: both sides cleared and off, the options stay.
        m_f->txtOrigine->setText(QStringLiteral("x"));
        scrivi(m_f->txtTipoDocumento, QString());
        esci(m_f->txtTipoDocumento);
        QCOMPARE(tag(m_f->txtTipoDocumento), QStringLiteral("-1"));
        QCOMPARE(m_f->txtOrigine->text(), QString());
        QVERIFY(!m_f->txtOrigine->isEnabled() && !m_f->txtDestinazione->isEnabled());
        QVERIFY(!m_f->cmdSfoglia[1]->isEnabled() && !m_f->cmdSfoglia[2]->isEnabled());
        QCOMPARE(m_f->lblOrigineCaption->text(), QString());
        QCOMPARE(m_f->lblDestinazioneCaption->text(), QString());
        QVERIFY(m_f->optClienteOrig->isChecked() && m_f->optMagazzinoDest->isChecked());
        QCOMPARE(origini(), QStringLiteral("0100"));
        QCOMPARE(destinazioni(), QStringLiteral("0001"));

        // Destination kind 0 after kind 1: "Nessuna" selected and still off.
        tipoDocumento(QStringLiteral("TV"));
        QVERIFY(m_f->optClienteDest->isChecked());
        QCOMPARE(destinazioni(), QStringLiteral("0100"));
        tipoDocumento(QStringLiteral("TN"));
        QVERIFY(m_f->optNessunaDest->isChecked());
        QCOMPARE(destinazioni(), QStringLiteral("0000"));
        QVERIFY(m_f->optNessunaOrig->isChecked());
        QCOMPARE(origini(), QStringLiteral("1000"));
        // A causal whose kinds are Null reads 0 on both sides too.
        tipoDocumento(QStringLiteral("TX"));
        QVERIFY(m_f->optNessunaOrig->isChecked() && m_f->optNessunaDest->isChecked());
        // An unknown type changes nothing but reports the code.
        tipoDocumento(QStringLiteral("ZZ"));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: ZZ inesistente!")});
        QCOMPARE(origini(), QStringLiteral("1000"));
        // Only "Nuova ricerca" frees them.
        m_f->cmdAction[1]->click();
        QCOMPARE(origini(), QStringLiteral("1111"));
        QCOMPARE(destinazioni(), QStringLiteral("1111"));
        QVERIFY(m_f->optNessunaOrig->isChecked() && m_f->optNessunaDest->isChecked());
    }

    // A type chosen in the browse (F3 in its box) presets the sides too.
    void sfogliaTipoDocumento()
    {
        bool aperto = false;
        rispondiRicerca(Risposta::Scegli, QStringLiteral("Reso"), &aperto);
        m_f->txtTipoDocumento->setFocus();
        QTest::keyClick(m_f->txtTipoDocumento, Qt::Key_F3);
        QVERIFY(aperto);
        QCOMPARE(m_f->txtTipoDocumento->text(), QStringLiteral("TR"));
        QCOMPARE(tag(m_f->txtTipoDocumento), QString::number(m_mov.reso));
        QVERIFY(m_f->optClienteOrig->isChecked() && m_f->optMagazzinoDest->isChecked());
        QCOMPARE(origini(), QStringLiteral("0100"));
        QCOMPARE(m_f->filtri().tipoDocumento, m_mov.reso);
    }

    // A cancelled origin browse empties that side (key "0"); a cancelled
    // product browse leaves the product.
    void sfogliaAnnullato()
    {
        m_f->optClienteOrig->setChecked(true);
        QCOMPARE(m_f->lblOrigineCaption->text(), QStringLiteral("Cliente"));
        bool aperto = false;
        rispondiRicerca(Risposta::Scegli, QStringLiteral("Rossi l'ottico"), &aperto);
        m_f->cmdSfoglia[1]->click();
        QVERIFY(aperto);
        QCOMPARE(m_f->lblOrigine->text(), QStringLiteral("Rossi l'ottico"));
        QCOMPARE(tag(m_f->txtOrigine), QString::number(m_mov.cliente));
        QCOMPARE(m_f->filtri().origine, m_mov.cliente);

        aperto = false;
        rispondiRicerca(Risposta::Annulla, {}, &aperto);
        m_f->cmdSfoglia[1]->click();
        QVERIFY(aperto);
        QCOMPARE(m_f->txtOrigine->text(), QString());
        QCOMPARE(m_f->lblOrigine->text(), QString());
        QCOMPARE(tag(m_f->txtOrigine), QStringLiteral("0"));
        QCOMPARE(m_f->filtri().origine, 0);
        QTRY_COMPARE(m_f->focusWidget(), m_f->txtOrigine);

        aperto = false;
        rispondiRicerca(Risposta::Scegli, QStringLiteral("P1"), &aperto);
        m_f->cmdSfoglia[3]->click();
        QCOMPARE(tag(m_f->txtProdotto), QString::number(m_mov.p1));
        aperto = false;
        rispondiRicerca(Risposta::Annulla, {}, &aperto);
        m_f->txtProdotto->setFocus();
        QTest::keyClick(m_f->txtProdotto, Qt::Key_F3);
        QVERIFY(aperto);
        QCOMPARE(tag(m_f->txtProdotto), QString::number(m_mov.p1));
        QCOMPARE(m_f->lblProdotto->text(), QStringLiteral("Vite"));
    }

    // Unknown brand and category codes are refused alike.
    void codiciSconosciuti_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("marca") << "txtMarca";
        QTest::newRow("categoria") << "txtCategoria";
        QTest::newRow("gruppo") << "txtGruppo";
    }
    void codiciSconosciuti()
    {
        QFETCH(QString, box);
        auto* t = m_f->findChild<QLineEdit*>(box);
        QVERIFY(t);
        scrivi(t, QStringLiteral("QQ"));
        esci(t);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: QQ inesistente!")});
        QCOMPARE(t->text(), QString());
        QCOMPARE(tag(t), QStringLiteral("0"));
        QTRY_COMPARE(QApplication::focusWidget(), t);
    }

    // F4 flips the like box; twice gives it back.
    void f4()
    {
        m_f->txtMarca->setFocus();
        const bool prima = m_f->chkLike->isChecked();
        QTest::keyClick(m_f->txtMarca, Qt::Key_F4);
        QCOMPARE(m_f->chkLike->isChecked(), !prima);
        QTest::keyClick(m_f->txtMarca, Qt::Key_F4);
        QCOMPARE(m_f->chkLike->isChecked(), prima);
    }

    // F5 searches; the totals below the list; a double-click opens the
    // document on its line.
    void ricercaEDoppioClic()
    {
        maggio();
        m_f->optFornitoreOrig->setChecked(true);
        m_f->txtMarca->setFocus();
        QTest::keyClick(m_f->txtMarca, Qt::Key_F5);
        QCOMPARE(m_f->modello->rowCount(), 1);
        QCOMPARE(m_f->modello->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Fornitore"));
        QCOMPARE(m_f->lblTotRighe->text(), QStringLiteral("1"));
        QCOMPARE(m_f->lblTOtQta->text(), QStringLiteral("-2,00"));

        m_f->cmdAction[1]->click();
        maggio();
        m_f->cmdAction[0]->click();
        QCOMPARE(m_f->modello->rowCount(), 7);
        QCOMPARE(m_f->lblTotImponibile->text(), QStringLiteral("48,03"));
        QCOMPARE(m_f->lblTOtale->text(), QStringLiteral("45,37"));
        QCOMPARE(m_f->lblTotIVA->text(), QStringLiteral("-2,66"));
        QCOMPARE(m_f->lblTOtQta->text(), QStringLiteral("7,00"));
        QCOMPARE(m_f->lblGuadagno->text(), QStringLiteral("3,00"));
        QCOMPARE(m_f->lblTotRighe->text(), QStringLiteral("7"));

        m_f->lswElenco->setCurrentIndex(m_f->modello->index(2, 0)); // L3
        m_f->lswElenco_DblClick();
        QCOMPARE(m_aperti.size(), 1);
        QCOMPARE(m_aperti.at(0).first, m_mov.documenti.value(QStringLiteral("D2")));
        QCOMPARE(m_aperti.at(0).second, m_mov.righe.value(QStringLiteral("L3")));
    }

    // The print: the last search's filters and totals, whatever the boxes
    // say now; the negative box limits the report as it limited the list.
    void stampa()
    {
        m_f->cmdAction[2]->click();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Nessun elemento da stampare")});
        QVERIFY(m_stampe.isEmpty());

        maggio();
        m_f->cmdAction[0]->click();
        // Filters changed after the search.
        m_f->chkQtaNegativa->setChecked(true);
        m_f->optClienteOrig->setChecked(true);
        m_f->optFornitoreDest->setChecked(true);
        m_f->txtDataDa->setText(QStringLiteral("15/05/2024"));
        m_f->cmdAction[2]->click();
        QCOMPARE(m_stampe.size(), 1);
        QCOMPARE(m_stampe.at(0).report, QStringLiteral("RTMag_Mag.rpt"));
        QCOMPARE(m_stampe.at(0).caption, QStringLiteral("Stampa Riepilogo Movimenti di Magazzino"));
        QCOMPARE(m_stampe.at(0).selezione, QStringLiteral("{Movimenti.Data} IN Date(2024,5,1) TO Date(2024,5,31)"));
        QCOMPARE(m_stampe.at(0).formule,
                 QStringLiteral("INFO = 'Data inizio: 01/05/2024  -  Data Fine: 31/05/2024' + CHR(13) + ''\u00A4"
                                "fTotQuantita='7,00'\u00A4fTotImponibile='48,03'\u00A4fTotIva='-2,66'\u00A4"
                                "fTOTALE='45,37'\u00A4"));

        // The new filters searched: customer to supplier cannot print.
        m_f->cmdAction[0]->click();
        m_f->cmdAction[2]->click();
        QCOMPARE(m_stampe.size(), 1);
        QCOMPARE(m_f->modello->rowCount(), 0);
        QCOMPARE(m_env->msg().texts().last(), QStringLiteral("Nessun elemento da stampare"));

        // Negative lines only, from a warehouse: the report is limited too.
        m_f->cmdAction[1]->click();
        maggio();
        m_f->chkQtaNegativa->setChecked(true);
        m_f->optFornitoreOrig->setChecked(true);
        m_f->cmdAction[0]->click();
        QCOMPARE(m_f->modello->rowCount(), 1);
        m_f->cmdAction[2]->click();
        QCOMPARE(m_stampe.size(), 2);
        QCOMPARE(m_stampe.at(1).report, QStringLiteral("RTContro_Mag.rpt"));
        QCOMPARE(m_stampe.at(1).selezione,
                 QStringLiteral("{Movimenti.Data} IN Date(2024,5,1) TO Date(2024,5,31) AND {Causali.ORIGINE} = 2"
                                " AND {DettagliMovimento.QUANTITA} < 0"));
        QVERIFY(m_stampe.at(1).formule.contains(QStringLiteral("fTotQuantita='-2,00'")));
    }

    // The export: every row in the list's order read past the first page,
    // without the hidden "Imponibile"; an empty list gives the header alone.
    void esportazione()
    {
        const QString file = m_env->dir() + QStringLiteral("/movimenti.csv");
        m_env->msg().answerFiles({file});
        m_f->cmdAction[3]->click();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray intestazione = f.readAll();
        f.close();
        QVERIFY(intestazione.startsWith("Prog.;Data;Data/Ora Oper.;Tipo Doc.;Cod;Origine;Cod;Destinazione;"));
        QVERIFY(!intestazione.contains("Imponibile"));
        QVERIFY(intestazione.contains("Guadagno;P;Venditore;"));
        QCOMPARE(intestazione.count('\n'), 1);

        maggio();
        m_f->modello->setPagina(2);
        m_f->cmdAction[0]->click();
        QCOMPARE(m_f->modello->rowCount(), 2);
        QFile::remove(file);
        m_env->msg().answerFiles({file});
        m_f->cmdAction[3]->click();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList righe;
        const QList<QByteArray> linee = f.readAll().split('\n');
        for (const QByteArray& r : linee.mid(1))
            if (!r.trimmed().isEmpty())
                righe << QString::fromLatin1(r).section(u';', 9, 9);
        QCOMPARE(righe, QStringList({"L1", "L2", "L3", "L5", "L6", "L8", "L4"}));
        QVERIFY(!linee.at(1).contains("21,00")); // L1's taxable amount stays hidden
    }

    // Esc closes the window; closing stores the like box ("0" or "1"),
    // which the next window starts with.
    void chiusuraESalvataggioLike()
    {
        QCOMPARE(leggiStatoLike(QStringLiteral("ChkLike_Riepilogo")), false);
        m_f->chkLike->setChecked(true);
        QPointer<frmRiepilogoMovimenti> f(m_f);
        m_f->txtMarca->setFocus();
        QTest::keyClick(m_f->txtMarca, Qt::Key_Escape);
        QTRY_VERIFY(!f);
        m_f = nullptr;
        QCOMPARE(leggiStatoLike(QStringLiteral("ChkLike_Riepilogo")), true);
        m_f = new frmRiepilogoMovimenti;
        QVERIFY(m_f->chkLike->isChecked());
        m_f->chkLike->setChecked(false);
        m_f->close();
        m_f = nullptr;
        QCOMPARE(leggiStatoLike(QStringLiteral("ChkLike_Riepilogo")), false);
    }
};

QTEST_MAIN(tst_frmRiepilogoMovimenti)
#include "tst_frmRiepilogoMovimenti.moc"
