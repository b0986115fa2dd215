// Qt's own texts read in Italian once the translation is installed, even
// under the C locale the tests run with: a standard button, the context
// menu of a text field and the file dialog's labels.

#include "platform/cTraduzioneQt.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {
// A menu entry's text as the user reads it: no accelerator mark, no
// shortcut after the tab.
QStringList vociMenu(const QMenu& m)
{
    QStringList out;
    for (const QAction* a : m.actions())
        if (!a->isSeparator())
            out << a->text().section(u'\t', 0, 0).remove(u'&');
    return out;
}
}

class TestTraduzioneQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void testiItaliani()
    {
        // Before: English (the test would pass by accident otherwise).
        {
            QDialogButtonBox bb(QDialogButtonBox::Cancel);
            QCOMPARE(bb.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancel"));
        }
        QVERIFY(installaTraduzioneQt());
        // A second call installs nothing twice.
        QVERIFY(installaTraduzioneQt());

        QDialogButtonBox bb(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QCOMPARE(bb.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Annulla"));
        QCOMPARE(bb.button(QDialogButtonBox::Close)->text().remove(u'&'), QStringLiteral("Chiudi"));

        QLineEdit e(QStringLiteral("testo"));
        std::unique_ptr<QMenu> m(e.createStandardContextMenu());
        const QStringList voci = vociMenu(*m);
        QVERIFY2(voci.contains(QStringLiteral("Incolla")), qPrintable(voci.join(u'|')));
        QVERIFY2(voci.contains(QStringLiteral("Seleziona tutto")), qPrintable(voci.join(u'|')));
        QVERIFY2(!voci.contains(QStringLiteral("Paste")), qPrintable(voci.join(u'|')));

        // The file dialog of the options (Qt's own, not the desktop's).
        QFileDialog d(nullptr, QStringLiteral("Logo"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        auto* etichetta = d.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(etichetta);
        QVERIFY2(!etichetta->text().contains(QStringLiteral("File name")), qPrintable(etichetta->text()));
        auto* pulsanti = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(pulsanti);
        QCOMPARE(pulsanti->button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Annulla"));
    }
};

QTEST_MAIN(TestTraduzioneQt)
#include "tst_traduzioneQt.moc"
