// The document conversion wizard without its window: date defaults, the
// kinds of the two sides, the running total, then on SQLite and MariaDB the
// moves between the steps, the source documents not yet converted and the
// checks of "Fine".

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "docgen/cWizardDocumenti.h"
#include "support/cPerTipo.h"

#include <QtTest>

namespace {

// Passed to the database calls below as their source argument, next to the SQL and the bound
// values.
const QString kSrc = QStringLiteral("tst_wizardDocumenti");
// These texts are compared whole with what the wizard shows, down to the space before the line
// break. Changing a message in the wizard means changing it here too.
const QString kM1 = QStringLiteral("Attenzione, non è possibile continuare con le scelte effettuate. \nRicontrollare e ripetere l'operazione");
const QString kM2 = QStringLiteral("Attenzione, non è possibile continuare con le scelte effettuate. \nI tipi di documenti scelti non possono essere gli stessi");
const QString kM3 = QStringLiteral("Non vi sono documenti da generare per le scelte selezionate");

// Inserts one record and returns its new RID. Values are bound by position, so valori must have
// the length and order of colonne. Table and column names are joined into the SQL as they are and
// must come from literals. For DocGenerati the statement reads "INSERT INTO DocGenerati
// (FK_MOVORIGINE,FK_MOVDESTINAZIONE) VALUES (?,?)".
qint32 inserisci(const QString& sTabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segnaposti;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segnaposti << QStringLiteral("?");
    return ado().getIDByInsert(QStringLiteral("INSERT INTO ") + sTabella + QStringLiteral(" (") + colonne.join(u',')
                                   + QStringLiteral(") VALUES (") + segnaposti.join(u',') + u')',
                               valori, kSrc, QStringLiteral("RID"), sTabella);
}

// Turns the enabled flags into one digit per option, in array order, so that a single comparison
// covers them and a failure prints the whole state. "0100" means that just the option at index 1
// can be chosen.
QString opzioni(const cLatoWizard& l)
{
    QString s;
    for (bool b : l.opzioneAbilitata)
        s += b ? u'1' : u'0';
    return s;
}

} // namespace

// Rules that need no database.
class tst_wizardSemplice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The last days of January are the delicate ones: a month added to 31 January lands in a
    // shorter February, yet the period must still end on 31/01. The leap year row expects
    // 29/02/2028, and December must not slip into the next year.
    void fineMese_data()
    {
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::newRow("29 gennaio") << QDate(2026, 1, 29) << QStringLiteral("01/01/2026") << QStringLiteral("31/01/2026");
        QTest::newRow("30 gennaio") << QDate(2026, 1, 30) << QStringLiteral("01/01/2026") << QStringLiteral("31/01/2026");
        QTest::newRow("31 gennaio") << QDate(2026, 1, 31) << QStringLiteral("01/01/2026") << QStringLiteral("31/01/2026");
        QTest::newRow("31 marzo") << QDate(2026, 3, 31) << QStringLiteral("01/03/2026") << QStringLiteral("31/03/2026");
        QTest::newRow("dicembre") << QDate(2026, 12, 15) << QStringLiteral("01/12/2026") << QStringLiteral("31/12/2026");
        QTest::newRow("febbraio bisestile") << QDate(2028, 2, 3) << QStringLiteral("01/02/2028") << QStringLiteral("29/02/2028");
    }
    void fineMese()
    {
        QFETCH(QDate, oggi);
        QFETCH(QString, da);
        QFETCH(QString, a);
        cWizardDocumenti w;
        // The current day is a field of the wizard, so the test sets it and does not depend on the
        // clock.
        w.oggi = oggi;
        // A field holding just spaces counts as empty, like a cleared one. Leaving the three boxes
        // must fill the day itself, the first of the month and the last of the month.
        w.sData = QStringLiteral("  ");
        w.sDataDa.clear();
        w.sDataA = QStringLiteral(" ");
        w.esciData(0);
        w.esciData(1);
        w.esciData(2);
        QCOMPARE(w.sData, oggi.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(w.sDataDa, da);
        QCOMPARE(w.sDataA, a);
        // A typed date stays.
        w.sDataA = QStringLiteral("05/05/2025");
        w.esciData(2);
        QCOMPARE(w.sDataA, QStringLiteral("05/05/2025"));
    }

    // The causal's code → enabled options (Nessuna, Cliente, Fornitore,
    // Magazzino), chosen kind, caption and box state.
    void tipi_data()
    {
        QTest::addColumn<QVariant>("codice");
        QTest::addColumn<QString>("abilitate");
        QTest::addColumn<int>("scelta");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("campo");
        QTest::newRow("0") << QVariant(0) << QStringLiteral("1000") << 0 << QString() << false;
        // A null of integer type must behave as code 0: the side has no counterpart and its box is
        // disabled.
        QTest::newRow("Null") << QVariant(QMetaType::fromType<int>()) << QStringLiteral("1000") << 0 << QString() << false;
        QTest::newRow("1") << QVariant(1) << QStringLiteral("0100") << 1 << QStringLiteral("Cliente") << true;
        QTest::newRow("2") << QVariant(2) << QStringLiteral("0010") << 2 << QStringLiteral("Fornitore") << true;
        QTest::newRow("3") << QVariant(3) << QStringLiteral("0001") << 3 << QStringLiteral("Magazzino") << true;
        // Unchanged: the reset state with the entry kept.
        QTest::newRow("7") << QVariant(7) << QStringLiteral("1111") << 1 << QStringLiteral("Cliente") << true;
    }
    void tipi()
    {
        QFETCH(QVariant, codice);
        QFETCH(QString, abilitate);
        QFETCH(int, scelta);
        QFETCH(QString, caption);
        QFETCH(bool, campo);
        cLatoWizard l;
        // The entry is filled before the code is applied, because the test must see whether
        // applicaCodice empties it. On an entry left blank both outcomes would look the same.
        l.campo = {QStringLiteral("12"), 5, QStringLiteral("Rossi")};
        l.applicaCodice(codice);
        QCOMPARE(opzioni(l), abilitate);
        QCOMPARE(int(l.tipo), scelta);
        QCOMPARE(l.caption(), caption);
        QCOMPARE(l.bCampoAbilitato, campo);
        // A null code converts to 0 here and so takes the second branch. An emptied entry has
        // blank texts and key -1, which differs from the 0 left by a cancelled search.
        if (codice.toInt() == 7)
            QCOMPARE(l.campo.lRid, 5);
        else
            QVERIFY(l.campo.sCodice.isEmpty() && l.campo.lRid == -1 && l.campo.sDescrizione.isEmpty());
    }

    // Moves the state away from its defaults first, then checks that resetWizard brings it back.
    // The list of generated documents is the exception: "4,5," must survive the reset.
    void reset()
    {
        cWizardDocumenti w;
        w.sDocGenerati = QStringLiteral("4,5,");
        // The two codes disturb the sides in different ways. Code 0 disables the origin box, while
        // code 3 leaves the destination box enabled but turns it to "Magazzino", so options,
        // captions and box state have something to restore.
        w.origine.applicaCodice(0);
        w.destinazione.applicaCodice(3);
        w.bRaggruppaProdotti = false;
        w.iPasso = 3;
        w.lIDMagazzinoOrig = 4;
        w.resetWizard();
        QCOMPARE(opzioni(w.origine), QStringLiteral("1111"));
        QCOMPARE(opzioni(w.destinazione), QStringLiteral("1111"));
        QCOMPARE(w.origine.caption(), QStringLiteral("Cliente"));
        QCOMPARE(w.destinazione.caption(), QStringLiteral("Cliente"));
        QVERIFY(w.origine.bCampoAbilitato && w.destinazione.bCampoAbilitato);
        QVERIFY(w.bRaggruppaProdotti && w.bIncludiRiferimenti);
        QCOMPARE(w.iPasso, qint16(0));
        QCOMPARE(w.lIDMagazzinoOrig, -1);
        QCOMPARE(w.sDocGenerati, QStringLiteral("4,5,"));
    }

    // Ticked rows' taxable amounts summed as money, shown with 2 decimals.
    void totale()
    {
        cWizardDocumenti w;
        // The amounts show where rounding happens. The first three add up to exactly 1.0000, while
        // rounding them one by one would give 0.99. With 10.0049 the sum is 11.0049, and it is cut
        // to two decimals just for display. The rows are not ticked here: a new row already counts
        // in the total.
        for (const char* s : {"0.3333", "0.3333", "0.3334", "10.0049"}) {
            cRigaWizard r;
            r.imponibile = Currency::fromString(QString::fromLatin1(s));
            w.righe << r;
        }
        QCOMPARE(w.calcolaTotale(), Currency::fromString(QStringLiteral("11.0049")));
        QCOMPARE(w.testoTotale(), QStringLiteral("11,00"));
        // Without the last row the sum is 0.3333 + 0.3333 + 0.3334, shown as "1,00". Ticking it
        // again must give back the exact 11.0049, with no loss carried over from the earlier
        // calculation.
        w.righe[3].bSpuntata = false;
        QCOMPARE(w.testoTotale(), QStringLiteral("1,00"));
        w.righe[3].bSpuntata = true;
        QCOMPARE(w.calcolaTotale(), Currency::fromString(QStringLiteral("11.0049")));
        for (auto& r : w.righe)
            r.bSpuntata = false;
        QCOMPARE(w.testoTotale(), QStringLiteral("0,00"));
        // With no row ticked the total is zero and controllaChekBox returns false.
        QVERIFY(!w.controllaChekBox());
    }
};

// Runs the wizard against a real database of the type given to the constructor. The records are
// inserted once in initTestCase and shared by the tests, which Qt Test runs in order of
// declaration. That order matters: fine adds orders that fineControlloFallito lists, and
// generatoCancellato deletes a document that earlier tests count on.
class tst_wizardDocumenti : public QObject
{
    Q_OBJECT
public:
    explicit tst_wizardDocumenti(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    // Owns the test environment, which gives the database and the scripted message boxes. It
    // exists from initTestCase to cleanupTestCase, so the helpers that insert records must not run
    // outside that span.
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the inserted records by short name. A name not yet stored reads as 0 through
    // value(), so the records a document refers to must be inserted before it.
    QHash<QString, qint32> m_k;

    // Origin and destination are variants so that a null can be stored as well as a code. An
    // operazione of -1 marks a causal that moves stock, 0 one that does not. The warehouses are
    // the defaults of the two sides and stay null when not given.
    qint32 causale(const QString& sCodice, const QVariant& orig, const QVariant& dest, int operazione,
                   const QVariant& magOrig = QVariant(), const QVariant& magDest = QVariant())
    {
        return inserisci(QStringLiteral("Causali"),
                         {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("ORIGINE"),
                          QStringLiteral("DESTINAZIONE"), QStringLiteral("OPERAZIONE"), QStringLiteral("FK_MagazzinoOrig"),
                          QStringLiteral("FK_MagazzinoDest")},
                         {sCodice, sCodice, orig, dest, operazione, magOrig, magDest});
    }
    qint32 tipo(const QString& sCodice, const QString& sDescrizione, qint32 lCausale)
    {
        return inserisci(QStringLiteral("TipoDocumenti"),
                         {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("FK_CAUSALE")},
                         {sCodice, sDescrizione, lCausale});
    }
    // Inserts a document of the type stored in m_k under sTipo. The year is taken from the date so
    // the two cannot disagree, and the amount goes from text to Currency, which keeps its four
    // decimals: "100.1234" is stored without passing through a floating point number.
    qint32 documento(const QString& sTipo, int n, const QDate& d, const QVariant& controparte, const QString& sImponibile,
                     const QVariant& codPartita = QVariant(), const QVariant& pagamento = QVariant())
    {
        return inserisci(QStringLiteral("Movimenti"),
                         {QStringLiteral("PROGRESSIVO"), QStringLiteral("ANNO"), QStringLiteral("DATA"), QStringLiteral("FK_TIPODOCUMENTO"),
                          QStringLiteral("FK_CONTROPARTITA"), QStringLiteral("TOTIMPONIBILE"), QStringLiteral("CODPARTITA"),
                          QStringLiteral("FK_PAGAMENTO")},
                         {n, d.year(), d, m_k.value(sTipo), controparte, QVariant::fromValue(Currency::fromString(sImponibile)),
                          codPartita, pagamento});
    }
    // Links a source document to the one made from it. This link, together with the type of the
    // generated document, decides whether the source is still offered for conversion.
    void generato(qint32 lOrigine, qint32 lDestinazione)
    {
        inserisci(QStringLiteral("DocGenerati"), {QStringLiteral("FK_MOVORIGINE"), QStringLiteral("FK_MOVDESTINAZIONE")},
                  {lOrigine, lDestinazione});
    }

    // A wizard on the month of the fixture, target and source chosen by code.
    void prepara(cWizardDocumenti& w, const QString& sTarget, const QString& sSorgente)
    {
        // The day comes before inizializza, because the default dates are worked out from it. With
        // 10 March 2026 the period runs from 01/03/2026 to 31/03/2026, where the fixture puts its
        // delivery notes.
        w.oggi = QDate(2026, 3, 10);
        w.inizializza();
        // Setting the code and then calling the leave method does what typing in the box and
        // moving on would do. The target goes first, since a change of target type can clear what
        // was entered after it.
        w.tipoDocumento.sCodice = sTarget;
        w.esciTipoDocumento();
        // An empty code leaves the wizard without a source type, which some tests use on purpose.
        w.docPartenza.sCodice = sSorgente;
        w.esciDocPartenza();
    }

    QList<qint32> elenco(cWizardDocumenti& w)
    {
        // The list is read again from the database on each call, so two calls around a deletion
        // can be compared. The keys keep the order of the rows.
        w.showDocumenti();
        QList<qint32> l;
        for (const auto& r : w.righe)
            l << r.lRid;
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        const QStringList mag{QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")};
        m_k[QStringLiteral("MAG1")] = inserisci(QStringLiteral("Magazzini"), mag, {QStringLiteral("MAG1"), QStringLiteral("Sede")});
        m_k[QStringLiteral("MAG2")] = inserisci(QStringLiteral("Magazzini"), mag, {QStringLiteral("MAG2"), QStringLiteral("Deposito")});
        // NUMERO is what the tests later type as the code of a customer or supplier: "10" finds
        // Zeta, "20" Alfa, "30" the supplier. Zeta has the lower number but the later name, which
        // tells sorting by name from sorting by number.
        const QStringList ana{QStringLiteral("NUMERO"), QStringLiteral("TIPO"), QStringLiteral("DENOMINAZIONE")};
        m_k[QStringLiteral("zeta")] = inserisci(QStringLiteral("Anagrafiche"), ana, {10, QStringLiteral("C"), QStringLiteral("Zeta Srl")});
        m_k[QStringLiteral("alfa")] = inserisci(QStringLiteral("Anagrafiche"), ana, {20, QStringLiteral("C"), QStringLiteral("Alfa Spa")});
        m_k[QStringLiteral("forn")] = inserisci(QStringLiteral("Anagrafiche"), ana, {30, QStringLiteral("F"), QStringLiteral("Fornitore Uno")});
        // The payment table has the same two columns as the warehouses, so their list is used
        // again.
        m_k[QStringLiteral("pag")] = inserisci(QStringLiteral("Pagamenti"), mag, {QStringLiteral("RD"), QStringLiteral("Rimessa diretta")});
        // Delivery notes: warehouse → customer, moving stock from MAG1.
        m_k[QStringLiteral("cDDT")] = causale(QStringLiteral("CDDT"), 3, 1, -1, m_k[QStringLiteral("MAG1")]);
        // Invoices: no origin, customer destination, no stock.
        m_k[QStringLiteral("cFAT")] = causale(QStringLiteral("CFAT"), 0, 1, 0);
        // Stock-moving invoice with a warehouse origin and no default.
        m_k[QStringLiteral("cFAM")] = causale(QStringLiteral("CFAM"), 3, 1, -1);
        // Moves stock but has no origin side. It serves the case where the user declines a second
        // stock update and there is no origin box to go back to.
        m_k[QStringLiteral("cFNO")] = causale(QStringLiteral("CFNO"), 0, 1, -1);
        // A null origin must be read as code 0. This causal does not move stock either, so orders
        // as a source do not raise the double update question.
        m_k[QStringLiteral("cORD")] = causale(QStringLiteral("CORD"), QVariant(), 1, 0);
        m_k[QStringLiteral("c7")] = causale(QStringLiteral("C7"), 7, 2, 0);
        m_k[QStringLiteral("DDT")] = tipo(QStringLiteral("DDT"), QStringLiteral("Documento di trasporto"), m_k[QStringLiteral("cDDT")]);
        m_k[QStringLiteral("FAT")] = tipo(QStringLiteral("FAT"), QStringLiteral("Fattura"), m_k[QStringLiteral("cFAT")]);
        m_k[QStringLiteral("FAM")] = tipo(QStringLiteral("FAM"), QStringLiteral("Fattura accompagnatoria"), m_k[QStringLiteral("cFAM")]);
        m_k[QStringLiteral("FNO")] = tipo(QStringLiteral("FNO"), QStringLiteral("Fattura senza origine"), m_k[QStringLiteral("cFNO")]);
        m_k[QStringLiteral("ORD")] = tipo(QStringLiteral("ORD"), QStringLiteral("Ordine"), m_k[QStringLiteral("cORD")]);
        m_k[QStringLiteral("T7")] = tipo(QStringLiteral("T7"), QStringLiteral("Tipo sette"), m_k[QStringLiteral("c7")]);
        // The credit note shares its causal with the invoice. A document converted into one must
        // still be offered for the other, so the check has to go by document type and not by
        // causal.
        m_k[QStringLiteral("NC")] = tipo(QStringLiteral("NC"), QStringLiteral("Nota di credito"), m_k[QStringLiteral("cFAT")]);
        m_k[QStringLiteral("PRE")] = tipo(QStringLiteral("PRE"), QStringLiteral("Preventivo"), m_k[QStringLiteral("cORD")]);

        const QDate g(2026, 3, 1);
        const QVariant zeta = m_k[QStringLiteral("zeta")], alfa = m_k[QStringLiteral("alfa")];
        // Source documents (delivery notes of March; one of February).
        m_k[QStringLiteral("d1")] = documento(QStringLiteral("DDT"), 1, g, zeta, QStringLiteral("100.1234"), QStringLiteral("P1"), m_k[QStringLiteral("pag")]);
        // Dated 31 March, the last day of the period, as d1 is dated the first: both ends must be
        // included. The apostrophe in its code checks that the text reaches the query intact.
        m_k[QStringLiteral("d2")] = documento(QStringLiteral("DDT"), 2, g.addDays(30), alfa, QStringLiteral("50.0001"), QStringLiteral("O'Brien"));
        m_k[QStringLiteral("d3")] = documento(QStringLiteral("DDT"), 3, g.addDays(5), zeta, QStringLiteral("20"));
        m_k[QStringLiteral("d4")] = documento(QStringLiteral("DDT"), 4, g.addDays(2), alfa, QStringLiteral("30"));
        // Has no counterparty and no payment, so it would vanish from the list if the query
        // demanded a match in those tables.
        m_k[QStringLiteral("d5")] = documento(QStringLiteral("DDT"), 5, g.addDays(3), QVariant(), QStringLiteral("7.5"));
        m_k[QStringLiteral("d6")] = documento(QStringLiteral("DDT"), 6, g.addDays(1), alfa, QStringLiteral("1"));
        // Dated 28 February, one day before the period, and therefore expected in none of the
        // lists.
        m_k[QStringLiteral("feb")] = documento(QStringLiteral("DDT"), 7, g.addDays(-1), alfa, QStringLiteral("1"));
        m_k[QStringLiteral("fat")] = documento(QStringLiteral("FAT"), 1, g, alfa, QStringLiteral("1"));
        // d4 converted into an invoice; d6 into a credit note and a quote;
        // d3 into an invoice that was deleted afterwards.
        const qint32 f1 = documento(QStringLiteral("FAT"), 2, g.addDays(4), alfa, QStringLiteral("30"));
        generato(m_k[QStringLiteral("d4")], f1);
        generato(m_k[QStringLiteral("d6")], documento(QStringLiteral("NC"), 1, g.addDays(4), alfa, QStringLiteral("1")));
        generato(m_k[QStringLiteral("d6")], documento(QStringLiteral("PRE"), 1, g.addDays(4), alfa, QStringLiteral("1")));
        const qint32 f2 = documento(QStringLiteral("FAT"), 3, g.addDays(6), zeta, QStringLiteral("20"));
        generato(m_k[QStringLiteral("d3")], f2);
        m_k[QStringLiteral("fDel")] = f2;
        // Gathers the names of the records whose insert gave no positive key, so that a broken
        // fixture stops here with those names and the first message shown, and not later in an
        // unrelated test.
        QStringList mancanti;
        for (auto it = m_k.cbegin(); it != m_k.cend(); ++it)
            if (it.value() <= 0)
                mancanti << it.key();
        QVERIFY2(mancanti.isEmpty(), qPrintable(mancanti.join(u',') + m_env->msg().texts().value(0)));
    }

    // Messages are emptied before each test and each data row, so the counts below start from
    // zero.
    void init() { m_env->msg().clear(); }
    // An error window left over fails the test even when its own checks passed. A test that
    // provokes one on purpose must clear the messages before it ends.
    void cleanup() { QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0); }
    void cleanupTestCase() { m_env.reset(); }

    // The fixture inserts no product, yet after inizializza the wizard must hold a valid key for
    // the descriptive one.
    void prodottoDescrittivo()
    {
        cWizardDocumenti w;
        w.inizializza();
        QVERIFY(w.lIDProdottoDescrittivo > 0);
    }

    // The moves: commands, then step, enabled buttons (Avanti, Indietro,
    // Fine), the messages shown and the focus.
    void passi_data()
    {
        // A row is a small script. "tipo:FAT" types a target code and leaves the box,
        // "partenza:DDT" does the same for the source, and "avanti", "indietro" and "nuovo" press
        // the buttons. The buttons column has one digit for each, so "110" means that "Fine" is
        // disabled.
        QTest::addColumn<QStringList>("comandi");
        QTest::addColumn<int>("passo");
        QTest::addColumn<QString>("pulsanti");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<int>("focus");
        const int fTipo = int(FocusWizard::TipoDocumento), fPart = int(FocusWizard::DocPartenza), fNo = int(FocusWizard::Nessuno);
        // Two messages are expected, in this order: leaving the box reports the unknown code, then
        // "Avanti" refuses because no type was loaded. The wizard stays on step 0.
        QTest::newRow("tipo inesistente") << QStringList{QStringLiteral("tipo:XX"), QStringLiteral("avanti")} << 0 << QStringLiteral("100")
                                          << QStringList{QStringLiteral("Codice: XX inesistente!"), kM1} << fTipo;
        QTest::newRow("nessun tipo") << QStringList{QStringLiteral("avanti")} << 0 << QStringLiteral("100") << QStringList{kM1} << fTipo;
        QTest::newRow("avanti") << QStringList{QStringLiteral("tipo:FAT"), QStringLiteral("avanti")} << 1 << QStringLiteral("110")
                                << QStringList{} << fPart;
        QTest::newRow("senza partenza") << QStringList{QStringLiteral("tipo:FAT"), QStringLiteral("avanti"), QStringLiteral("avanti")}
                                        << 1 << QStringLiteral("110") << QStringList{kM1} << fPart;
        QTest::newRow("stesso tipo") << QStringList{QStringLiteral("tipo:FAT"), QStringLiteral("avanti"), QStringLiteral("partenza:FAT"),
                                                    QStringLiteral("avanti")}
                                     << 1 << QStringLiteral("110") << QStringList{kM2} << fPart;
        QTest::newRow("elenco") << QStringList{QStringLiteral("tipo:FAT"), QStringLiteral("avanti"), QStringLiteral("partenza:DDT"),
                                               QStringLiteral("avanti")}
                                << 2 << QStringLiteral("011") << QStringList{} << fNo;
        QTest::newRow("indietro da 2") << QStringList{QStringLiteral("tipo:FAT"), QStringLiteral("avanti"), QStringLiteral("partenza:DDT"),
                                                      QStringLiteral("avanti"), QStringLiteral("indietro")}
                                       << 1 << QStringLiteral("110") << QStringList{} << fPart;
        QTest::newRow("indietro da 1") << QStringList{QStringLiteral("tipo:FAT"), QStringLiteral("avanti"), QStringLiteral("indietro")}
                                       << 0 << QStringLiteral("100") << QStringList{} << fTipo;
        // Emptying the target type while the list is shown sends the wizard back to step 0. No
        // focus is expected because the loop below sets it to none after a type command.
        QTest::newRow("tipo svuotato") << QStringList{QStringLiteral("tipo:FAT"), QStringLiteral("avanti"), QStringLiteral("partenza:DDT"),
                                                      QStringLiteral("avanti"), QStringLiteral("tipo:")}
                                       << 0 << QStringLiteral("100") << QStringList{} << fNo;
        QTest::newRow("nuovo") << QStringList{QStringLiteral("tipo:FAT"), QStringLiteral("avanti"), QStringLiteral("nuovo")} << 0
                               << QStringLiteral("100") << QStringList{} << fTipo;
    }
    void passi()
    {
        QFETCH(QStringList, comandi);
        QFETCH(int, passo);
        QFETCH(QString, pulsanti);
        QFETCH(QStringList, messaggi);
        QFETCH(int, focus);
        cWizardDocumenti w;
        w.oggi = QDate(2026, 3, 10);
        w.inizializza();
        // Stands for documents generated earlier. None of the moves may touch it, "nuovo"
        // included.
        w.sDocGenerati = QStringLiteral("99,");
        FocusWizard f = FocusWizard::Nessuno;
        for (const QString& c : comandi) {
            if (c.startsWith(QStringLiteral("tipo:"))) {
                // Skips the five characters of "tipo:". The command with nothing after it gives an
                // empty code, which is how a script clears the box.
                w.tipoDocumento.sCodice = c.mid(5);
                w.esciTipoDocumento();
                f = FocusWizard::Nessuno;
            } else if (c.startsWith(QStringLiteral("partenza:"))) {
                w.docPartenza.sCodice = c.mid(9);
                w.esciDocPartenza();
            } else if (c == QStringLiteral("avanti")) {
                f = w.avanti();
            } else if (c == QStringLiteral("indietro")) {
                f = w.indietro();
            } else if (c == QStringLiteral("nuovo")) {
                f = w.nuovo();
            }
        }
        QCOMPARE(int(w.iPasso), passo);
        // The first digit is made a QString so that the plus signs join text; between plain
        // characters they would add their numeric codes.
        const QString b = QString(w.bAvantiAbilitato ? u'1' : u'0') + (w.bIndietroAbilitato ? u'1' : u'0') + (w.bFineAbilitato ? u'1' : u'0');
        QCOMPARE(b, pulsanti);
        QCOMPARE(m_env->msg().texts(), messaggi);
        QCOMPARE(int(f), focus);
        QCOMPARE(w.sDocGenerati, QStringLiteral("99,"));
        // Both scripts must end in the starting state: keys at -1, no rows, options all enabled
        // and the closing date back at the end of March.
        if (comandi.last() == QStringLiteral("tipo:") || comandi.last() == QStringLiteral("nuovo")) {
            QCOMPARE(w.tipoDocumento.lRid, -1);
            QCOMPARE(w.docPartenza.lRid, -1);
            QCOMPARE(w.sDataA, QStringLiteral("31/03/2026"));
            QVERIFY(w.righe.isEmpty());
            QCOMPARE(opzioni(w.origine), QStringLiteral("1111"));
        }
    }

    // The kinds loaded from the target type; leaving the box unchanged
    // keeps the entries, another type empties them.
    void tipoDestinazione()
    {
        cWizardDocumenti w;
        prepara(w, QStringLiteral("DDT"), QString());
        // The causal of DDT goes from code 3 to code 1: a warehouse as origin, a customer as
        // destination.
        QCOMPARE(opzioni(w.origine), QStringLiteral("0001"));
        QCOMPARE(w.origine.caption(), QStringLiteral("Magazzino"));
        QCOMPARE(opzioni(w.destinazione), QStringLiteral("0100"));
        QVERIFY(w.bOperazione);
        QCOMPARE(w.lIDMagazzinoOrig, m_k[QStringLiteral("MAG1")]);
        // The null warehouse of the causal is read as 0, not as the -1 that a reset leaves.
        QCOMPARE(w.lIDMagazzinoDest, 0);
        QCOMPARE(w.lIDCausale, m_k[QStringLiteral("cDDT")]);
        // Box 1 is the origin. Its search follows the kind loaded above, so it looks among the
        // warehouses.
        QCOMPARE(w.sqlRicerca(1), QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Magazzini ORDER BY DESCRIZIONE"));
        w.origine.campo.sCodice = QStringLiteral("MAG2");
        w.esciOrigine();
        QCOMPARE(w.origine.campo.lRid, m_k[QStringLiteral("MAG2")]);
        // On a customer side the typed code is the customer's number, and leaving the box fills in
        // both key and name.
        w.destinazione.campo.sCodice = QStringLiteral("10");
        w.esciDestinazione();
        QCOMPARE(w.destinazione.campo.lRid, m_k[QStringLiteral("zeta")]);
        QCOMPARE(w.destinazione.campo.sDescrizione, QStringLiteral("Zeta Srl"));
        // Same type: nothing reloaded.
        w.esciTipoDocumento();
        QCOMPARE(w.origine.campo.lRid, m_k[QStringLiteral("MAG2")]);
        QCOMPARE(w.destinazione.campo.lRid, m_k[QStringLiteral("zeta")]);
        // Another type: both sides emptied; code 0 disables the origin.
        w.tipoDocumento.sCodice = QStringLiteral("FAT");
        w.esciTipoDocumento();
        QCOMPARE(opzioni(w.origine), QStringLiteral("1000"));
        QVERIFY(!w.origine.bCampoAbilitato);
        QCOMPARE(w.origine.campo.lRid, -1);
        QCOMPARE(w.destinazione.campo.lRid, -1);
        QVERIFY(!w.bOperazione);
        // Code 7 keeps the origin side as it was.
        w.tipoDocumento.sCodice = QStringLiteral("T7");
        w.esciTipoDocumento();
        // The "1000" comes from the invoice chosen just before. Had the sides been reset in
        // between, code 7 would have left "1111".
        QCOMPARE(opzioni(w.origine), QStringLiteral("1000"));
        QCOMPARE(opzioni(w.destinazione), QStringLiteral("0010"));
        // Searches: a cancelled type search keeps the type, a cancelled
        // side search empties the side with key 0.
        w.sceltaRicerca(0, 0);
        QCOMPARE(w.tipoDocumento.sCodice, QStringLiteral("T7"));
        w.destinazione.campo = {QStringLiteral("30"), m_k[QStringLiteral("forn")], QStringLiteral("Fornitore Uno")};
        w.sceltaRicerca(2, 0);
        QCOMPARE(w.destinazione.campo.lRid, 0);
        QVERIFY(w.destinazione.campo.sCodice.isEmpty());
        // A key picked in the search fills the entry with the code as well, here "30" for the
        // supplier.
        w.sceltaRicerca(2, m_k[QStringLiteral("forn")]);
        QCOMPARE(w.destinazione.campo.sCodice, QStringLiteral("30"));
        // Picking a type in the search must load its causal just as typing the code does, so the
        // side options change too.
        w.sceltaRicerca(0, m_k[QStringLiteral("ORD")]);
        QCOMPARE(w.tipoDocumento.sCodice, QStringLiteral("ORD"));
        QCOMPARE(opzioni(w.origine), QStringLiteral("1000")); // Null origin
        QCOMPARE(w.lTipoCaricato, m_k[QStringLiteral("ORD")]);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    void elencoSorgenti_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("partita");
        QTest::addColumn<QStringList>("attesi");
        // d4 and d3 were converted into invoices; d6 only into other types.
        const QStringList tutti{QStringLiteral("d5"), QStringLiteral("d6"), QStringLiteral("d2"), QStringLiteral("d1")};
        // The order is by counterparty name, then by date. d5 has no counterparty and comes first,
        // Alfa's d6 (2 March) precedes d2 (31 March) despite its higher number, and Zeta's d1
        // closes the list.
        QTest::newRow("fatture") << QStringLiteral("FAT") << QString() << QString() << tutti;
        // The reverse of the case above: d6 already has a credit note and drops out, while d4 and
        // d3, which became invoices, are offered again.
        QTest::newRow("note di credito") << QStringLiteral("NC") << QString() << QString()
                                         << QStringList{QStringLiteral("d5"), QStringLiteral("d4"), QStringLiteral("d2"),
                                                        QStringLiteral("d1"), QStringLiteral("d3")};
        // Customer 20 is Alfa. Its d4 stays out because it already has an invoice.
        QTest::newRow("cliente") << QStringLiteral("FAT") << QStringLiteral("20") << QString()
                                 << QStringList{QStringLiteral("d6"), QStringLiteral("d2")};
        QTest::newRow("partita") << QStringLiteral("FAT") << QString() << QStringLiteral("P1") << QStringList{QStringLiteral("d1")};
        QTest::newRow("partita con apice") << QStringLiteral("FAT") << QString() << QStringLiteral("O'Brien")
                                           << QStringList{QStringLiteral("d2")};
        // A quote and SQL punctuation in the code are plain text to match. The query must still
        // succeed and return no rows.
        QTest::newRow("partita assente") << QStringLiteral("FAT") << QString() << QStringLiteral("'; --") << QStringList{};
    }
    void elencoSorgenti()
    {
        QFETCH(QString, target);
        QFETCH(QString, cliente);
        QFETCH(QString, partita);
        QFETCH(QStringList, attesi);
        cWizardDocumenti w;
        prepara(w, target, QStringLiteral("DDT"));
        if (!cliente.isEmpty()) {
            w.destinazione.campo.sCodice = cliente;
            w.esciDestinazione();
        }
        w.sCodicePartita = partita;
        QVERIFY(w.showDocumenti());
        QStringList nomi;
        QHash<qint32, QString> documenti;
        // Translates keys back into fixture names to make a failure readable. The February
        // document and the invoice are included so that a wrong row shows its name; a key from
        // elsewhere shows as "?".
        for (const char* n : {"d1", "d2", "d3", "d4", "d5", "d6", "feb", "fat"})
            documenti[m_k[QString::fromLatin1(n)]] = QString::fromLatin1(n);
        for (const auto& r : w.righe)
            nomi << documenti.value(r.lRid, QStringLiteral("?"));
        QCOMPARE(nomi, attesi);
        // An empty list is not an error at this point, so it must not bring up a message either.
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    void righe()
    {
        cWizardDocumenti w;
        prepara(w, QStringLiteral("NC"), QStringLiteral("DDT"));
        QVERIFY(w.showDocumenti());
        QVERIFY(!w.righe.isEmpty());
        const cRigaWizard& senza = w.righe.first();
        QCOMPARE(senza.lRid, m_k[QStringLiteral("d5")]);
        const QStringList t = senza.testi();
        QCOMPARE(t.size(), 14);
        QCOMPARE(t[0], QStringLiteral("Documento di trasporto"));
        // The progressive number is padded to four digits, so 5 becomes "0005"; the date is 1
        // March plus three days.
        QCOMPARE(t[2], QStringLiteral("0005"));
        QCOMPARE(t[3], QStringLiteral("04/03/2026"));
        QCOMPARE(t[4], QStringLiteral("7,50"));
        // Missing counterparty and payment data must appear as empty text, not as zeros. The d1
        // check below shows what columns 5 and 7 hold when the data exists.
        QCOMPARE(t[5], QString());
        QCOMPARE(t[6], QString());
        QCOMPARE(t[7], QString());
        for (int i : {8, 9, 10, 11, 12})
            QCOMPARE(t[i], QStringLiteral("0"));
        // The last column carries the document's key, and chiave() is built from the same number.
        QCOMPARE(t[13], QString::number(m_k[QStringLiteral("d5")]));
        QCOMPARE(senza.chiave(), QStringLiteral("CGD_") + t[13]);
        for (const auto& r : w.righe) {
            QVERIFY(r.bSpuntata);
            if (r.lRid == m_k[QStringLiteral("d1")]) {
                // The row keeps the four decimals although its text shows two, because the total
                // is summed from this value.
                QCOMPARE(r.imponibile, Currency::fromString(QStringLiteral("100.1234")));
                QCOMPARE(r.testi()[5], QStringLiteral("0010"));
                QCOMPARE(r.testi()[7], QStringLiteral("Rimessa diretta"));
                QCOMPARE(r.lIdPagamento, m_k[QStringLiteral("pag")]);
            }
        }
    }

    void codicePartita()
    {
        cWizardDocumenti w;
        prepara(w, QStringLiteral("FAT"), QString());
        // Without a source type there is nothing to search, and the result is empty rather than a
        // list with no entries. A missing closing date has the same effect.
        QVERIFY(!w.autocompleteCodicePartita());
        w.docPartenza.sCodice = QStringLiteral("DDT");
        w.esciDocPartenza();
        w.sDataA.clear();
        QVERIFY(!w.autocompleteCodicePartita());
        w.sDataA = QStringLiteral("31/03/2026");
        auto l = w.autocompleteCodicePartita();
        QVERIFY(l);
        // Sorted here so the test does not depend on the order of the query. Documents without a
        // code add no blank entry to the list.
        l->sort();
        QCOMPARE(*l, (QStringList{QStringLiteral("O'Brien"), QStringLiteral("P1")}));
    }

    // "Fine": no ticked row, missing warehouses, double stock update.
    void fine_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("magOrigine");
        QTest::addColumn<bool>("spunta");
        // 0 means that no question is expected. The same value later decides whether an answer is
        // prepared and which buttons the message must have.
        QTest::addColumn<int>("risposta"); // to M5
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("icona");
        QTest::addColumn<int>("passo");
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("genera");
        const QString m4ddt = QStringLiteral("Attenzione per il tipo di documento che si vuole generare [Documento di trasporto]\n"
                                             "è necessario specificare le seguenti informazioni: \n\nMagazzino di Origine\n");
        const QString m4fam = QStringLiteral("Attenzione per il tipo di documento che si vuole generare [Fattura accompagnatoria]\n"
                                             "è necessario specificare le seguenti informazioni: \n\nMagazzino di Origine\n");
        const QString m5 = QStringLiteral("Attenzione per il tipo di documento di partenza scelto [Documento di trasporto]\n"
                                          "sono state già aqgiornate le quantità dei prodotti.\n"
                                          "Il documento da generare [Fattura accompagnatoria] rieffettuaerà l'aggiornameto al magazzino.\n"
                                          "Continuare con l'operazione richiesta?");
        const int inf = int(MsgIcon::Information), esc = int(MsgIcon::Exclamation);
        const int fOrig = int(FocusWizard::Origine), fTipo = int(FocusWizard::TipoDocumento), fNo = int(FocusWizard::Nessuno);
        // With nothing ticked the wizard still ends on step 3, but reports that there is nothing
        // to generate.
        QTest::newRow("nessuna riga") << QStringLiteral("FAT") << QString() << false << 0 << kM3 << inf << 3 << fNo << false;
        QTest::newRow("senza controlli") << QStringLiteral("FAT") << QString() << true << 0 << QString() << 0 << 3 << fNo << true;
        // The target names a default origin warehouse, the source (orders) none.
        QTest::newRow("M4 magazzino predefinito") << QStringLiteral("DDT") << QString() << true << 0 << m4ddt << esc << 0 << fOrig << false;
        // Same pair of types as the row before. Filling in the origin warehouse is enough to let
        // the conversion through.
        QTest::newRow("magazzino scelto") << QStringLiteral("DDT") << QStringLiteral("MAG1") << true << 0 << QString() << 0 << 3 << fNo << true;
        // Moving stock with a "Magazzino" origin left empty, no default.
        QTest::newRow("M4 magazzino vuoto") << QStringLiteral("FAM") << QString() << true << 0 << m4fam << esc << 0 << fOrig << false;
        // Both causals have operazione -1, so the stock would be updated twice. The warehouse is
        // filled in so that the missing warehouse check passes and the question is reached.
        QTest::newRow("M5 si") << QStringLiteral("FAM") << QStringLiteral("MAG2") << true << int(MsgResult::Yes) << m5 << inf << 3 << fNo << true;
        QTest::newRow("M5 no") << QStringLiteral("FAM") << QStringLiteral("MAG2") << true << int(MsgResult::No) << m5 << inf << 0 << fOrig << false;
        QString m5no = m5;
        // The question names the target type, so the expected text is obtained by swapping that
        // name. As this target has no origin side, "No" returns the focus to the document type.
        m5no.replace(QStringLiteral("Fattura accompagnatoria"), QStringLiteral("Fattura senza origine"));
        QTest::newRow("M5 no senza origine") << QStringLiteral("FNO") << QString() << true << int(MsgResult::No) << m5no << inf << 0 << fTipo << false;
    }
    void fine()
    {
        QFETCH(QString, target);
        QFETCH(QString, magOrigine);
        QFETCH(bool, spunta);
        QFETCH(int, risposta);
        QFETCH(QString, messaggio);
        QFETCH(int, icona);
        QFETCH(int, passo);
        QFETCH(int, focus);
        QFETCH(bool, genera);
        // The source is the delivery notes for M5 and the orders otherwise.
        const QString sorgente =
            target == QStringLiteral("FAM") || target == QStringLiteral("FNO") ? QStringLiteral("DDT") : QStringLiteral("ORD");
        // The fixture has no orders, so one is added for each data row. They stay in the database
        // after this test.
        documento(QStringLiteral("ORD"), 90, QDate(2026, 3, 2), m_k[QStringLiteral("alfa")], QStringLiteral("5"));
        cWizardDocumenti w;
        prepara(w, target, sorgente);
        if (!magOrigine.isEmpty()) {
            w.origine.campo.sCodice = magOrigine;
            w.esciOrigine();
        }
        // Two moves lead from step 0 to step 2, and the second one loads the rows that "Fine"
        // works on.
        w.avanti();
        w.avanti();
        QCOMPARE(w.iPasso, qint16(2));
        QVERIFY(!w.righe.isEmpty());
        if (!spunta)
            for (auto& r : w.righe)
                r.bSpuntata = false;
        if (risposta)
            m_env->msg().answer(MsgResult(risposta));
        // Emptied just before "Fine", so the messages counted below are its own.
        m_env->msg().clear();
        bool bChiamato = false;
        cWizardDocumenti::generaDocumenti() = [&](cWizardDocumenti& g) {
            bChiamato = true;
            g.sDocGenerati += QStringLiteral("1,");
            return true;
        };
        FocusWizard f = FocusWizard::Nessuno;
        const bool bOk = w.fine(&f);
        // The hook is static and shared by all wizards, and the lambda refers to local variables
        // of this function. It must be removed before they go out of scope, and before a failed
        // check returns early.
        cWizardDocumenti::generaDocumenti() = {};
        QCOMPARE(bChiamato, genera);
        QCOMPARE(bOk, genera);
        QCOMPARE(w.bEsitoVisibile, genera);
        QCOMPARE(int(w.iPasso), passo);
        QCOMPARE(int(f), focus);
        // Whatever the outcome, these two buttons end up disabled. "Avanti" has to be enabled when
        // the wizard went back to step 0, or the user would be stuck.
        QVERIFY(!w.bFineAbilitato && !w.bIndietroAbilitato);
        if (passo == 0)
            QVERIFY(w.bAvantiAbilitato);
        const auto& calls = m_env->msg().calls();
        if (messaggio.isEmpty()) {
            QCOMPARE(calls.size(), 0);
        } else {
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls[0].text, messaggio);
            QCOMPARE(int(calls[0].icon), icona);
            QCOMPARE(calls[0].buttons, risposta ? MsgButtons::YesNo : MsgButtons::Ok);
        }
    }

    // The warehouse check that cannot read the target's causal stops the
    // conversion: the error is reported and nothing is generated.
    void fineControlloFallito()
    {
        cWizardDocumenti w;
        // This pair of types passes "Fine" without questions in the test above, so the failed read
        // is the one thing that can stop it here. The source rows are the orders left by fine,
        // which must run first.
        prepara(w, QStringLiteral("FAT"), QStringLiteral("ORD"));
        w.avanti();
        w.avanti();
        QCOMPARE(w.iPasso, qint16(2));
        QVERIFY(!w.righe.isEmpty());
        m_env->msg().clear();
        bool bChiamato = false;
        cWizardDocumenti::generaDocumenti() = [&](cWizardDocumenti&) {
            bChiamato = true;
            return true;
        };
        // Renaming the table makes the read of the causal fail while the rest of the database
        // stays usable.
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE Causali RENAME TO CausaliAltrove")));
        const bool bOk = w.fine();
        // The name is restored before the outcome is checked. A failed check leaves the function
        // at once, and the tests that follow would find no causals.
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE CausaliAltrove RENAME TO Causali")));
        cWizardDocumenti::generaDocumenti() = {};
        QVERIFY(!bOk);
        QVERIFY(!bChiamato);
        QVERIFY(!w.bEsitoVisibile);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        // The error window must be the one message: no warehouse warning or question may come with
        // it.
        QCOMPARE(m_env->msg().calls().size(), 1);
        // Without this the check in cleanup would count the expected error window as a failure.
        m_env->msg().clear();
    }

    // A converted document's generated document deleted: listed again.
    void generatoCancellato()
    {
        cWizardDocumenti w;
        prepara(w, QStringLiteral("FAT"), QStringLiteral("DDT"));
        QVERIFY(!elenco(w).contains(m_k[QStringLiteral("d3")]));
        // The statement deletes the generated invoice and leaves d3 itself alone. From here on d3
        // counts as not converted, which contradicts the lists expected by elencoSorgenti, so this
        // test has to stay after it.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Movimenti WHERE RID = ?"), QVariantList{m_k[QStringLiteral("fDel")]}, kSrc));
        QVERIFY(elenco(w).contains(m_k[QStringLiteral("d3")]));
        // The invoice made from d4 still exists, so d4 must stay out: the deletion frees just its
        // own source document.
        QVERIFY(!elenco(w).contains(m_k[QStringLiteral("d4")]));
    }
};

// Both test classes are run from here. The .moc include that follows is needed because classes
// with Q_OBJECT are declared in this source file and not in a header.
QUARNELO_TEST_MAIN_PER_TIPO(tst_wizardDocumenti, tst_wizardSemplice)
#include "tst_wizardDocumenti.moc"
