#pragma once
// The outcome of a rule that writes inside the caller's transaction (the
// stock update, the stock rebuild, the journal posting). On anything but
// "done" the caller rolls back and only then shows the message, when there
// is one.
//
// testo() is the text the callers have always compared: "OK" when done;
// "#err" when a statement failed; an empty text after an unexpected error
// (or when there was nothing the rule could act on); otherwise the message
// for the user. The failures have been reported already through the error
// path: there is nothing more to show but the caller's own failure message.

#include <QString>
#include <QtGlobal>

class cEsitoRegola
{
public:
    enum class Stato {
        // Written. chiave() is the key of the row the rule wrote, where it
        // has one.
        Fatto,
        // Not written, and already reported: "#err" or "".
        Fallito,
        // Not written: testo() is for the user. The caller rolls back, then
        // shows it with the critical icon and the program title (msgErrore).
        Messaggio
    };

    static cEsitoRegola fatto(qint32 lChiave = 0) { return cEsitoRegola(Stato::Fatto, lChiave, QStringLiteral("OK")); }
    static cEsitoRegola erroreSql() { return cEsitoRegola(Stato::Fallito, 0, QStringLiteral("#err")); }
    static cEsitoRegola fallito() { return cEsitoRegola(Stato::Fallito, 0, QString()); }
    static cEsitoRegola conMessaggio(const QString& sMessaggio)
    {
        return cEsitoRegola(Stato::Messaggio, 0, sMessaggio);
    }

    Stato stato() const { return m_stato; }
    bool ok() const { return m_stato == Stato::Fatto; }
    qint32 chiave() const { return m_chiave; }
    const QString& testo() const { return m_testo; }
    // The message for the user; empty unless the state is Messaggio.
    QString messaggio() const { return m_stato == Stato::Messaggio ? m_testo : QString(); }

private:
    cEsitoRegola(Stato s, qint32 k, const QString& t) : m_stato(s), m_chiave(k), m_testo(t) {}
    Stato m_stato;
    qint32 m_chiave;
    QString m_testo;
};
