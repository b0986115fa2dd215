// The statement and balances windows offscreen: opening, keys, double
// clicks, the print's formulas, the remembered report and switch, the
// prints through the buffer, on both database kinds.

#include "accounting/ui/frmEstrattoConto.h"
#include "accounting/ui/frmEstrattoTotale.h"
#include "accounting/ui/frmPrimaNota.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "platform/cSettings.h"
#include "startup/bImpostazioniServer.h"
#include "support/cPerTipo.h"
#include "common/ui/frmRicerca.h"
#include "platform/ui/cListView.h"
#include "support/bBarraTest.h"
#include "support/cDatiTest.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

qint32 ins(const QString& sql, const QVariantList& p)
{
    return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
}

template <class T>
QList<T*> finestre()
{
    QList<T*> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<T*>(w))
            l << x;
    return l;
}

int righeBuffer()
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM TMP_ESTRATTO")).toInt();
}

} // namespace

class TestFinestreEstratto : public QObject
{
    Q_OBJECT
public:
    explicit TestFinestreEstratto(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_clienti = 0, m_fornitori = 0, m_cassa = 0;
    qint32 m_orto = 0, m_bianchi = 0, m_fornitore = 0;
    qint32 m_pn1 = 0, m_pn2 = 0;
    QDate m_oggi = QDate::currentDate();

    static qint32 entry(int n, const QDate& d, qint32 ana, qint32 conto, double dare, double avere, qint32 contro)
    {
        const qint32 pn = ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, "
                                             "Descrizione) VALUES (?, ?, ?, ?, ?, ?)"),
                              {n, d.year(), d, d, ana, QStringLiteral("Registrazione %1").arg(n)});
        ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"),
            {pn, conto, dare, avere});
        ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"),
            {pn, contro, avere, dare});
        return pn;
    }
    void preparaStampa(cStampantiPdf*& stampanti, std::unique_ptr<cReportPrinters>& salvate)
    {
        stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        for (const char* nome : {"EstrattoConto.qrp", "EstrattoTotale.qrp"}) {
            const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                                   + QStringLiteral("/../../reports/") + QLatin1String(nome));
            QFile::remove(reports + u'/' + QLatin1String(nome));
            QVERIFY2(QFile::copy(source, reports + u'/' + QLatin1String(nome)), qPrintable(source));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        for (const char* t : {"TMP_ESTRATTO", "PrimaNotaDettagli", "PrimaNota", "Anagrafiche", "PianoConti"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        m_clienti = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES ('05', 'Clienti')"), {});
        m_fornitori = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES ('06', 'Fornitori')"), {});
        m_cassa = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES ('10', 'Cassa')"), {});
        m_orto = ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES ('C', 7, 'Dell''Orto')"), {});
        m_bianchi = ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES ('C', 8, 'Bianchi')"), {});
        m_fornitore =
            ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES ('F', 9, 'Fornitore Srl')"), {});
        const QDate inizio(m_oggi.year(), m_oggi.month(), 1);
        entry(1, inizio.addDays(-3), m_orto, m_clienti, 100, 0, m_cassa); // brought forward
        m_pn1 = entry(2, inizio, m_orto, m_clienti, 0, 30.5, m_cassa);
        m_pn2 = entry(3, inizio, m_bianchi, m_clienti, 0.004, 0, m_cassa);
        entry(4, inizio, m_fornitore, m_fornitori, 0, 12.345, m_cassa);
        gContoClienti = m_clienti;
        gContoFornitori = m_fornitori;
        gDecimaliDopo = 2;
    }
    void cleanupTestCase() { m_env.reset(); }
    void init() { m_env->msg().clear(); }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmEstrattoConto*>(w) || qobject_cast<frmEstrattoTotale*>(w) || qobject_cast<frmPrimaNota*>(w)
                || qobject_cast<frmPreview*>(w))
                delete w;
    }

    // Opened on the customers' account and one counterpart: the current
    // month, the opening row, the lines, the balances; the keys and the
    // double clicks.
    void statement()
    {
        auto* f = apriEstrattoConto(nullptr, m_clienti, m_orto);
        QCOMPARE(f->windowTitle(), QStringLiteral("Estratto Conto"));
        QCOMPARE(f->property("HelpContextID").toInt(), 1015);
        QCOMPARE(f->txtConto->text(), QStringLiteral("05"));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Dell'Orto"));
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("7"));
        QCOMPARE(f->modello->rowCount(), 2);
        QVERIFY(f->modello->riga(0).bApertura);
        QCOMPARE(f->modello->data(f->modello->index(0, 9), Qt::DisplayRole).toString(), QStringLiteral("100,00"));
        QCOMPARE(f->lblSaldoPeriodo->text(), QStringLiteral("-30,50"));
        QCOMPARE(f->lblSaldoFinale->text(), QStringLiteral("69,50"));
        // A credit line is red; the opening row is never coloured.
        QCOMPARE(f->modello->data(f->modello->index(1, 9), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(!f->modello->data(f->modello->index(0, 3), Qt::BackgroundRole).isValid());
        QCOMPARE(f->modello->data(f->modello->index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(224, 224, 224));
        QVERIFY(f->flxConto->isColumnHidden(1) && f->flxConto->isColumnHidden(13));

        // The opening row opens nothing; a line opens its entry.
        f->flxConto->setCurrentIndex(f->modello->index(0, 2));
        f->flxConto_DblClick();
        QCOMPARE(finestre<frmPrimaNota>().size(), 0);
        f->flxConto->setCurrentIndex(f->modello->index(1, 2));
        f->flxConto_DblClick();
        QCOMPARE(finestre<frmPrimaNota>().size(), 1);
        QCOMPARE(finestre<frmPrimaNota>().first()->mRid, m_pn1);

        // F5 recomputes with the filters as they are now.
        f->txtContropartita->clear();
        f->lblContropartita->clear();
        f->txtContropartita->setProperty("Tag", QStringLiteral("-1"));
        QTest::keyClick(f->txtConto, Qt::Key_F5);
        QCOMPARE(f->modello->rowCount(), 3);
        // "&Tutti" recomputes at once: no opening row, final = period.
        f->chkNoDate->click();
        QCOMPARE(f->modello->rowCount(), 3);
        QVERIFY(!f->modello->riga(0).bApertura);
        QCOMPARE(f->lblSaldoFinale->text(), f->lblSaldoPeriodo->text());
        QVERIFY(!f->txtDataInizio->isEnabled());
        QCOMPARE(f->formulaFiltri(),
                 QStringLiteral("FILTRI = 'Data inizio: TUTTI  -  Data Fine: TUTTI' + CHR(13) + 'Conto: Clienti' + CHR(13) + ''"));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        // Esc closes.
        QPointer<frmEstrattoConto> p(f);
        QTest::keyClick(f->flxConto, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
    }

    // In the main area Esc closes the statement with its frame (it used to
    // close the window alone and leave an empty frame behind).
    void escNellAreaPrincipale()
    {
        QMdiArea area;
        area.resize(1366, 669);
        area.show();
        QPointer<frmEstrattoConto> f = apriEstrattoConto(&area, m_clienti, -1);
        QVERIFY(f);
        QCOMPARE(area.subWindowList().size(), 1);
        QApplication::setActiveWindow(&area);
        f->txtDataInizio->setFocus();
        QTRY_VERIFY(f->txtDataInizio->hasFocus());
        QTest::keyClick(f->txtDataInizio, Qt::Key_Escape);
        QTRY_VERIFY(!f);
        QTRY_COMPARE(area.subWindowList().size(), 0);
    }

    // With only a counterpart: its lines on every account; the FILTRI
    // formula doubles the apostrophe of its name.
    void soloContropartita()
    {
        auto* f = apriEstrattoConto(nullptr, -1, m_orto);
        QCOMPARE(f->txtConto->text(), QString());
        QCOMPARE(f->modello->rowCount(), 3); // opening row and both lines of the entry
        QCOMPARE(f->lblSaldoFinale->text(), QStringLiteral("0,00"));
        const QString inizio = f->txtDataInizio->text(), fine = f->txtDataFine->text();
        QCOMPARE(f->formulaFiltri(), QStringLiteral("FILTRI = 'Data inizio: ") + inizio
                                         + QStringLiteral("  -  Data Fine: ") + fine
                                         + QStringLiteral("' + CHR(13) + 'Contropartita: Dell''Orto' + CHR(13) + ''"));
        // Opened with nothing: empty until computed.
        auto* g = apriEstrattoConto(nullptr, -1, -1);
        QCOMPARE(g->modello->rowCount(), 0);
        QCOMPARE(g->lblSaldoFinale->text(), QString());
    }

    // A typed counterpart number is looked up when F5 computes: the code
    // comes back as "00000", the name beside it; a number that does not
    // exist is reported and applies no filter. F3 opens the search over
    // customers and suppliers together, and the chosen one is filled in.
    void ricercheCodici()
    {
        auto* f = apriEstrattoConto(nullptr, m_clienti, -1);
        f->txtContropartita->setFocus();
        f->txtContropartita->setText(QStringLiteral("8"));
        QTest::keyClick(f->txtContropartita, Qt::Key_F5);
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("00008"));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Bianchi"));
        QCOMPARE(f->filtro().lContropartita, m_bianchi);
        QCOMPARE(f->modello->rowCount(), 2); // opening row and the one line
        f->txtContropartita->setText(QStringLiteral("99"));
        QTest::keyClick(f->txtContropartita, Qt::Key_F5);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: 99 inesistente!")});
        QVERIFY(f->filtro().lContropartita < 1);
        QCOMPARE(f->modello->rowCount(), 3);

        QStringList righe;
        auto prova = std::make_shared<std::function<void()>>();
        *prova = [&righe, prova] {
            auto* d = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(20, *prova);
                return;
            }
            auto* lista = d->findChild<cListView*>(QStringLiteral("lswMain"));
            for (int i = 0; i < lista->rowCount(); ++i)
                righe << lista->text(i, 1);
            lista->setCurrentItem(lista->row(1), 0);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        };
        QTimer::singleShot(0, *prova);
        QTest::keyClick(f->txtContropartita, Qt::Key_F3);
        QCOMPARE(righe, (QStringList{"Bianchi", "Dell'Orto", "Fornitore Srl"}));
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("00007"));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Dell'Orto"));
        QCOMPARE(f->filtro().lContropartita, m_orto);
    }

    // The report chosen last is selected at the next opening.
    void reportRicordato()
    {
        QVERIFY(ado().executeSQL(
            QStringLiteral("INSERT INTO FunzionalitaReport (Funzionalita, Report) VALUES (3, 'EstrattoSintetico.rpt')")));
        cSettings::SaveSetting(kAppBackOffice, QStringLiteral("Reports"), QStringLiteral("EstrattoConto"),
                               QStringLiteral("EstrattoSintetico.rpt"));
        auto* f = apriEstrattoConto(nullptr, -1, -1);
        QCOMPARE(f->cmbReport->count(), 2);
        QCOMPARE(f->cmbReport->currentText(), QStringLiteral("EstrattoSintetico.rpt"));
        cSettings::SaveSetting(kAppBackOffice, QStringLiteral("Reports"), QStringLiteral("EstrattoConto"),
                               QStringLiteral("Sparito.rpt"));
        auto* g = apriEstrattoConto(nullptr, -1, -1);
        QCOMPARE(g->cmbReport->currentText(), QStringLiteral("EstrattoConto.rpt"));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM FunzionalitaReport WHERE Report = 'EstrattoSintetico.rpt'")));
    }

    // Two statements printed one after the other: each preview prints its
    // own rows, also after the second print began, and closing a preview
    // removes its rows only. The report is remembered.
    void stampaDueAnteprime()
    {
        cStampantiPdf* stampanti = nullptr;
        std::unique_ptr<cReportPrinters> salvate;
        preparaStampa(stampanti, salvate);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM TMP_ESTRATTO")));
        cSettings::DeleteSetting(kAppBackOffice, QStringLiteral("Reports"), QStringLiteral("EstrattoConto"));

        auto* a = apriEstrattoConto(nullptr, m_clienti, m_orto);
        a->cmdAction[2]->click();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(finestre<frmPreview>().size(), 1);
        frmPreview* pa = finestre<frmPreview>().first();
        QCOMPARE(pa->windowTitle(), QStringLiteral("Estratto Conto"));
        const int righeA = righeBuffer();
        QCOMPARE(righeA, 2);
        QVERIFY(!a->lblMsg->isVisible());

        auto* b = apriEstrattoConto(nullptr, m_clienti, m_bianchi);
        b->cmdAction[2]->click();
        QCOMPARE(finestre<frmPreview>().size(), 2);
        QCOMPARE(righeBuffer(), righeA + 2);

        // The first preview printed now still prints the first statement.
        QTest::mouseClick(pa->cmdAction[6], Qt::LeftButton);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString testo = testoPdf(stampanti->pdfs.first());
        for (const QString& s : {QStringLiteral("Contropartita: Dell'Orto"), QStringLiteral("SALDO INIZIALE"),
                                 QStringLiteral("-30,50"), QStringLiteral("69,50")})
            QVERIFY2(testo.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + testo));
        QVERIFY2(!testo.contains(QStringLiteral("Bianchi")), qPrintable(testo));

        delete pa;
        QCOMPARE(righeBuffer(), 2);
        QCOMPARE(cSettings::GetSetting(kAppBackOffice, QStringLiteral("Reports"), QStringLiteral("EstrattoConto")),
                 QStringLiteral("EstrattoConto.rpt"));
        for (frmPreview* p : finestre<frmPreview>())
            delete p;
        QCOMPARE(righeBuffer(), 0);

        // An empty statement still prints.
        auto* c = apriEstrattoConto(nullptr, -1, -1);
        c->cmdAction[2]->click();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(finestre<frmPreview>().size(), 1);
        setReportPrinters(std::move(salvate));
    }

    // The balances: customers at load, the title per option, the total
    // with DecimaliDopo decimals, the remembered switch, the end date, the
    // double click and the empty list refused.
    void saldi()
    {
        gDecimaliDopo = 3;
        cSettings::SaveSetting(kAppBackOffice, QStringLiteral("Settings"), QStringLiteral("SaldiZero"), QStringLiteral("0"));
        auto* f = apriEstrattoTotale();
        QCOMPARE(f->property("HelpContextID").toInt(), 1031);
        QCOMPARE(f->windowTitle(), QStringLiteral("Saldi contropartite - Clienti"));
        QVERIFY(f->optClienti->isChecked());
        QCOMPARE(f->txtDataFine->text(), m_oggi.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(f->modello->rowCount(), 2);
        QCOMPARE(f->modello->data(f->modello->index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("Bianchi"));
        QCOMPARE(f->modello->data(f->modello->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("0,00"));
        QCOMPARE(f->modello->data(f->modello->index(1, 4), Qt::DisplayRole).toString(), QStringLiteral("69,50"));
        QCOMPARE(f->lblTotale->text(), QStringLiteral("69,500"));
        QVERIFY(f->flxConto->isColumnHidden(2));
        QCOMPARE(f->formulaInfo(), QStringLiteral("INFO='Saldi Contropartite - Clienti al ") + f->txtDataFine->text()
                                       + u'\'');

        // "Escludi Saldo Zero": 0.004 is zero; remembered.
        f->chkEscludi->click();
        QCOMPARE(f->modello->rowCount(), 1);
        QCOMPARE(cSettings::GetSetting(kAppBackOffice, QStringLiteral("Settings"), QStringLiteral("SaldiZero")),
                 QStringLiteral("1"));
        auto* g = apriEstrattoTotale();
        QVERIFY(g->chkEscludi->isChecked());
        QCOMPARE(g->modello->rowCount(), 1);
        g->chkEscludi->click();
        delete g;

        // The suppliers: a negative balance, red.
        f->optFornitori->click();
        QCOMPARE(f->windowTitle(), QStringLiteral("Saldi contropartite - Fornitori"));
        QCOMPARE(f->modello->rowCount(), 1);
        QCOMPARE(f->modello->data(f->modello->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("-12,35"));
        QCOMPARE(f->modello->data(f->modello->index(0, 4), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        // The total adds up the balances as listed (each of rounded amounts).
        QCOMPARE(f->lblTotale->text(), QStringLiteral("-12,350"));
        QCOMPARE(f->captionStampa(), QStringLiteral("Saldi Contropartite - Fornitori"));

        // The double click opens the supplier's statement on the suppliers'
        // account, in the current month.
        f->flxConto->setCurrentIndex(f->modello->index(0, 1));
        f->flxConto_DblClick();
        QCOMPARE(finestre<frmEstrattoConto>().size(), 1);
        frmEstrattoConto* e = finestre<frmEstrattoConto>().first();
        QCOMPARE(e->txtConto->text(), QStringLiteral("06"));
        QCOMPARE(e->lblContropartita->text(), QStringLiteral("Fornitore Srl"));
        QCOMPARE(e->txtDataInizio->text(), QDate(m_oggi.year(), m_oggi.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));

        // An emptied end date becomes today again and recomputes only when
        // the text changed.
        f->modello->imposta({});
        f->txtDataFine->clear();
        f->mTxtDataFine_evtContentValidate();
        QCOMPARE(f->txtDataFine->text(), m_oggi.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(f->modello->rowCount(), 0);
        f->txtDataFine->setText(m_oggi.addDays(-40).toString(QStringLiteral("dd/MM/yyyy")));
        f->mTxtDataFine_evtContentValidate();
        QCOMPARE(f->modello->rowCount(), 0); // nothing before that date
        f->txtDataFine->clear();
        f->mTxtDataFine_evtContentValidate();
        QCOMPARE(f->modello->rowCount(), 1);

        // An empty list is not printed.
        f->modello->imposta({});
        m_env->msg().clear();
        f->startReport();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Nessun elemento da stampare")});
        QCOMPARE(finestre<frmPreview>().size(), 0);
        gDecimaliDopo = 2;
    }

    // The balances printed: only their rows, closing the preview removes
    // them.
    void stampaSaldi()
    {
        cStampantiPdf* stampanti = nullptr;
        std::unique_ptr<cReportPrinters> salvate;
        preparaStampa(stampanti, salvate);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM TMP_ESTRATTO")));
        cSettings::SaveSetting(kAppBackOffice, QStringLiteral("Settings"), QStringLiteral("SaldiZero"), QStringLiteral("0"));
        auto* f = apriEstrattoTotale();
        f->startReport();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(finestre<frmPreview>().size(), 1);
        frmPreview* p = finestre<frmPreview>().first();
        QCOMPARE(p->windowTitle(), QStringLiteral("Saldi Contropartite - Clienti"));
        QCOMPARE(righeBuffer(), 2);
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString testo = testoPdf(stampanti->pdfs.first());
        for (const QString& s : {QStringLiteral("Saldi Contropartite - Clienti al"), QStringLiteral("Dell'Orto"),
                                 QStringLiteral("0007"), QStringLiteral("69,50")})
            QVERIFY2(testo.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + testo));
        delete p;
        QCOMPARE(righeBuffer(), 0);
        setReportPrinters(std::move(salvate));
    }

    // A long statement: the grid fetches its lines a page at a time as it
    // scrolls; the print writes every line all the same.
    void statementLungo()
    {
        cStampantiPdf* stampanti = nullptr;
        std::unique_ptr<cReportPrinters> salvate;
        preparaStampa(stampanti, salvate);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM TMP_ESTRATTO")));
        const qint32 magazzino =
            ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES ('20', 'Magazzino')"), {});
        const QDate inizio(m_oggi.year(), m_oggi.month(), 1);
        {
            cTransazione t(ado(), QStringLiteral("tst"));
            for (int i = 0; i < 250; ++i) {
                const qint32 pn = ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta) "
                                                     "VALUES (?, ?, ?, ?)"),
                                      {1000 + i, inizio.year(), inizio, inizio});
                ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare) VALUES (?, ?, 1)"),
                    {pn, magazzino});
            }
            QVERIFY(t.commit());
        }
        ado().disconnect();
        auto* f = apriEstrattoConto(nullptr, magazzino, -1);
        QCOMPARE(f->modello->rowCount(), 1 + cModelloEstratto::kPagina);
        QVERIFY(f->modello->canFetchMore({}));
        f->modello->fetchMore({});
        QCOMPARE(f->modello->rowCount(), 1 + 2 * cModelloEstratto::kPagina);
        QCOMPARE(f->lblSaldoPeriodo->text(), QStringLiteral("250,00"));
        f->cmdAction[2]->click();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(righeBuffer(), 251);
        QCOMPARE(f->modello->rowCount(), 251);
        for (frmPreview* p : finestre<frmPreview>())
            delete p;
        QCOMPARE(righeBuffer(), 0);
        setReportPrinters(std::move(salvate));
    }

    // 100,000 lines on one account in the month: Ctrl+End from the first
    // line, and the scroll bar's handle dragged to the bottom, reach the
    // last one (by value date, then entry), although the grid reads a page
    // at a time and does not know the statement's length.
    void fineEstratto()
    {
        const qint32 banca = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES ('30', 'Banca')"), {});
        const QDate inizio(m_oggi.year(), m_oggi.month(), 1);
        const int n = 100000;
        cDatiTest dati(QStringLiteral("tst"));
        // Numbered after the entries of the other cases.
        QVERIFY2(dati.registrazioni(n, banca, inizio, 28, 0, 10001), qPrintable(dati.errori()));
        auto* f = apriEstrattoConto(nullptr, banca, -1);
        QTableView* g = f->flxConto;
        QScrollBar* sb = g->verticalScrollBar();
        const int righe = 1 + n; // the opening row first
        const auto ultimaInVista = [&] {
            QCOMPARE(f->modello->rowCount(), righe);
            QStringList testi;
            for (int c : {0, 3, 9, 10})
                testi << f->modello->data(f->modello->index(righe - 1, c), Qt::DisplayRole).toString();
            QCOMPARE(testi, (QStringList{QStringLiteral("110000"), inizio.addDays(27).toString(QStringLiteral("dd/MM/yyyy")),
                                         QStringLiteral("1,00"), QStringLiteral("Movimento 110000")}));
            // On screen from top to bottom (Ctrl+End goes to the last column
            // as well).
            const QRect r = g->visualRect(f->modello->index(righe - 1, 2));
            QVERIFY(r.top() >= 0 && r.bottom() < g->viewport()->height());
            QCOMPARE(f->lblSaldoPeriodo->text(), QStringLiteral("100.000,00"));
        };
        QVERIFY(f->modello->rowCount() < righe);
        QCOMPARE(g->currentIndex().row(), 0);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->currentIndex().row(), righe - 1);
        ultimaInVista();
        if (QTest::currentTestFailed())
            return;

        // Computed again: the first page; a few pages down read a page at
        // a time; the handle dragged to the bottom shows the last line.
        f->cmdAction[0]->click();
        QCOMPARE(f->modello->rowCount(), 1 + cModelloEstratto::kPagina);
        QCOMPARE(sb->value(), 0);
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(g, Qt::Key_PageDown);
        QVERIFY(g->currentIndex().row() > cModelloEstratto::kPagina);
        QVERIFY(f->modello->rowCount() <= g->currentIndex().row() + 3 * cModelloEstratto::kPagina);
        trascinaInFondo(sb);
        QCOMPARE(sb->value(), sb->maximum());
        ultimaInVista();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<TestFinestreEstratto>(argc, argv);
}

#include "tst_frmEstrattoConto.moc"
