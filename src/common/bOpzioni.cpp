/*
 * Keeps the program's options in global variables, filled from the Opzioni table and, for a few
 * display and reader options, from the settings. The load reads the whole table once into a hash,
 * then hands each value to a converter suited to the type of its variable. Numbers are rounded and
 * checked against a range first, and one that does not pass leaves its variable as it was. Reading
 * or writing a single option goes straight to the table and leaves the variables alone, so a
 * written value reaches them at the next load.
 */
#include "bOpzioni.h"

#include "bFormattazione.h"
#include "bGlobali.h"
#include "cAdoSqlServer.h"
#include "platform/cSettings.h"

#include <QHash>
#include <cmath>
#include <limits>

qint16 gTipoStampaDistinta = 0;
qint32 gIvaPredRigaLibera = 0;
qint32 gCatPrezziNetti = 0;
qint32 gClientePredefinito = 0;
qint32 gTipoDocVb = 0;
qint32 gCausalePagVb = 0;
QString gAnnoCorrente;
qint32 gContoClienti = 0;
qint32 gContoFornitori = 0;
qint16 gDecimaliDopo = 0;
QString gLaserChar;
QString gClienteChar;
QString gVenditoreChar;
QString gDistintaBase;
QString gRigaLibera;
qint32 gGruppoPredefinito = 0;
qint32 gGruppoProdInteg = 0;
qint32 gGruppoProdCL = 0;
qint32 gMarca = 0;
qint32 gFornitore = 0;
qint32 gTipoDocProd = 0;
qint32 gDocConversione = 0;
qint32 gDocConversioneDDT = 0;
qint32 gPagamentoVB = 0;
// The type also sets what the load accepts: caricaNumero takes its limits from the variable, here
// 0 to 255. Changing the type changes which stored values get through.
quint8 gPrezzoMedio = 0;
quint8 gBloccoPN = 0;
quint8 gDescPN = 0;
quint8 gFidoAllaData = 0;
quint8 gNoShowCptEstratto = 0;
quint8 gMostraTotaleRigaMov = 0;
quint8 gUsaPrezziIva = 0;
// Filled by caricaSwitch16, so on is -1 and not 1; compare it with zero.
qint16 gUsaGrassetto = 0;
qint16 gMostraClienteVB = 0;
qint16 gIgnoraVerificaCodiceProdotto = 0;
QString gPiePagina;
qint16 gMesiPrezzoMedio = 0;
qint32 gRidIvaProdotti = 0;
qint32 gRidUMProdotti = 0;
qint32 gRidMarcaProdotti = 0;
qint32 gRidCollezioneProdotti = 0;
QString gReportElencoSpeciale;
qint32 gNumeratoreElencoSpeciale = 0;
quint8 gSottoScorta = 0;
bool gBloccaSottoScorta = false;
bool gAvvisaSottoScorta = false;
quint8 gVenditeGiorniDiversi = 0;
bool gBloccaVenditeGiorniDiversi = false;
bool gAvvisaVenditeGiorniDiversi = false;
quint8 gLockVBEdit = 0;
quint8 gLockVBPrezzo = 0;
quint8 gVenditoriObbligatori = 0;
quint8 gVenditoriBlocco = 0;
quint8 gPagatoAltriClienti = 0;
quint8 gPrezzoListino = 0;

void resetOpzioni()
{
    // The variables are grouped by type because each list holds one kind of pointer. A new option
    // must be added to the list of its type, or it keeps its old value through a reset.
    for (qint16* v : {&gTipoStampaDistinta, &gDecimaliDopo, &gUsaGrassetto, &gMostraClienteVB,
                      &gIgnoraVerificaCodiceProdotto, &gMesiPrezzoMedio})
        *v = 0;
    for (qint32* v : {&gIvaPredRigaLibera, &gCatPrezziNetti, &gClientePredefinito, &gTipoDocVb, &gCausalePagVb,
                      &gContoClienti, &gContoFornitori, &gGruppoPredefinito, &gGruppoProdInteg, &gGruppoProdCL,
                      &gMarca, &gFornitore, &gTipoDocProd, &gDocConversione, &gDocConversioneDDT, &gPagamentoVB,
                      &gRidIvaProdotti, &gRidUMProdotti, &gRidMarcaProdotti, &gRidCollezioneProdotti,
                      &gNumeratoreElencoSpeciale})
        *v = 0;
    for (quint8* v : {&gPrezzoMedio, &gBloccoPN, &gDescPN, &gFidoAllaData, &gNoShowCptEstratto,
                      &gMostraTotaleRigaMov, &gUsaPrezziIva, &gSottoScorta, &gVenditeGiorniDiversi, &gLockVBEdit,
                      &gLockVBPrezzo, &gVenditoriObbligatori, &gVenditoriBlocco, &gPagatoAltriClienti,
                      &gPrezzoListino})
        *v = 0;
    for (bool* v : {&gBloccaSottoScorta, &gAvvisaSottoScorta, &gBloccaVenditeGiorniDiversi,
                    &gAvvisaVenditeGiorniDiversi})
        *v = false;
    // This leaves gLaserChar and gVenditoreChar empty too; their fallbacks "$" and "%" are put in
    // only by caricaOpzioni.
    for (QString* v : {&gAnnoCorrente, &gLaserChar, &gClienteChar, &gVenditoreChar, &gDistintaBase, &gRigaLibera,
                       &gPiePagina, &gReportElencoSpeciale})
        v->clear();
}

// ---------------------------------------------------------------------------
// Conversions

namespace {

// Nearest whole number, halves to the even neighbour.
double interoPari(double d)
{
    const double basso = std::floor(d);
    const double resto = d - basso;
    if (resto > 0.5)
        return basso + 1;
    if (resto < 0.5)
        return basso;
    // Only exact halves get here, along with infinite and NaN input, which stays non-finite. 2.5
    // gives 2 and 3.5 gives 4; for -2.5 the floor is -3, which is odd, so the result is -2.
    return std::fmod(basso, 2.0) == 0.0 ? basso : basso + 1;
}

QString testoOpzione(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        // switchOpzione reads any number that does not round to zero as on, so the -1 written here
        // comes back as true.
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return testoItaliano(v);
    // Text leaves before the number conversion below, so a code such as "007" is stored with its
    // zeros.
    case QMetaType::QString:
        return v.toString();
    default:
        break;
    }
    if (v.typeId() != QMetaType::QByteArray) {
        // Numbers in C notation, so that the loading reads them back.
        if (const auto n = leggiNumero(v))
            return *n;
    }
    return v.toString();
}

template <class T>
void caricaNumero(T& destinazione, const QString& valore)
{
    // The limits come from the type of the target: 300 for a quint8 lies outside 0 to 255, so the
    // variable keeps what it held before. After a reset that is 0; on a second load it is the
    // value of the first.
    if (const auto n = numeroOpzione(valore, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()))
        destinazione = T(*n);
}

void caricaSwitch16(qint16& destinazione, const QString& valore)
{
    // Unlike caricaNumero this writes the target whatever the text holds, so an earlier value
    // never survives.
    destinazione = switchOpzione(valore) ? -1 : 0;
}

QString origine(const char* routine)
{
    return gNomeModulo + QLatin1Char('.') + QLatin1String(routine);
}

} // namespace

std::optional<qint64> numeroOpzione(const QString& sValore, qint64 minimo, qint64 massimo)
{
    // Rounding comes before the range check, so the limits apply to the whole number: with 0 to
    // 255, 255.4 becomes 255 and passes, 255.5 becomes 256 and is refused, and -0.5 becomes 0 and
    // passes.
    const double d = interoPari(valTesto(sValore));
    // Infinite and NaN values must be stopped before the cast, which is undefined for them. The
    // callers in this file pass limits of at most 32 bits, which a double holds exactly.
    if (!std::isfinite(d) || d < double(minimo) || d > double(massimo))
        return std::nullopt;
    return qint64(d);
}

std::optional<QString> numeroTestoOpzione(const QString& sValore)
{
    const auto n = numeroOpzione(sValore, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!n)
        return std::nullopt;
    // The text is rebuilt from the number, so what is kept is plain digits with at most a minus
    // sign, not the stored spelling.
    return QString::number(*n);
}

bool switchOpzione(const QString& sValore)
{
    // The value is rounded first, so 0.5 is off and 0.6 is on. There is no range check: a number
    // too large for the numeric options still counts as on.
    return interoPari(valTesto(sValore)) != 0.0;
}

// ---------------------------------------------------------------------------
// The table

QString getOpzione(const QString& sNome, bool* pbLetta)
{
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("select valore from Opzioni where nome = ") + cAdoSqlServer::quoteText(sNome),
        origine("getOpzione"));
    // Tells a failed query from an option that has no row, since both return an empty text. It is
    // true as soon as the query gave a recordset, even one without rows.
    if (pbLetta)
        *pbLetta = rs != nullptr;
    QString valore;
    if (rs && !rs->isEOF())
        valore = rs->text(QStringLiteral("valore"));
    chiudiRecordset(rs);
    ado().disconnect();
    return valore;
}

bool setOpzione(const QString& sNome, const QVariant& vValore)
{
    const QString src = origine("setOpzione");
    const QString nome = cAdoSqlServer::quoteText(sNome);
    // COUNT gives a row even when the name is absent, so its number, and not the end of the
    // recordset, chooses between UPDATE and INSERT. If the query fails nothing is written and the
    // result is false.
    RecordsetPtr rs =
        ado().getNewRecordset(QStringLiteral("SELECT COUNT(NOME) FROM Opzioni WHERE NOME = ") + nome, src);
    bool ok = false;
    if (rs && !rs->isEOF()) {
        const QString valore = cAdoSqlServer::quoteText(testoOpzione(vValore));
        QString sql;
        if (rs->value(0).toLongLong() > 0)
            sql = QStringLiteral("UPDATE Opzioni SET VALORE = ") + valore + QStringLiteral(" WHERE NOME = ") + nome;
        else
            sql = QStringLiteral("INSERT INTO Opzioni (NOME, VALORE) VALUES (") + nome + QStringLiteral(" , ") + valore
                + QStringLiteral(")");
        ok = ado().executeSQL(sql, src);
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return ok;
}

void caricaOpzioni()
{
    // One query for the whole table; names compare without regard to case,
    // as the table's key does.
    QHash<QString, QString> tabella;
    {
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT NOME, VALORE FROM Opzioni"),
                                                origine("caricaOpzioni"));
        // Upper-cased names are the keys, so t below has to upper-case its argument too. Should
        // two rows differ only in case, the one read later wins. Without a recordset the hash
        // stays empty and the load still goes on.
        for (; rs && !rs->isEOF(); rs->MoveNext())
            tabella.insert(rs->text(QStringLiteral("NOME")).toUpper(), rs->text(QStringLiteral("VALORE")));
        chiudiRecordset(rs);
        ado().disconnect();
    }
    // A name missing from the table gives an empty text, the same as a row whose value is empty.
    auto t = [&tabella](const char* nome) { return tabella.value(QString::fromLatin1(nome).toUpper()); };
    auto impostazione = [](const QString& sezione, const char* chiave, const QString& predefinito) {
        return cSettings::GetSetting(kAppOpzioni, sezione, QString::fromLatin1(chiave), predefinito);
    };
    // Same rule as caricaNumero for an option kept as text: an unusable number leaves the
    // destination unchanged.
    auto numeroTesto = [](QString& destinazione, const QString& valore) {
        if (const auto n = numeroTestoOpzione(valore))
            destinazione = *n;
    };
    const QString zero = QStringLiteral("0");

    caricaNumero(gTipoStampaDistinta, t("TipoStampaDistinta"));
    caricaNumero(gIvaPredRigaLibera, t("IvaPredRigaLibera"));
    caricaNumero(gCatPrezziNetti, t("CatPrezziNetti"));
    caricaNumero(gClientePredefinito, t("ClientePredefinito"));
    caricaNumero(gTipoDocVb, t("TipoDocVb"));
    caricaNumero(gCausalePagVb, t("CausalePagVb"));
    numeroTesto(gAnnoCorrente, t("AnnoCorrente"));
    caricaNumero(gContoClienti, t("ContoClienti"));
    caricaNumero(gContoFornitori, t("ContoFornitori"));
    caricaNumero(gDecimaliDopo, t("DecimaliDopo"));
    // A blank setting becomes "$" here, while gClienteChar on the next line has no fallback and
    // may stay empty.
    gLaserChar = carattereLettore(impostazione(kSezioneOpzioni, "LaserChar", QString()));
    gClienteChar = impostazione(kSezioneOpzioni, "ClienteChar", QString());
    gVenditoreChar = t("VenditoreChar");
    // Only a truly empty value is replaced: a single space is kept, whereas carattereLettore
    // treats it as blank.
    if (gVenditoreChar.isEmpty())
        gVenditoreChar = QStringLiteral("%");
    gDistintaBase = t("DistintaBase");
    gRigaLibera = t("RigaLibera");
    caricaNumero(gGruppoPredefinito, t("GruppoPredefinito"));
    caricaNumero(gGruppoProdInteg, t("GruppoProdInteg"));
    caricaNumero(gGruppoProdCL, t("GruppoProdCL"));
    caricaNumero(gMarca, t("Marca"));
    caricaNumero(gFornitore, t("Fornitore"));
    caricaNumero(gTipoDocProd, t("TipoDocProd"));
    caricaNumero(gDocConversione, t("DocConversione"));
    caricaNumero(gDocConversioneDDT, t("DocConversioneDDT"));
    caricaNumero(gPagamentoVB, t("PagamentoVB"));
    caricaNumero(gPrezzoMedio, t("PrezzoMedio"));
    caricaNumero(gBloccoPN, t("BloccoPN"));
    caricaNumero(gDescPN, t("DescPN"));
    caricaNumero(gFidoAllaData, t("FidoAllaData"));
    caricaNumero(gNoShowCptEstratto, t("NoShowCptEstratto"));
    caricaNumero(gMostraTotaleRigaMov, t("MostraTotaleRigaMov"));
    caricaNumero(gUsaPrezziIva, t("UsaPrezziIva"));
    // The "0" passed as default makes these switches off where the setting does not exist.
    caricaSwitch16(gUsaGrassetto, impostazione(kSezioneOptions, "UsaGrassetto", zero));
    caricaSwitch16(gMostraClienteVB, impostazione(kSezioneOptions, "MostraClienteVB", zero));
    caricaSwitch16(gIgnoraVerificaCodiceProdotto, impostazione(kSezioneOptions, "IgnoraVerificaCodiceProdotto", zero));
    gPiePagina = t("PiePagina");
    caricaNumero(gMesiPrezzoMedio, t("MesiPrezzoMedio"));
    caricaNumero(gRidIvaProdotti, t("RidIvaProdotti"));
    caricaNumero(gRidUMProdotti, t("RidUMProdotti"));
    caricaNumero(gRidMarcaProdotti, t("RidMarcaProdotti"));
    caricaNumero(gRidCollezioneProdotti, t("RidCollezioneProdotti"));
    gReportElencoSpeciale = t("ReportElencoSpeciale");
    caricaNumero(gNumeratoreElencoSpeciale, t("NumeratoreElencoSpeciale"));
    caricaNumero(gSottoScorta, t("SottoScorta"));
    gBloccaSottoScorta = switchOpzione(t("BloccaSottoScorta"));
    gAvvisaSottoScorta = switchOpzione(t("AvvisaSottoScorta"));
    caricaNumero(gVenditeGiorniDiversi, t("VenditeGiorniDiversi"));
    gBloccaVenditeGiorniDiversi = switchOpzione(t("BloccaVenditeGiorniDiversi"));
    gAvvisaVenditeGiorniDiversi = switchOpzione(t("AvvisaVenditeGiorniDiversi"));
    caricaNumero(gLockVBEdit, t("LockVBEdit"));
    caricaNumero(gLockVBPrezzo, t("LockVBPrezzo"));
    caricaNumero(gVenditoriObbligatori, t("VenditoriObbligatori"));
    caricaNumero(gVenditoriBlocco, t("VenditoriBlocco"));
    caricaNumero(gPagatoAltriClienti, t("PagatoAltriClienti"));
    caricaNumero(gPrezzoListino, t("PrezzoListino"));
}

QString carattereLettore(const QString& sValore)
{
    // Trimming serves the test only: " #" is returned with its space, while a text of spaces alone
    // gives "$".
    return sValore.trimmed().isEmpty() ? QStringLiteral("$") : sValore;
}
