// The administrator password: the PBKDF2 core against published vectors,
// the stored hashed form (round trip, a fresh salt at every change, a
// damaged value), a clear value of an older database, and the check
// against the option table, where a value that cannot be read refuses.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cConnectionString.h"
#include "startup/bPassword.h"
#include "support/cTestEnv.h"

#include <QtTest>

class TestPassword : public QObject
{
    Q_OBJECT

    static QString stored()
    {
        return getOpzione(QStringLiteral("Amministratore"));
    }

private Q_SLOTS:
    // A home-made PBKDF2 that is wrong in one byte would still "round trip";
    // the published vectors pin the algorithm itself.
    void pbkdf2Vettori_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<int>("dkLen");
        QTest::addColumn<QByteArray>("atteso");
        QTest::newRow("c=1") << QByteArray("passwd") << QByteArray("salt") << 1 << 64
                             << QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                                    "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
        QTest::newRow("c=80000") << QByteArray("Password") << QByteArray("NaCl") << 80000 << 64
                                 << QByteArray::fromHex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                                                        "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
        QTest::newRow("c=4096, 32 bytes") << QByteArray("password") << QByteArray("salt") << 4096 << 32
                                          << QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    }
    void pbkdf2Vettori()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(int, dkLen);
        QFETCH(QByteArray, atteso);
        QCOMPARE(pbkdf2Sha256(password, salt, iterations, dkLen).toHex(), atteso.toHex());
    }

    void formaCifrata()
    {
        const QString h = hashPassword(QStringLiteral("Segreto123"));
        QVERIFY(isPasswordHash(h));
        QVERIFY2(!h.contains(QStringLiteral("Segreto123")), "la password in chiaro non deve comparire");
        QVERIFY(verificaPassword(QStringLiteral("Segreto123"), h));
        QVERIFY(verificaPassword(QStringLiteral("  Segreto123  "), h));
        QVERIFY(!verificaPassword(QStringLiteral("segreto123"), h));
        QVERIFY(!verificaPassword(QString(), h));
        // The same password twice: two salts, two different stored texts,
        // both valid.
        const QString h2 = hashPassword(QStringLiteral("Segreto123"));
        QVERIFY(h != h2);
        QCOMPARE(h.section(u'$', 3, 3).size(), h2.section(u'$', 3, 3).size());
        QVERIFY(h.section(u'$', 3, 3) != h2.section(u'$', 3, 3));
        QVERIFY(QByteArray::fromBase64(h.section(u'$', 3, 3).toLatin1()).size() >= 16);
        QVERIFY(verificaPassword(QStringLiteral("Segreto123"), h2));
    }

    // A damaged hash must refuse everything, the empty entry included,
    // and never be taken for a clear password.
    void formaCifrataDanneggiata_data()
    {
        QTest::addColumn<QString>("valore");
        const QString h = hashPassword(QStringLiteral("Segreto123"));
        QString digestCambiato = h;
        digestCambiato[digestCambiato.size() - 3] = digestCambiato[digestCambiato.size() - 3] == u'A' ? u'B' : u'A';
        QTest::newRow("digest cambiato") << digestCambiato;
        QTest::newRow("parti mancanti") << h.section(u'$', 0, 3);
        QTest::newRow("iterazioni non numeriche") << QString(h).replace(QStringLiteral("$120000$"), QStringLiteral("$abc$"));
        QTest::newRow("iterazioni banali") << QString(h).replace(QStringLiteral("$120000$"), QStringLiteral("$1$"));
        QTest::newRow("sale non base64") << QStringLiteral(" $pbkdf2-sha256$120000$@@@$") + h.section(u'$', 4, 4);
        QTest::newRow("solo marcatore") << QStringLiteral(" $pbkdf2-sha256$");
    }
    void formaCifrataDanneggiata()
    {
        QFETCH(QString, valore);
        QVERIFY(isPasswordHash(valore));
        QVERIFY(!verificaPassword(QStringLiteral("Segreto123"), valore));
        QVERIFY(!verificaPassword(QString(), valore));
        QVERIFY(!verificaPassword(valore, valore));
    }

    // A clear value of an older database (or none at all).
    void valoreInChiaro_data()
    {
        QTest::addColumn<QString>("memorizzata");
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<bool>("accesso");
        QTest::newRow("uguale") << "Vecchia1" << "Vecchia1" << true;
        QTest::newRow("spazi intorno") << "Vecchia1" << "  Vecchia1 " << true;
        QTest::newRow("maiuscola diversa") << "Vecchia1" << "vecchia1" << false;
        QTest::newRow("vuota, digitata vuota") << "" << "" << true;
        QTest::newRow("vuota, solo spazi") << "" << "   " << true;
        QTest::newRow("vuota, digitata altro") << "" << "x" << false;
        QTest::newRow("in chiaro simile al marcatore") << "$pbkdf2-sha256$1$a$b" << "$pbkdf2-sha256$1$a$b" << true;
    }
    void valoreInChiaro()
    {
        QFETCH(QString, memorizzata);
        QFETCH(QString, digitata);
        QFETCH(bool, accesso);
        QVERIFY(!isPasswordHash(memorizzata));
        QCOMPARE(verificaPassword(digitata, memorizzata), accesso);
    }

    void controlloSulDatabase()
    {
        cTestEnv env;
        env.useSqlite();
        // No option row: only the empty entry opens.
        QVERIFY(controllaPasswordAmministratore(QString()));
        QVERIFY(!controllaPasswordAmministratore(QStringLiteral("qualcosa")));

        // A clear value left by an older database opens until the change.
        QVERIFY(setOpzione(QStringLiteral("Amministratore"), QStringLiteral("Vecchia1")));
        QVERIFY(controllaPasswordAmministratore(QStringLiteral("Vecchia1")));
        QVERIFY(!controllaPasswordAmministratore(QString()));

        QVERIFY(salvaPasswordAmministratore(QStringLiteral("  NuovaPass1 ")));
        const QString dopo = stored();
        QVERIFY(isPasswordHash(dopo));
        QVERIFY(!dopo.contains(QStringLiteral("NuovaPass1")));
        QVERIFY(controllaPasswordAmministratore(QStringLiteral("NuovaPass1")));
        QVERIFY(!controllaPasswordAmministratore(QStringLiteral("Vecchia1")));

        // Every change draws a new salt, even for the same password.
        QVERIFY(salvaPasswordAmministratore(QStringLiteral("NuovaPass1")));
        QVERIFY(stored() != dopo);
        QVERIFY(controllaPasswordAmministratore(QStringLiteral("NuovaPass1")));
        QCOMPARE(env.msg().calls().size(), 0);
    }

    void controlloSuMariaDB()
    {
        cTestEnv env;
        QUARNELO_REQUIRE_MYSQL(env);
        QVERIFY(salvaPasswordAmministratore(QStringLiteral("NuovaPass1")));
        // The leading blank of the marker survives the server's text column.
        QVERIFY(isPasswordHash(stored()));
        QVERIFY(controllaPasswordAmministratore(QStringLiteral("NuovaPass1")));
        QVERIFY(!controllaPasswordAmministratore(QString()));
    }

    // A database that cannot be read is no empty password: the read
    // failure refuses the empty entry too.
    void letturaFallitaRifiuta()
    {
        cTestEnv env;
        env.useSqlite();
        gStrConnection = QStringLiteral("Data Source=") + cConnectionString::quoteValue(env.dir() + QStringLiteral("/manca.db"));
        env.msg().clear();
        QVERIFY(!controllaPasswordAmministratore(QString()));
        QVERIFY(!controllaPasswordAmministratore(QStringLiteral("qualcosa")));
        // The failure itself was reported by the access object.
        QVERIFY(env.msg().count(cScriptedCall::ErrorWindow) >= 1);
    }
};

QTEST_MAIN(TestPassword)
#include "tst_password.moc"
