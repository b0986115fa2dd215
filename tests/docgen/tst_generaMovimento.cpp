// The new-document dialog of the document window: the selected lines of
// the document model, the kinds of the chosen type and the values handed
// back, on SQLite and MariaDB; then the dialog itself.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "docgen/cGeneraMovimento.h"
#include "docgen/ui/frmGeneraMovimento.h"
#include "documents/ui/frmMovimento.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Documents are built in memory and given to cGeneraMovimento, whose startMe copies type and sides
// and counts the selected lines; a typed code takes effect only when the matching esci method
// runs. The tests set a code, leave the field and read the sides back, with captions and kinds
// deciding what is kept, emptied or filled by default. The last two tests open the real dialog,
// which blocks its caller, and therefore act on it from a timer started beforehand. Rows inserted
// in initTestCase are shared by all tests of one database run.
const QString kSrc = QStringLiteral("tst_generaMovimento");

// One "?" is produced per column, so values must follow the order of the columns. The new RID is
// returned, and callers treat a value above 0 as success.
qint32 inserisci(const QString& sTabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segnaposti;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segnaposti << QStringLiteral("?");
    return ado().getIDByInsert(QStringLiteral("INSERT INTO ") + sTabella + QStringLiteral(" (") + colonne.join(u',')
                                   + QStringLiteral(") VALUES (") + segnaposti.join(u',') + u')',
                               valori, kSrc, QStringLiteral("RID"), sTabella);
}

// Lines: v visible (h highlighted), c a hidden kit component (highlighted),
// d deleted (highlighted).
cDocumento documento(const QString& sRighe)
{
    // Each letter becomes one line, in order; "v" and unknown letters keep the defaults. "hv"
    // gives two visible lines with the first highlighted.
    cDocumento d;
    for (QChar c : sRighe) {
        cRigaDocumento r;
        r.sCodice = QStringLiteral("P");
        if (c == u'h')
            r.bEvidenziata = true;
        // Highlighted although hidden, so that a count looking only at the highlight would come
        // out too high.
        if (c == u'c') {
            r.bEvidenziata = true;
            r.bNascosta = true;
            r.lIdDistinta = 5;
        }
        // Deleted lines stay in the list with their state changed, so they too must be left out of
        // the count explicitly.
        if (c == u'd') {
            r.bEvidenziata = true;
            r.stato = StatoRiga::Eliminata;
        }
        d.righe << r;
    }
    return d;
}

} // namespace

class tst_generaMovimento : public QObject
{
    Q_OBJECT
public:
    explicit tst_generaMovimento(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the inserted rows by code or short name; document types and warehouses share this
    // table, so their names must not clash.
    QHash<QString, qint32> m_k;

    // The reason is inserted first because the type refers to its key. orig and dest are the kinds
    // of the two sides, and a null warehouse means the reason has no default for that side.
    qint32 tipoDoc(const QString& sCodice, const QVariant& orig, const QVariant& dest, const QVariant& magOrig = QVariant(),
                   const QVariant& magDest = QVariant())
    {
        const qint32 c = inserisci(QStringLiteral("Causali"),
                                   {QStringLiteral("CODICE"), QStringLiteral("ORIGINE"), QStringLiteral("DESTINAZIONE"),
                                    QStringLiteral("FK_MagazzinoOrig"), QStringLiteral("FK_MagazzinoDest")},
                                   QVariantList{QString(QStringLiteral("C") + sCodice), orig, dest, magOrig, magDest});
        return inserisci(QStringLiteral("TipoDocumenti"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("FK_CAUSALE")},
                         QVariantList{sCodice, QString(QStringLiteral("Tipo ") + sCodice), c});
    }

    // A document of the type with its sides as the document window shows them.
    cDocumento intestazione(const QString& sTipo, const QString& sCapOrig, const cCampoCodice& orig, const QString& sCapDest,
                            const cCampoCodice& dest)
    {
        // The lines "hv" give one selected line out of two, enough for tests that look only at the
        // sides.
        cDocumento d = documento(QStringLiteral("hv"));
        // value() with -1 marks an unknown type as having no key, and unlike operator[] it adds no
        // entry to the table.
        d.intestazione.tipoDocumento = {sTipo, m_k.value(sTipo, -1), QStringLiteral("Tipo ") + sTipo};
        d.intestazione.lUltimoTipo = m_k.value(sTipo, -1);
        // Both sides start enabled with the caption given by the caller, which may differ from the
        // one the type would produce.
        d.intestazione.origine = {orig, sCapOrig, true};
        d.intestazione.destinazione = {dest, sCapDest, true};
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        const QStringList mag{QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")};
        m_k[QStringLiteral("M1")] = inserisci(QStringLiteral("Magazzini"), mag, {QStringLiteral("M1"), QStringLiteral("Sede")});
        m_k[QStringLiteral("M2")] = inserisci(QStringLiteral("Magazzini"), mag, {QStringLiteral("M2"), QStringLiteral("Deposito")});
        const QStringList ana{QStringLiteral("NUMERO"), QStringLiteral("TIPO"), QStringLiteral("DENOMINAZIONE")};
        // Customer and supplier sit in the same table and differ by TIPO, so a lookup must filter
        // on it as well as on the number.
        m_k[QStringLiteral("cli")] = inserisci(QStringLiteral("Anagrafiche"), ana, {10, QStringLiteral("C"), QStringLiteral("Rossi")});
        m_k[QStringLiteral("for")] = inserisci(QStringLiteral("Anagrafiche"), ana, {20, QStringLiteral("F"), QStringLiteral("Bianchi")});
        // Kinds as the tests see them: 0 none, 1 customer, 2 supplier, 3 warehouse. FAT therefore
        // has no origin and a customer as destination.
        m_k[QStringLiteral("FAT")] = tipoDoc(QStringLiteral("FAT"), 0, 1);
        // Same kinds as FAT, for a change of type that must leave the sides alone.
        m_k[QStringLiteral("FA2")] = tipoDoc(QStringLiteral("FA2"), 0, 1);
        // Supplier to warehouse with M1 as default destination, so a change from FAT alters both
        // sides.
        m_k[QStringLiteral("ACQ")] = tipoDoc(QStringLiteral("ACQ"), 2, 3, QVariant(), m_k[QStringLiteral("M1")]);
        // Its default M1 is on the origin side, to tell a copied warehouse from one filled in.
        m_k[QStringLiteral("DDT")] = tipoDoc(QStringLiteral("DDT"), 3, 1, m_k[QStringLiteral("M1")]);
        // Warehouse origin without a default, and no destination.
        m_k[QStringLiteral("TRA")] = tipoDoc(QStringLiteral("TRA"), 3, 0);
        for (auto it = m_k.cbegin(); it != m_k.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(it.key()));
    }
    void init() { m_env->msg().clear(); }
    void cleanup() { QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0); }
    void cleanupTestCase() { m_env.reset(); }

    void righeSelezionate_data()
    {
        QTest::addColumn<QString>("righe");
        QTest::addColumn<int>("contate");
        QTest::addColumn<int>("dopoTutte");
        // In "hcchvhcd" three visible lines are highlighted, so 3 are counted; selecting all adds
        // the "v" and gives 4. The three hidden components and the deleted line never count.
        QTest::newRow("tre con componenti nascosti") << QStringLiteral("hcchvhcd") << 3 << 4;
        QTest::newRow("cinque visibili") << QStringLiteral("vvvvv") << 0 << 5;
        // An empty document must give 0 both times.
        QTest::newRow("nessuna riga") << QString() << 0 << 0;
    }
    void righeSelezionate()
    {
        QFETCH(QString, righe);
        QFETCH(int, contate);
        QFETCH(int, dopoTutte);
        cDocumento d = documento(righe);
        cGeneraMovimento g;
        // Opening only counts what is already highlighted in the document.
        g.startMe(d);
        QCOMPARE(g.iRigheSelezionate, contate);
        // Works on the caller's document: it highlights the lines in d itself and counts again.
        g.selezionaTutte(d);
        QCOMPARE(g.iRigheSelezionate, dopoTutte);
        // Hidden and deleted lines are skipped because they were highlighted from the start and
        // would prove nothing.
        for (const cRigaDocumento& r : d.righe)
            if (!r.bNascosta && r.stato != StatoRiga::Eliminata)
                QVERIFY(r.bEvidenziata);
    }

    void cambioTipo()
    {
        // A single object goes through all the changes, so each block starts from the sides left
        // by the one before; moving a block changes what it tests.
        cGeneraMovimento g;
        cDocumento d = intestazione(QStringLiteral("FAT"), QStringLiteral("Origine"), {QStringLiteral("---"), -1, QStringLiteral("---")},
                                    QStringLiteral("Cliente"), {QStringLiteral("10"), m_k[QStringLiteral("cli")], QStringLiteral("Rossi")});
        // FAT has no origin, so the document window would show that side disabled.
        d.intestazione.origine.bAbilitato = false;
        g.startMe(d);
        // The cast is needed because QCOMPARE wants both arguments of the same type.
        QCOMPARE(g.iTipoDestinazione, qint16(1));
        QCOMPARE(g.destinazione.lato.campo.lRid, m_k[QStringLiteral("cli")]);
        QVERIFY(!g.origine.lato.bAbilitato);
        // Cliente → Cliente keeps the customer.
        g.tipo.sCodice = QStringLiteral("FA2");
        // Leaving the field resolves the typed code to a key and applies the type's kinds; until
        // then only the text has changed.
        g.esciTipoDocumento();
        QCOMPARE(g.tipo.lRid, m_k[QStringLiteral("FA2")]);
        QCOMPARE(g.destinazione.lato.campo.lRid, m_k[QStringLiteral("cli")]);
        QCOMPARE(g.destinazione.lato.sCaption, QStringLiteral("Cliente"));
        QCOMPARE(g.origine.lato.campo.sCodice, QStringLiteral("---"));
        // The marker keeps the calling document's type.
        QCOMPARE(g.lMarcatoreTipo, m_k[QStringLiteral("FAT")]);
        // Cliente → Fornitore (origin) and Magazzino (destination) with its
        // default warehouse filled.
        g.tipo.sCodice = QStringLiteral("ACQ");
        g.esciTipoDocumento();
        QCOMPARE(g.origine.lato.sCaption, QStringLiteral("Fornitore"));
        QVERIFY(g.origine.lato.bAbilitato);
        // The kind changed and ACQ has no default supplier, so the old "---" is emptied and the
        // key becomes -1, ready for typing.
        QVERIFY(g.origine.lato.campo.sCodice.isEmpty());
        QCOMPARE(g.origine.lato.campo.lRid, -1);
        QCOMPARE(g.destinazione.lato.sCaption, QStringLiteral("Magazzino"));
        // Customer and warehouse are different kinds, so Rossi is dropped and M1 comes from the
        // reason.
        QCOMPARE(g.destinazione.lato.campo.sCodice, QStringLiteral("M1"));
        QCOMPARE(g.destinazione.lato.campo.lRid, m_k[QStringLiteral("M1")]);
        // A typed supplier is looked up as a supplier.
        g.origine.lato.campo.sCodice = QStringLiteral("20");
        // Number 20 is found because the origin is now of the supplier kind.
        g.esciOrigine();
        QCOMPARE(g.origine.lato.campo.lRid, m_k[QStringLiteral("for")]);
        // The default warehouse fills even over another.
        g.destinazione.lato.campo = {QStringLiteral("M2"), m_k[QStringLiteral("M2")], QStringLiteral("Deposito")};
        // The type is applied again by key, without going through its code. M2 gives way to M1,
        // while the supplier stays because its kind is unchanged and no default competes with it.
        g.applicaTipo(m_k[QStringLiteral("ACQ")]);
        QCOMPARE(g.destinazione.lato.campo.lRid, m_k[QStringLiteral("M1")]);
        QCOMPARE(g.origine.lato.campo.lRid, m_k[QStringLiteral("for")]);
        // A type without destination kind: "---" and the marker "-1".
        g.tipo.sCodice = QStringLiteral("TRA");
        g.esciTipoDocumento();
        QCOMPARE(g.destinazione.lato.campo.sCodice, QStringLiteral("---"));
        // A side without a kind is disabled and takes back its neutral caption, so no old value
        // can be edited under it.
        QVERIFY(!g.destinazione.lato.bAbilitato);
        QCOMPARE(g.destinazione.lato.sCaption, QStringLiteral("Destinazione"));
        QCOMPARE(g.lMarcatoreTipo, -1);
        // None of the changes so far may have shown a message.
        QCOMPARE(m_env->msg().calls().size(), 0);
        // Emptying the type: no kind on both sides, type key -1.
        g.tipo.sCodice.clear();
        // An empty code is accepted as "no type" and not reported as unknown.
        g.esciTipoDocumento();
        // What the caller receives: both type keys are -1 and both sides carry "---" in code and
        // description.
        const cSceltaGeneraMovimento s = g.risultato();
        QCOMPARE(s.lTipo, -1);
        QCOMPARE(s.lTipoApplicato, -1);
        QCOMPARE(s.origine.campo.sCodice, QStringLiteral("---"));
        QCOMPARE(s.origine.campo.sDescrizione, QStringLiteral("---"));
        QCOMPARE(s.destinazione.campo.sCodice, QStringLiteral("---"));
        QCOMPARE(s.origine.campo.lRid, -1);
        QCOMPARE(s.origine.sCaption, QStringLiteral("Origine"));
        QVERIFY(!s.origine.bAbilitato && !s.destinazione.bAbilitato);
        // With no kind on the origin there is nothing to search, so the query is empty. Index 2 is
        // the origin and 3 the destination.
        QVERIFY(g.sqlRicerca(2).isEmpty());
    }

    // Opening on a document whose type has a "Magazzino" origin: a typed
    // code is looked up as a warehouse; a copied value under another
    // caption is not handed back.
    void apertura()
    {
        cGeneraMovimento g;
        // The origin caption fits the kind of DDT, but the destination says "Fornitore" where the
        // type wants a customer.
        cDocumento d = intestazione(QStringLiteral("DDT"), QStringLiteral("Magazzino"), {QStringLiteral("M2"), m_k[QStringLiteral("M2")], QStringLiteral("Deposito")},
                                    QStringLiteral("Fornitore"), {QStringLiteral("20"), m_k[QStringLiteral("for")], QStringLiteral("Bianchi")});
        g.startMe(d);
        QCOMPARE(g.iTipoOrigine, qint16(3));
        QCOMPARE(g.origine.lato.campo.lRid, m_k[QStringLiteral("M2")]); // copied, not replaced by the default
        QCOMPARE(g.destinazione.lato.sCaption, QStringLiteral("Cliente"));
        // Supplier Bianchi was copied under the wrong caption, so it is discarded; keeping it
        // would put a supplier's key on a customer side.
        QCOMPARE(g.destinazione.lato.campo.lRid, -1);
        g.origine.lato.campo.sCodice = QStringLiteral("M1");
        // The typed code replaces the copied M2, and key and description are both refreshed from
        // the warehouse table.
        g.esciOrigine();
        QCOMPARE(g.origine.lato.campo.lRid, m_k[QStringLiteral("M1")]);
        QCOMPARE(g.origine.lato.campo.sDescrizione, QStringLiteral("Sede"));
        QCOMPARE(g.sqlRicerca(2), QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Magazzini ORDER BY DESCRIZIONE"));
        // Only the first 45 characters are compared, ending inside the table name; they are enough
        // to show that the query reads the registry and not the warehouses.
        QCOMPARE(g.sqlRicerca(3).left(45), QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagra"));
        // Searches: only a key above 0 is taken.
        g.sceltaRicerca(3, -1);
        // Neither -1 nor 0 changes the side, so a cancelled search leaves the earlier value in
        // place.
        g.sceltaRicerca(3, 0);
        QCOMPARE(g.destinazione.lato.campo.lRid, -1);
        // A real key fills the code as well: customer Rossi brings number 10.
        g.sceltaRicerca(3, m_k[QStringLiteral("cli")]);
        QCOMPARE(g.destinazione.lato.campo.sCodice, QStringLiteral("10"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // Opened by the document window's command: "Seleziona tutte le righe"
    // highlights the five lines of the calling window and counts them.
    void selezionaTutteNellaFinestra()
    {
        // The movement is stored in the database because the document window loads its lines from
        // there.
        const qint32 lMov = inserisci(QStringLiteral("Movimenti"),
                                      {QStringLiteral("PROGRESSIVO"), QStringLiteral("ANNO"), QStringLiteral("DATA"), QStringLiteral("FK_TIPODOCUMENTO")},
                                      {1, 2026, QDate(2026, 3, 2), m_k[QStringLiteral("FAT")]});
        QVERIFY(lMov > 0);
        for (int i = 1; i <= 5; ++i)
            QVERIFY(inserisci(QStringLiteral("DettagliMovimento"),
                              {QStringLiteral("FK_Movimento"), QStringLiteral("CodProdotto"), QStringLiteral("DescProdotto"),
                               QStringLiteral("Quantita"), QStringLiteral("Pos")},
                              {lMov, QStringLiteral("X%1").arg(i), QStringLiteral("Riga"), 1, i})
                    > 0);
        // Has to come before the command is run; aperture() is emptied again afterwards, so later
        // tests do not inherit the link.
        frmGeneraMovimento::installa();
        frmMovimento f;
        f.startMe(lMov);
        QCOMPARE(f.documento().righe.size(), 5);
        QString sPrima, sDopo;
        // Queued before the command because creaNuovoMovimento() does not return while the dialog
        // is open; the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            frmGeneraMovimento* d = frmGeneraMovimento::instance();
            // Labels are copied to local strings here and compared after the dialog has closed.
            sPrima = d->lblSelectedRows->text();
            d->cmdSelectAll_Click();
            sDopo = d->lblSelectedRows->text();
            // Closing is essential: without it the dialog's loop would go on and the test would
            // hang.
            d->cmdAnnulla_Click();
        });
        // Cancelling the dialog makes the command report that no new document was made.
        QVERIFY(!f.creaNuovoMovimento());
        frmMovimento::aperture() = {};
        // Loading selects, and so highlights, the first line.
        QCOMPARE(sPrima, QStringLiteral("1"));
        QCOMPARE(sDopo, QStringLiteral("5"));
        // Highlights remain in the calling window's document even though the dialog was cancelled.
        for (const cRigaDocumento& r : f.documento().righe)
            QVERIFY(r.bEvidenziata);
        QVERIFY(m_env->msg().calls().isEmpty());
        f.setBEdit(false);
    }

    // The dialog: the close box and "Annulla" leave bCancel True, "OK" False.
    void chiusura_data()
    {
        QTest::addColumn<int>("come"); // 0 OK, 1 Annulla, 2 close box, 3 Esc
        QTest::addColumn<bool>("annullato");
        QTest::newRow("OK") << 0 << false;
        QTest::newRow("Annulla") << 1 << true;
        QTest::newRow("chiusura") << 2 << true;
        QTest::newRow("Esc") << 3 << true;
    }
    void chiusura()
    {
        QFETCH(int, come);
        QFETCH(bool, annullato);
        frmGeneraMovimento* f = frmGeneraMovimento::instance();
        // Becomes null if the dialog is destroyed, so the lambda can test it before and after the
        // closing action.
        QPointer<frmGeneraMovimento> pf(f);
        // With f as context the timer is dropped if the dialog goes away first.
        QTimer::singleShot(0, f, [pf, come] {
            if (!pf)
                return;
            QVERIFY(pf->isVisible());
            QCOMPARE(pf->windowTitle(), QStringLiteral("Generazione Nuovo Movimento"));
            if (come == 0)
                pf->cmdOK_Click();
            else if (come == 1)
                pf->cmdAnnulla_Click();
            else if (come == 2)
                pf->close();
            else
                QTest::keyClick(pf, Qt::Key_Escape);
            // A closing action that had no effect would leave startMe() waiting forever, so the
            // dialog is cancelled here as a fallback; the comparison of bCancel comes later.
            if (pf && pf->isVisible())
                pf->cmdAnnulla_Click();
        });
        // Returns only once the dialog has closed. A null argument is enough here, since just the
        // way of closing is tested.
        f->startMe(nullptr);
        // A QVERIFY or QCOMPARE failing in the timer leaves only the lambda, so the failure has to
        // be looked up here.
        if (QTest::currentTestFailed())
            return;
        // Read after closing: the dialog is hidden but still exists, so its result is available.
        QCOMPARE(f->bCancel, annullato);
        QVERIFY(!f->isVisible());
        // Called last, once bCancel has been read from the instance.
        frmGeneraMovimento::scarica();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int rc = 0;
    // The whole set runs once per database with a new object each time, and a failure in either
    // run makes the exit code non-zero.
    for (TipoDb tipo : {TipoDb::Sqlite, TipoDb::MySql}) {
        tst_generaMovimento t(tipo);
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}
#include "tst_generaMovimento.moc"
