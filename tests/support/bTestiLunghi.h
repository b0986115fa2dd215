#pragma once
// Texts longer than a column, typed into a record window as the user types
// them: the window tests of the fields' lengths share the typing, the save
// with F5 and the reading back of the stored row.

#include "cTestEnv.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QtTest>

namespace testiLunghi {

// A text of n characters that starts with inizio, so that two rows of a
// table never give one code.
inline QString testo(const QString& inizio, int n)
{
    return QString(inizio + QString(n, u'X')).left(n);
}

// The text typed over what the field holds, key by key.
inline void digita(QLineEdit* box, const QString& t)
{
    box->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), box);
    box->selectAll();
    QTest::keyClicks(box, t);
}

// The columns of a table of fields typed beyond their limit: the field's
// object name, the characters typed, the characters it keeps.
inline void colonneDigitati()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("digitati");
    QTest::addColumn<int>("tenuti");
}

// In the window w, the row's field: as many digits as digitati typed, the
// first tenuti kept. A failure ends the helper.
inline void digitaOltre(QWidget* w)
{
    QFETCH(QString, campo);
    QFETCH(int, digitati);
    QFETCH(int, tenuti);
    auto* box = w->findChild<QLineEdit*>(campo);
    QVERIFY2(box, qPrintable(campo));
    digita(box, QString(digitati, u'7'));
    QCOMPARE(box->text(), QString(tenuti, u'7'));
}

inline QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = ado().getValueBySQL(sql, p, QStringLiteral("test"));
    ado().disconnect();
    return v;
}

inline int righe(const QString& sTabella)
{
    return valore(QStringLiteral("SELECT COUNT(*) FROM ") + sTabella).toInt();
}

// In the active record window w: the mandatory fields filled (those other
// than the field tried), digitati characters typed into the field, F5
// pressed in it. The field and the stored row (the key in lblRID) keep the
// first tenuti characters, and no message was shown. A failure ends the
// helper: the caller returns when QTest::currentTestFailed().
inline void digitaESalva(QWidget* w, const QList<QPair<QLineEdit*, QString>>& obbligatori, QLineEdit* box,
                         const QString& sTabella, const QString& sColonna, int digitati, int tenuti, cTestEnv& env)
{
    QVERIFY(box);
    for (const auto& [campo, t] : obbligatori)
        if (campo != box)
            digita(campo, t);
    const QString lungo = testo(QString::fromLatin1(QTest::currentDataTag()).toUpper().remove(u' '), digitati);
    digita(box, lungo);
    QCOMPARE(box->text(), lungo.left(tenuti));
    QTest::keyClick(box, Qt::Key_F5);
    const qint32 lRid = w->findChild<QLabel*>(QStringLiteral("lblRID"))->text().toInt();
    QVERIFY2(lRid > 0, qPrintable(env.msg().texts().join(u'\n')));
    QCOMPARE(valore(QStringLiteral("SELECT ") + sColonna + QStringLiteral(" FROM ") + sTabella
                        + QStringLiteral(" WHERE RID = ?"),
                    {lRid})
                 .toString(),
             lungo.left(tenuti));
    QVERIFY2(env.msg().texts().isEmpty(), qPrintable(env.msg().texts().join(u'\n')));
}

// The message of a save refused for a text too long.
inline QString rifiuto(const QString& sEccedenza)
{
    return QStringLiteral("Testo troppo lungo: ") + sEccedenza
           + QStringLiteral(".\nNon è stato salvato nulla: accorciare il testo e salvare di nuovo.");
}

} // namespace testiLunghi
