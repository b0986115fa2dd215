/*
 * Both ends of a handshake over standard input and output between a test and the copies of its
 * executable it starts. The environment carries the database kind and connection text, which the
 * worker's constructor copies into the globals before telling the access object. The test starts
 * all workers, reads one ready line from each, writes the release to all, and only then collects
 * output and exit codes.
 */
#include "cLavoratori.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Answers in place of a user so that no dialog can block a worker: Ok to messages, nothing to
// input and file requests. Texts go to standard error because standard output carries the
// handshake and the result lines.
class cMessaggiLavoratore : public cMessageFacade
{
public:
    MsgResult msgBox(const QString& text, MsgButtons, MsgIcon, const QString&, std::optional<MsgResult>) override
    {
        std::fprintf(stderr, "MSG %s\n", qPrintable(text));
        return MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList fileDialog(FileDialogKind, const QString&, const QString&, const QString&) override { return {}; }
    int errorWindow(const ErrorWindowData& d) override
    {
        std::fprintf(stderr, "ERR %lld %s\n", d.numero, qPrintable(d.descrizione));
        return 1;
    }
};
}

cLavoratore::cLavoratore() : m_dir(std::make_unique<QTemporaryDir>())
{
    cPaths::setProgramFolder(m_dir->path());
    cPaths::setUserDataFolder(m_dir->path());
    cSettings::setRoot(m_dir->path());
    setMessages(std::make_unique<cMessaggiLavoratore>());
    setTerminaProgramma([] {});
    gDBType = qEnvironmentVariableIntValue("QUARNELO_LAVORATORE_TIPO");
    gStrConnection = qEnvironmentVariable("QUARNELO_LAVORATORE_DB");
    ado().setTipoServer(short(gDBType));
}

cLavoratore::~cLavoratore()
{
    // Runs before m_dir is destroyed, so the temporary folder still exists during the reset.
    resetGlobali();
}

bool cLavoratore::attendiVia()
{
    std::fputs("pronto\n", stdout);
    // Standard output into a pipe is buffered; without the flush the test would not see the line
    // and would time out.
    std::fflush(stdout);
    char via[16] = {};
    return std::fgets(via, sizeof via, stdin) && QByteArray(via).trimmed() == "via";
}

QProcessEnvironment ambienteLavoratori()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QUARNELO_LAVORATORE_TIPO"), QString::number(gDBType));
    e.insert(QStringLiteral("QUARNELO_LAVORATORE_DB"), gStrConnection);
    return e;
}

QStringList eseguiLavoratori(int n, const std::function<QStringList(int)>& argomenti,
                             const QProcessEnvironment& ambiente, bool* ok)
{
    std::vector<std::unique_ptr<QProcess>> processi;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(ambiente);
        p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--lavoratore")} + argomenti(i));
        processi.push_back(std::move(p));
    }
    bool pronti = true;
    for (auto& p : processi) {
        while (pronti && !p->canReadLine())
            pronti = p->waitForReadyRead(60000);
        // Reading the line also removes it from the output returned later. After one failure the
        // remaining workers are not waited for.
        pronti = pronti && p->readLine().trimmed() == "pronto";
    }
    // QProcess writes to a child only while it is waited on: push "via" to
    // all of them before waiting for any, or they would run one by one.
    for (auto& p : processi)
        p->write("via\n");
    // The wait stands left of && so that every worker gets its release even after one has failed.
    for (auto& p : processi)
        pronti = p->waitForBytesWritten(60000) && pronti;
    for (auto& p : processi)
        p->closeWriteChannel();
    bool finiti = pronti;
    QStringList righe;
    for (auto& p : processi) {
        finiti = p->waitForFinished(400000) && finiti;
        const QString err = QString::fromLocal8Bit(p->readAllStandardError());
        if (!err.isEmpty())
            qWarning("lavoratore: %s", qPrintable(err.left(2000)));
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            finiti = false;
        // Lines are grouped by worker in start order, not by the time they were written.
        righe << QString::fromLocal8Bit(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    if (ok)
        *ok = pronti && finiti;
    return righe;
}
