// The product card as a user drives it: a new product with the option
// defaults, numbers typed with thousands and decimals saved and shown back,
// the overwrite question, the copy mode, deletion with its stock check, the
// alternatives on both cards, loading a typed code through the picker, the
// prefix box kept per user, a key that no longer exists, and the stock view
// opened for this very product.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "platform/cSettings.h"
#include "products/cProdotto.h"
#include "products/ui/frmProdotto.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QScrollArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

QVariant valore(const QString& sql, const QVariantList& p = {})
{
    return ado().getValueBySQL(sql, p, QStringLiteral("test"));
}

qint32 codiceTabella(const QString& tabella, const QString& codice)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                               QVariantList{codice, QString(QStringLiteral("DESCRIZIONE ") + codice)}, QStringLiteral("test"),
                               QStringLiteral("RID"), tabella);
}

qint32 prodotto(const QString& codice, const QString& descrizione = QString(), QList<qint32> alternativi = {})
{
    cProdotto p;
    p.codice = codice;
    p.descrizione = descrizione.isEmpty() ? QStringLiteral("PRODOTTO ") + codice : descrizione;
    p.colli = 1;
    p.listino1 = Currency(10);
    for (qint32 a : alternativi)
        p.alternativi.append({a, QString()});
    if (!prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test")))
        return -1;
    return p.rid;
}

struct Scheda {
    std::unique_ptr<frmProdotto> f;
    explicit Scheda(qint32 lRid = -1, bool bNuovo = false, bool bDuplica = false)
    {
        f = std::make_unique<frmProdotto>();
        f->startMe(lRid, bNuovo, -1, bDuplica);
    }
    frmProdotto* operator->() const { return f.get(); }
    QString rid() const { return f->findChild<QLabel*>(QStringLiteral("lblRID"))->text(); }
    bool attiva()
    {
        QApplication::setActiveWindow(f.get());
        return QTest::qWaitForWindowActive(f.get());
    }
    // Types a code into the code field and leaves it, as the user does.
    bool digitaCodice(const QString& codice)
    {
        if (!attiva())
            return false;
        f->txtCodice1->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() != f->txtCodice1)
            return false;
        f->txtCodice1->setText(codice);
        f->txtDescrizione->setFocus(Qt::OtherFocusReason);
        return true;
    }
};

// The list picker, scripted: chooses the code planned, asks for a new
// product, or closes.
class cSceltaProva
{
public:
    QString scelta;        // a code to choose; empty: close
    bool bNuovo = false;   // press "&Nuovo"
    QStringList mostrati;  // codes shown, sorted
    cSceltaProva()
    {
        m_prima = setSelettoreElenco([this](cRecordset& rs, const QString&, bool bCmdNew, bool) {
            mostrati.clear();
            cSceltaElenco s;
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                mostrati << rs.text(QStringLiteral("CODICE"));
            mostrati.sort();
            if (bNuovo && bCmdNew) {
                s.bUserSelectNew = true;
                return s;
            }
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                if (rs.text(QStringLiteral("CODICE")) == scelta) {
                    s.bSelected = true;
                    s.ridScelti << qint32(rs.integer(QStringLiteral("RID")));
                    return s;
                }
            return s;
        });
    }
    ~cSceltaProva() { setSelettoreElenco(std::move(m_prima)); }

private:
    SelettoreElenco m_prima;
};

} // namespace

class TestFrmProdotto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // New: the option defaults, 0 with the set decimals, one package,
    // stock control on with its panel shown, special list off.
    void nuovoConDefault()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 3;
        gRidIvaProdotti = 1;
        gRidUMProdotti = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        gRidMarcaProdotti = codiceTabella(QStringLiteral("Marche"), QStringLiteral("MAR"));
        gRidCollezioneProdotti = 0;
        Scheda s;
        QCOMPARE(s.rid(), QStringLiteral("-1"));
        QCOMPARE(s->windowTitle(), QStringLiteral("Prodotto"));
        QCOMPARE(chiaveCampo(s->txtIva), 1);
        QCOMPARE(s->lblIva->property("Tag").toString(), QStringLiteral("22,00"));
        QCOMPARE(s->txtUnitaMisura->text(), QStringLiteral("PZ"));
        QCOMPARE(s->lblUnitaMisura->text(), QStringLiteral("DESCRIZIONE PZ"));
        QCOMPARE(s->txtMarca->text(), QStringLiteral("MAR"));
        QCOMPARE(chiaveCampo(s->txtMarca), gRidMarcaProdotti);
        QVERIFY(s->txtCollezione->text().isEmpty());
        QCOMPARE(chiaveCampo(s->txtCollezione), -1);
        QCOMPARE(s->txtSconto->text(), QStringLiteral("0,00"));
        QCOMPARE(s->txtScortaMinima->text(), QStringLiteral("0,00"));
        QCOMPARE(s->txtColli->text(), QStringLiteral("1"));
        QCOMPARE(s->txtPeso->text(), QStringLiteral("0,000"));
        QCOMPARE(s->txtListino1->text(), QStringLiteral("0,000"));
        QCOMPARE(s->txtPListino->text(), QStringLiteral("0,000"));
        QVERIFY(s->chkGiacenza->isChecked());
        QVERIFY(!s->pctGiacenze->isHidden());
        QVERIFY(!s->ChkElencoSpeciale->isChecked());
        QVERIFY(s->pctElencoSpeciale->isHidden());
        QVERIFY(!s->cmdUnlock->isEnabled());
        QVERIFY(s->cmdCommand[4]->isHidden());
        QVERIFY(!s->txtCodice1->isReadOnly());

        // Saved as it stands: stock control on and one package.
        s->txtCodice1->setText(QStringLiteral("N1"));
        s->txtDescrizione->setText(QStringLiteral("NUOVO"));
        QVERIFY(s->saveRecord());
        QVERIFY(env.msg().calls().isEmpty());
        const qint32 rid = s.rid().toInt();
        QVERIFY(rid > 0);
        QCOMPARE(valore(QStringLiteral("SELECT SETGIACENZA FROM Prodotti WHERE RID = ?"), {rid}).toInt(), 1);
        QCOMPARE(valore(QStringLiteral("SELECT COLLI FROM Prodotti WHERE RID = ?"), {rid}).toInt(), 1);
        QCOMPARE(valore(QStringLiteral("SELECT FK_IVA FROM Prodotti WHERE RID = ?"), {rid}).toInt(), 1);
        // Reloaded: the stored product, its code locked.
        QVERIFY(s->txtCodice1->isReadOnly());
        QVERIFY(s->cmdUnlock->isEnabled());
        QCOMPARE(s->windowTitle(), QStringLiteral("Prodotto: NUOVO"));
        QVERIFY(!s->cmdCommand[4]->isHidden());
    }

    // Numbers are stored from what the user reads in the field: a thousand
    // packages stay a thousand, a price "1.234" with no decimals is 1234.
    void numeriSalvatiEMostrati_data()
    {
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<double>("salvato");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("0 decimali") << 0 << "1.234" << 1234.0 << "1.234,";
        QTest::newRow("2 decimali") << 2 << "1.234,5" << 1234.5 << "1.234,50";
        QTest::newRow("2 decimali, milione") << 2 << "1.000.000,01" << 1000000.01 << "1.000.000,01";
        QTest::newRow("4 decimali") << 4 << "12.345,6789" << 12345.6789 << "12.345,6789";
    }
    void numeriSalvatiEMostrati()
    {
        QFETCH(int, decimali);
        QFETCH(QString, prezzo);
        QFETCH(double, salvato);
        QFETCH(QString, mostrato);
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = qint16(decimali);
        const qint32 um = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        Scheda s;
        s->txtCodice1->setText(QStringLiteral("NUM"));
        s->txtDescrizione->setText(QStringLiteral("NUMERI"));
        s->txtUnitaMisura->setText(QStringLiteral("PZ"));
        s->txtUnitaMisura->setProperty("Tag", QString::number(um));
        s->txtListino1->setText(prezzo);
        s->txtPrezzoAcquisto->setText(prezzo);
        s->txtPeso->setText(prezzo);
        s->txtColli->setText(QStringLiteral("1.000"));
        s->txtSconto->setText(QStringLiteral("1.000,25"));
        s->txtListino2->clear();
        QVERIFY(s->saveRecord());
        const qint32 rid = s.rid().toInt();
        QVERIFY(rid > 0);
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Prodotti WHERE RID = ?"), {rid});
        ado().disconnect();
        QCOMPARE(rs->money(QStringLiteral("LISTINO1")), Currency::fromDouble(salvato));
        QCOMPARE(rs->money(QStringLiteral("PREZZOACQUISTO")), Currency::fromDouble(salvato));
        QCOMPARE(rs->number(QStringLiteral("PESO")), salvato);
        QCOMPARE(rs->integer(QStringLiteral("COLLI")), qint64(1000));
        QCOMPARE(rs->number(QStringLiteral("SCONTO")), 1000.25);
        // An empty price is Null, shown again as 0.
        QVERIFY(rs->isNull(QStringLiteral("LISTINO2")));
        // The card reloaded after the save shows what was typed.
        QCOMPARE(s->txtListino1->text(), mostrato);
        QCOMPARE(s->txtPeso->text(), mostrato);
        QCOMPARE(s->txtColli->text(), QStringLiteral("1.000"));
        QCOMPARE(s->txtSconto->text(), QStringLiteral("1.000,25"));
        QCOMPARE(s->txtListino2->text(), decimali == 0 ? QStringLiteral("0,") : QStringLiteral("0,") + QString(decimali, u'0'));
        // Saved again unchanged, the values stay (no drift through the text).
        env.msg().answer(MsgResult::Yes);
        QVERIFY(s->saveRecord());
        QCOMPARE(valore(QStringLiteral("SELECT COLLI FROM Prodotti WHERE RID = ?"), {rid}).toInt(), 1000);
        QCOMPARE(Currency::fromVariant(valore(QStringLiteral("SELECT LISTINO1 FROM Prodotti WHERE RID = ?"), {rid})),
                 Currency::fromDouble(salvato));
    }

    // A number box refuses, when left, what it cannot hold: not a number,
    // or beyond its limit once rounded to its decimals. The message names
    // the box and its limit, the box gets back what it held and the focus.
    // The largest value is kept exactly.
    void numeriRifiutati_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("messaggio"); // empty: accepted
        QTest::addColumn<QString>("mostrato");
        const QString limite = QStringLiteral("] accetta solo numeri fino a 99.999.999.999,99");
        QTest::newRow("prezzo oltre") << "txtListino2" << "100000000000" << (QStringLiteral("Il campo [Listino 2") + limite)
                                      << "0,00";
        QTest::newRow("prezzo arrotondato oltre") << "txtListino3" << "99999999999,999"
                                                  << (QStringLiteral("Il campo [Listino 3") + limite) << "0,00";
        QTest::newRow("lettere") << "txtPListino" << "abc99999999999999"
                                 << (QStringLiteral("Il campo [Prezzo Listino Rif.") + limite) << "0,00";
        QTest::newRow("peso negativo oltre") << "txtPeso" << "-123456789012" << (QStringLiteral("Il campo [Peso Kg.") + limite)
                                             << "0,00";
        QTest::newRow("colli oltre") << "txtColli" << "2147483648"
                                     << QStringLiteral("Il campo [Nr. Colli] accetta solo numeri fino a 2.147.483.647") << "1";
        QTest::newRow("prezzo al limite") << "txtListino2" << "99999999999,99" << QString() << "99.999.999.999,99";
        QTest::newRow("colli al limite") << "txtColli" << "2147483647" << QString() << "2.147.483.647";
    }
    void numeriRifiutati()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitato);
        QFETCH(QString, messaggio);
        QFETCH(QString, mostrato);
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2;
        const qint32 um = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        Scheda s;
        QVERIFY(s.attiva());
        s->txtCodice1->setText(QStringLiteral("LIM"));
        s->txtDescrizione->setText(QStringLiteral("LIMITI"));
        s->txtUnitaMisura->setText(QStringLiteral("PZ"));
        s->txtUnitaMisura->setProperty("Tag", QString::number(um));
        auto* box = s->findChild<QLineEdit*>(campo);
        QVERIFY(box);
        box->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);
        box->setText(digitato); // pasted: the keys' filter does not see it
        s->txtDescrizione->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(box->text(), mostrato);
        if (messaggio.isEmpty()) {
            QCOMPARE(env.msg().calls().size(), 0);
            QVERIFY(s->saveRecord());
            RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT LISTINO2, COLLI FROM Prodotti WHERE CODICE = 'LIM'"));
            ado().disconnect();
            QVERIFY(rs && !rs->isEOF());
            if (campo == QLatin1String("txtColli"))
                QCOMPARE(rs->integer(QStringLiteral("COLLI")), qint64(2147483647));
            else
                QCOMPARE(rs->money(QStringLiteral("LISTINO2")), Currency::fromString(QStringLiteral("99999999999.99")));
            QCOMPARE(box->text(), mostrato);
            return;
        }
        QCOMPARE(env.msg().calls().size(), 1);
        QVERIFY2(env.msg().texts().first().startsWith(messaggio), qPrintable(env.msg().texts().first()));
        QCOMPARE(QApplication::focusWidget(), box);
        // Put there without leaving the box, the save refuses it the same.
        box->setText(digitato);
        env.msg().clear();
        QVERIFY(!s->saveRecord());
        QVERIFY2(env.msg().texts().join(u'|').contains(messaggio), qPrintable(env.msg().texts().join(u'|')));
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = 'LIM'")).toInt(), 0);
    }

    // On a 768-pixel screen (the main window's area about 690 high) the
    // card shows whole: nothing to scroll.
    void stamInUnoSchermo()
    {
        cTestEnv env;
        env.useSqlite();
        QMdiArea area;
        area.resize(1366, 690);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto* f = new frmProdotto(&area);
        f->startMe(-1, false, -1, false);
        QApplication::processEvents();
        auto* contenitore = f->findChild<QScrollArea*>();
        QVERIFY(contenitore);
        QVERIFY2(contenitore->widget()->height() <= contenitore->viewport()->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(contenitore->widget()->height()).arg(contenitore->viewport()->height())));
        QVERIFY(f->parentWidget()->height() <= area.viewport()->height());
        f->parentWidget()->close();
    }

    // The reference price comes from the gross list price 1 when it is 0,
    // so the next save stores it.
    void prezzoRiferimento()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        const qint32 rid = prodotto(QStringLiteral("R"));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Prodotti SET FK_IVA = 1, PLISTINO = NULL, FK_UNITAMISURA = ? WHERE RID = ?"),
                                 {codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ")), rid}));
        Scheda s(rid);
        QCOMPARE(s->txtListino1Lordo->text(), QStringLiteral("12,20"));
        QCOMPARE(s->txtPListino->text(), QStringLiteral("12,20"));
        env.msg().answer(MsgResult::Yes);
        QVERIFY(s->saveRecord());
        QCOMPARE(Currency::fromVariant(valore(QStringLiteral("SELECT PLISTINO FROM Prodotti WHERE RID = ?"), {rid})),
                 Currency::fromString(QStringLiteral("12.2")));
    }

    // A stored product is overwritten only after Yes.
    void domandaSovrascrittura()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        const qint32 um = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        const qint32 rid = prodotto(QStringLiteral("D1"), QStringLiteral("PRIMA"));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Prodotti SET FK_UNITAMISURA = ? WHERE RID = ?"), {um, rid}));
        Scheda s(rid);
        QCOMPARE(s.rid(), QString::number(rid));
        QVERIFY(!s->txtCodice1->isReadOnly());
        s->txtDescrizione->setText(QStringLiteral("DOPO"));
        env.msg().answer(MsgResult::No);
        QVERIFY(!s->saveRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Sovrascrivere la scheda del Prodotto corrente?")});
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Information);
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {rid}).toString(),
                 QStringLiteral("PRIMA"));
        env.msg().answer(MsgResult::Yes);
        QVERIFY(s->saveRecord());
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {rid}).toString(),
                 QStringLiteral("DOPO"));
        // A missing unit of measure is refused before the question.
        env.msg().clear();
        s->txtUnitaMisura->clear();
        QVERIFY(!s->saveRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Unita di Misura] Obbligatorio.\n")});
    }

    // The copy: a new product with everything but codes, statistics and
    // alternatives; typing a code loads nothing; saving inserts.
    void copia()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        const qint32 um = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        const qint32 alt = prodotto(QStringLiteral("ALT"));
        const qint32 altro = prodotto(QStringLiteral("ALTRO"));
        const qint32 src = prodotto(QStringLiteral("SRC"), QStringLiteral("ORIGINE"), {alt});
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Prodotti SET FK_UNITAMISURA = ?, BARCODE = '8000000000001', "
                                                "EXTRACODICE = 'EX', GIACENZA = 5, DATAULTIMOCARICO = '2026-01-02 00:00:00' "
                                                "WHERE RID = ?"),
                                 {um, src}));
        Scheda s(src, false, true);
        QVERIFY(s->modoDuplica());
        QCOMPARE(s.rid(), QStringLiteral("-1"));
        QVERIFY(s->txtCodice1->text().isEmpty());
        QVERIFY(s->txtCodice2->text().isEmpty());
        QVERIFY(s->txtCodice3->text().isEmpty());
        QCOMPARE(s->lblGiacenza->text(), QStringLiteral("0,00"));
        QVERIFY(s->lblDataUCarico->text().isEmpty());
        QCOMPARE(s->lstAlternativi->count(), 0);
        QCOMPARE(s->windowTitle(), QStringLiteral("Prodotto"));
        QCOMPARE(s->txtDescrizione->text(), QStringLiteral("ORIGINE"));
        QCOMPARE(s->txtUnitaMisura->text(), QStringLiteral("PZ"));
        QCOMPARE(s->txtListino1->text(), QStringLiteral("10,00"));
        // Typing an existing code loads nothing in this mode.
        QVERIFY(s.digitaCodice(QStringLiteral("ALTRO")));
        QCOMPARE(s.rid(), QStringLiteral("-1"));
        QCOMPARE(s->txtDescrizione->text(), QStringLiteral("ORIGINE"));
        s->txtCodice1->setText(QStringLiteral("COPIA"));
        QVERIFY(s->saveRecord());
        const qint32 nuovo = s.rid().toInt();
        QVERIFY(nuovo > 0 && nuovo != src && nuovo != altro);
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {nuovo}).toString(),
                 QStringLiteral("ORIGINE"));
        QCOMPARE(valore(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {nuovo}).toDouble(), 0.0);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM ProdottiAlternativi WHERE FK_PRODOTTO1 = ? OR FK_PRODOTTO2 = ?"),
                        {nuovo, nuovo})
                     .toInt(),
                 0);
        QVERIFY(!s->modoDuplica());

        // Duplicating a card that is not stored is refused.
        Scheda n;
        env.msg().clear();
        n->cmdDuplica->click();
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Per duplicare un prodotto è necessario salvarlo.")});
    }

    // "Same code": a new product keeping the code, locked; the unlock
    // button opens the code field of a stored product.
    void stessoCodiceESblocco()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2;
        const qint32 rid = prodotto(QStringLiteral("SC1"), QStringLiteral("ORIGINALE"));
        Scheda s(rid);
        QVERIFY(s.attiva());
        s->refreshRecord();
        QVERIFY(s->txtCodice1->isReadOnly());
        QVERIFY(s->cmdUnlock->isEnabled());
        s->cmdUnlock->click();
        QVERIFY(!s->txtCodice1->isReadOnly());
        QVERIFY(!s->cmdUnlock->isEnabled());
        s->refreshRecord();
        s->cmdAdd->click();
        QCOMPARE(s.rid(), QStringLiteral("-1"));
        QCOMPARE(s->txtCodice1->text(), QStringLiteral("SC1"));
        QVERIFY(s->txtCodice1->isReadOnly());
        QVERIFY(s->txtDescrizione->text().isEmpty());
        QVERIFY(!s->cmdUnlock->isEnabled());
        QCOMPARE(QApplication::focusWidget(), s->txtCodice2);
        QVERIFY(s->cmdCommand[4]->isHidden());
    }

    // A key that no longer exists opens a new product with the defaults.
    void chiaveInesistente()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        gRidUMProdotti = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        Scheda s(4242, true);
        QCOMPARE(s.rid(), QStringLiteral("-1"));
        QCOMPARE(s->txtUnitaMisura->text(), QStringLiteral("PZ"));
        QCOMPARE(s->txtColli->text(), QStringLiteral("1"));
        QVERIFY(s->chkGiacenza->isChecked());
        // Opened with a key: closing hands nothing back.
        QSignalSpy evento(s.f.get(), &cEditorRecord::evtUnloadWithRecord);
        s->close();
        QCOMPARE(evento.count(), 0);
    }

    // Opened for a caller's new product: closing hands back the key saved,
    // -1 when nothing was saved.
    void nuovoPerChiamante()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        const qint32 um = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        {
            Scheda s(-1, true);
            QSignalSpy evento(s.f.get(), &cEditorRecord::evtUnloadWithRecord);
            s->close();
            QCOMPARE(evento.count(), 1);
            QCOMPARE(evento.first().at(1).toInt(), -1);
        }
        Scheda s(-1, true);
        QSignalSpy evento(s.f.get(), &cEditorRecord::evtUnloadWithRecord);
        s->txtCodice1->setText(QStringLiteral("NEW"));
        s->txtDescrizione->setText(QStringLiteral("NEW"));
        s->txtUnitaMisura->setText(QStringLiteral("PZ"));
        s->txtUnitaMisura->setProperty("Tag", QString::number(um));
        QVERIFY(s->saveRecord());
        s->close();
        QCOMPARE(evento.count(), 1);
        QCOMPARE(evento.first().at(1).toInt(), s.rid().toInt());
        QVERIFY(s.rid().toInt() > 0);
    }

    // The delete: refused in stock, asked otherwise, nothing asked on a
    // new product.
    void elimina()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        const qint32 mag = codiceTabella(QStringLiteral("Magazzini"), QStringLiteral("M"));
        const qint32 giacente = prodotto(QStringLiteral("G"), QStringLiteral("IN MAGAZZINO"));
        const qint32 libero = prodotto(QStringLiteral("L"), QStringLiteral("LIBERO"));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                                                "VALUES (?, ?, 1, 4)"),
                                 {giacente, mag}));
        Scheda s(giacente);
        QVERIFY(!s->deleteRecord());
        QCOMPARE(env.msg().texts(),
                 QStringList{QStringLiteral("Impossibile seguire la cancellazione. Il prodotto risulta in giacenza")});
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Exclamation);
        QCOMPARE(s.rid(), QString::number(giacente));

        Scheda l(libero);
        env.msg().clear();
        env.msg().answer(MsgResult::No);
        QVERIFY(!l->deleteRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Eliminare il prodotto [L - LIBERO]?")});
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE RID = ?"), {libero}).toInt(), 1);
        env.msg().answer(MsgResult::Yes);
        QVERIFY(l->deleteRecord());
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE RID = ?"), {libero}).toInt(), 0);
        QCOMPARE(l.rid(), QStringLiteral("-1"));
        // On the new product now shown: no question, nothing deleted.
        env.msg().clear();
        QVERIFY(!l->deleteRecord());
        QVERIFY(env.msg().calls().isEmpty());
    }

    // Alternatives: added once, never the product itself, removed after the
    // question, and the removal holds on both cards.
    void alternativi()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        const qint32 um = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        const qint32 a = prodotto(QStringLiteral("A"));
        const qint32 b = prodotto(QStringLiteral("B"));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Prodotti SET FK_UNITAMISURA = ?"), {um}));
        {
            Scheda s(a);
            s->aggiungiAlternativo(b);
            s->aggiungiAlternativo(b);
            s->aggiungiAlternativo(a);
            QCOMPARE(s->chiaviAlternativi(), QList<qint32>{b});
            QCOMPARE(s->lstAlternativi->item(0)->text(), QStringLiteral("B"));
            env.msg().answer(MsgResult::Yes);
            QVERIFY(s->saveRecord());
            QCOMPARE(s->chiaviAlternativi(), QList<qint32>{b});
        }
        {
            // B's card lists A; removing it there and saving removes the pair.
            Scheda s(b);
            QCOMPARE(s->chiaviAlternativi(), QList<qint32>{a});
            s->lstAlternativi->setCurrentRow(0);
            env.msg().clear();
            env.msg().answer(MsgResult::No);
            s->rimuoviAlternativo();
            QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Rimuovere il Prodotto Alternativo selezionato: [A] ?")});
            QCOMPARE(s->lstAlternativi->count(), 1);
            env.msg().answer(MsgResult::Yes);
            s->rimuoviAlternativo();
            QCOMPARE(s->lstAlternativi->count(), 0);
            env.msg().answer(MsgResult::Yes);
            QVERIFY(s->saveRecord());
        }
        Scheda s(a);
        QCOMPARE(s->chiaviAlternativi(), QList<qint32>{});
        // A double click opens a second card on the alternative.
        s->aggiungiAlternativo(b);
        s->lstAlternativi->setCurrentRow(0);
        const int prima = QApplication::topLevelWidgets().size();
        Q_EMIT s->lstAlternativi->itemDoubleClicked(s->lstAlternativi->item(0));
        frmProdotto* seconda = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmProdotto*>(w); f && f != s.f.get() && !f->isChiuso())
                seconda = f;
        QVERIFY(QApplication::topLevelWidgets().size() > prima);
        QVERIFY(seconda);
        QCOMPARE(seconda->chiave(), b);
        seconda->close();
    }

    // A typed code loads the product; with the prefix box several matches
    // go through the picker: a choice loads, "&Nuovo" keeps the code for a
    // new product, closing it clears the card.
    void caricaDaCodice_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<bool>("prefisso");
        QTest::addColumn<QString>("scelta");
        QTest::addColumn<bool>("nuovo");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("caricato");
        QTest::newRow("codice") << "AB1" << false << "" << false << "AB1" << true;
        QTest::newRow("codice a barre") << "8000000000002" << false << "" << false << "AB2" << true;
        QTest::newRow("apice") << "O'K" << false << "" << false << "O'K" << true;
        QTest::newRow("inesistente resta") << "NUOVO" << false << "" << false << "NUOVO" << false;
        QTest::newRow("prefisso, scelta") << "AB" << true << "AB2" << false << "AB2" << true;
        QTest::newRow("prefisso, nuovo") << "AB" << true << "" << true << "AB" << false;
        QTest::newRow("prefisso, chiuso") << "AB" << true << "" << false << "" << false;
    }
    void caricaDaCodice()
    {
        QFETCH(QString, digitato);
        QFETCH(bool, prefisso);
        QFETCH(QString, scelta);
        QFETCH(bool, nuovo);
        QFETCH(QString, codice);
        QFETCH(bool, caricato);
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        prodotto(QStringLiteral("AB1"));
        const qint32 ab2 = prodotto(QStringLiteral("AB2"));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Prodotti SET BARCODE = '8000000000002' WHERE RID = ?"), {ab2}));
        prodotto(QStringLiteral("O'K"));
        cSceltaProva picker;
        picker.scelta = scelta;
        picker.bNuovo = nuovo;
        Scheda s;
        s->chkLike->setChecked(prefisso);
        QVERIFY(s.digitaCodice(digitato));
        QCOMPARE(s->txtCodice1->text(), codice);
        QCOMPARE(s.rid().toInt() > 0, caricato);
        if (caricato) {
            QVERIFY(s->txtCodice1->isReadOnly());
            QCOMPARE(s->windowTitle(), QStringLiteral("Prodotto: PRODOTTO ") + codice);
        }
        if (prefisso)
            QCOMPARE(picker.mostrati, (QStringList{QStringLiteral("AB1"), QStringLiteral("AB2")}));
        if (nuovo) {
            QCOMPARE(s.rid(), QStringLiteral("-1"));
            QVERIFY(s->txtCodice1->isReadOnly());
            QCOMPARE(QApplication::focusWidget(), s->txtCodice2);
        }
        QVERIFY(env.msg().calls().isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // F4 toggles the prefix box, whose state is kept per user at closing.
    void prefissoConservato()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        {
            Scheda s;
            QVERIFY(!s->chkLike->isChecked());
            QVERIFY(s.attiva());
            s->txtDescrizione->setFocus();
            QTest::keyClick(s->txtDescrizione, Qt::Key_F4);
            QVERIFY(s->chkLike->isChecked());
            s->close();
        }
        QCOMPARE(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("ChkLike_Prodotti")),
                 QStringLiteral("1"));
        Scheda s;
        QVERIFY(s->chkLike->isChecked());
    }

    // The stock view opens on this product: its key and its code.
    void vistaGiacenze()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2; // cTestEnv resets the options
        const qint32 rid = prodotto(QStringLiteral("STK"));
        {
            Scheda s(rid);
            QVERIFY(!s->cmdCommand[4]->isEnabled());
        }
        QString codice, chiavi;
        ApriGiacenzaProdotto prima = setApriGiacenzaProdotto([&](QMdiArea*, const QString& c, const QString& k) {
            codice = c;
            chiavi = k;
        });
        Scheda s(rid);
        QVERIFY(s->cmdCommand[4]->isEnabled());
        QVERIFY(!s->cmdCommand[4]->isHidden());
        s->cmdCommand[4]->click();
        QCOMPARE(codice, QStringLiteral("STK"));
        QCOMPARE(chiavi, QString::number(rid));
        setApriGiacenzaProdotto(std::move(prima));
    }
};

QTEST_MAIN(TestFrmProdotto)
#include "tst_frmProdotto.moc"
