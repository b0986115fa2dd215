/*
 * Edits the rows of the document in m_doc: adding, merging, rewriting, deleting, copying and
 * pasting them, and expanding a kit into component rows placed right below it. Additions go
 * through addElement, which takes a snapshot and calls scriviRiga; for a kit, scriviRiga calls
 * getProdFigli, which calls scriviRiga again for each component. Rows refer to each other by index
 * as well as by key, so insertions in the middle go through inserisci, which shifts the stored
 * indexes. Deleting only marks a row, so indexes hold. Adding does not refresh the totals;
 * deleting and pasting do.
 */
#include "cRigheDocumento.h"

#include "rules/bComponentiDistinta.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"

// One copied row, shared by the whole program rather than held per document, so a row copied in
// one document can be pasted into another. Empty until copiaRiga first succeeds.
std::optional<cRigaDocumento> gRigaCopiata;

namespace {

const QString kModulo = QStringLiteral("frmMovimento");

const Decimale kZero = Decimale::fromInt(0);
const Decimale kUno = Decimale::fromInt(1);

Decimale dec(Currency c)
{
    return Decimale::fromCurrency(c);
}

// As the grid shows a value: DecimaliDopo decimals, halves away from zero.
Currency mostrato(Currency c)
{
    return c.rounded(gDecimaliDopo);
}

// Rounds twice: first to the 4 decimals Currency holds, then to the grid's. With 2 grid decimals,
// 1.00496 becomes 1.0050 and then 1.01, where a single rounding would give 1.00.
Currency mostrato(const Decimale& d)
{
    return d.arrotondatoLontano(4).toCurrency().rounded(gDecimaliDopo);
}

// A number as the grid writes it among the discounts: "10", "5", "12,5".
QString testoNumero(const Decimale& d)
{
    QString s = d.toString();
    // Zeros are cut only after a decimal point, otherwise "10" would turn into "1". "12.50"
    // becomes "12.5" and then "12,5"; "-0.00" shrinks to "-0", which the next check turns into
    // "0".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == QStringLiteral("-0"))
        s = QStringLiteral("0");
    return s.replace(u'.', u',');
}

// 1 + rate/100.
Decimale fattoreIva(const Decimale& aliquota)
{
    return kUno + aliquota.diviso10(2);
}

Decimale fattoreSconto(const Decimale& s)
{
    return kUno - s.diviso10(2);
}

} // namespace

QString cRigheDocumento::testoSconti(const Decimale& s1, const Decimale& s2, const Decimale& s3)
{
    return testoNumero(s1) + u'+' + testoNumero(s2) + u'+' + testoNumero(s3);
}

// A component points to its kit by key when the kit is stored, by row index when it is not yet;
// scriviRiga sets one or the other.
bool cRigheDocumento::figlio(const cRigaDocumento& r)
{
    return r.lIdDistinta > 0 || r.iRigaDistinta >= 0;
}

// A kit is recognised by the first character of gDistintaBase. The empty check matters: every
// string starts with an empty one, so without it each product would count as a kit.
bool cRigheDocumento::codiceDistinta(const QString& sCodice)
{
    return !gDistintaBase.isEmpty() && sCodice.startsWith(gDistintaBase.left(1));
}

bool cRigheDocumento::appartiene(const cRigaDocumento& r, int iKit) const
{
    if (iKit < 0 || iKit >= m_doc.righe.size())
        return false;
    const cRigaDocumento& kit = m_doc.righe.at(iKit);
    // The kit's key must be positive before it is compared: an unsaved kit has key 0, the same
    // value ordinary rows carry in lIdDistinta.
    if (kit.lRid > 0 && r.lIdDistinta == kit.lRid)
        return true;
    return r.iRigaDistinta == iKit;
}

// Relies on components lying directly below their kit with nothing between. Returns the index
// after the last one, or iKit + 1 when the kit has none. Rows marked Eliminata still count as part
// of the block.
int cRigheDocumento::fineBlocco(int iKit) const
{
    int j = iKit + 1;
    while (j < m_doc.righe.size() && figlio(m_doc.righe.at(j)))
        ++j;
    return j;
}

QList<int> cRigheDocumento::figli(int iKit) const
{
    QList<int> out;
    if (iKit < 0)
        return out;
    for (int j = iKit + 1; j < fineBlocco(iKit); ++j)
        out << j;
    return out;
}

// Inserting moves the rows from iPos down by one, so each saved index at or past iPos moves too.
// With an insertion at 3, components of an unsaved kit at 5 must now point to 6, while those of a
// kit at 2 stay as they are. The new row's own iRigaDistinta is taken as already right.
void cRigheDocumento::inserisci(int iPos, const cRigaDocumento& r)
{
    for (cRigaDocumento& x : m_doc.righe)
        if (x.iRigaDistinta >= iPos)
            ++x.iRigaDistinta;
    m_doc.righe.insert(iPos, r);
    if (m_doc.iRigaSelezionata >= iPos)
        ++m_doc.iRigaSelezionata;
    if (lPosAggiunta >= iPos)
        ++lPosAggiunta;
    if (lRigaEliminata >= iPos)
        ++lRigaEliminata;
}

// Marks the rows from iRiga to the end as modified. Only Invariata changes: a Nuova row must stay
// new and an Eliminata row must stay deleted.
void cRigheDocumento::updateNextRow(int iRiga)
{
    for (int j = int(m_doc.righe.size()) - 1; j >= qMax(iRiga, 0); --j) {
        cRigaDocumento& r = m_doc.righe[j];
        if (r.stato == StatoRiga::Invariata)
            r.stato = StatoRiga::Modificata;
    }
}

// Finds the first live row into which d can be merged, or -1. Product, description, discounts and
// list price as shown must agree; a row without a VAT key accepts any VAT. The net price is not
// compared. Codes starting with "/" are never merged. The output arguments are written only on a
// match.
int cRigheDocumento::controllaPresenzaElemento(const cDatiRiga& d, bool bFiglio, int iKit, Decimale& quantitaTrovata,
                                               qint32* lRidTrovato) const
{
    if (d.sCodice.startsWith(u'/'))
        return -1;
    const Currency listino = mostrato(d.prezzoListino);
    for (int i = 0; i < m_doc.righe.size(); ++i) {
        const cRigaDocumento& r = m_doc.righe.at(i);
        if (r.stato == StatoRiga::Eliminata)
            continue;
        if (r.lIdProdotto != d.lIdProdotto || !(r.lIdIva == d.lIdIva || r.lIdIva <= 0)
            || r.sDescrizione != d.sDescrizione || mostrato(r.prezzoListino) != listino || !(r.sconto1 == d.sconto1)
            || !(r.sconto2 == d.sconto2) || !(r.sconto3 == d.sconto3))
            continue;
        // A component merges only within its own kit, and an ordinary row never merges into a
        // component, even for the same product.
        if (bFiglio ? !appartiene(r, iKit) : figlio(r))
            continue;
        if (!bFiglio && lRidTrovato)
            *lRidTrovato = r.lRid;
        quantitaTrovata = r.quantita;
        return i;
    }
    return -1;
}

int cRigheDocumento::addElement(int iRiga, const cDatiRiga& d, const cContestoPrezzi& ctx)
{
    // A kit that cannot be expanded leaves the lines as they were.
    const QList<cRigaDocumento> prima = m_doc.righe;
    // The selection and the insertion point are saved with the rows because inserisci shifts them;
    // restoring the rows alone would leave both pointing at the wrong place.
    const int selPrima = m_doc.iRigaSelezionata;
    const int posPrima = lPosAggiunta;
    int r = -1;
    try {
        r = scriviRiga(iRiga, d, ctx, false, -1, nullptr);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("addElement"));
        r = -1;
    }
    if (r < 0) {
        m_doc.righe = prima;
        m_doc.iRigaSelezionata = selPrima;
        lPosAggiunta = posPrima;
        return -1;
    }
    m_doc.bEdit = true;
    return r;
}

// Marks the old row deleted and adds d in its place. delProdotto resets lPosAggiunta, so the
// insertion falls back to the selection set here: the new row takes index iRiga and the deleted
// one moves down. If an equal live row exists, d is merged there instead.
int cRigheDocumento::sostituisciRiga(int iRiga, cDatiRiga d, const cContestoPrezzi& ctx)
{
    if (iRiga < 0 || iRiga >= m_doc.righe.size())
        return -1;
    delProdotto(iRiga);
    d.bAggiungiPrima = true;
    m_doc.iRigaSelezionata = iRiga;
    return addElement(-1, d, ctx);
}

// Writes d to a row and returns its index, or -1 on failure. A negative iRiga means add: merge
// into an equal row or create one. Otherwise row iRiga is overwritten. Rows may already have
// changed when it fails; addElement undoes that.
int cRigheDocumento::scriviRiga(int iRiga, const cDatiRiga& d, const cContestoPrezzi& ctx, bool bFiglio, int iKit,
                                bool* bCreata)
{
    const bool kit = codiceDistinta(d.sCodice);
    int row = -1;
    Decimale trovata = kZero;
    bool nuova = false;

    if (iRiga < 0) {
        row = controllaPresenzaElemento(d, bFiglio, iKit, trovata);
        if (row >= 0 && kit) {
            // The same kit again: its components grow by the quantity added.
            if (!getProdFigli(row, d.quantita, d, ctx))
                return -1;
            trovata = m_doc.righe.at(row).quantita;
        }
    } else {
        if (iRiga >= m_doc.righe.size())
            return -1;
        row = iRiga;
        if (kit) {
            // The order counts: aggiornaStatisticheFigli multiplies by the component quantities
            // that aggiornaQTFigli has just set.
            aggiornaQTFigli(row, d.quantita);
            aggiornaScontiFigli(row, d.sconto1, d.sconto2, d.sconto3);
            aggiornaStatisticheFigli(row);
        }
    }

    if (row < 0) {
        nuova = true;
        int pos = -1;
        if (bFiglio) {
            // A component goes right after its kit's components.
            pos = fineBlocco(iKit);
        } else if (d.bAggiungiPrima && !m_doc.righe.isEmpty()) {
            // The first insertion goes to the selected row, later ones to lPosAggiunta, so
            // consecutive additions keep their order. When neither gives a valid position the row
            // is appended.
            pos = lPosAggiunta >= 0 ? lPosAggiunta : m_doc.iRigaSelezionata;
        }
        cRigaDocumento r;
        r.stato = StatoRiga::Nuova;
        r.quantitaOriginale = kZero;
        r.taglio = d.taglio;
        if (m_doc.stato.bTaglio)
            r.taglio = d.prezzoNetto;
        r.bNascosta = bFiglio;
        if (bFiglio) {
            const cRigaDocumento& k = m_doc.righe.at(iKit);
            if (k.lRid > 0)
                r.lIdDistinta = k.lRid;
            else
                r.iRigaDistinta = iKit;
        }
        if (pos >= 0 && pos < m_doc.righe.size()) {
            updateNextRow(pos);
            inserisci(pos, r);
            // Set after inserisci, which would otherwise shift it again. For a kit inserted at 2
            // this gives 3; each component then inserted at or before that point pushes it on, so
            // the next product lands below the whole block.
            if (!bFiglio)
                lPosAggiunta = pos + 1;
            row = pos;
        } else {
            m_doc.righe.append(r);
            row = int(m_doc.righe.size()) - 1;
        }
    }

    // Merging adds and rewriting replaces: 2 merged into a row of 3 gives 5, while rewriting that
    // row with 2 gives 2, because trovata stays 0.
    const Decimale q = trovata + d.quantita;
    // Taken only now because inserting can move the rows in memory. For the same reason r must not
    // be used after getProdFigli below.
    cRigaDocumento& r = m_doc.righe[row];
    r.sMarca = d.sMarca;
    r.sCodice = d.sCodice;
    r.lIdProdotto = d.lIdProdotto;
    r.sDescrizione = d.sDescrizione;
    r.lIdIva = d.lIdIva;
    r.sCodIva = d.sCodIva;
    r.sDescIva = d.sDescIva;
    r.valoreIva = d.valoreIva.arrotondatoLontano(2);
    r.quantita = q;
    r.lIdUM = d.lIdUM;
    r.sUM = d.sUM;
    r.sconto1 = d.sconto1;
    r.sconto2 = d.sconto2;
    r.sconto3 = d.sconto3;
    r.sSconto = testoSconti(d.sconto1, d.sconto2, d.sconto3);
    // A kit's list price, net price and amount come from its components, through getProdFigli or
    // aggiornaQTFigli, so the editor's values must not overwrite them.
    if (!kit) {
        r.prezzoListino = mostrato(d.prezzoListino);
        r.prezzoNetto = d.prezzoNetto;
        // Rounded once, at the end. List price 100, VAT 22, discounts 10+5+0 and quantity 2 give
        // 100 * 1.22 * 0.90 * 0.95 * 2 = 208.62.
        r.importo = mostrato(dec(d.prezzoListino) * fattoreIva(r.valoreIva) * fattoreSconto(d.sconto1)
                             * fattoreSconto(d.sconto2) * fattoreSconto(d.sconto3) * q);
    }
    r.stato = r.lRid > 0 ? StatoRiga::Modificata : StatoRiga::Nuova;
    // A rewritten line takes the editor's layer cost (its own, loaded with
    // it); a line merged into keeps the layer its stock moved at.
    if (iRiga >= 0)
        r.taglio = d.taglio;
    r.scontoNetto = d.scontoNetto;
    r.imponibile = mostrato(dec(d.prezzoNetto) * q);
    r.ivaUnitaria = d.ivaUnitaria;
    r.totaleIva = (dec(d.ivaUnitaria) * q).toCurrency();
    r.iElencoSpeciale = d.iElencoSpeciale;

    if (bCreata)
        *bCreata = nuova;
    if (!bFiglio)
        m_doc.iRigaSelezionata = row;

    // Expansion has to wait until the row is written, since getProdFigli reads the kit's code from
    // it and adds to its amount.
    if (nuova && kit && !bFiglio) {
        if (!getProdFigli(row, d.quantita, d, ctx))
            return -1;
    }
    return row;
}

// Adds the components for the given number of kits, then prices the kit row. List and net price
// are for one kit, while the amount grows by the kits added. A component with 2 per kit, net 10
// and VAT 22, for 3 kits, gets quantity 6, adds 20 to the net price and 73.20 to the amount.
// Returns false if the bill cannot be read.
bool cRigheDocumento::getProdFigli(int iKit, const Decimale& quantita, const cDatiRiga& editor,
                                   const cContestoPrezzi& ctx)
{
    if (iKit < 0 || iKit >= m_doc.righe.size())
        return false;
    bool ok = false;
    const QList<cComponenteDistinta> componenti = leggiComponentiDistinta(m_doc.righe.at(iKit).sCodice, &ok);
    if (!ok)
        return false;

    Currency a, b, c;
    QList<int> create; // component lines this expansion made
    for (const cComponenteDistinta& comp : componenti) {
        const Currency listino = prezzoComponente(comp, ctx);
        cRigaEditor e;
        e.sSconto1 = testoNumero(editor.sconto1);
        e.sSconto2 = testoNumero(editor.sconto2);
        e.sSconto3 = testoNumero(editor.sconto3);
        e.sQuantita = testoNumero(quantita);
        // Must come before sScNetto and sIvaProdotto are read from e further down.
        const Currency netto = calcolaPrezzoNetto(e, listino, comp.valoreIva);

        cDatiRiga f;
        f.lIdProdotto = comp.lIdProdotto;
        f.sCodice = comp.sCodice;
        f.sDescrizione = comp.sDescrizione;
        f.lIdIva = comp.lIdIva;
        f.sCodIva = comp.sCodIva;
        f.sDescIva = comp.sDescIva;
        f.valoreIva = comp.valoreIva;
        f.quantita = comp.quantita * quantita;
        f.prezzoNetto = netto;
        f.sconto1 = editor.sconto1;
        f.sconto2 = editor.sconto2;
        f.sconto3 = editor.sconto3;
        f.bAggiungiPrima = editor.bAggiungiPrima;
        f.lIdUM = comp.lIdUM;
        f.sUM = comp.sUM;
        f.scontoNetto = importoTesto(e.sScNetto);
        f.ivaUnitaria = importoTesto(e.sIvaProdotto);
        f.prezzoListino = listino;

        bool creata = false;
        const int row = scriviRiga(-1, f, ctx, true, iKit, &creata);
        if (row < 0)
            return false;
        // The quantity per kit comes from the bill; the same component
        // twice in the bill makes one line holding both quantities. A line
        // the kit had already keeps its own.
        cRigaDocumento& r = m_doc.righe[row];
        if (creata) {
            r.quantitaPerKit = comp.quantita;
            // These indexes stay valid during the loop, because later components are inserted
            // below the ones already there.
            create << row;
        } else if (create.contains(row)) {
            r.quantitaPerKit = r.quantitaPerKit.value_or(kZero) + comp.quantita;
        }

        a += (dec(listino) * comp.quantita).toCurrency();
        b += (comp.quantita * dec(netto) * quantita * fattoreIva(comp.valoreIva)).toCurrency();
        c += (comp.quantita * dec(netto)).toCurrency();
    }
    cRigaDocumento& k = m_doc.righe[iKit];
    k.prezzoListino = mostrato(a);
    k.prezzoNetto = c;
    k.importo = mostrato(k.importo + b);
    return true;
}

// Fills in the missing quantities per kit of a kit's components; those already known are kept. If
// the bill is needed and cannot be read they stay empty, and aggiornaQTFigli then leaves those
// quantities alone.
void cRigheDocumento::risolviQuantitaPerKit(int iKit)
{
    const QList<int> righe = figli(iKit);
    bool mancano = false;
    for (int j : righe)
        mancano = mancano || !m_doc.righe.at(j).quantitaPerKit;
    if (!mancano)
        return;
    const cRigaDocumento& kit = m_doc.righe.at(iKit);
    if (kit.quantitaOriginale.segno() != 0) {
        // From the quantities as stored.
        for (int j : righe) {
            cRigaDocumento& r = m_doc.righe[j];
            // 6 stored pieces for 3 kits give 2 per kit. The 12 decimals keep uneven shares
            // usable: 1 piece for 3 kits gives 0.333333333333, and times 3 that is rounded back to
            // 1 at 6 decimals in aggiornaQTFigli.
            if (!r.quantitaPerKit)
                r.quantitaPerKit = r.quantitaOriginale.diviso(kit.quantitaOriginale, 12);
        }
        return;
    }
    // A kit stored with quantity 0: the bill tells, component by component
    // (same product and code, in the bill's order).
    bool ok = false;
    QList<cComponenteDistinta> distinta = leggiComponentiDistinta(kit.sCodice, &ok);
    if (!ok)
        return;
    // Each bill line is used once, so two rows of the same component take the first and the second
    // matching line instead of both taking the first.
    QList<bool> usata(distinta.size(), false);
    for (int j : righe) {
        cRigaDocumento& r = m_doc.righe[j];
        if (r.quantitaPerKit)
            continue;
        for (int i = 0; i < distinta.size(); ++i) {
            if (usata.at(i) || distinta.at(i).lIdProdotto != r.lIdProdotto || distinta.at(i).sCodice != r.sCodice)
                continue;
            usata[i] = true;
            r.quantitaPerKit = distinta.at(i).quantita;
            break;
        }
    }
}

// Recalculates the components for a new kit quantity and sums them into the kit's prices; the
// kit's own quantity is written by scriviRiga. With 2 per kit, net 10, VAT 22 and 5 kits, the
// component gets 10 pieces, the kit a net price of 20 and an amount of 122. Errors are reported
// here and not passed on.
void cRigheDocumento::aggiornaQTFigli(int iKit, const Decimale& quantita)
{
    try {
        risolviQuantitaPerKit(iKit);
        Currency n, g;
        for (int j : figli(iKit)) {
            cRigaDocumento& r = m_doc.righe[j];
            // A component whose share of the kit is unknown keeps its
            // quantity.
            const Decimale q = r.quantitaPerKit ? (*r.quantitaPerKit * quantita).arrotondato(6) : r.quantita;
            r.quantita = q;
            const Decimale netto = dec(r.prezzoNetto) * q;
            r.importo = mostrato(netto * fattoreIva(r.valoreIva));
            if (r.stato == StatoRiga::Invariata)
                r.stato = StatoRiga::Modificata;
            // The kit's net price is the price of one kit.
            if (r.quantitaPerKit)
                n += (dec(r.prezzoNetto) * *r.quantitaPerKit).toCurrency();
            else if (quantita.segno() != 0)
                n += netto.diviso(quantita, 4).toCurrency();
            g += (netto * fattoreIva(r.valoreIva)).toCurrency();
        }
        cRigaDocumento& k = m_doc.righe[iKit];
        k.prezzoNetto = n;
        k.importo = g;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("aggiornaQTFigli"));
    }
}

void cRigheDocumento::aggiornaScontiFigli(int iKit, const Decimale& s1, const Decimale& s2, const Decimale& s3)
{
    for (int j : figli(iKit)) {
        cRigaDocumento& r = m_doc.righe[j];
        r.sSconto = testoSconti(s1, s2, s3);
        r.sconto1 = s1;
        r.sconto2 = s2;
        r.sconto3 = s3;
    }
}

void cRigheDocumento::aggiornaStatisticheFigli(int iKit)
{
    for (int j : figli(iKit)) {
        cRigaDocumento& r = m_doc.righe[j];
        // On the component's own quantity, as when it was created.
        r.imponibile = mostrato(dec(r.prezzoNetto) * r.quantita);
        r.totaleIva = (dec(r.ivaUnitaria) * r.quantita).toCurrency();
    }
}

void cRigheDocumento::delFigli(int iRiga)
{
    for (int j : figli(iRiga))
        m_doc.righe[j].stato = StatoRiga::Eliminata;
}

// The row and, for a kit, its components are marked before the totals are calculated, since these
// count live rows only. Resetting lPosAggiunta makes the next insertion start from the selection
// again.
void cRigheDocumento::delProdotto(int iRiga)
{
    if (iRiga < 0 || iRiga >= m_doc.righe.size())
        return;
    try {
        if (codiceDistinta(m_doc.righe.at(iRiga).sCodice))
            delFigli(iRiga);
        m_doc.righe[iRiga].stato = StatoRiga::Eliminata;
        updateNextRow(iRiga);
        m_doc.calcolaTotali();
        lPosAggiunta = -1;
        lRigaEliminata = iRiga;
        m_doc.bEdit = true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("delProdotto"));
    }
}

// Copies a row as a new, unsaved one, without its key, stored quantity or layer. Components are
// refused. For a kit only its own row is kept; pasting expands the bill again.
bool cRigheDocumento::copiaRiga(int iRiga)
{
    if (iRiga < 0 || iRiga >= m_doc.righe.size())
        return false;
    const cRigaDocumento& r = m_doc.righe.at(iRiga);
    if (figlio(r))
        return false;
    cRigaDocumento c = r;
    c.lRid = 0;
    c.stato = StatoRiga::Nuova;
    c.quantitaOriginale = kZero;
    c.taglio = Currency::fromRaw(-Currency::kScale);
    c.bNascosta = false;
    c.bEvidenziata = false;
    c.quantitaPerKit.reset();
    gRigaCopiata = c;
    return true;
}

QString cRigheDocumento::domandaIncolla(const cRigaDocumento& r)
{
    return QStringLiteral("Incollare il prodotto ") + (r.lIdProdotto > 0 ? QString::number(r.lIdProdotto) : QString())
        + QStringLiteral(" con quantità ")
        + formattaImporto(QVariant(testoNumero(r.quantita)), gDecimaliDopo);
}

// Pasting goes through addElement, so it can merge: 2 pasted onto an equal row of 3 gives 5. The
// copied row is kept and can be pasted again.
int cRigheDocumento::incollaRiga(const cContestoPrezzi& ctx)
{
    if (!gRigaCopiata)
        return -1;
    const cRigaDocumento& c = *gRigaCopiata;
    cDatiRiga d;
    d.lIdProdotto = c.lIdProdotto;
    d.sMarca = c.sMarca;
    d.sCodice = c.sCodice;
    d.sDescrizione = c.sDescrizione;
    d.lIdIva = c.lIdIva;
    d.sCodIva = c.sCodIva;
    d.sDescIva = c.sDescIva;
    d.valoreIva = c.valoreIva;
    // The prices and the quantity as the copied line showed them.
    d.quantita = c.quantita.arrotondatoLontano(gDecimaliDopo);
    d.prezzoNetto = mostrato(c.prezzoNetto);
    d.sconto1 = c.sconto1;
    d.sconto2 = c.sconto2;
    d.sconto3 = c.sconto3;
    d.lIdUM = c.lIdUM;
    d.sUM = c.sUM;
    d.scontoNetto = c.scontoNetto;
    d.ivaUnitaria = c.ivaUnitaria;
    // The product's special-list flag goes with it.
    d.iElencoSpeciale = c.iElencoSpeciale;
    d.prezzoListino = mostrato(c.prezzoListino);
    const int row = addElement(-1, d, ctx);
    if (row >= 0) {
        m_doc.calcolaTotali();
        m_doc.iRigaSelezionata = row;
    }
    m_doc.bEdit = true;
    return row;
}

// Without bAggiungi, iRiga becomes the only highlighted row; with it, only that row is toggled and
// the others stay as they are.
void cRigheDocumento::evidenziaRighe(int iRiga, bool bAggiungi)
{
    if (iRiga < 0 || iRiga >= m_doc.righe.size())
        return;
    if (!bAggiungi) {
        for (cRigaDocumento& r : m_doc.righe)
            r.bEvidenziata = false;
        m_doc.righe[iRiga].bEvidenziata = true;
        return;
    }
    m_doc.righe[iRiga].bEvidenziata = !m_doc.righe.at(iRiga).bEvidenziata;
}

void cRigheDocumento::swapRoot(int iKit)
{
    for (int j : figli(iKit)) {
        cRigaDocumento& r = m_doc.righe[j];
        r.bMostrata = !r.bMostrata;
    }
}

// Opens an empty row at iRiga; an index equal to the row count appends it. Its state is set to
// Invariata because a default row would count as Nuova.
void cRigheDocumento::spostaRighe(int iRiga)
{
    if (iRiga < 0 || iRiga > m_doc.righe.size())
        return;
    cRigaDocumento vuota;
    vuota.stato = StatoRiga::Invariata;
    vuota.quantita = kZero;
    vuota.quantitaOriginale = kZero;
    inserisci(iRiga, vuota);
}

// Unsaved rows share the empty key, so this can tell only stored rows apart.
int cRigheDocumento::getRowByKey(const QString& sKey) const
{
    for (int i = 0; i < m_doc.righe.size(); ++i)
        if (m_doc.righe.at(i).chiave() == sKey)
            return i;
    return -1;
}
