#pragma once
// One running instance per user and program. The first instance listens on
// a local socket in the user's runtime folder (readable by the user only);
// a later start finds it there, asks it to show itself and ends. A socket
// file left behind by an instance that crashed answers nobody: the new
// start removes it and becomes the first instance. A lock file beside the
// socket makes the test and the take-over one step, so two starts at the
// same moment cannot both become the first.

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

class cIstanzaSingola : public QObject
{
    Q_OBJECT
public:
    // nome: the socket's name; a bare name is placed in the user's runtime
    // folder, a full path is used as it is.
    explicit cIstanzaSingola(const QString& nome, QObject* parent = nullptr);
    ~cIstanzaSingola() override;

    // True when this is the first instance (it now listens); false when
    // another instance runs, which has been asked to show itself.
    bool primaIstanza();
    bool inAscolto() const;
    QString nomeServer() const { return m_nome; }

    // The default name for a program: one per user and program.
    static QString nomePredefinito(const QString& programma);

Q_SIGNALS:
    // A later start asked this instance to show itself.
    void evtMostra();

private:
    bool avvisaPrimaIstanza();
    void nuovaConnessione();

    QString m_nome;
    QLocalServer* m_server = nullptr;
};

// Brings the window in front of the others and activates it: a minimised
// window is restored to the state it had (maximised or normal, with its
// size); position, size and flags do not change otherwise.
void ShowWindow(QWidget* w);
