// The access object's transactions: begin, commit and rollback on the
// statement's connection, what waits for the transactions to end,
// cTransazione, and eseguiTransazione, which runs a unit of work again
// after a deadlock or a file held by another program. Uses the private
// header and the object's statements; no window.

#include "cAdoInterno.h"

// ---------------------------------------------------------------------------
// Transactions

namespace adoInterno {
int gTransazioniAperte = 0;
QList<std::function<void()>>& rinviati()
{
    static QList<std::function<void()>> l;
    return l;
}
}

bool cAdoSqlServer::beginTrasaction(const QString& sSource)
{
    if (m_inTrans) {
        // Transactions do not nest; a second begin would wait on our own
        // write lock.
        segnalaErrore(9998, QStringLiteral("Transazione già aperta su questa connessione."),
                      QStringLiteral("TOLVX::") + kModulo, kModulo, QStringLiteral("beginTrasaction -> ") + sSource);
        return false;
    }
    if (!Connect(QStringLiteral("N/D"), 60, false, false))
        return false;
    auto p = m_current->m_phys;
    bool ok = false;
    QSqlError err;
    for (int prova = 0; prova < 2 && !ok; ++prova) {
        if (p->driver == Driver::Sqlite) {
            ok = eseguiControllo(*p, QStringLiteral("BEGIN IMMEDIATE"), &err);
        } else {
            QSqlDatabase db = p->db();
            ok = db.transaction();
            err = db.lastError();
        }
        // Nothing is open yet on a connection the server dropped: open it
        // again and begin there.
        if (ok || prova > 0 || !connessionePersa(err, p->driver, codiceNativo(err)) || !riapri(p))
            break;
    }
    m_transGuasta = false;
    m_guastoRitentabile = false;
    if (!ok) {
        recordError(err);
        reportLast(QStringLiteral("beginTrasaction -> ") + sSource, QString());
        disconnect();
        return false;
    }
    p->inTransaction = true;
    m_inTrans = true;
    ++gTransazioniAperte;
    return true;
}

void cAdoSqlServer::dopoLeTransazioni(std::function<void()> mostra)
{
    if (!mostra)
        return;
    if (gTransazioniAperte > 0)
        rinviati() << std::move(mostra);
    else
        mostra();
}

bool cAdoSqlServer::transazioniAperte()
{
    return gTransazioniAperte > 0;
}

void cAdoSqlServer::mostraRinviati()
{
    while (gTransazioniAperte == 0 && !rinviati().isEmpty()) {
        const std::function<void()> f = rinviati().takeFirst();
        f();
    }
}

void cAdoSqlServer::fineTransazione(const std::shared_ptr<cPhysicalConnection>& p)
{
    if (m_inTrans && gTransazioniAperte > 0)
        --gTransazioniAperte;
    p->inTransaction = false;
    m_inTrans = false;
    m_transGuasta = false;
    m_guastoRitentabile = false;
}

bool cAdoSqlServer::rollbackTrasaction(const QString& sSource)
{
    if (!m_inTrans || !m_current || !m_current->m_phys)
        return false;
    auto p = m_current->m_phys;
    bool ok;
    QSqlError err;
    if (m_transGuasta && !m_guastoRitentabile) {
        // The server dropped the connection and with it the transaction:
        // there is nothing to roll back, the connection is opened again for
        // the statements that follow.
        ok = true;
        riapri(p);
    } else if (p->driver == Driver::Sqlite) {
        ok = eseguiControllo(*p, QStringLiteral("ROLLBACK"), &err);
    } else {
        QSqlDatabase db = p->db();
        ok = db.rollback();
        err = db.lastError();
        // A connection the server has dropped (or a cluster node that does
        // not serve yet) took the transaction with it: the rollback has
        // nothing to undo and nothing to say, the error the user reads is
        // the one that came first. The connection is opened again for the
        // statements that follow.
        const qint64 n = codiceNativo(err);
        if (!ok && (connessionePersa(err, p->driver, n) || n == 1047)) {
            ok = true;
            riapri(p);
        }
    }
    fineTransazione(p);
    disconnect();
    if (!ok) {
        recordError(err);
        reportLast(QStringLiteral("rollbackTrasaction -> ") + sSource, QString());
    }
    mostraRinviati();
    return ok;
}

bool cAdoSqlServer::commitTrasaction(const QString& sSource)
{
    if (!m_inTrans || !m_current || !m_current->m_phys)
        return false;
    if (m_transGuasta) {
        // The server already ended it: nothing of it may be committed. The
        // statement that met the failure has reported it.
        if (m_guastoRitentabile && m_silenziaRitentabili)
            m_daRitentare = true;
        rollbackTrasaction(sSource);
        return false;
    }
    auto p = m_current->m_phys;
    bool ok;
    QSqlError err;
    if (p->driver == Driver::Sqlite) {
        ok = eseguiControllo(*p, QStringLiteral("COMMIT"), &err);
        // A commit refused because another program still reads the file
        // leaves the transaction open: it is asked again within the wait.
        const qint64 attesa = cSqliteFunzioni::attesaOccupatoMs();
        QElapsedTimer tempo;
        tempo.start();
        for (int volte = 0; !ok && cSqliteFunzioni::occupato(codiceNativo(err)) && tempo.elapsed() < attesa; ++volte) {
            cSqliteFunzioni::attendiAncora(volte);
            ok = eseguiControllo(*p, QStringLiteral("COMMIT"), &err);
        }
        if (!ok) {
            // A commit that failed leaves nothing half-written behind.
            QSqlError ignora;
            eseguiControllo(*p, QStringLiteral("ROLLBACK"), &ignora);
        }
    } else {
        QSqlDatabase db = p->db();
        ok = db.commit();
        err = db.lastError();
        if (!ok && !connessionePersa(err, p->driver, codiceNativo(err)))
            db.rollback();
    }
    fineTransazione(p);
    if (!ok) {
        recordError(err);
        if (connessionePersa(err, p->driver, codiceNativo(err)))
            riapri(p);
    }
    disconnect();
    if (!ok)
        reportLast(QStringLiteral("commitTrasaction -> ") + sSource, QString());
    mostraRinviati();
    return ok;
}

// ---------------------------------------------------------------------------
// Units of work

cTransazione::cTransazione(cAdoSqlServer& db, const QString& sSource) : m_db(db), m_source(sSource)
{
    m_active = m_db.beginTrasaction(sSource);
}

cTransazione::~cTransazione()
{
    if (m_active)
        m_db.rollbackTrasaction(m_source);
}

bool cTransazione::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    return m_db.commitTrasaction(m_source);
}

void cTransazione::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.rollbackTrasaction(m_source);
}

bool eseguiTransazione(cAdoSqlServer& db, const QString& sSource, const std::function<bool()>& lavoro)
{
    // Runs again whole, after a short random pause, when the server ends
    // the transaction because of another one (deadlock, lock wait timeout)
    // or, on the embedded file, refuses it because another program holds
    // the file where SQLite itself does not wait: until the wait of the
    // setting "BusyTimeout" has passed, as a statement waits for a lock. A
    // save that meets others waits for them; only a wait that runs out is
    // told.
    const bool sqlite = db.TipoServer() == cAdoSqlServer::Access;
    const qint64 attesa = cSqliteFunzioni::attesaOccupatoMs();
    QElapsedTimer tempo;
    tempo.start();
    struct Silenzio {
        cAdoSqlServer& db;
        ~Silenzio() { db.m_silenziaRitentabili = false; }
    } silenzio{db};
    for (int tentativo = 0;; ++tentativo) {
        const bool ultimo = tempo.elapsed() >= attesa;
        db.m_silenziaRitentabili = !ultimo;
        db.m_daRitentare = false;
        bool fatto = false;
        {
            cTransazione t(db, sSource);
            if (t.ok()) {
                if (lavoro())
                    fatto = t.commit();
                else
                    t.rollback();
            }
        }
        if (fatto)
            return true;
        if (ultimo || !db.m_daRitentare)
            return false;
        if (tempo.elapsed() >= attesa) {
            // The wait is over during this run: its refusal is the one told.
            segnalaErrore(db.m_silenziato.number, db.m_silenziato.description, db.m_silenziato.source, kModulo,
                          db.m_silenziatoRoutine, db.m_silenziatoInfo);
            return false;
        }
        // A pause longer at each run, with a random part, so that the
        // transactions that met do not meet again at once.
        if (sqlite)
            cSqliteFunzioni::attendiAncora(qMin(tentativo, 8) + QRandomGenerator::global()->bounded(3));
        else
            QThread::msleep(10 + QRandomGenerator::global()->bounded(qMin(40 * (tentativo + 1), 400)));
    }
}
