/*
 * Drives a wizard that turns existing documents of one type into documents of another. Step 0
 * takes the target type and its sides, step 1 the starting type and the period, step 2 lists the
 * matching documents to tick, and step 3 is the state after fine has run. avanti and indietro move
 * iPasso and the button flags together, and each returns the field to focus. Loading the target
 * type sets the sides and flags that the search conditions and the final check depend on. The
 * conversion itself is done by a function assigned through generaDocumenti.
 */
#include "docgen/cWizardDocumenti.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "doctypes/bTipoDocumento.h"
#include "platform/cMessages.h"
#include "rules/bGiacenze.h"

#include <QHash>

namespace {

const QString kCR = QStringLiteral("\n");

QString testoChiave(qint32 l)
{
    return QString::number(l);
}

// Pads to at least four digits: 7 gives "0007", while 12345 stays whole. Null gives an empty text
// rather than "0000".
QString quattroCifre(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    return QStringLiteral("%1").arg(v.toLongLong(), 4, 10, QLatin1Char('0'));
}

// A date box's text as the first instant of its day; Null when it does not
// read as a date.
QVariant giorno(const QString& s)
{
    const auto d = leggiDataOra(s.trimmed());
    if (!d)
        return QVariant(QMetaType::fromType<QDate>());
    return QVariant(d->date());
}

// The excluded upper bound of a period: for the 31st it gives the 1st of the next month, so DATA <
// ? still takes documents with a time late on the 31st. An unreadable date gives Null, and a
// comparison with Null matches no row.
QVariant giornoDopo(const QString& s)
{
    const auto d = leggiDataOra(s.trimmed());
    if (!d)
        return QVariant(QMetaType::fromType<QDate>());
    return QVariant(d->date().addDays(1));
}

// A stored date: SQLite gives the text "YYYY-MM-DD HH:MM:SS", MariaDB a
// date-time.
QDateTime dataRiga(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // The fixed layout is cut by position, with no general parsing. Texts of another shape, or
        // with an impossible date or time, go on to leggiDataOra, and what that cannot read
        // becomes an invalid date-time.
        if (s.size() == 19 && s.at(4) == u'-' && s.at(10) == u' ') {
            const QDate d(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
            const QTime t(s.mid(11, 2).toInt(), s.mid(14, 2).toInt(), s.mid(17, 2).toInt());
            if (d.isValid() && t.isValid())
                return QDateTime(d, t);
        }
    }
    const auto d = leggiDataOra(v);
    return d ? *d : QDateTime();
}

} // namespace

// --- Sides ------------------------------------------------------------------------

QString cLatoWizard::caption() const
{
    switch (tipo) {
    case TipoLatoWizard::Cliente: return QStringLiteral("Cliente");
    case TipoLatoWizard::Fornitore: return QStringLiteral("Fornitore");
    case TipoLatoWizard::Magazzino: return QStringLiteral("Magazzino");
    default: return QString();
    }
}

// Key -1 means nothing chosen; the conditions and checks here test for a key above 0, so 0 counts
// the same.
void cLatoWizard::svuota()
{
    campo.sCodice.clear();
    campo.sDescrizione.clear();
    campo.lRid = -1;
}

// Changing the kind always empties the field, since a key from one table means nothing in another.
// The field can be used for every kind except Nessuna.
void cLatoWizard::scegli(TipoLatoWizard t)
{
    tipo = t;
    svuota();
    bCampoAbilitato = t != TipoLatoWizard::Nessuna;
}

// Fixes the side to the kind the document type asks for. The code is both the index of the one
// option left enabled and the value of the kind: 2 leaves opzioneAbilitata[2] true and the other
// three false. Null counts as 0, and a code outside 0 to 3 leaves the side as it was.
void cLatoWizard::applicaCodice(const QVariant& vCodice)
{
    const qint32 c = vCodice.isNull() ? 0 : vCodice.toInt();
    if (c < 0 || c > 3)
        return;
    for (int i = 0; i < 4; ++i)
        opzioneAbilitata[i] = i == c;
    scegli(TipoLatoWizard(c));
}

// The state without a document type: all four options can be chosen and Cliente is preset, whereas
// applicaCodice leaves one option.
void cLatoWizard::reset()
{
    for (bool& b : opzioneAbilitata)
        b = true;
    scegli(TipoLatoWizard::Cliente);
}

// --- Rows -------------------------------------------------------------------------

QStringList cRigaWizard::testi() const
{
    // The position of each text is its column in the list, so a new text in the middle shifts
    // those after it. The last one is the document's own key.
    return {sTipoDocumento,
            testoChiave(lIdTipo),
            quattroCifre(lProgressivo),
            formattaData(data),
            formattaImporto(QVariant::fromValue(imponibile), 2),
            quattroCifre(vNumeroControparte),
            sDenominazione,
            sPagamento,
            testoChiave(lIdOrigine),
            testoChiave(lIdDestinazione),
            testoChiave(lIdControparte),
            testoChiave(lIdPagamento),
            testoChiave(lIdBanca),
            testoChiave(lRid)};
}

// --- Wizard -----------------------------------------------------------------------

std::function<bool(cWizardDocumenti&)>& cWizardDocumenti::generaDocumenti()
{
    // One function shared by all wizards, created empty at the first call. The reference returned
    // lets a caller assign it, and fine tests it before use.
    static std::function<bool(cWizardDocumenti&)> f;
    return f;
}

void cWizardDocumenti::inizializza()
{
    resetWizard();
    // Read once here because resetWizard leaves this field alone. A negative result from the
    // look-up becomes 0.
    lIDProdottoDescrittivo = qMax(0, getIDProdottoByCodice(QStringLiteral("/D")));
}

// Box 0 gives today, box 1 the first day of the month and box 2 its last, so in a leap year's
// February box 2 gives the 29th.
QString cWizardDocumenti::dataPredefinita(int iBox, const QDate& oggi)
{
    QDate d = oggi;
    if (iBox == 1)
        d = QDate(oggi.year(), oggi.month(), 1);
    else if (iBox == 2)
        d = QDate(oggi.year(), oggi.month(), oggi.daysInMonth());
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

void cWizardDocumenti::esciData(int iBox)
{
    QString& s = iBox == 0 ? sData : (iBox == 1 ? sDataDa : sDataA);
    // Only an empty box is refilled; a text that is not a date stays as typed.
    if (s.trimmed().isEmpty())
        s = dataPredefinita(iBox, oggi);
}

// Puts back the first step with its buttons, the open sides and the default period. It also runs
// when the type field is left empty, so everything entered in the fields set here is lost then.
void cWizardDocumenti::resetWizard()
{
    iPasso = 0;
    lNContatore = -1;
    lIDCausale = -1;
    bAccompagnatorio = bOperazione = bGeneraPN = bGeneraScad = bScadenzeNegative = bTaglio = false;
    lIDMagazzinoOrig = -1;
    lIDMagazzinoDest = -1;
    lIDPrimaNota = -1;
    lIDMovimentoCorrente = 0;
    iPosRiga = 0;
    bIndietroAbilitato = false;
    bFineAbilitato = false;
    bAvantiAbilitato = true;
    origine.reset();
    destinazione.reset();
    tipoDocumento.pulisci();
    // No loaded type has key -1, so the next valid type is read again even if it is the one used
    // before the reset.
    lTipoCaricato = -1;
    docPartenza.pulisci();
    sData = dataPredefinita(0, oggi);
    sDataDa = dataPredefinita(1, oggi);
    sDataA = dataPredefinita(2, oggi);
    bIncludiRiferimenti = true;
    bRaggruppaProdotti = true;
    righe.clear();
    bEsitoVisibile = false;
}

// Copies the settings of the target type into the wizard. They change only when the type is found;
// a failed read returns false before anything is touched.
bool cWizardDocumenti::getInfoDocumento(qint32 lTipo)
{
    try {
        bool bErrore = false;
        const std::optional<cInfoTipoDocumento> info = leggiTipoDocumento(lTipo, &bErrore);
        if (bErrore)
            return false;
        if (info) {
            bTaglio = info->bTaglio;
            bGeneraPN = info->bGeneraPN;
            bOperazione = info->bOperazione;
            bAccompagnatorio = info->bAccompagnatorio;
            bGeneraScad = info->bGeneraScad;
            bScadenzeNegative = info->bScadenzeNegative;
            lNContatore = info->lNContatore;
            lIDCausale = info->lCausale;
            lIDMagazzinoOrig = info->lMagazzinoOrig;
            lIDMagazzinoDest = info->lMagazzinoDest;
            // applicaCodice empties the side's field, so the type's default warehouses are not
            // shown there. They stay in lIDMagazzinoOrig and lIDMagazzinoDest, which
            // chekOrigineDest consults.
            origine.applicaCodice(int(info->origine));
            destinazione.applicaCodice(int(info->destinazione));
        }
        return true;
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("getInfoDocumento"));
        return false;
    }
}

void cWizardDocumenti::caricaTipo(qint32 lTipo)
{
    getInfoDocumento(lTipo);
    // Remembered so that leaving the type field unchanged does not load the type again.
    lTipoCaricato = lTipo;
}

void cWizardDocumenti::esciTipoDocumento()
{
    try {
        if (!tipoDocumento.sCodice.isEmpty()) {
            QString sDescrizione;
            qint32 lRid = 0;
            validaDocumento(tipoDocumento.sCodice, sDescrizione, lRid);
            tipoDocumento.lRid = lRid;
            tipoDocumento.sDescrizione = sDescrizione;
            // Loading empties both sides, so without this test merely passing through the field
            // would wipe an origin or destination already entered.
            if (lRid != lTipoCaricato)
                caricaTipo(lRid);
        } else {
            resetWizard();
        }
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("txtTipoDocumento_LostFocus"));
    }
}

// The starting type gives just its key and description: its settings are not loaded, because the
// wizard's flags and sides describe the target type.
void cWizardDocumenti::esciDocPartenza()
{
    try {
        if (!docPartenza.sCodice.isEmpty()) {
            QString sDescrizione;
            qint32 lRid = 0;
            validaDocumento(docPartenza.sCodice, sDescrizione, lRid);
            docPartenza.lRid = lRid;
            docPartenza.sDescrizione = sDescrizione;
        } else {
            docPartenza.lRid = -1;
            docPartenza.sDescrizione.clear();
        }
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("txtDocPartenza_LostFocus"));
    }
}

// Anything that is neither customer nor supplier is looked up among the warehouses. This includes
// Nessuna, whose field scegli disables.
void cWizardDocumenti::validaLato(const cLatoWizard& lato, QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    if (lato.tipo == TipoLatoWizard::Cliente)
        validaCliente(sCodice, sDescrizione, lRid);
    else if (lato.tipo == TipoLatoWizard::Fornitore)
        validaFornitore(sCodice, sDescrizione, lRid);
    else
        validaMagazzino(sCodice, sDescrizione, lRid);
}

void cWizardDocumenti::esciLato(cLatoWizard& lato)
{
    if (!lato.campo.sCodice.isEmpty()) {
        QString sDescrizione;
        qint32 lRid = 0;
        // The code is passed by reference, so the look-up can also change the text in the field.
        validaLato(lato, lato.campo.sCodice, sDescrizione, lRid);
        lato.campo.lRid = lRid;
        lato.campo.sDescrizione = sDescrizione;
    } else {
        lato.campo.lRid = -1;
        lato.campo.sDescrizione.clear();
    }
}

void cWizardDocumenti::esciOrigine()
{
    try {
        esciLato(origine);
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("txtOrigine_LostFocus"));
    }
}

void cWizardDocumenti::esciDestinazione()
{
    try {
        esciLato(destinazione);
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("txtDestinazione_LostFocus"));
    }
}

// Index 0 is the target type, 3 the starting type, 1 the origin, and any other the destination.
// The two sides take their table from their current kind.
QString cWizardDocumenti::sqlRicerca(int iIndice) const
{
    if (iIndice == 0 || iIndice == 3)
        return sqlTipiDocumentoVisibili();
    const cLatoWizard& lato = iIndice == 1 ? origine : destinazione;
    if (lato.tipo == TipoLatoWizard::Cliente)
        return QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ¤C¤ ORDER BY DENOMINAZIONE");
    if (lato.tipo == TipoLatoWizard::Fornitore)
        return QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ¤F¤ ORDER BY DENOMINAZIONE");
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Magazzini ORDER BY DESCRIZIONE");
}

void cWizardDocumenti::sceltaRicerca(int iIndice, qint32 lRid)
{
    try {
        if (iIndice == 0 || iIndice == 3) {
            // A search closed without a choice leaves the type as it was, unlike the sides below,
            // which are emptied.
            if (lRid <= 0)
                return;
            cCampoCodice& c = iIndice == 0 ? tipoDocumento : docPartenza;
            QString sCodice, sDescrizione;
            // The look-up works from the key here, with the code still empty, and fills in the
            // texts.
            qint32 l = lRid;
            validaDocumento(sCodice, sDescrizione, l);
            c.sCodice = sCodice;
            c.sDescrizione = sDescrizione;
            c.lRid = l;
            // Runs even if the same type is picked again, so choosing from the search always
            // empties the sides, while leaving the field does not.
            if (iIndice == 0)
                caricaTipo(l);
            return;
        }
        cLatoWizard& lato = iIndice == 1 ? origine : destinazione;
        if (lRid <= 0) {
            lato.campo.sCodice.clear();
            lato.campo.sDescrizione.clear();
            lato.campo.lRid = 0;
            return;
        }
        QString sCodice, sDescrizione;
        qint32 l = lRid;
        validaLato(lato, sCodice, sDescrizione, l);
        lato.campo.sCodice = sCodice;
        lato.campo.sDescrizione = sDescrizione;
        lato.campo.lRid = l;
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("cmdSfoglia_Click"));
    }
}

// Builds the conditions for the two sides and appends their values to params in the same order, as
// the placeholders are matched by position. A customer with key 12 as origin and warehouse 3 as
// destination give "M.FK_CONTROPARTITA = ? AND (M.FK_DESTINAZIONE = ? OR M.FK_DESTINAZIONE IS
// NULL)" with 12 and 3 added. Sides without a key add nothing, and the text can be empty.
QString cWizardDocumenti::condizioniLato(QVariantList& params, bool bAlias) const
{
    const QString m = bAlias ? QStringLiteral("M.") : QString();
    QStringList c;
    const auto lato = [&](const cLatoWizard& l, const QString& sColonna) {
        if ((l.tipo == TipoLatoWizard::Cliente || l.tipo == TipoLatoWizard::Fornitore) && l.campo.lRid > 0) {
            c << m + QStringLiteral("FK_CONTROPARTITA = ?");
            params << l.campo.lRid;
        } else if (l.tipo == TipoLatoWizard::Magazzino && l.campo.lRid > 0) {
            // Documents with no warehouse on this side are accepted too. The brackets are needed
            // because AND binds more tightly than OR in the joined condition.
            c << QStringLiteral("(") + m + sColonna + QStringLiteral(" = ? OR ") + m + sColonna + QStringLiteral(" IS NULL)");
            params << l.campo.lRid;
        }
    };
    lato(origine, QStringLiteral("FK_ORIGINE"));
    lato(destinazione, QStringLiteral("FK_DESTINAZIONE"));
    return c.join(QStringLiteral(" AND "));
}

// No value means that the search could not be made, for want of a starting type or a date or after
// an exception; an empty list means that it gave no codes.
std::optional<QStringList> cWizardDocumenti::autocompleteCodicePartita() const
{
    try {
        if (docPartenza.lRid <= 0 || sDataDa.trimmed().isEmpty() || sDataA.trimmed().isEmpty())
            return std::nullopt;
        QVariantList params{docPartenza.lRid};
        QStringList c{QStringLiteral("FK_TIPODOCUMENTO = ?")};
        const QString lati = condizioniLato(params, false);
        if (!lati.isEmpty())
            c << lati;
        c << QStringLiteral("DATA >= ? AND DATA < ?");
        // Added after the values of the sides because the date condition comes after theirs in the
        // text.
        params << giorno(sDataDa) << giornoDopo(sDataA);
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT DISTINCT 0 AS DUMMY, CodPartita FROM Movimenti WHERE ") + c.join(QStringLiteral(" AND ")),
            params, sModule + QStringLiteral(".autocompleteCodicePartita"));
        QStringList lista;
        if (!rs)
            return lista;
        for (; !rs->isEOF(); rs->MoveNext()) {
            // Position 1 is CodPartita, as the constant DUMMY takes position 0.
            const QVariant v = rs->value(1);
            if (!v.isNull())
                lista << v.toString();
        }
        chiudiRecordset(rs);
        ado().disconnect();
        return lista;
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("autocompleteCodicePartita"));
        return std::nullopt;
    }
}

// Fills righe with the documents of the starting type that match the sides, the batch code and the
// period. The old rows go first, and every failure leaves the list empty, so ticks never refer to
// an earlier search.
bool cWizardDocumenti::showDocumenti()
{
    righe.clear();
    try {
        // The starting type fills the first placeholder and the target type the one inside NOT
        // EXISTS. Later conditions must add text and value together to keep this order.
        QVariantList params{docPartenza.lRid, tipoDocumento.lRid};
        QStringList c{QStringLiteral("M.FK_TIPODOCUMENTO = ?"),
                      // Not yet converted into the target type. FK_MOVORIGINE is
                      // never Null, so this is the NOT IN of the converted
                      // sources, read per row through the indexes.
                      QStringLiteral("NOT EXISTS (SELECT 1 FROM DocGenerati DG INNER JOIN Movimenti MG "
                                     "ON DG.FK_MOVDESTINAZIONE = MG.RID WHERE DG.FK_MOVORIGINE = M.RID AND MG.FK_TIPODOCUMENTO = ?)")};
        // The alias is required here: the statement joins several tables, and the conditions have
        // to name the columns of Movimenti.
        const QString lati = condizioniLato(params, true);
        if (!lati.isEmpty())
            c << lati;
        if (!sCodicePartita.isEmpty()) {
            c << QStringLiteral("M.CODPARTITA = ?");
            params << sCodicePartita;
        }
        c << QStringLiteral("M.DATA >= ? AND M.DATA < ?");
        params << giorno(sDataDa) << giornoDopo(sDataA);
        // Counterpart, warehouses and payment are joined with LEFT JOIN, so a document without
        // them is still listed. The order keeps each counterpart's documents together, and its key
        // after the name separates two counterparts with the same name.
        const QString sql =
            QStringLiteral("SELECT M.RID, M.PROGRESSIVO, M.DATA, M.FK_TIPODOCUMENTO, TD.CODICE AS CODDOCUMENTO, TD.DESCRIZIONE AS DESCDOCUMENTO, "
                           "M.FK_ORIGINE, MO.CODICE AS CODMAGAZZINOORIGINE, MO.DESCRIZIONE AS DESCMAGAZZINOORIGINE, "
                           "M.FK_DESTINAZIONE, MD.CODICE AS CODMAGAZZINODEST, MD.DESCRIZIONE AS DESCMAGAZZINODEST, "
                           "M.FK_CONTROPARTITA, A.NUMERO AS NUMEROCONTROPARTITA, A.DENOMINAZIONE, "
                           "M.FK_PAGAMENTO, P.CODICE AS CODPAGAMENTO, P.DESCRIZIONE AS DESCPAGAMENTO, M.FK_BANCA, M.TOTIMPONIBILE "
                           "FROM ((((Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
                           "LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID) "
                           "LEFT JOIN Magazzini MD ON M.FK_DESTINAZIONE = MD.RID) "
                           "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) "
                           "LEFT JOIN Pagamenti P ON M.FK_PAGAMENTO = P.RID "
                           "WHERE ")
            + c.join(QStringLiteral(" AND "))
            + QStringLiteral(" ORDER BY A.DENOMINAZIONE, M.FK_CONTROPARTITA, M.FK_TIPODOCUMENTO, M.DATA, M.PROGRESSIVO");
        // Read forward into the list's own rows.
        CursorePtr rs = ado().apriCursore(sql, params, sModule + QStringLiteral(".showDocumenti"));
        if (!rs)
            return false;
        // Columns by position, as the statement lists them.
        enum { cRid, cProg, cData, cTipo, cDescTipo = 5, cOrig, cDest = 9, cContro = 12, cNumero, cDenom, cPag, cDescPag = 17,
               // Names without a number follow on from the one before: cDest = 9 skips the two
               // texts of the origin, and cBanca and cImponibile are 18 and 19. A column added to
               // the SELECT shifts these values.
               cBanca, cImponibile };
        // A month's documents fall on a few dozen days: each day's local
        // time is worked out once, not once a row.
        QHash<QString, QDateTime> giorni;
        const auto chiaveDi = [&](int i) { return qint32(rs->intero(i)); };
        while (rs->next()) {
            cRigaWizard r;
            r.lRid = chiaveDi(cRid);
            r.lIdTipo = chiaveDi(cTipo);
            r.sTipoDocumento = rs->testo(cDescTipo);
            r.lProgressivo = chiaveDi(cProg);
            const QVariant vData = rs->valore(cData);
            if (vData.typeId() == QMetaType::QString) {
                const QString s = vData.toString();
                auto it = giorni.constFind(s);
                // The key is the whole stored text, time included, so a converted value is reused
                // only for an identical text.
                if (it == giorni.constEnd())
                    it = giorni.insert(s, dataRiga(vData));
                r.data = it.value();
            } else {
                r.data = dataRiga(vData);
            }
            r.imponibile = rs->denaro(cImponibile);
            r.vNumeroControparte = rs->valore(cNumero);
            r.sDenominazione = rs->testo(cDenom);
            r.sPagamento = rs->testo(cDescPag);
            r.lIdOrigine = chiaveDi(cOrig);
            r.lIdDestinazione = chiaveDi(cDest);
            r.lIdControparte = chiaveDi(cContro);
            r.lIdPagamento = chiaveDi(cPag);
            r.lIdBanca = chiaveDi(cBanca);
            righe.append(std::move(r));
        }
        // The loop also ends when reading breaks off, so this test tells a complete list from a
        // partial one, which is thrown away.
        if (!rs->ok()) {
            righe.clear();
            return false;
        }
        return true;
    } catch (...) {
        righe.clear();
        segnalaEccezione(sModule, QStringLiteral("showDocumenti"));
        return false;
    }
}

// Adds up the taxable amounts of the ticked rows; with none ticked the total is that of a new
// Currency.
Currency cWizardDocumenti::calcolaTotale() const
{
    Currency tot;
    for (const cRigaWizard& r : righe)
        if (r.bSpuntata)
            tot += r.imponibile;
    return tot;
}

QString cWizardDocumenti::testoTotale() const
{
    return formattaImporto(QVariant::fromValue(calcolaTotale()), 2);
}

bool cWizardDocumenti::controllaChekBox() const
{
    for (const cRigaWizard& r : righe)
        if (r.bSpuntata)
            return true;
    return false;
}

// Moves on one step if the present one is complete; otherwise it shows a message, keeps iPasso and
// returns the field to correct. From step 2 on it does nothing, as fine takes over there.
FocusWizard cWizardDocumenti::avanti()
{
    if (iPasso == 0) {
        if (tipoDocumento.lRid <= 0) {
            MsgBox(QStringLiteral("Attenzione, non è possibile continuare con le scelte effettuate. ") + kCR
                       + QStringLiteral("Ricontrollare e ripetere l'operazione"),
                   MsgButtons::Ok, MsgIcon::Information);
            return FocusWizard::TipoDocumento;
        }
        iPasso = 1;
        bIndietroAbilitato = true;
        bFineAbilitato = false;
        return FocusWizard::DocPartenza;
    }
    if (iPasso == 1) {
        if (docPartenza.lRid <= 0) {
            MsgBox(QStringLiteral("Attenzione, non è possibile continuare con le scelte effettuate. ") + kCR
                       + QStringLiteral("Ricontrollare e ripetere l'operazione"),
                   MsgButtons::Ok, MsgIcon::Information);
            return FocusWizard::DocPartenza;
        }
        // Compared by key, after both are known to be above 0. The types must differ because the
        // list leaves out documents already converted into the target type.
        if (docPartenza.lRid == tipoDocumento.lRid) {
            MsgBox(QStringLiteral("Attenzione, non è possibile continuare con le scelte effettuate. ") + kCR
                       + QStringLiteral("I tipi di documenti scelti non possono essere gli stessi"),
                   MsgButtons::Ok, MsgIcon::Information);
            return FocusWizard::DocPartenza;
        }
        iPasso = 2;
        // The step changes even if the search fails: the list is then empty, and fine finds
        // nothing ticked.
        showDocumenti();
        bAvantiAbilitato = false;
        bFineAbilitato = true;
        return FocusWizard::Nessuno;
    }
    return FocusWizard::Nessuno;
}

// Goes back one step and restores that step's buttons. The fields and the found rows are kept; the
// rows are replaced when avanti searches again.
FocusWizard cWizardDocumenti::indietro()
{
    if (iPasso == 1) {
        iPasso = 0;
        bAvantiAbilitato = true;
        bIndietroAbilitato = false;
        return FocusWizard::TipoDocumento;
    }
    // Going back stays enabled, since step 1 still has one before it.
    if (iPasso == 2) {
        iPasso = 1;
        bAvantiAbilitato = true;
        bFineAbilitato = false;
        return FocusWizard::DocPartenza;
    }
    return FocusWizard::Nessuno;
}

// The way to start again after fine, which leaves the wizard at step 3, where avanti and indietro
// have no effect.
FocusWizard cWizardDocumenti::nuovo()
{
    resetWizard();
    return FocusWizard::TipoDocumento;
}

// Checks the ticks, then the warehouses, then runs the conversion. It returns true only if the
// assigned function reports success, and focus may be null.
bool cWizardDocumenti::fine(FocusWizard* focus)
{
    if (focus)
        *focus = FocusWizard::Nessuno;
    if (iPasso != 2)
        return false;
    // Set before the work starts, so a second call meanwhile stops at the test above and cannot
    // generate the documents twice.
    iPasso = 3;
    bEsitoVisibile = false;
    senzaScadenze.clear();
    bool bOk = false;
    if (!controllaChekBox()) {
        MsgBox(QStringLiteral("Non vi sono documenti da generare per le scelte selezionate"), MsgButtons::Ok,
               MsgIcon::Information);
    } else if (!chekOrigineDest()) {
        // Back to the first step, as "< Indietro" from the second.
        iPasso = 1;
        // indietro does nothing at step 3, hence the step set to 1 just before. It brings back
        // step 0 and enables going forward, so the user can fill in the missing side and continue.
        indietro();
        if (focus)
            *focus = origine.bCampoAbilitato ? FocusWizard::Origine : FocusWizard::TipoDocumento;
    } else if (generaDocumenti()) {
        // With no function assigned this branch is skipped, and the result stays false without a
        // message.
        bOk = generaDocumenti()(*this);
        bEsitoVisibile = bOk;
    }
    // Applies to every outcome above, including the return to step 0, where neither button is
    // enabled anyway.
    bFineAbilitato = false;
    bIndietroAbilitato = false;
    return bOk;
}

// Decides whether the conversion may go on: missing warehouses stop it, and a second stock
// movement needs the user's consent. An exception or a failed read counts as a refusal.
bool cWizardDocumenti::chekOrigineDest()
{
    try {
        QString sMancanti;
        bool bDoppio = false;
        bool bErrore = false;
        const std::optional<cInfoTipoDocumento> partenza = leggiTipoDocumento(docPartenza.lRid, &bErrore);
        // A check that could not be made stops the conversion: the error has
        // been reported.
        if (bErrore)
            return false;
        bool bOrigMancante = false, bDestMancante = false;
        if (partenza) {
            // A warehouse is missing here when the target type has a default one, none was entered
            // and the starting type has none either. With lIDMagazzinoOrig 4, the field at -1 and
            // the starting type at 0 the origin is missing; with the starting type at 2 it is not.
            bOrigMancante = lIDMagazzinoOrig > 0 && origine.campo.lRid <= 0 && partenza->lMagazzinoOrig <= 0;
            bDestMancante = lIDMagazzinoDest > 0 && destinazione.campo.lRid <= 0 && partenza->lMagazzinoDest <= 0;
            // Both types move stock, so the same goods would be counted twice.
            bDoppio = partenza->bOperazione && bOperazione;
        }
        // The conversion moves stock only from and into the warehouses
        // chosen here: a stock-moving target needs its warehouse sides filled.
        if (bOperazione) {
            // Adds to the result above and never clears it. In the example with the starting type
            // at 2, an empty warehouse origin still becomes missing if the target moves stock.
            bOrigMancante = bOrigMancante || (origine.tipo == TipoLatoWizard::Magazzino && origine.campo.lRid <= 0);
            bDestMancante = bDestMancante || (destinazione.tipo == TipoLatoWizard::Magazzino && destinazione.campo.lRid <= 0);
        }
        if (bOrigMancante)
            sMancanti += QStringLiteral("Magazzino di Origine") + kCR;
        if (bDestMancante)
            sMancanti += QStringLiteral("Magazzino di Destinazione") + kCR;
        // Comes before the question about the double movement, so the user is asked only when
        // nothing is missing.
        if (!sMancanti.isEmpty()) {
            MsgBox(QStringLiteral("Attenzione per il tipo di documento che si vuole generare [") + tipoDocumento.sDescrizione
                       + QStringLiteral("]") + kCR + QStringLiteral("è necessario specificare le seguenti informazioni: ") + kCR
                       + kCR + sMancanti,
                   MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        }
        if (bDoppio) {
            const MsgResult r = MsgBox(
                QStringLiteral("Attenzione per il tipo di documento di partenza scelto [") + docPartenza.sDescrizione
                    + QStringLiteral("]") + kCR + QStringLiteral("sono state già aqgiornate le quantità dei prodotti.") + kCR
                    + QStringLiteral("Il documento da generare [") + tipoDocumento.sDescrizione
                    + QStringLiteral("] rieffettuaerà l'aggiornameto al magazzino.") + kCR
                    + QStringLiteral("Continuare con l'operazione richiesta?"),
                MsgButtons::YesNo, MsgIcon::Information);
            // Only No stops the conversion.
            if (r == MsgResult::No)
                return false;
        }
        return true;
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("chekOrigineDest"));
        return false;
    }
}
