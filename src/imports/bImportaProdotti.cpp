/*
 * Turns the lines of a product list into inserts and updates of Prodotti, matching each row by
 * brand key and product code inside one transaction. The header is read first into a
 * ListaProdotti; the constructor then gives each column a type and builds the INSERT's column list
 * once, and importa runs eseguiRighe over the rows. Cells, column types and header captions share
 * one index, so a column is ignored by marking it, not by removing it. The INSERT's values must
 * follow the order of the constructor's column list. cercaAzzeramenti is a read-only rehearsal
 * that uses the same lookup and the same clearing rules as the run. Rows are addressed by an index
 * i that starts at 1, while messages use the file's own line number.
 */
#include "bImportaProdotti.h"

#include "common/bCodiciFiscali.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bLunghezze.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/Currency.h"
#include "platform/cMessages.h"
#include "products/bCodiciProdotto.h"

#include <QHash>
#include <cmath>
#include <optional>

namespace importazioni {

namespace {

// Written only when a new product's DESCRIZIONE cell is blank; an update with a blank cell keeps
// the description the product has.
const QString kSenzaDescrizione = QStringLiteral("PRODOTTO SENZA DESCRIZIONE");

// Case does not count. A name accepted here also needs a branch in the constructor: without one
// its column would be shown as known but get the type Ignorata and never be written.
bool nomeNoto(const QString& sNome)
{
    const QString n = sNome.toUpper();
    return n == QLatin1String("CODICE") || n == QLatin1String("DESCRIZIONE") || n == QLatin1String("BARCODE")
           || n == QLatin1String("PREZZOACQ") || n == QLatin1String("PREZZOVEN");
}

// A cell of spaces alone counts as blank, like an empty or null string. Callers that go on to
// write the text write it untrimmed.
bool vuoto(const QString& s)
{
    return s.trimmed().isEmpty();
}

// A price cell as a value: nothing when it is blank or not a number.
std::optional<Currency> prezzo(const QString& s)
{
    const QString lit = cAdoSqlServer::getSqlNumber(s);
    // The number comes back as SQL text, so the word Null has to be caught here before the text is
    // parsed as an amount.
    if (lit.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    bool ok = false;
    const Currency c = Currency::fromString(lit, &ok);
    if (!ok)
        return std::nullopt;
    return c;
}

// Zero and negative keys mean that nothing was chosen. The null carries the int type, so that the
// parameter is still bound as an integer column's value.
QVariant chiaveONull(qint32 k)
{
    return k > 0 ? QVariant(k) : QVariant(QMetaType::fromType<int>());
}

// The statement's placeholders for n values.
const QString& segnaposti(int n)
{
    // One string is kept for each count asked for, since the rows of a run need the same few
    // counts: 3 gives "?, ?, ?". The reference returned points into the hash, so use it before
    // asking for another count.
    static QHash<int, QString> cache;
    auto it = cache.find(n);
    if (it == cache.end()) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += i ? QStringLiteral(", ?") : QStringLiteral("?");
        it = cache.insert(n, s);
    }
    return *it;
}

// What a row cleared of its product, for the summary.
QString motivoAzzerati(int bits)
{
    // Each bit is 1 shifted by an Az value, as azzerati sets them. With the purchase price and the
    // VAT bits set the text is "prezzo di acquisto vuoto, messo a 0; Iva tolta"; with no bit set
    // it is empty.
    const bool acq = bits & (1 << AzPrezzoAcquisto), ven = bits & (1 << AzPrezzoVendita);
    const bool iva = bits & (1 << AzIva), um = bits & (1 << AzUnitaMisura);
    QStringList parti;
    if (acq && ven)
        parti << QStringLiteral("prezzi di acquisto e di vendita vuoti, messi a 0");
    else if (acq || ven)
        parti << (acq ? QStringLiteral("prezzo di acquisto") : QStringLiteral("prezzo di vendita"))
                     + QStringLiteral(" vuoto, messo a 0");
    if (iva && um)
        parti << QStringLiteral("Iva e unità di misura tolte");
    else if (iva || um)
        parti << (iva ? QStringLiteral("Iva tolta") : QStringLiteral("unità di misura tolta"));
    return parti.join(QStringLiteral("; "));
}

} // namespace

void pulisciLista(ListaProdotti& l)
{
    l = ListaProdotti();
}

// Appends to the list and only ever turns flags on, so it needs a freshly emptied ListaProdotti.
// The fields CODICE, Note, BARCODE give the columns "CODICE", "! Note", "BARCODE", with
// colonneIgnorate and colonnaBarcode set and critico left alone.
void checkIntestazione(const QString& sIntestazione, ListaProdotti& l)
{
    for (const QString& nome : campiRiga(sIntestazione)) {
        if (nomeNoto(nome)) {
            l.colonne << nome;
        } else {
            l.colonneIgnorate = true;
            // The exclamation mark is what the constructor tests to ignore a column. The entry
            // keeps its place so that the cells to its right still line up with their captions.
            l.colonne << QStringLiteral("! ") + nome;
        }
    }
    for (const QString& c : std::as_const(l.colonne)) {
        if (c.toUpper() == QLatin1String("BARCODE")) {
            l.colonnaBarcode = true;
            break;
        }
    }
    // The lookup and both statements take the product code from the first cell without looking at
    // the column's type, so a header that starts with anything else cannot be used.
    if (l.colonne.isEmpty() || l.colonne.first().toUpper() != QLatin1String("CODICE"))
        l.critico = true;
}

// Rows are still collected when the header is unusable, so the caller must look at critico before
// importing. righe and numeri grow together: the same index gives a row and its line number in the
// file.
ListaProdotti leggiListaProdotti(const QList<RigaFile>& righe)
{
    ListaProdotti l;
    if (righe.isEmpty()) {
        l.critico = true;
        return l;
    }
    checkIntestazione(righe.first().testo, l);
    const qsizetype nColonne = l.colonne.size();
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const RigaFile& r = righe.at(i);
        // Only a line with no characters at all is dropped. One made of separators stays as a row
        // of blank cells and is judged later by its code.
        if (r.testo.isEmpty())
            continue;
        QStringList campi = campiRiga(r.testo);
        // Cells beyond the header have no type and are cut off. Short rows are not padded: an
        // update then touches only the columns present, while a new product may be refused for the
        // missing ones.
        if (campi.size() > nColonne)
            campi.resize(nColonne);
        l.righe << campi;
        l.numeri << r.numero;
    }
    return l;
}

QString testoRiepilogo(const EsitoImportazione& e)
{
    QString s = QStringLiteral("La procedura di importazione è stata completata.\n\n")
                + QStringLiteral("Anagrafiche nuove: ") + formattaIntero(e.nuove) + u'\n'
                + QStringLiteral("Anagrafiche esistenti: ") + formattaIntero(e.esistenti) + u'\n'
                + QStringLiteral("Anagrafiche non valide: ") + formattaIntero(e.nonValide) + QStringLiteral("\n\n")
                + QStringLiteral("Anagrafiche totali: ") + formattaIntero(e.totale());
    // Refused lines first: they are the ones missing from the catalogue.
    for (const bool rifiutate : {true, false}) {
        // The two passes split the list by kind and keep the order of the rows within each group.
        QList<RigaSegnalata> righe;
        for (const RigaSegnalata& r : e.segnalate)
            if (r.rifiutata == rifiutate)
                righe << r;
        s += elencoRighe(rifiutate ? QStringLiteral("Righe non importate: ")
                                   : QStringLiteral("Righe importate da controllare: "),
                         righe);
    }
    return s;
}

QString testoInterruzione(const EsitoImportazione& e)
{
    QString s = QStringLiteral("Importazione interrotta.\n\nLa procedura annullata da un errore");
    // Only failures that name a line fill these two fields. A lookup that fails, or a barcode that
    // cannot be generated, ends the run with the general sentence alone.
    if (e.rigaInterrotta > 0)
        s += QStringLiteral("\n\nRiga ") + formattaIntero(e.rigaInterrotta) + QStringLiteral(": ")
             + e.motivoInterruzione;
    return s;
}

QString testoDomandaImportazione(const cAzzeramenti& a)
{
    return a.domanda(QStringLiteral("Per conservarli rispondere No e completare il file o i campi; con Sì le righe "
                                    "interessate sono elencate alla fine."),
                     QStringLiteral("Eseguire l'importazione?"));
}

// Fixes the layout for the whole run: m_tipi gets one entry per header column, ignored ones
// included, while the column list skips the ignored ones. The list must already have been through
// checkIntestazione.
cImportazioneProdotti::cImportazioneProdotti(const ListaProdotti& lista, const ChiaviImportazione& chiavi,
                                             QString sModulo)
    : m_lista(lista), m_chiavi(chiavi), m_modulo(std::move(sModulo))
{
    QStringList campi;
    int iBarcode = -1;
    for (qsizetype k = 0; k < lista.colonne.size(); ++k) {
        const QString c = lista.colonne.at(k);
        const QString n = c.toUpper();
        Tipo t = Tipo::Ignorata;
        // The columns go into the statement by their own names, never by the
        // text of the file.
        if (c.startsWith(u'!'))
            t = Tipo::Ignorata;
        else if (n == QLatin1String("CODICE"))
            t = Tipo::Codice, campi << QStringLiteral("CODICE");
        else if (n == QLatin1String("DESCRIZIONE"))
            t = Tipo::Descrizione, campi << QStringLiteral("DESCRIZIONE");
        else if (n == QLatin1String("BARCODE"))
            t = Tipo::Barcode, campi << QStringLiteral("BARCODE");
        else if (n == QLatin1String("PREZZOACQ"))
            t = Tipo::PrezzoAcq, campi << QStringLiteral("PREZZOACQUISTO");
        else if (n == QLatin1String("PREZZOVEN"))
            t = Tipo::PrezzoVen, campi << QStringLiteral("LISTINO1");
        if (t == Tipo::Barcode && iBarcode < 0)
            iBarcode = int(k);
        m_tipi << t;
    }
    // These seven keys follow the file's columns whatever the header holds. getElencoValoriInsert
    // binds them in this same order, so a change here must be made there too.
    campi << QStringLiteral("FK_GRUPPO") << QStringLiteral("FK_CATEGORIA") << QStringLiteral("FK_MARCA")
          << QStringLiteral("FK_IVA") << QStringLiteral("FK_UNITAMISURA") << QStringLiteral("FK_CATSCOACQ")
          << QStringLiteral("FK_CATSCOVEN");
    // Without a BARCODE column every new product gets a generated code, and its column goes here,
    // after the keys. With one, the column already stands at its place in the header and must not
    // be named twice.
    if (!lista.colonnaBarcode)
        campi << QStringLiteral("BARCODE");
    campi << QStringLiteral("GIACENZA") << QStringLiteral("DISTINTABASE") << QStringLiteral("DATAULTIMAMODIFICA")
          << QStringLiteral("DISABILITATO") << QStringLiteral("EAN13CODE") << QStringLiteral("SETGIACENZA")
          << QStringLiteral("FK_ORDINE");
    m_campi = campi.join(QStringLiteral(", "));
    // For the header CODICE, DESCRIZIONE, PREZZOVEN the count is 3 columns of the file, 7 keys, 1
    // barcode and 7 fixed fields: 18.
    m_nCampi = int(campi.size());
    // A generated barcode keeps clear of every barcode the file gives, even
    // one that comes further down.
    if (iBarcode >= 0) {
        // Blank cells are left out, as those are the rows that will ask for a generated code. The
        // texts are stored untrimmed and compared exactly.
        for (const QStringList& r : lista.righe)
            if (iBarcode < r.size() && !vuoto(r.at(iBarcode)))
                m_barcodeFile.insert(r.at(iBarcode));
    }
}

QString cImportazioneProdotti::origine(const char* routine) const
{
    return m_modulo + u'.' + QLatin1String(routine);
}

QString cImportazioneProdotti::getElencoCampi() const
{
    return m_campi;
}

// Starts from a code made from the current time and moves forward until one is free. Returns false
// when a read fails, when no following code exists or when the rounds run out; sBarcode is changed
// only on success.
bool cImportazioneProdotti::barcodeGenerato(QString& sBarcode)
{
    const QString sOrigine = origine("importa");
    QString b = prodotti::barcodeDaData(prodotti::adesso());
    // Rows of one second (and a clock set back) go on from the last code
    // given, so that the search for a free code stays one step per row.
    if (!m_ultimoGenerato.isEmpty() && b.left(12) <= m_ultimoGenerato.left(12)) {
        const auto s = prodotti::barcodeSuccessivo(m_ultimoGenerato);
        if (!s)
            return false;
        b = *s;
    }
    cAdoSqlServer& db = ado();
    // A candidate must pass the file's codes, the products in the database and, on MariaDB, the
    // locking read. Whenever a later check moves it on, the round starts over, because the new
    // code has not yet been held against the file. The limit keeps the search from running without
    // end.
    for (int tentativo = 0; tentativo < 1000; ++tentativo) {
        while (m_barcodeFile.contains(b)) {
            const auto s = prodotti::barcodeSuccessivo(b);
            if (!s)
                return false;
            b = *s;
        }
        const std::optional<QString> libero = prodotti::barcodeLibero(b, {}, 0, sOrigine);
        if (!libero)
            return false;
        b = *libero;
        // barcodeLibero may hand back another code than the one it was given, and that one can be
        // among the file's. The loop at the top of the next round then steps past it.
        if (m_barcodeFile.contains(b))
            continue;
        // On MariaDB the read above sees the transaction's snapshot: the
        // code is read again under lock, which waits for another run that
        // has just written it and sees it once that run has committed.
        if (db.TipoServer() == cAdoSqlServer::MySql) {
            const QVariant n = db.getValueBySQL(
                QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE BARCODE = ? FOR UPDATE"), {b}, sOrigine);
            // An invalid value means that the count could not be read, which is not the same as
            // zero: the code must not be given out.
            if (!n.isValid())
                return false;
            if (n.toLongLong() > 0) {
                const auto s = prodotti::barcodeSuccessivo(b);
                if (!s)
                    return false;
                b = *s;
                continue;
            }
        }
        // The next row continues from this code even if the clock still shows the same second.
        // importa empties it at the start of each attempt.
        m_ultimoGenerato = b;
        sBarcode = b;
        return true;
    }
    return false;
}

// Builds the values in the exact order of m_campi: the file's columns, the keys, the generated
// barcode if the header has none, the fixed fields. The row must reach the last imported column,
// which eseguiRighe checks first. False means that no barcode could be generated.
bool cImportazioneProdotti::getElencoValoriInsert(int i, QVariantList& valori)
{
    valori.clear();
    const QStringList& r = m_lista.righe.at(i - 1);
    QString barcode;
    valori << r.value(0);
    // The first cell is already bound as the code, so the loop starts at the second. An ignored
    // column adds no value, just as it added no name to the column list.
    for (qsizetype k = 1; k < r.size() && k < m_tipi.size(); ++k) {
        const QString& v = r.at(k);
        switch (m_tipi.at(k)) {
        case Tipo::Ignorata: break;
        case Tipo::PrezzoAcq:
        // A new product always gets a price: blank and unreadable cells both become 0, and
        // segnalaDubbi lists the unreadable ones.
        case Tipo::PrezzoVen: valori << QVariant::fromValue(prezzo(v).value_or(Currency())); break;
        case Tipo::Barcode:
            if (vuoto(v)) {
                if (!barcodeGenerato(barcode))
                    return false;
            } else {
                barcode = v;
            }
            valori << barcode;
            break;
        case Tipo::Descrizione: valori << (vuoto(v) ? kSenzaDescrizione : v); break;
        case Tipo::Codice: valori << v; break;
        }
    }
    valori << chiaveONull(m_chiavi.gruppo) << chiaveONull(m_chiavi.categoria) << chiaveONull(m_chiavi.marca)
           << chiaveONull(m_chiavi.iva) << chiaveONull(m_chiavi.unitaMisura) << chiaveONull(m_chiavi.catScoAcq)
           << chiaveONull(m_chiavi.catScoVen);
    if (!m_lista.colonnaBarcode) {
        if (!barcodeGenerato(barcode))
            return false;
        valori << barcode;
    }
    // Has to come after the barcode is settled, since EAN13CODE is computed from it. In order:
    // stock 0, DISTINTABASE 0, the current time, not disabled, the encoded barcode, SETGIACENZA 1
    // and no order.
    valori << 0 << 0 << prodotti::adesso() << 0 << EncodeEAN13(barcode) << 1
           << QVariant(QMetaType::fromType<int>());
    return true;
}

// Returns the SET list and fills valori in step with it; the caller adds the RID last, for the
// WHERE. With the columns CODICE, DESCRIZIONE, PREZZOVEN and the cells A1, blank, 12 it sets
// CODICE, LISTINO1 and the seven keys: nine values, the RID being the tenth.
QString cImportazioneProdotti::getElencoValoriUpdate(int i, QVariantList& valori) const
{
    valori.clear();
    const QStringList& r = m_lista.righe.at(i - 1);
    QString s = QStringLiteral("CODICE = ?");
    valori << r.value(0);
    // Adds the placeholder and its value together, so the two cannot get out of step. The column
    // name becomes part of the SQL text and must therefore be a literal of this code, never text
    // from the file.
    auto assegna = [&](const char* colonna, const QVariant& v) {
        s += QStringLiteral(", ") + QLatin1String(colonna) + QStringLiteral(" = ?");
        valori << v;
    };
    QString barcode;
    for (qsizetype k = 1; k < r.size() && k < m_tipi.size(); ++k) {
        const QString& v = r.at(k);
        switch (m_tipi.at(k)) {
        case Tipo::Ignorata: break;
        // The file's prices are the catalogue's: a blank or unreadable one
        // is 0, as on a new product (the unreadable ones are listed at the
        // end of the run).
        case Tipo::PrezzoAcq: assegna("PREZZOACQUISTO", QVariant::fromValue(prezzo(v).value_or(Currency()))); break;
        case Tipo::PrezzoVen: assegna("LISTINO1", QVariant::fromValue(prezzo(v).value_or(Currency()))); break;
        case Tipo::Barcode:
            // A blank cell leaves both the product's barcode and its EAN13CODE as they are; no
            // code is generated for an existing product.
            if (!vuoto(v)) {
                assegna("BARCODE", v);
                barcode = v;
            }
            break;
        case Tipo::Descrizione:
            if (!vuoto(v))
                assegna("DESCRIZIONE", v);
            break;
        case Tipo::Codice: assegna("CODICE", v); break;
        }
    }
    const std::pair<const char*, qint32> chiavi[] = {
        {"FK_GRUPPO", m_chiavi.gruppo},   {"FK_CATEGORIA", m_chiavi.categoria},
        {"FK_MARCA", m_chiavi.marca},     {"FK_IVA", m_chiavi.iva},
        {"FK_UNITAMISURA", m_chiavi.unitaMisura}, {"FK_CATSCOACQ", m_chiavi.catScoAcq},
        {"FK_CATSCOVEN", m_chiavi.catScoVen}};
    // The window's choices hold for every product of the file: a field
    // left empty clears that reference.
    for (const auto& [colonna, k] : chiavi)
        assegna(colonna, chiaveONull(k));
    // The encoded form is rewritten only together with a new barcode, so that the two columns keep
    // matching.
    if (!barcode.isEmpty())
        assegna("EAN13CODE", EncodeEAN13(barcode));
    return s;
}

qint32 cImportazioneProdotti::checkProdottoExists(const QString& sCodice) const
{
    return trovaProdotto(sCodice, nullptr);
}

// Returns the RID, 0 when the brand has no product with this code, or -1 when the read failed;
// callers must tell the last two apart. stato may be null, and it is left untouched when nothing
// is found. The same code under another brand is a different product.
qint32 cImportazioneProdotti::trovaProdotto(const QString& sCodice, StatoProdotto* stato) const
{
    qint32 lRid = 0;
    const bool ok = ado().leggiRighe(
        QStringLiteral("SELECT RID, PREZZOACQUISTO, LISTINO1, FK_IVA, FK_UNITAMISURA FROM Prodotti "
                       "WHERE FK_MARCA = ? AND CODICE = ?"),
        {m_chiavi.marca, sCodice},
        [&](const cCursore& c) {
            lRid = qint32(c.intero(0));
            if (stato) {
                stato->prezzoAcquisto = c.denaro(1);
                stato->prezzoVendita = c.denaro(2);
                stato->iva = !c.isNull(3);
                stato->unitaMisura = !c.isNull(4);
            }
            return false;
        },
        origine("checkProdottoExists"));
    return ok ? lRid : -1;
}

QList<lunghezze::cTestoDaScrivere> cImportazioneProdotti::testiDaScrivere(const QStringList& r) const
{
    // The texts the row's statement takes from the file as they are, named
    // by the header's captions; a blank description or barcode is not
    // written as it is.
    QList<lunghezze::cTestoDaScrivere> testi;
    // Starts at the first cell, unlike the other loops over a row, because the product code is
    // also a text with a maximum length. Prices and ignored columns are passed over.
    for (qsizetype k = 0; k < r.size() && k < m_tipi.size(); ++k) {
        const char* colonna = nullptr;
        switch (m_tipi.at(k)) {
        case Tipo::Codice: colonna = "CODICE"; break;
        case Tipo::Descrizione: colonna = vuoto(r.at(k)) ? nullptr : "DESCRIZIONE"; break;
        case Tipo::Barcode: colonna = vuoto(r.at(k)) ? nullptr : "BARCODE"; break;
        default: break;
        }
        if (colonna)
            testi.append({QLatin1String(colonna), m_lista.colonne.at(k), r.at(k)});
    }
    return testi;
}

// A cheap test made before the clearing rules are applied. A cell missing from a short row is not
// blank in this sense: the UPDATE does not write that column, so the price stays.
bool cImportazioneProdotti::prezzoVuoto(int i) const
{
    const QStringList& r = m_lista.righe.at(i - 1);
    for (qsizetype k = 1; k < r.size() && k < m_tipi.size(); ++k)
        if ((m_tipi.at(k) == Tipo::PrezzoAcq || m_tipi.at(k) == Tipo::PrezzoVen) && vuoto(r.at(k)))
            return true;
    return false;
}

// Returns the bits of what the row would take away from the product and leaves in s the state
// after the row. A product priced 10 that meets two rows with a blank price gives the bit on the
// first only: by the second the price is already 0.
int cImportazioneProdotti::azzerati(int i, StatoProdotto& s) const
{
    const QStringList& r = m_lista.righe.at(i - 1);
    int bits = 0;
    // The cells in the UPDATE's order: a second column of one name writes
    // over the first.
    for (qsizetype k = 1; k < r.size() && k < m_tipi.size(); ++k) {
        const Tipo t = m_tipi.at(k);
        if (t != Tipo::PrezzoAcq && t != Tipo::PrezzoVen)
            continue;
        const QString& v = r.at(k);
        Currency& attuale = t == Tipo::PrezzoAcq ? s.prezzoAcquisto : s.prezzoVendita;
        const int bit = 1 << (t == Tipo::PrezzoAcq ? AzPrezzoAcquisto : AzPrezzoVendita);
        // With two columns for the same price the last cell decides. Blank followed by 5 sets the
        // bit and then takes it back, as the product ends with 5. An unreadable cell also takes it
        // back, since segnalaDubbi reports that one.
        if (!vuoto(v))
            bits &= ~bit;
        else if (attuale != Currency())
            bits |= bit;
        // The same value that the UPDATE writes, so the next cell or row is compared with what
        // would really be stored.
        attuale = prezzo(v).value_or(Currency());
    }
    if (m_chiavi.iva <= 0 && s.iva)
        bits |= 1 << AzIva;
    if (m_chiavi.unitaMisura <= 0 && s.unitaMisura)
        bits |= 1 << AzUnitaMisura;
    s.iva = m_chiavi.iva > 0;
    s.unitaMisura = m_chiavi.unitaMisura > 0;
    return bits;
}

// Works out before the run what it would clear, without writing anything. Returns false when a
// read failed, in which case the contents of a are incomplete and should not be shown as the
// answer.
bool cImportazioneProdotti::cercaAzzeramenti(cAzzeramenti& a) const
{
    a = cAzzeramenti({QStringLiteral("prezzo di acquisto messo a 0 per %1 (cella PREZZOACQ vuota nel file)"),
                      QStringLiteral("prezzo di vendita messo a 0 per %1 (cella PREZZOVEN vuota nel file)"),
                      QStringLiteral("Iva tolta a %1 (campo [Iva] vuoto)"),
                      QStringLiteral("unità di misura tolta a %1 (campo [Unità di Misura] vuoto)")});
    const QString sOrigine = origine("cercaAzzeramenti");
    // An empty VAT or unit field clears something only where a product of
    // the brand has one: asked once, so that a brand whose products have
    // none is not looked up row by row.
    auto qualcunoHa = [&](const QString& sql, bool& ha) {
        // The count and the success of the read are kept apart: a failed read gives an invalid
        // value, which must stop the search and not pass for a brand with nothing to clear.
        const QVariant n = ado().getValueBySQL(sql, {m_chiavi.marca}, sOrigine);
        ha = n.toLongLong() > 0;
        return n.isValid();
    };
    bool togliIva = false, togliUnita = false;
    if (m_chiavi.iva <= 0
        && !qualcunoHa(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE FK_MARCA = ? AND FK_IVA IS NOT NULL"),
                       togliIva))
        return false;
    if (m_chiavi.unitaMisura <= 0
        && !qualcunoHa(
            QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE FK_MARCA = ? AND FK_UNITAMISURA IS NOT NULL"),
            togliUnita))
        return false;
    const bool ogniRiga = togliIva || togliUnita;
    // The products met so far, as the rows above left them.
    QHash<qint32, StatoProdotto> visti;
    const int n = int(m_lista.righe.size());
    for (int i = 1; i <= n; ++i) {
        const QStringList& r = m_lista.righe.at(i - 1);
        // When no reference can be lost, only rows with a blank price cell are worth a query. If
        // products of the brand may lose their VAT or unit, every row has to be looked up.
        if (!ogniRiga && !prezzoVuoto(i))
            continue;
        StatoProdotto s;
        const qint32 lRid = trovaProdotto(r.value(0), &s);
        if (lRid < 0)
            return false;
        // A code that does not exist yet will be inserted, and a new product has nothing to lose.
        if (lRid == 0)
            continue;
        // Nothing is written here, so the database still shows the product as it was before the
        // run. For a product met again, the state kept from the earlier row replaces what was just
        // read.
        if (const auto it = visti.constFind(lRid); it != visti.constEnd())
            s = *it;
        const int bits = azzerati(i, s);
        visti.insert(lRid, s);
        for (int v = AzPrezzoAcquisto; v <= AzUnitaMisura; ++v)
            if (bits & (1 << v))
                a.segna(v, lRid);
    }
    return true;
}

int cImportazioneProdotti::numeroRiga(int i) const
{
    return m_lista.numeri.value(i - 1, i + 1);
}

// Adds remarks about a row that is imported all the same; it returns false only when the barcode
// lookup failed. A blank price is not reported here, since it matters only if the product had one,
// which azzerati decides.
bool cImportazioneProdotti::segnalaDubbi(int i, qint32 lRid, EsitoImportazione& e) const
{
    const QStringList& r = m_lista.righe.at(i - 1);
    for (qsizetype k = 1; k < r.size() && k < m_tipi.size(); ++k) {
        const QString& v = r.at(k);
        const Tipo t = m_tipi.at(k);
        if ((t == Tipo::PrezzoAcq || t == Tipo::PrezzoVen) && !vuoto(v) && !prezzo(v)) {
            const QString nome = t == Tipo::PrezzoAcq ? QStringLiteral("prezzo di acquisto")
                                                      : QStringLiteral("prezzo di vendita");
            e.segnalate << RigaSegnalata{numeroRiga(i), false,
                                         nome + QStringLiteral(" \"") + v
                                             + QStringLiteral("\" non leggibile, importato come 0")};
        } else if (t == Tipo::Barcode && !vuoto(v)) {
            // One code on two products is allowed (the till lets the cashier
            // choose), but the shop should know.
            QString sAltro;
            bool bTrovato = false;
            // For a new product lRid is 0, so no row is left out of the search. The lookup runs
            // inside the transaction and also finds codes written by earlier rows of the same
            // file.
            const bool ok = ado().leggiRighe(
                QStringLiteral("SELECT CODICE FROM Prodotti WHERE BARCODE = ? AND RID <> ?"), {v, lRid},
                [&](const cCursore& c) {
                    sAltro = c.testo(0);
                    bTrovato = true;
                    return false;
                },
                origine("importa"));
            if (!ok)
                return false;
            if (bTrovato)
                e.segnalate << RigaSegnalata{numeroRiga(i), false,
                                             QStringLiteral("il barcode ") + v
                                                 + QStringLiteral(" è già del prodotto ") + sAltro};
        }
    }
    return true;
}

// Handles the rows one by one and returns false at the first failure, which makes the caller's
// transaction fail as a whole. Rows without a code are the exception: they are counted, listed and
// skipped.
bool cImportazioneProdotti::eseguiRighe(EsitoImportazione& e, const std::function<void(int, int)>& avanzamento)
{
    cAdoSqlServer& db = ado();
    const QString sOrigine = origine("importa");
    const QString sInsert = QStringLiteral("INSERT INTO Prodotti (") + m_campi + QStringLiteral(") VALUES (");
    const int n = int(m_lista.righe.size());
    // The fields a new product needs: up to the last column imported (the
    // ignored ones after it may be missing).
    qsizetype nColonne = 0;
    // For CODICE, DESCRIZIONE and an ignored third column the result is 2, so a row of two cells
    // is enough. With the ignored column in the middle it is 3, because the cells are matched by
    // position.
    for (qsizetype k = 0; k < m_tipi.size(); ++k)
        if (m_tipi.at(k) != Tipo::Ignorata)
            nColonne = k + 1;
    QVariantList valori;
    for (int i = 1; i <= n; ++i) {
        const QStringList& r = m_lista.righe.at(i - 1);
        const QString& sCodice = r.value(0);
        StatoProdotto stato;
        const qint32 lRid = trovaProdotto(sCodice, &stato);
        if (lRid < 0)
            return false;
        if (avanzamento)
            avanzamento(i, n);
        // Records the line and the reason and always gives false, so that a failing step can
        // return its result directly.
        auto interrompi = [&](QString motivo) {
            e.rigaInterrotta = numeroRiga(i);
            e.motivoInterruzione = std::move(motivo);
            return false;
        };
        // A text longer than its column stops the run at its line, named
        // with its field, before the line's statement: the database's own
        // refusal would name neither.
        const QString sEccedenza = lunghezze::eccedenza(QStringLiteral("Prodotti"), testiDaScrivere(r));
        if (!sEccedenza.isEmpty())
            return interrompi(sEccedenza + QStringLiteral("; correggere la riga nel file e ripetere l'importazione"));
        const QString sRifiutata = QStringLiteral("codice ") + sCodice.trimmed() + QStringLiteral(": ");
        bool ok = true;
        // The lookup comes first, so a blank code is refused only when the brand has no product
        // stored under that same code.
        if (lRid == 0 && vuoto(sCodice)) {
            ++e.nonValide;
            e.segnalate << RigaSegnalata{numeroRiga(i), true, QStringLiteral("codice vuoto")};
        } else if (lRid == 0) {
            ++e.nuove;
            // A new product needs every column of the header: the statement
            // would be short, and the database's own words name no line.
            if (r.size() < nColonne)
                return interrompi(sRifiutata + QStringLiteral("la riga ha ") + formattaIntero(int(r.size()))
                                  + QStringLiteral(" campi, l'intestazione ne ha ")
                                  + formattaIntero(int(m_lista.colonne.size())));
            // The remarks are made before the insert, and the barcode is generated only after the
            // row has passed its checks.
            if (!segnalaDubbi(i, 0, e) || !getElencoValoriInsert(i, valori))
                return false;
            // The placeholders are counted from the values really bound. They agree with m_campi
            // because the row was checked to reach the last imported column.
            ok = db.executeSQL(sInsert + segnaposti(int(valori.size())) + u')', valori, sOrigine);
        } else {
            ++e.esistenti;
            if (!segnalaDubbi(i, lRid, e))
                return false;
            // Most rows clear nothing: their prices are not read twice.
            const bool togliRiferimenti = (m_chiavi.iva <= 0 && stato.iva)
                                          || (m_chiavi.unitaMisura <= 0 && stato.unitaMisura);
            // stato was read inside the transaction and so already shows what earlier rows did to
            // this product. That is why no table of products met is needed here, unlike in
            // cercaAzzeramenti.
            if (togliRiferimenti || prezzoVuoto(i))
                if (const int bits = azzerati(i, stato))
                    e.segnalate << RigaSegnalata{numeroRiga(i), false, motivoAzzerati(bits)};
            const QString s = getElencoValoriUpdate(i, valori);
            // Must be added after the SET values, since its placeholder is the last one in the
            // statement.
            valori << lRid;
            ok = db.executeSQL(QStringLiteral("UPDATE Prodotti SET ") + s + QStringLiteral(" WHERE RID = ?"), valori,
                               sOrigine);
        }
        if (!ok)
            return interrompi(sRifiutata + QStringLiteral("il database non ha accettato il prodotto"));
    }
    return true;
}

// Runs the whole list as one transaction and shows the outcome. The steps after it keep their
// order: connections, then fine, then the message, so that the caller can tidy its window before
// the user is asked to read.
EsitoImportazione cImportazioneProdotti::importa(const std::function<void(int, int)>& avanzamento,
                                                const std::function<void()>& fine)
{
    EsitoImportazione e;
    const int prima = ado().getConnectionCount();
    const bool ok = eseguiTransazione(ado(), origine("importa"), [&]() -> bool {
        // Run again whole after a deadlock: the counts and the codes given
        // start over.
        e = EsitoImportazione();
        m_ultimoGenerato.clear();
        return eseguiRighe(e, avanzamento);
    });
    // Brings the number of connections back to what it was before the run, whatever the outcome;
    // those that were already open are left alone.
    while (ado().getConnectionCount() > prima)
        ado().disconnect();
    if (fine)
        fine();
    if (ok) {
        e.stato = EsitoImportazione::Completata;
        msgInformazione(testoRiepilogo(e));
    } else {
        // The counts in the result are those reached when the run stopped and describe rows that
        // were not kept. Callers must look at stato before using them.
        e.stato = EsitoImportazione::Interrotta;
        msgInformazione(testoInterruzione(e));
    }
    return e;
}

} // namespace importazioni
