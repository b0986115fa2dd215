// The label window driven offscreen as a user drives it: the search and
// its message, adding one product twice and all found products twice, the
// quantity edited in place (refused texts keep the old one), removing, the
// counters' texts, "Nuova ricerca", a document's list given to startMe,
// the print handed to the preview with this print's own database, and the
// keys of the window (F4 and the like box's stored state, Esc).

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cSettings.h"
#include "printing/bStampaDocumento.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"
#include "views/ui/cCampoRicerca.h"
#include "views/ui/frmStampaBarCode.h"
#include "printing/ui/frmPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

struct cStampaVista {
    QString report, caption, formule, connessione, file;
    bool esiste = false;
    bool frameVisibile = true;
};

} // namespace

class tst_frmStampaBarCode : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    QHash<QString, qint32> m_p;
    qint32 m_acme = 0;
    QList<cStampaVista> m_stampe;
    frmStampaBarCode* m_f = nullptr;

    qint32 prodotto(const QString& codice, const QString& descrizione, qint32 marca)
    {
        cDatiTest d;
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.descrizione = descrizione;
        const qint32 k = d.prodotto(p);
        const QString barcode = QStringLiteral("590123412345") ;
        const QString valido = barcode + QString::number(getEAN13ChekDigit(barcode));
        esegui(QStringLiteral("UPDATE Prodotti SET FK_MARCA = ?, BARCODE = ?, EAN13CODE = ?, PLISTINO = 2 WHERE RID = ?"),
               {marca > 0 ? QVariant(marca) : QVariant(), valido, EncodeEAN13(valido), k});
        m_p.insert(codice, k);
        return k;
    }

    QStringList righe(const cModelloEtichette* m, int colonne) const
    {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList c;
            for (int k = 0; k < colonne; ++k)
                c << m->testo(i, k);
            r << c.join(u'|');
        }
        return r;
    }
    QStringList stampa() const { return righe(m_f->modelloStampa, 2); }
    QStringList trovati() const { return righe(m_f->modelloDisponibile, 1); }

    void seleziona(QTableView* lsw, const QList<int>& r)
    {
        lsw->clearSelection();
        for (int i : r)
            lsw->selectionModel()->select(lsw->model()->index(i, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void clic(int i) { QTest::mouseClick(m_f->cmdAction[i], Qt::LeftButton); }
    void cercaMarca()
    {
        m_f->campo[1]->imposta(QStringLiteral("AC"), QStringLiteral("Acme"), m_acme);
        clic(0);
    }
    // Edits a quantity in place, as the list's editor commits it.
    bool modifica(int riga, const QString& testo)
    {
        return m_f->modelloStampa->setData(m_f->modelloStampa->index(riga, 0), testo, Qt::EditRole);
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        esegui(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('AC', 'Acme')"));
        m_acme = ado().getValueBySQL(QStringLiteral("SELECT RID FROM Marche WHERE CODICE = 'AC'"), QStringLiteral("t")).toInt();
        ado().disconnect();
        prodotto("V1", "zz vite", m_acme);
        prodotto("D1", "zz dado", m_acme);
        prodotto("B1", "zz bullone", m_acme);
        prodotto("S1", "zz senza marca", 0);
        m_stampe.clear();
        frmStampaBarCode::setApriStampa([this](QMdiArea*, const QString& r, const QString& c, const QString& f,
                                               const QString& conn, const QString& file) {
            m_stampe << cStampaVista{r, c, f, conn, file, QFileInfo::exists(file), m_f->fraStampa->isVisible()};
            rimuoviFileStampa(file);
        });
        m_f = new frmStampaBarCode;
        m_f->startMe();
        QApplication::setActiveWindow(m_f);
    }
    void cleanup()
    {
        delete m_f;
        m_f = nullptr;
        frmStampaBarCode::setApriStampa({});
        m_env.reset();
    }

    void apertura()
    {
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Stampa Codici a Barre"));
        QCOMPARE(m_f->modelloDisponibile->columnCount(), 3);
        QCOMPARE(m_f->modelloDisponibile->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Cod"));
        QCOMPARE(m_f->modelloStampa->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Qtà"));
        QCOMPARE(m_f->modelloStampa->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Marca"));
        QVERIFY(!m_f->modelloStampa->ordinabile());
        QVERIFY(!m_f->fraStampa->isVisible());
        QCOMPARE(m_f->modelloStampa->rowCount(), 0);
        for (QLineEdit* t : {m_f->txtProdotto, m_f->txtMarca, m_f->txtCategoria, m_f->txtGruppo, m_f->txtCollezione})
            QCOMPARE(t->maxLength(), 20);
    }

    void ricercaEAggiunte()
    {
        // Nothing found: the message, the count with its point.
        m_f->campo[1]->imposta(QStringLiteral("AC"), QStringLiteral("Acme"), m_acme);
        m_f->campo[0]->imposta(QStringLiteral("S1"), QStringLiteral("zz senza marca"), m_p.value("S1"));
        clic(0);
        QCOMPARE(m_env->msg().texts(), QStringList({QStringLiteral("Nessun prodotto tovato per i criteri selezonati!")}));
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Exclamation);
        QCOMPARE(m_f->lblMsg->text(), QStringLiteral("0 Prodotti trovati."));
        m_f->campo[0]->svuota();
        m_env->msg().clear();
        clic(0);
        QVERIFY(m_env->msg().texts().isEmpty());
        QCOMPARE(trovati(), QStringList({"B1", "D1", "V1"}));
        QCOMPARE(m_f->lblMsg->text(), QStringLiteral("3 Prodotti trovati."));

        // The same product twice: one row, quantity 2.
        seleziona(m_f->lswElencoDisponibile, {2});
        clic(3);
        clic(3);
        QCOMPARE(stampa(), QStringList({"2|V1"}));
        QCOMPARE(m_f->lblMsg->text(), QStringLiteral("3 Prodotti trovati"));
        QCOMPARE(m_f->lblStampa->text(), QStringLiteral("2 Etichette per 1 Prodotti selezionati"));
        // All found products twice: each one up by 2.
        clic(4);
        clic(4);
        QCOMPARE(stampa(), QStringList({"4|V1", "2|B1", "2|D1"}));
        QCOMPARE(m_f->lblStampa->text(), QStringLiteral("8 Etichette per 3 Prodotti selezionati"));
        QCOMPARE(m_f->modelloStampa->riga(1).chiave(), QString("P_") + QString::number(m_p.value("B1")));

        // A new search replaces the found list alone.
        m_f->campo[1]->svuota();
        clic(0);
        QCOMPARE(trovati().size(), m_f->modelloDisponibile->rowCount());
        QVERIFY(trovati().contains("S1"));
        QCOMPARE(stampa().size(), 3);

        // Remove the selected rows, then all.
        seleziona(m_f->lswElencoStampa, {0, 2});
        clic(5);
        QCOMPARE(stampa(), QStringList({"2|B1"}));
        QCOMPARE(m_f->lblStampa->text(), QStringLiteral("2 Etichette per 1 Prodotti selezionati"));
        clic(6);
        QVERIFY(stampa().isEmpty());
        QCOMPARE(m_f->lblStampa->text(), QStringLiteral("0 Etichette per 0 Prodotti selezionati"));
    }

    void quantitaModificate()
    {
        cercaMarca();
        clic(4);
        QCOMPARE(stampa(), QStringList({"1|B1", "1|D1", "1|V1"}));
        QVERIFY(m_f->modelloStampa->flags(m_f->modelloStampa->index(0, 0)) & Qt::ItemIsEditable);
        QVERIFY(!(m_f->modelloStampa->flags(m_f->modelloStampa->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!(m_f->modelloDisponibile->flags(m_f->modelloDisponibile->index(0, 0)) & Qt::ItemIsEditable));
        // Refused: the old text stays.
        for (const QString& t : {QStringLiteral("0"), QStringLiteral("-2"), QString(), QStringLiteral("tre")})
            QVERIFY2(!modifica(0, t), qPrintable(t));
        QCOMPARE(m_f->modelloStampa->testo(0, 0), QStringLiteral("1"));
        // Kept as typed.
        QVERIFY(modifica(0, QStringLiteral("3x")));
        QVERIFY(modifica(1, QStringLiteral("2.5")));
        QVERIFY(modifica(2, QStringLiteral("3.5")));
        QCOMPARE(stampa(), QStringList({"3x|B1", "2.5|D1", "3.5|V1"}));
        // An edit does not refresh the counters; the next add does.
        QCOMPARE(m_f->lblStampa->text(), QStringLiteral("3 Etichette per 3 Prodotti selezionati"));
        seleziona(m_f->lswElencoDisponibile, {});
        clic(3);
        QCOMPARE(m_f->lblStampa->text(), QStringLiteral("10 Etichette per 3 Prodotti selezionati")); // 3, 5.5 to 6, 9.5 to 10

        // The print: 3 + 2 + 4 labels in list order, through this print's
        // own database, the frame hidden again.
        m_env->msg().clear();
        clic(2);
        QCOMPARE(m_stampe.size(), 1);
        const cStampaVista& s = m_stampe.at(0);
        QCOMPARE(s.report, QStringLiteral("BarCode.rpt"));
        QCOMPARE(s.caption, QStringLiteral("Stampa Codici a Barre"));
        QCOMPARE(s.connessione, QStringLiteral("DSN=") + s.file);
        QCOMPARE(s.formule, QStringLiteral("DecimaliDopo = %1\u00A4").arg(gDecimaliDopo));
        QVERIFY(s.esiste);
        QVERIFY(!s.frameVisibile);
        QVERIFY(!m_f->fraStampa->isVisible());
        QCOMPARE(m_f->pgbProgress->value(), 100);
        QVERIFY(m_env->msg().texts().isEmpty()); // every barcode valid
    }

    // A product row that cannot be read ends the filling: the failure
    // reported, no preview, no print database left, the frame hidden and
    // the pointer restored.
    void riempimentoFallito()
    {
        cercaMarca();
        clic(4);
        QVERIFY(esegui(QStringLiteral("ALTER TABLE Prodotti RENAME COLUMN PLISTINO TO PLISTINO_X")));
        clic(2);
        QVERIFY(esegui(QStringLiteral("ALTER TABLE Prodotti RENAME COLUMN PLISTINO_X TO PLISTINO")));
        QVERIFY(m_stampe.isEmpty());
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) >= 1);
        QVERIFY(!m_f->fraStampa->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(QDir(m_env->programFolder()).entryList({QStringLiteral("printdb-*")}, QDir::Files).isEmpty());
        // Once the fault is gone the same list prints.
        clic(2);
        QCOMPARE(m_stampe.size(), 1);
    }

    void stampaVuotaNonFaNulla()
    {
        clic(2);
        QVERIFY(m_stampe.isEmpty());
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    // Labels of invalid barcodes: the information message before the
    // preview, naming their codes.
    void barreNonValide()
    {
        esegui(QStringLiteral("UPDATE Prodotti SET BARCODE = '590123412345' WHERE RID = ?"), {m_p.value("D1")});
        cercaMarca();
        clic(4);
        int stampePrima = -1;
        m_env->msg().onCall = [&](const cScriptedCall&) { stampePrima = int(m_stampe.size()); };
        clic(2);
        m_env->msg().onCall = nullptr;
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Information);
        QVERIFY(m_env->msg().texts().at(0).endsWith(QStringLiteral("\nD1")));
        QCOMPARE(stampePrima, 0);
        QCOMPARE(m_stampe.size(), 1);
    }

    void nuovaRicerca()
    {
        cercaMarca();
        clic(4);
        QVERIFY(!stampa().isEmpty());
        m_f->txtCategoria->setText(QStringLiteral("X"));
        clic(1);
        QVERIFY(stampa().isEmpty());
        QVERIFY(trovati().isEmpty());
        QVERIFY(m_f->txtMarca->text().isEmpty());
        QCOMPARE(m_f->txtMarca->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(m_f->lblMsg->text(), QStringLiteral("0 Prodotti trovati"));
        QCOMPARE(m_f->lblStampa->text(), QStringLiteral("0 Etichette per 0 Prodotti selezionati"));
        QCOMPARE(QApplication::focusWidget(), m_f->txtProdotto);
    }

    // The program's own preview: two windows print one after the other;
    // each preview reads a print database of its own, which stays while the
    // preview is open (a first preview printed after the second print
    // still has its own labels) and goes when it closes.
    void anteprimeSeparate()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString sorgente =
            QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports/BarCode.qrp"));
        QVERIFY(QFile::copy(sorgente, reports + QStringLiteral("/BarCode.qrp")));
        frmStampaBarCode::setApriStampa({});
        const auto fileStampa = [this] {
            return QDir(m_env->programFolder()).entryList({QStringLiteral("printdb-*.db")}, QDir::Files, QDir::Name);
        };
        const auto anteprime = [] {
            QList<frmPreview*> r;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<frmPreview*>(w))
                    r << p;
            return r;
        };
        cercaMarca();
        seleziona(m_f->lswElencoDisponibile, {0});
        clic(3);
        clic(3);
        clic(2);
        auto* g = new frmStampaBarCode;
        g->startMe(QString::number(m_p.value("V1")) + QStringLiteral("\t3\r"));
        QTest::mouseClick(g->cmdAction[2], Qt::LeftButton);
        const QStringList file = fileStampa();
        QCOMPARE(file.size(), 2);
        QCOMPARE(anteprime().size(), 2);
        QStringList testi;
        for (const QString& f : file) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lettura"));
            db.setDatabaseName(QDir(m_env->programFolder()).filePath(f));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM BARCODE), TESTO1 FROM BARCODE WHERE NUMERO = 1")) && q.next(),
                     qPrintable(f + u' ' + q.lastError().text()));
            testi << q.value(0).toString() + u'x' + q.value(1).toString();
            q.finish();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("lettura"));
        }
        testi.sort();
        QCOMPARE(testi, QStringList({"2xB1-Acme", "3xV1-Acme"}));
        for (frmPreview* p : anteprime())
            QVERIFY(p->pageCount() == 1);
        for (frmPreview* p : anteprime())
            p->close();
        QTRY_VERIFY(fileStampa().isEmpty());
        delete g;
    }

    // A document's list: its products and quantities, one row per product.
    void listaDelDocumento()
    {
        auto* f = new frmStampaBarCode;
        const QString v = QString::number(m_p.value("V1")), d = QString::number(m_p.value("D1"));
        f->startMe(v + "\t2\r" + d + "\t3,5\r" + v + "\t3\r999999\t1\r");
        QCOMPARE(righe(f->modelloStampa, 4), QStringList({"5|V1|zz vite|Acme", "3.5|D1|zz dado|Acme"}));
        QCOMPARE(f->lblStampa->text(), QStringLiteral("8 Etichette per 2 Prodotti selezionati")); // 5, then 8.5 to 8
        QVERIFY(m_env->msg().calls().isEmpty());
        delete f;
    }

    // F4 flips the like box; its state is stored when the window closes
    // and read by the next one; Esc closes the window.
    void tasti()
    {
        m_f->chkLike->setChecked(false);
        QTest::keyClick(m_f->txtMarca, Qt::Key_F4);
        QVERIFY(m_f->chkLike->isChecked());
        auto* f = m_f;
        QPointer<frmStampaBarCode> guardia(f);
        m_f = nullptr;
        QTest::keyClick(f->txtMarca, Qt::Key_Escape);
        QTRY_VERIFY(guardia.isNull());
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"),
                                       QStringLiteral("ChkLike_Barcode"), QStringLiteral("0")),
                 QStringLiteral("1"));
        m_f = new frmStampaBarCode;
        m_f->startMe();
        QVERIFY(m_f->chkLike->isChecked());
    }
};

QTEST_MAIN(tst_frmStampaBarCode)
#include "tst_frmStampaBarCode.moc"
