// The due-dates summary: the reset period, the search over a fixture of
// entries and instalments, the total, editing one instalment through the
// change dialog, the payment entry's arguments and the print's selection
// and heading, on both database kinds.

#include "accounting/bRiepilogoScadenze.h"
#include "accounting/ui/frmModificaScadenza.h"
#include "accounting/ui/frmPrimaNota.h"
#include "accounting/ui/frmRiepilogoScadenze.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmRicerca.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QToolButton>
#include <QHeaderView>
#include <memory>
#include <QtTest>

// Two QtTest classes cover the due-dates summary. One calls the period and print-text functions on
// plain values and opens no database. The other opens the database kind passed to its constructor,
// and its init() empties and refills the tables before every test run, so the tests may edit rows
// freely and find the current keys in members. Window tests drive real widgets; where a modal
// dialog blocks the caller, quandoModale() must be armed beforehand. Declaring FiltroScadenze as a
// metatype lets the data tables carry whole filters as a column.
Q_DECLARE_METATYPE(FiltroScadenze)

// Runs azione on the modal dialog of type T as soon as it is up.
template <class T>
void quandoModale(std::function<void(T*)> azione)
{
    // The function lives on the heap and is shared because the timer fires after quandoModale()
    // has returned, and because it has to pass itself to the next timer.
    auto prova = std::make_shared<std::function<void()>>();
    *prova = [azione, prova] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d) {
            // No modal dialog of type T yet, so look again in 20 ms. A modal widget of another
            // type counts as not found.
            QTimer::singleShot(20, *prova);
            return;
        }
        // This runs inside the dialog's own event loop, so the caller is still blocked. The action
        // has to close the dialog before the caller can go on.
        azione(d);
    };
    // Only queues the first look, so call this before the code that opens the dialog.
    QTimer::singleShot(0, *prova);
}

// Needs no database: dates and filters go in, dates and texts come out.
class TestPeriodoScadenze : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void periodo_data()
    {
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<QDate>("inizio");
        QTest::addColumn<QDate>("fine");
        // The period runs from the first day of today's month to the last day of the fifth month
        // after it, six calendar months in all: 17/12/2026 gives 01/12/2026 to 31/05/2027. The
        // other rows take month ends, where the start and end months differ in length.
        QTest::newRow("1 gennaio") << QDate(2026, 1, 1) << QDate(2026, 1, 1) << QDate(2026, 6, 30);
        QTest::newRow("31 gennaio") << QDate(2026, 1, 31) << QDate(2026, 1, 1) << QDate(2026, 6, 30);
        QTest::newRow("dicembre") << QDate(2026, 12, 17) << QDate(2026, 12, 1) << QDate(2027, 5, 31);
        QTest::newRow("31 agosto") << QDate(2026, 8, 31) << QDate(2026, 8, 1) << QDate(2027, 1, 31);
        QTest::newRow("30 settembre") << QDate(2026, 9, 30) << QDate(2026, 9, 1) << QDate(2027, 2, 28);
        // Same day and month as the row above, but the end falls in a leap year, so February
        // closes on the 29th.
        QTest::newRow("30 settembre, anno bisestile") << QDate(2027, 9, 30) << QDate(2027, 9, 1) << QDate(2028, 2, 29);
    }
    void periodo()
    {
        QFETCH(QDate, oggi);
        QFETCH(QDate, inizio);
        QFETCH(QDate, fine);
        QCOMPARE(inizioPeriodoScadenze(oggi), inizio);
        QCOMPARE(finePeriodoScadenze(oggi), fine);
    }

    // The print's selection and heading, built from the filter boxes.
    void stampa_data()
    {
        QTest::addColumn<FiltroScadenze>("filtro");
        QTest::addColumn<QString>("selezione");
        QTest::addColumn<QString>("info");
        FiltroScadenze f;
        f.sDataDa = QStringLiteral("01/03/2026");
        f.sDataA = QStringLiteral("31/08/2026");
        f.tipo = TipoContropartita::Clienti;
        // Each row stores a copy of the filter, so f can be changed afterwards for the next row.
        // The texts are compared character by character, spaces included.
        QTest::newRow("clienti per date")
            << f << QStringLiteral("{Scadenze.Data} IN Date(2026,3,1) TO Date(2026,8,31) AND {Anagrafiche.TIPO}= 'C'")
            << QStringLiteral("INFO = 'Data inizio: 01/03/2026  -  Data Fine: 31/08/2026' + CHR(13) + 'Clienti: TUTTI' + CHR(13) + ''");
        f.tipo = TipoContropartita::Fornitori;
        // Both results are formulas with quoted literals, so the apostrophe must come out doubled:
        // FT'12 becomes 'FT''12' in the selection and in the heading alike.
        f.sCodicePartita = QStringLiteral("FT'12");
        QTest::newRow("fornitori con codice partita")
            << f
            << QStringLiteral("{Scadenze.Data} IN Date(2026,3,1) TO Date(2026,8,31) AND {Anagrafiche.TIPO}='F' AND "
                              "{PrimaNota.CODICEPARTITA}='FT''12'")
            << QStringLiteral("INFO = 'Data inizio: 01/03/2026  -  Data Fine: 31/08/2026' + CHR(13) + 'Fornitori: TUTTI' "
                              "+ CHR(13) + 'Codice Partita: FT''12' + CHR(13) + ''");
        // A fresh filter with empty date boxes: entry number and entry date together replace the
        // date range in both the selection and the heading.
        FiltroScadenze n;
        n.tipo = TipoContropartita::Specifica;
        n.lAnagrafica = 7;
        n.sContropartita = QStringLiteral("Dell'Orto");
        n.sProgPN = QStringLiteral("12");
        n.sDataPN = QStringLiteral("05/03/2026");
        QTest::newRow("numero di prima nota")
            << n << QStringLiteral("{PrimaNota.Progressivo}=12 AND {PrimaNota.Data}=Date(2026,3,5) AND {PrimaNota.FK_ANAGRAFE}=7")
            << QStringLiteral("INFO = 'Prima Nota Nr. 12 del 05/03/2026' + CHR(13) + 'Contropartita: Dell''Orto' + CHR(13) + ''");
        // A number without its date: the date range decides.
        n.sDataPN.clear();
        n.sDataDa = QStringLiteral("01/01/2026");
        n.sDataA = QStringLiteral("30/06/2026");
        QTest::newRow("numero senza data")
            << n << QStringLiteral("{Scadenze.Data} IN Date(2026,1,1) TO Date(2026,6,30) AND {PrimaNota.FK_ANAGRAFE}=7")
            << QStringLiteral("INFO = 'Data inizio: 01/01/2026  -  Data Fine: 30/06/2026' + CHR(13) + 'Contropartita: Dell''Orto' + CHR(13) + ''");
    }
    void stampa()
    {
        QFETCH(FiltroScadenze, filtro);
        QFETCH(QString, selezione);
        QFETCH(QString, info);
        const auto s = stampaScadenze(filtro);
        // A failed QVERIFY leaves the function, so the result is not dereferenced when it is
        // empty.
        QVERIFY(s);
        QCOMPARE(s->sSelezione, selezione);
        QCOMPARE(s->sInfo, info);
    }
    // A date box without a valid date: nothing to print.
    void stampaDataNonValida()
    {
        // The end date stays empty, so the range is incomplete.
        FiltroScadenze f;
        f.tipo = TipoContropartita::Clienti;
        f.sDataDa = QStringLiteral("01/03/2026");
        QVERIFY(!stampaScadenze(f));
        // Number and entry date are now both filled, the combination that selects by entry, but 31
        // February does not exist and there is still no result.
        f.sProgPN = QStringLiteral("3");
        f.sDataPN = QStringLiteral("31/02/2026");
        QVERIFY(!stampaScadenze(f));
    }
};

// Tests that read the members set by init() rely on its fixture; the amounts and dates they expect
// are worked out from the rows inserted there.
class TestRiepilogoScadenze : public QObject
{
    Q_OBJECT
public:
    explicit TestRiepilogoScadenze(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_rossi = 0, m_bianchi = 0, m_fornitore = 0, m_senzaTermini = 0;
    qint32 m_pag = 0;
    qint32 m_pn12 = 0, m_pn13 = 0, m_pn14 = 0, m_pnSenzaPag = 0, m_pnSenzaAna = 0;
    // Keys of entry 12's instalments in date order: index 0 is 20/03, 1 is 20/04 and 2 is 31/05.
    QList<qint32> m_rate12;

    // Returns the RID of the inserted row, which the fixture uses to link instalments to entries
    // and entries to counterparts.
    static qint32 ins(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }
    // tipo is the letter the searches filter on, C for customers and F for suppliers. numero is
    // the number shown to the user (7 appears as 0007) and is distinct from the returned key.
    static qint32 anagrafe(const char* tipo, int numero, const QString& nome)
    {
        return ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES (?, ?, ?)"),
                   {QString::fromLatin1(tipo), numero, nome});
    }
    // The counterpart and the payment terms are variants so that an empty QVariant() stores NULL,
    // which the entries that must not be listed need. ANNO is taken from the date, so the two
    // agree.
    qint32 entry(int numero, const QDate& d, const QVariant& anagrafe, const QVariant& pagamento, double importo,
                 const QString& partita)
    {
        return ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, "
                                  "FK_Pagamento, Descrizione, Importo, CodicePartita) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {numero, d.year(), d, d, anagrafe, pagamento, QStringLiteral("Fattura %1").arg(numero), importo,
                    partita});
    }
    // data is a variant so that it can hold a plain date or a date with a time of day.
    static qint32 rata(qint32 pn, const QVariant& data, double importo)
    {
        return ins(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, ?)"),
                   {pn, data, importo});
    }
    // A fixed range, 1 March to 31 May 2026, so results do not depend on the day the tests run. An
    // lAna of -1 stands for no chosen counterpart.
    static FiltroScadenze periodo(TipoContropartita t, qint32 lAna = -1)
    {
        FiltroScadenze f;
        f.sDataDa = QStringLiteral("01/03/2026");
        f.sDataA = QStringLiteral("31/05/2026");
        f.tipo = t;
        f.lAnagrafica = lAna;
        return f;
    }
    // The listed rows as "entry/instalment-date/amount" texts.
    static QStringList descrivi(const QVector<RigaScadenza>& r)
    {
        // Columns 2, 9 and 10 joined by slashes, so the first instalment of entry 12 reads
        // 0012/20/03/2026/100,00; the slashes inside the date stay.
        QStringList s;
        for (const RigaScadenza& x : r)
            s << x.testo(2) + u'/' + x.testo(9) + u'/' + x.testo(10);
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // Two decimals, as in the amount texts expected below, such as 100,00. Totals checked with
        // toString(4) show four regardless.
        gDecimaliDopo = 2;
    }
    void cleanupTestCase() { m_env.reset(); }
    // QtTest calls this before each test function and again before each data row, so keys from an
    // earlier run are no longer valid.
    void init()
    {
        QVERIFY(m_env);
        // Rows that refer to others go first: instalments point to entries, and entries to payment
        // terms and counterparts. Deleting in the opposite order would break those references
        // wherever the database enforces them.
        for (const char* t : {"Scadenze", "PrimaNotaDettagli", "PrimaNota", "Causali", "Pagamenti", "Anagrafiche"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        m_rossi = anagrafe("C", 7, QStringLiteral("Rossi"));
        m_bianchi = anagrafe("C", 8, QStringLiteral("Bianchi"));
        m_fornitore = anagrafe("F", 9, QStringLiteral("Fornitore Srl"));
        m_senzaTermini = anagrafe("C", 10, QStringLiteral("Verdi"));
        m_pag = ins(QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE) VALUES ('RB', 'Ri.Ba. 30-60-90')"), {});
        // Entry 12 of Rossi: three instalments, one on the last day of the
        // range with a time of day.
        m_pn12 = entry(12, QDate(2026, 2, 20), m_rossi, m_pag, 300, QStringLiteral("FT'12"));
        // A braced list is evaluated from left to right, so the keys follow the dates. The amounts
        // 100, 100.50 and 99.50 add up to the entry's 300.
        m_rate12 = {rata(m_pn12, QDate(2026, 3, 20), 100), rata(m_pn12, QDate(2026, 4, 20), 100.5),
                    rata(m_pn12, QDateTime(QDate(2026, 5, 31), QTime(18, 30)), 99.5)};
        m_pn13 = entry(13, QDate(2026, 2, 25), m_bianchi, m_pag, 50, QStringLiteral("FT13"));
        rata(m_pn13, QDate(2026, 3, 20), 50);
        // Shares the code FT'12 with entry 12 but belongs to a supplier, so only the counterpart
        // type can tell the two apart.
        m_pn14 = entry(14, QDate(2026, 2, 26), m_fornitore, m_pag, 80, QStringLiteral("FT'12"));
        rata(m_pn14, QDate(2026, 4, 1), 80);
        // Never listed: no payment terms, no counterpart, outside the range.
        m_pnSenzaPag = entry(15, QDate(2026, 2, 27), m_senzaTermini, QVariant(), 10, QString());
        rata(m_pnSenzaPag, QDate(2026, 3, 10), 10);
        // Also due inside the range and with payment terms; the NULL counterpart alone excludes
        // it.
        m_pnSenzaAna = entry(16, QDate(2026, 2, 27), QVariant(), m_pag, 20, QString());
        rata(m_pnSenzaAna, QDate(2026, 3, 10), 20);
        // One day after the range ends. Searches by date must leave it out, while a search by
        // entry number 13 must find it.
        rata(m_pn13, QDate(2026, 6, 1), 1);
        QVERIFY(m_pn12 > 0 && m_pn13 > 0 && m_pn14 > 0 && m_pag > 0);
        // Start each test with no recorded messages, so that message counts cover only its own
        // actions.
        m_env->msg().clear();
    }

    // QtTest builds the table before init() runs for its rows, so the filters here must not use
    // keys such as m_rossi. The search for one counterpart is a separate test for that reason.
    void ricerca_data()
    {
        QTest::addColumn<FiltroScadenze>("filtro");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("totale");
        // Rows are expected by instalment date, with entry 12 before 13 on the shared 20/03. The
        // total is 100 + 50 + 100.50 + 99.50 = 350, and the instalment of 31/05 at 18:30 shows
        // that the last day counts in full.
        QTest::newRow("tutti i clienti")
            << periodo(TipoContropartita::Clienti)
            << QStringList{QStringLiteral("0012/20/03/2026/100,00"), QStringLiteral("0013/20/03/2026/50,00"),
                           QStringLiteral("0012/20/04/2026/100,50"), QStringLiteral("0012/31/05/2026/99,50")}
            << QStringLiteral("350.0000");
        QTest::newRow("tutti i fornitori") << periodo(TipoContropartita::Fornitori)
                                           << QStringList{QStringLiteral("0014/01/04/2026/80,00")}
                                           << QStringLiteral("80.0000");
        // The code removes Bianchi's 50 from the previous 350, leaving 300. Its apostrophe must
        // reach the database as data and not end a literal.
        FiltroScadenze c = periodo(TipoContropartita::Clienti);
        c.sCodicePartita = QStringLiteral("FT'12");
        QTest::newRow("codice partita con apostrofo e tutti i clienti")
            << c
            << QStringList{QStringLiteral("0012/20/03/2026/100,00"), QStringLiteral("0012/20/04/2026/100,50"),
                           QStringLiteral("0012/31/05/2026/99,50")}
            << QStringLiteral("300.0000");
        c.tipo = TipoContropartita::Fornitori;
        QTest::newRow("codice partita con apostrofo, fornitori")
            << c << QStringList{QStringLiteral("0014/01/04/2026/80,00")} << QStringLiteral("80.0000");
        // Number and date of the entry take the place of the range still set in the filter: the
        // instalment of 01/06 is listed although the range stops at 31/05, giving 50 + 1 = 51.
        FiltroScadenze n = periodo(TipoContropartita::Clienti);
        n.sProgPN = QStringLiteral("13");
        n.sDataPN = QStringLiteral("25/02/2026");
        QTest::newRow("numero e data di prima nota")
            << n << QStringList{QStringLiteral("0013/20/03/2026/50,00"), QStringLiteral("0013/01/06/2026/1,00")}
            << QStringLiteral("51.0000");
        // With the number alone the search finds nothing, unlike stampaScadenze(), which falls
        // back to the date range for the same combination.
        n.sDataPN.clear();
        QTest::newRow("numero senza data: nulla") << n << QStringList{} << QStringLiteral("0.0000");
        FiltroScadenze v = periodo(TipoContropartita::Clienti);
        // 31 February is no date. The search must then return an empty list, not a failure,
        // because ricerca() requires a result on every row.
        v.sDataA = QStringLiteral("31/02/2026");
        QTest::newRow("data non valida: nulla") << v << QStringList{} << QStringLiteral("0.0000");
    }
    void ricerca()
    {
        QFETCH(FiltroScadenze, filtro);
        QFETCH(QStringList, righe);
        QFETCH(QString, totale);
        const auto r = cercaScadenze(filtro);
        QVERIFY(r);
        QCOMPARE(descrivi(*r), righe);
        QCOMPARE(totaleScadenze(*r).toString(4), totale);
    }

    // One counterpart: the rows repeat their entry's data; the key and the
    // hidden columns carry the keys.
    void ricercaContropartita()
    {
        const auto r = cercaScadenze(periodo(TipoContropartita::Specifica, m_rossi));
        QVERIFY(r);
        QCOMPARE(r->size(), 3);
        const RigaScadenza& x = r->at(0);
        // A row's key is SC_, the entry's key, an underscore and the instalment's key, so it stays
        // unique when an entry has several instalments.
        QCOMPARE(x.chiave(), QStringLiteral("SC_%1_%2").arg(m_pn12).arg(m_rate12.at(0)));
        // All twelve columns in order. Column 6 is the whole entry's amount and column 10 the
        // instalment's; columns 7 and 11 hold the keys of the payment terms and the counterpart.
        const QStringList attesi{QStringLiteral("0007"), QStringLiteral("Rossi"), QStringLiteral("0012"),
                                 QStringLiteral("FT'12"), QStringLiteral("20/02/2026"), QStringLiteral("Fattura 12"),
                                 QStringLiteral("300,00"), QString::number(m_pag), QStringLiteral("Ri.Ba. 30-60-90"),
                                 QStringLiteral("20/03/2026"), QStringLiteral("100,00"), QString::number(m_rossi)};
        for (int c = 0; c < kNumColonneScadenze; ++c)
            QCOMPARE(x.testo(c), attesi.at(c));
        for (const RigaScadenza& y : *r)
            QCOMPARE(y.testo(6), QStringLiteral("300,00"));
    }

    // The window: opened from the menu it waits; opened from a card whose
    // key matches nothing, the first search asks for a counterpart.
    void finestraApertura()
    {
        auto* f = apriRiepilogoScadenze();
        QVERIFY(f->optSpecifica->isChecked());
        QCOMPARE(f->chiaveContropartita(), -1);
        QCOMPARE(f->modello->rowCount(), 0);
        QCOMPARE(f->lblTotale->text(), QStringLiteral("0,00"));
        const QDate oggi = QDate::currentDate();
        // The expected start is computed from today's date, because the window fills its boxes
        // from the current period.
        QCOMPARE(f->txtDataDa->text(), QDate(oggi.year(), oggi.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(m_env->msg().texts().size(), 0);
        // The search button with "one counterpart" selected and none chosen. Comparing the whole
        // list of messages also proves that there is exactly one.
        f->cmdAction[0]->click();
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Per il criterio di filtro specificato, \n bisogna scegliere un tipo di contropartita")});
        delete f;

        m_env->msg().clear();
        auto* g = new frmRiepilogoScadenze;
        g->startMe(999999);
        QCOMPARE(g->chiaveContropartita(), -1);
        QCOMPARE(m_env->msg().texts().size(), 1);
        delete g;

        // From a card: its instalments at once, the total beside them.
        m_env->msg().clear();
        auto* h = new frmRiepilogoScadenze;
        // The dates must be set before startMe(), which searches at once with what the boxes
        // contain.
        h->txtDataDa->setText(QStringLiteral("01/03/2026"));
        h->txtDataA->setText(QStringLiteral("31/05/2026"));
        h->startMe(m_rossi);
        QCOMPARE(h->txtContropartita->text(), QStringLiteral("7"));
        QCOMPARE(h->lblContropartita->text(), QStringLiteral("Rossi"));
        QCOMPARE(h->modello->rowCount(), 3);
        QCOMPARE(h->lblTotale->text(), QStringLiteral("300,00"));
        // From the journal window: the entry's instalments, dates emptied.
        h->startMe(m_bianchi, 13, QStringLiteral("25/02/2026"));
        QCOMPARE(h->txtDataDa->text(), QString());
        QCOMPARE(h->modello->rowCount(), 2);
        QCOMPARE(h->lblTotale->text(), QStringLiteral("51,00"));
        // "Tutti i clienti" disables the counterpart; a typed number not
        // found gives the look-up's message and key 0.
        h->optClienti->click();
        QVERIFY(!h->txtContropartita->isEnabled());
        QCOMPARE(h->chiaveContropartita(), -1);
        h->optSpecifica->click();
        h->txtContropartita->setText(QStringLiteral("444"));
        // Setting the text moves no focus, so the look-up handler is called directly. Key 0 means
        // a typed number that was not found, and -1 that no counterpart is set.
        h->txtContropartita_LostFocus();
        QCOMPARE(h->chiaveContropartita(), 0);
        QVERIFY(m_env->msg().texts().last().contains(QStringLiteral("inesistente")));
        delete h;
    }

    // Header clicks sort by the shown text, ascending then descending.
    void ordinamento()
    {
        auto* f = new frmRiepilogoScadenze;
        f->optClienti->click();
        f->txtDataDa->setText(QStringLiteral("01/03/2026"));
        f->txtDataA->setText(QStringLiteral("31/05/2026"));
        f->eseguiRicerca();
        QCOMPARE(f->modello->rowCount(), 4);
        // Reads one column in the model's current row order, so it shows the effect of a sort.
        auto colonna = [f](int c) {
            QStringList s;
            for (int r = 0; r < f->modello->rowCount(); ++r)
                s << f->modello->righe().at(r).testo(c);
            return s;
        };
        // Emitting the header's signal stands in for a mouse click and needs no screen position.
        emit f->lswElenco->header()->sectionClicked(10);
        // As text "100,00" < "100,50" < "50,00" < "99,50".
        QCOMPARE(colonna(10), (QStringList{QStringLiteral("100,00"), QStringLiteral("100,50"), QStringLiteral("50,00"),
                                          QStringLiteral("99,50")}));
        emit f->lswElenco->header()->sectionClicked(10);
        QCOMPARE(colonna(10).first(), QStringLiteral("99,50"));
        delete f;
    }

    // Editing: Esci writes nothing, Salva writes the date and amount exactly;
    // an emptied date is refused; a row moved out of the range drops.
    void modifica()
    {
        auto* f = new frmRiepilogoScadenze;
        f->txtDataDa->setText(QStringLiteral("01/03/2026"));
        f->txtDataA->setText(QStringLiteral("31/05/2026"));
        f->startMe(m_rossi);
        QCOMPARE(f->modello->rowCount(), 3);
        // The instalment of 20/04 for 100,50. It is also row 1 of the list, which is in date
        // order, so the row selected below and the key read back refer to the same record.
        const qint32 rata2 = m_rate12.at(1);
        f->selezionaRiga(1);

        // Reads the record straight from the database, so the checks see what was stored and not
        // what the window shows. Four decimals expose any rounding.
        auto leggi = [rata2] {
            RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT DATA, IMPORTO FROM Scadenze WHERE RID = ?"),
                                                    {rata2}, QStringLiteral("tst"));
            const QString s = rs->date(QStringLiteral("DATA")).toString(Qt::ISODate) + u' ' + rs->money(QStringLiteral("IMPORTO")).toString(4);
            chiudiRecordset(rs);
            return s;
        };
        // The std::function parameter lets quandoModale() deduce the dialog type; it could not do
        // so from a bare lambda.
        auto dialogo = [](std::function<void(frmModificaScadenza*)> azione) { quandoModale(azione); };

        // The dialog shows the row's texts; Esci writes nothing.
        dialogo([](frmModificaScadenza* d) {
            QCOMPARE(d->lblContropartita->text(), QStringLiteral("0007 - Rossi"));
            QCOMPARE(d->lblPrimaNota->text(), QStringLiteral("0012 del 20/02/2026"));
            QCOMPARE(d->lblImporto->text(), QStringLiteral("300,00"));
            QCOMPARE(d->txtDataRata->text(), QStringLiteral("20/04/2026"));
            QCOMPARE(d->txtImportoRata->text(), QStringLiteral("100,50"));
            // The close box is refused.
            d->close();
            QVERIFY(d->isVisible());
            // Change the date before leaving, so that the unchanged record read below proves that
            // Esci discards the edit.
            d->txtDataRata->setText(QStringLiteral("21/04/2026"));
            d->cmdEsci->click();
        });
        // Blocks until the dialog is closed, so the action armed above has finished when the next
        // line runs.
        f->lswElenco_DblClick();
        // A failed check inside the lambda leaves only the lambda, so the test has to stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(leggi(), QStringLiteral("2026-04-20 100.5000"));

        // An emptied date is refused: the dialog stays, then Esci.
        m_env->msg().clear();
        dialogo([this](frmModificaScadenza* d) {
            d->txtDataRata->clear();
            d->cmdSalva->click();
            QVERIFY(d->isVisible());
            QCOMPARE(m_env->msg().texts(),
                     QStringList{QStringLiteral("Attenzione:\n - Campo [Data Rata] Obbligatorio.")});
            d->cmdEsci->click();
        });
        f->lswElenco_DblClick();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(leggi(), QStringLiteral("2026-04-20 100.5000"));

        // A new date and "1.234,56" are stored exactly; the row, still in
        // the range, is selected again.
        dialogo([](frmModificaScadenza* d) {
            d->txtDataRata->setText(QStringLiteral("22/04/2026"));
            d->txtImportoRata->setText(QStringLiteral("1.234,56"));
            d->cmdSalva->click();
        });
        f->lswElenco_DblClick();
        // The dot is read as the thousands separator and the comma as the decimal one, so 1.234,56
        // is stored as 1234.5600.
        QCOMPARE(leggi(), QStringLiteral("2026-04-22 1234.5600"));
        QVERIFY(f->rigaSelezionata() >= 0);
        QCOMPARE(f->modello->righe().at(f->rigaSelezionata()).lScadenza, rata2);
        // The total follows the edit: 100 + 1.234,56 + 99,50 = 1.434,06.
        QCOMPARE(f->lblTotale->text(), QStringLiteral("1.434,06"));

        // Moved outside the range: the row drops, nothing is selected.
        f->selezionaRiga(f->modello->rigaDiChiave(QStringLiteral("SC_%1_%2").arg(m_pn12).arg(rata2)));
        dialogo([](frmModificaScadenza* d) {
            d->txtDataRata->setText(QStringLiteral("01/09/2026"));
            d->cmdSalva->click();
        });
        f->lswElenco_DblClick();
        QCOMPARE(f->modello->rowCount(), 2);
        QCOMPARE(f->rigaSelezionata(), -1);
        delete f;
    }

    // The payment entry: the causal chooser lists only causals that write
    // journal entries; cancel stops; the journal window gets the row's data.
    void pagamento()
    {
        // GENERAPN is -1 here and 1 for UNO, and both must be offered: any value but 0 counts.
        // With NO left out, the chooser should show two rows.
        const qint32 cSi = ins(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, GENERAPN) VALUES ('INC', 'Incasso', -1)"), {});
        ins(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, GENERAPN) VALUES ('NO', 'Nessuna', 0)"), {});
        ins(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, GENERAPN) VALUES ('UNO', 'Uno', 1)"), {});
        QList<AvvioPagamento> avviati;
        // Replaces the opening of the journal window with a recorder, so the arguments can be
        // checked. The recorder refers to the local list and is installed for the whole class, so
        // it must be removed before this test returns.
        frmRiepilogoScadenze::impostaAvvioPrimaNota([&](const AvvioPagamento& a) { avviati << a; });

        auto* f = new frmRiepilogoScadenze;
        QVERIFY(f->cmdCommand->isEnabled());
        f->txtDataDa->setText(QStringLiteral("01/03/2026"));
        f->txtDataA->setText(QStringLiteral("31/05/2026"));
        f->startMe(m_rossi);
        f->selezionaRiga(1);

        int righeElenco = -1;
        QString titolo;
        // Capturing locals by reference works because generaPrimaNota() does not return before the
        // chooser is closed.
        quandoModale<frmRicerca>([&](frmRicerca* r) {
            titolo = r->windowTitle();
            righeElenco = r->findChild<QTreeWidget*>()->topLevelItemCount();
            r->reject();
        });
        f->generaPrimaNota();
        QCOMPARE(titolo, QStringLiteral("Selezionare una Causale Contabile"));
        QCOMPARE(righeElenco, 2);
        QVERIFY(avviati.isEmpty());

        quandoModale<frmRicerca>([&](frmRicerca* r) {
            auto* l = r->findChild<QTreeWidget*>();
            // Look for INC in every cell, so the test depends neither on the order of the rows nor
            // on the position of the code column.
            for (int i = 0; i < l->topLevelItemCount(); ++i)
                for (int c = 0; c < l->columnCount(); ++c)
                    if (l->topLevelItem(i)->text(c) == QStringLiteral("INC"))
                        l->setCurrentItem(l->topLevelItem(i));
            for (QPushButton* b : r->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("&OK"))
                    b->click();
        });
        f->generaPrimaNota();
        QCOMPARE(avviati.size(), 1);
        const AvvioPagamento& a = avviati.first();
        // -1 for the movement and for the payment terms means that neither is passed on. The
        // amount is that of the selected instalment, 100.50, not the entry's 300, and the
        // reference text names the entry the instalment belongs to.
        QCOMPARE(a.lMovimento, -1);
        QCOMPARE(a.lCausale, cSi);
        QCOMPARE(a.lAnagrafica, m_rossi);
        QCOMPARE(a.lPagamento, -1);
        QCOMPARE(a.sDescrizione, QString());
        QCOMPARE(a.sRiferimenti, QStringLiteral("SCADENZA PRIMA NOTA N.0012 DEL 20/02/2026"));
        QCOMPARE(a.sCodicePartita, QStringLiteral("FT'12"));
        QCOMPARE(a.importo.toString(4), QStringLiteral("100.5000"));
        QCOMPARE(a.iva.toString(4), QStringLiteral("0.0000"));
        // An empty function removes the recorder before the list it refers to goes out of scope.
        frmRiepilogoScadenze::impostaAvvioPrimaNota({});
        delete f;
    }

    // The print: an empty list, or a date box without a valid date, prints
    // nothing.
    void stampaVuota()
    {
        auto* f = new frmRiepilogoScadenze;
        f->printReport();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Nessun elemento da stampare")});
        f->optClienti->click();
        f->txtDataDa->setText(QStringLiteral("01/03/2026"));
        f->txtDataA->setText(QStringLiteral("31/05/2026"));
        f->eseguiRicerca();
        // Rows must be present at this point, so that the message expected below can come only
        // from the emptied date box.
        QVERIFY(f->modello->rowCount() > 0);
        // Emptied after the search: the print reads the boxes again and does not rely on the rows
        // already listed.
        f->txtDataA->clear();
        m_env->msg().clear();
        f->printReport();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Nessun elemento da stampare")});
        delete f;
    }
    // The print through the preview: the filter's rows only, with the
    // heading and the total.
    void stampaPdf()
    {
        // The raw pointer is kept to read the produced files, while ownership passes to
        // setReportPrinters(). The previous printers are held in salvate and put back at the end,
        // after which this pointer must not be used.
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/RiepilogoScadenze.qrp"));
        // QFile::copy() does not overwrite an existing file, so a leftover report would make the
        // copy fail.
        QFile::remove(reports + QStringLiteral("/RiepilogoScadenze.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/RiepilogoScadenze.qrp")), qPrintable(source));

        auto* f = new frmRiepilogoScadenze;
        f->optClienti->click();
        f->txtDataDa->setText(QStringLiteral("01/03/2026"));
        f->txtDataA->setText(QStringLiteral("31/05/2026"));
        f->txtCodicePartita->setText(QStringLiteral("FT'12"));
        f->eseguiRicerca();
        QCOMPARE(f->modello->rowCount(), 3);
        f->printReport();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        // printReport() does not hand back its preview, so it is looked up among the top-level
        // windows.
        frmPreview* p = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<frmPreview*>(w))
                p = x;
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Riepilogo Scadenze"));
        // This button sends the preview to the printer, which here leaves one PDF in the list.
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString text = testoPdf(stampanti->pdfs.first());
        // The code must appear with a single apostrophe: the doubling exists only inside the
        // formulas.
        for (const QString& s : {QStringLiteral("Clienti: TUTTI"), QStringLiteral("Codice Partita: FT'12"),
                                 QStringLiteral("Rossi"), QStringLiteral("0012"), QStringLiteral("100,50"),
                                 QStringLiteral("31/05/2026"), QStringLiteral("300,00"), QStringLiteral("Totale scadenze")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + text));
        // Each name tests a different criterion: Bianchi is a customer with dates in range but has
        // code FT13, while Fornitore has the code FT'12 but is a supplier.
        for (const QString& s : {QStringLiteral("Bianchi"), QStringLiteral("Fornitore")})
            QVERIFY2(!text.contains(s), qPrintable(s));
        delete p;
        delete f;
        setReportPrinters(std::move(salvate));
    }
};

int main(int argc, char** argv)
{
    // Widgets need a QApplication, so it is created before any test object; the result of the runs
    // becomes the exit code.
    QApplication app(argc, argv);
    return eseguiPerTipo<TestRiepilogoScadenze, TestPeriodoScadenze>(argc, argv);
}

#include "tst_riepilogoScadenze.moc"
