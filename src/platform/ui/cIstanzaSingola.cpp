#include "cIstanzaSingola.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#include <unistd.h>

namespace {
const QByteArray kRichiestaMostra = QByteArrayLiteral("mostra\n");
constexpr int kAttesaMs = 1000;
}

cIstanzaSingola::cIstanzaSingola(const QString& nome, QObject* parent) : QObject(parent)
{
    if (nome.contains(u'/')) {
        m_nome = nome;
    } else {
        // The runtime folder belongs to the user alone (mode 0700), so no
        // other user can put a socket of this name in the way.
        QString cartella = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (cartella.isEmpty())
            cartella = QDir::tempPath();
        m_nome = cartella + u'/' + nome;
    }
}

cIstanzaSingola::~cIstanzaSingola()
{
    if (m_server)
        m_server->close();
}

QString cIstanzaSingola::nomePredefinito(const QString& programma)
{
    return QStringLiteral("Quarnelo-") + programma + u'-' + QString::number(::getuid());
}

bool cIstanzaSingola::inAscolto() const
{
    return m_server && m_server->isListening();
}

bool cIstanzaSingola::avvisaPrimaIstanza()
{
    QLocalSocket s;
    s.connectToServer(m_nome);
    if (!s.waitForConnected(kAttesaMs))
        return false;
    s.write(kRichiestaMostra);
    s.waitForBytesWritten(kAttesaMs);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState)
        s.waitForDisconnected(kAttesaMs);
    return true;
}

bool cIstanzaSingola::primaIstanza()
{
    if (inAscolto())
        return true;
    QDir().mkpath(QFileInfo(m_nome).absolutePath());
    QLockFile blocco(m_nome + QStringLiteral(".lock"));
    // A lock left by a crashed start is taken over once its owner is gone.
    blocco.setStaleLockTime(10000);
    const bool bloccato = blocco.tryLock(5000);

    if (avvisaPrimaIstanza())
        return false;

    // Nobody answers: whatever socket file is there is stale.
    QLocalServer::removeServer(m_nome);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &cIstanzaSingola::nuovaConnessione);
    if (!m_server->listen(m_nome)) {
        // The program still starts: a second instance is a lesser evil
        // than a program that will not start at all.
        qWarning("cIstanzaSingola: impossibile ascoltare su %s: %s", qPrintable(m_nome),
                 qPrintable(m_server->errorString()));
    }
    if (bloccato)
        blocco.unlock();
    return true;
}

void cIstanzaSingola::nuovaConnessione()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        auto leggi = [this, s] {
            if (s->property("gestita").toBool())
                return;
            if (s->bytesAvailable() < kRichiestaMostra.size() && s->state() == QLocalSocket::ConnectedState)
                return;
            const QByteArray r = s->readAll();
            s->setProperty("gestita", true);
            if (r.startsWith(kRichiestaMostra))
                Q_EMIT evtMostra();
        };
        connect(s, &QLocalSocket::readyRead, this, leggi);
        connect(s, &QLocalSocket::disconnected, this, [s, leggi] {
            leggi();
            s->deleteLater();
        });
        // The request may have arrived with the connection itself.
        if (s->bytesAvailable() > 0)
            leggi();
    }
}

void ShowWindow(QWidget* w)
{
    if (!w)
        return;
    // A minimised window comes back in the state it had before: maximised
    // stays maximised, a normal window keeps its size. The window flags are
    // left alone: changing them re-creates the native window, which a
    // window manager may then leave unmapped or at a small size.
    if (w->isMinimized())
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!w->isVisible())
        w->show();
    w->raise();
    w->activateWindow();
}
