// The simulated register as a program, for the tests that start the driver
// and for trying the client by hand. Copied into a program folder as
// "prgCassaBridgeTEST". It reads from its environment:
//   QUARNELO_CASSA_PORTA    the port to listen at (127.0.0.1)
//   QUARNELO_CASSA_RITARDO  ms to wait before listening (default 0)
//   QUARNELO_CASSA_SCRIPT   replies by frame: "nak:3,err:4:05:CARTA ESAURITA,
//                           silenzio:2,ritardo:5:2000,doppio:6,chiudi:7"
//   QUARNELO_CASSA_LOG      a file that receives one line per record
//                           received ("OFF" included), and "FINE" at exit
// It ends after "OFF", when the client closes the connection, or after
// QUARNELO_CASSA_DURATA ms (default 60000).

#include "cRegistratoreSimulato.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const quint16 porta = quint16(qEnvironmentVariableIntValue("QUARNELO_CASSA_PORTA"));
    const int ritardo = qEnvironmentVariableIntValue("QUARNELO_CASSA_RITARDO");
    const QString script = qEnvironmentVariable("QUARNELO_CASSA_SCRIPT");
    const QString log = qEnvironmentVariable("QUARNELO_CASSA_LOG");
    int durata = qEnvironmentVariableIntValue("QUARNELO_CASSA_DURATA");
    if (durata <= 0)
        durata = 60000;
    if (!porta)
        return 2;

    cRegistratoreSimulato reg;
    for (const QString& voce : script.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList p = voce.split(QLatin1Char(':'));
        const int k = p.value(1).toInt();
        if (p.at(0) == QLatin1String("nak"))
            reg.nakAl(k);
        else if (p.at(0) == QLatin1String("err"))
            reg.errAl(k, p.value(2).toInt(), p.mid(3).join(QLatin1Char(':')));
        else if (p.at(0) == QLatin1String("silenzio"))
            reg.silenzioAl(k);
        else if (p.at(0) == QLatin1String("ritardo"))
            reg.ritardoAl(k, p.value(2).toInt());
        else if (p.at(0) == QLatin1String("doppio"))
            reg.doppioAckAl(k);
        else if (p.at(0) == QLatin1String("chiudi"))
            reg.chiudiAl(k);
    }

    auto scrivi = [log](const QString& riga) {
        if (log.isEmpty())
            return;
        QFile f(log);
        if (f.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream ts(&f);
            ts << riga << '\n';
        }
    };
    QObject::connect(&reg, &cRegistratoreSimulato::frameRicevuto, &reg, [&](int n, const QByteArray&) {
        const QString r = reg.records().value(n - 1);
        scrivi(r);
        if (r == QLatin1String("OFF"))
            QTimer::singleShot(100, &app, &QCoreApplication::quit);
    });
    QTimer::singleShot(durata, &app, &QCoreApplication::quit);
    QTimer::singleShot(ritardo, &app, [&] {
        if (!reg.avvia(porta)) {
            scrivi(QStringLiteral("PORTA OCCUPATA"));
            app.exit(3);
            return;
        }
        scrivi(QStringLiteral("IN ASCOLTO"));
    });
    // The client gone: nothing more to do.
    QTimer poll;
    bool visto = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (reg.connesso())
            visto = true;
        else if (visto)
            app.quit();
    });
    poll.start(50);
    const int rc = app.exec();
    scrivi(QStringLiteral("FINE"));
    return rc;
}
