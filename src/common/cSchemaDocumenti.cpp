// Main database: the journal with its due dates, documents and their lines
// (counter sales included), the links of generated documents, the sell-out
// set-up and the statement print buffer.

#include "cSchema.h"

namespace schema {

// Declares the tables that daily work fills: journal entries with their lines and due dates, then
// document headers with their lines, and last the links, the sell-out set-up and the statement
// buffer. A document points to the entries posted from it, and an entry can point back to its
// document, but only the first direction is enforced. This function has to run after the other
// themes, because its tables refer to parties, accounts, causals, document types and products.
// Entry numbers restart each year: 2024/1 and 2025/1 can both exist, while a second 2024/1 is
// refused.
void aggiungiDocumenti(Schema& s)
{
    // The %1 is filled separately for each reference, which gives every column its own reason
    // text. These references take no OnDelete action, so a causal, cost centre, bank or payment
    // terms still named by an entry or a document cannot be removed. The columns may be Null, and
    // a Null blocks nothing.
    const QString inUso = QStringLiteral("%1 in use cannot be deleted: its editor relies on the database");
    // Used by both PrimaNota and Movimenti, so a party is held by either one: a customer with no
    // documents but a single journal entry is still refused. The card has no need to count rows
    // first, but it does have to handle the database's refusal.
    const QString parteInUso = QStringLiteral("a customer or supplier with documents or journal entries cannot "
                                              "be deleted: the card relies on the database");

    // --- Journal ------------------------------------------------------------------
    s.table(QStringLiteral("PrimaNota"),
            QStringLiteral("Journal entries, numbered per calendar year of Data."))
        .key()
        .integer(QStringLiteral("Progressivo")).index()
            .note(QStringLiteral("greatest number of the year of Data + 1"))
        .date(QStringLiteral("Data")).index().note(QStringLiteral("operation date"))
        .date(QStringLiteral("DataValuta")).index()
            .note(QStringLiteral("value date; first date of the due dates; statements, opening balances and "
                                 "balances select by it"))
        .integer(QStringLiteral("FK_Causale"))
            .references(QStringLiteral("Causali"), inUso.arg(QStringLiteral("a causal"))).index()
        .integer(QStringLiteral("FK_Anagrafe")).references(QStringLiteral("Anagrafiche"), parteInUso).index()
        .integer(QStringLiteral("FK_CentroCosto"))
            .references(QStringLiteral("CentriCosto"), inUso.arg(QStringLiteral("a cost centre"))).index()
        .text(QStringLiteral("CodicePartita"), 50)
        .text(QStringLiteral("Descrizione"), 255)
        .text(QStringLiteral("Riferimenti"), 255)
        .text(QStringLiteral("NumDocumento"), 50)
        .money(QStringLiteral("Importo"))
        .integer(QStringLiteral("RifMovimento")).index()
            .note(QStringLiteral("the document the entry was opened from; not enforced: deleting a document "
                                 "removes its header before the entries that name it"))
        .integer(QStringLiteral("FK_Pagamento"))
            .references(QStringLiteral("Pagamenti"), inUso.arg(QStringLiteral("payment terms"))).index()
        .integer(QStringLiteral("ANNO"))
            .note(QStringLiteral("year of Data, written with the number; with Progressivo unique, the guard "
                                 "against one journal number given twice in a year"))
        .uniqueOn({QStringLiteral("ANNO"), QStringLiteral("Progressivo")});

    // Deleting an entry takes its lines with it, while an account stays as long as one line names
    // it. Both amounts are NOT NULL with default 0 because in SQL a Null operand makes Dare -
    // Avere Null, and the line would drop out of the sum. A sale of 122.00 might have one line
    // with Dare 122.00 and two with Avere 100.00 and 22.00, so the sides agree; the table itself
    // does not check that. In the closing index the two keys come first to find the lines, and the
    // amounts follow so that they are read from the index.
    s.table(QStringLiteral("PrimaNotaDettagli"), QStringLiteral("Debit and credit lines of a journal entry."))
        .key()
        .integer(QStringLiteral("FK_PrimaNota")).notNull()
            .references(QStringLiteral("PrimaNota"), QStringLiteral("lines belong to their entry"), OnDelete::Cascade)
            .index()
        .integer(QStringLiteral("FK_Conto")).notNull()
            .references(QStringLiteral("PianoConti"), QStringLiteral("an account with journal lines cannot be deleted"))
            .index()
        .money(QStringLiteral("Dare")).notNull().defaultValue(0)
            .note(QStringLiteral("debit; a line names one side only, the other keeps 0"))
        .money(QStringLiteral("Avere")).notNull().defaultValue(0)
            .note(QStringLiteral("credit; an empty amount is written as 0, never Null (balances sum both sides)"))
        // Covers a balance: the lines of an entry on one account are summed
        // without reading the table's rows.
        .indexOn({QStringLiteral("FK_PrimaNota"), QStringLiteral("FK_Conto"), QStringLiteral("Dare"),
                  QStringLiteral("Avere")});

    // An entry has as many rows as it has instalments, and none when its causal generates no due
    // dates. The cascade means that code deleting an entry has no separate step for them. IMPORTO
    // keeps its sign, so code that adds up due dates must not take absolute values: 100.00 and
    // -100.00 cancel out. The index on DATA serves look-ups by period across entries.
    s.table(QStringLiteral("Scadenze"), QStringLiteral("Due dates (instalments) of a journal entry."))
        .key()
        .integer(QStringLiteral("FK_PrimaNota")).notNull()
            .references(QStringLiteral("PrimaNota"), QStringLiteral("due dates are deleted together with their entry"),
                        OnDelete::Cascade)
            .index()
        .date(QStringLiteral("DATA")).index()
        .money(QStringLiteral("IMPORTO")).note(QStringLiteral("negative when the causal asks for it"));

    // --- Documents ------------------------------------------------------------------
    const QString magazzinoInUso = QStringLiteral("a warehouse named by documents cannot be deleted");
    // Goes with OnDelete::SetNull on both journal links of Movimenti, so the document outlives its
    // entry and simply shows no link any more. A cascade here would delete documents together with
    // an entry, and a refusal would stop a posting from being undone. The opposite link,
    // RifMovimento, could not be a reference in this order of tables, since PrimaNota is added
    // before Movimenti.
    const QString registrazione = QStringLiteral("deleting a journal entry clears the documents' link to it");
    // A number is unique only within its type and year, so number 15 may exist for two types, or
    // for one type in 2024 and again in 2025. ANNO is stored apart from DATA because the unique
    // index needs it as a column. FK_TIPODOCUMENTO has no index of its own: the unique index
    // begins with it and serves the same look-ups. The delivery address columns belong to the
    // document, so they can differ from the party's card. A header can go only after its lines,
    // which hold it by a refusing reference.
    s.table(QStringLiteral("Movimenti"),
            QStringLiteral("Document headers (counter sales included: one document holds the sales of one "
                           "till, day and customer)."))
        .key()
        .integer(QStringLiteral("PROGRESSIVO")).notNull().note(QStringLiteral("document number"))
        .integer(QStringLiteral("ANNO")).notNull().note(QStringLiteral("year of the number"))
        .date(QStringLiteral("DATA")).notNull().index()
        .text(QStringLiteral("NUMEROORIGINALE"), 50).note(QStringLiteral("number of the counterpart's document"))
        .date(QStringLiteral("DATAORIGINALE"))
        .integer(QStringLiteral("FK_TIPODOCUMENTO")).notNull()
            .references(QStringLiteral("TipoDocumenti"),
                        QStringLiteral("a document type with documents cannot be deleted: its editor relies on "
                                       "the database"))
        .integer(QStringLiteral("FK_ORIGINE")).references(QStringLiteral("Magazzini"), magazzinoInUso).index()
        .integer(QStringLiteral("FK_DESTINAZIONE")).references(QStringLiteral("Magazzini"), magazzinoInUso).index()
        .integer(QStringLiteral("FK_CONTROPARTITA")).references(QStringLiteral("Anagrafiche"), parteInUso).index()
            .note(QStringLiteral("Null when none (the document generation writes 0 for none: write Null)"))
        .integer(QStringLiteral("FK_PAGAMENTO"))
            .references(QStringLiteral("Pagamenti"), inUso.arg(QStringLiteral("payment terms"))).index()
        .integer(QStringLiteral("FK_BANCA"))
            .references(QStringLiteral("Banche"), inUso.arg(QStringLiteral("a bank"))).index()
        .text(QStringLiteral("RIFERIMENTI"), 255)
        .text(QStringLiteral("CODPARTITA"), 50)
        .text(QStringLiteral("VIACONS"), 255)
        .text(QStringLiteral("CIVICOCONS"), 10)
        .text(QStringLiteral("CITTACONS"), 255)
        .text(QStringLiteral("PROVINCIACONS"), 2)
        .text(QStringLiteral("CAPCONS"), 5)
        .text(QStringLiteral("TELEFONOCONS"), 50)
        .text(QStringLiteral("FAXCONS"), 50)
        .date(QStringLiteral("DATACONS"))
        .text(QStringLiteral("ORACONS"), 20).note(QStringLiteral("delivery time as text"))
        .real(QStringLiteral("PESOCONS")).note(QStringLiteral("weight, kilograms"))
        .integer(QStringLiteral("COLLICONS")).note(QStringLiteral("parcels"))
        .integer(QStringLiteral("FK_ASPETTOCONS"))
            .references(QStringLiteral("AspettoEsteriore"), inUso.arg(QStringLiteral("a goods appearance"))).index()
        .integer(QStringLiteral("FK_CAUSALETRASPORTO"))
            .references(QStringLiteral("CausaliTrasporto"), inUso.arg(QStringLiteral("a transport causal"))).index()
        .integer(QStringLiteral("FK_SPEDIZIONE"))
            .references(QStringLiteral("Spedizioni"), inUso.arg(QStringLiteral("a shipping method"))).index()
        .money(QStringLiteral("TOTIMPONIBILE"))
        .money(QStringLiteral("TOTIMPOSTA"))
        .real(QStringLiteral("RDA1")).note(QStringLiteral("withholding percentage"))
        .real(QStringLiteral("RDA2")).note(QStringLiteral("share of the taxable amount subject to withholding"))
        .money(QStringLiteral("TOTRDA"))
        .money(QStringLiteral("TOTDOCUMENTO"))
        .smallint(QStringLiteral("USAPREZZIIVA")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .integer(QStringLiteral("PROGELENCOSPECIALE")).note(QStringLiteral("special-list number; -1 none"))
        .text(QStringLiteral("DESTELENCOSPECIALE"), 255)
        .text(QStringLiteral("DOCUMELENCOSPECIALE"), 255)
        .text(QStringLiteral("AUTELENCOSPECIALE"), 255)
        .integer(QStringLiteral("FK_PRIMANOTA"))
            .references(QStringLiteral("PrimaNota"), registrazione, OnDelete::SetNull).index()
            .note(QStringLiteral("the journal entry posted from the document"))
        .integer(QStringLiteral("FK_PNPAGAMENTO"))
            .references(QStringLiteral("PrimaNota"), registrazione, OnDelete::SetNull).index()
            .note(QStringLiteral("the journal entry of the payment collected"))
        .date(QStringLiteral("DATASTAMPA")).note(QStringLiteral("date of the first print"))
        .smallint(QStringLiteral("ID_CASSA")).note(QStringLiteral("till that recorded a counter sale"))
        // Number look-ups by type and year; the number is unique there (the
        // yearly counter hands it out, the window checks a typed one).
        .uniqueOn({QStringLiteral("FK_TIPODOCUMENTO"), QStringLiteral("ANNO"), QStringLiteral("PROGRESSIVO")})
        // A customer's documents of a period (the till's customer summary):
        // the default counter customer holds most documents, so neither the
        // customer nor the date alone narrows them.
        .indexOn({QStringLiteral("FK_CONTROPARTITA"), QStringLiteral("DATA")})
        // A till's documents in number order: the till steps from a sale to
        // the next or the previous one without sorting the year.
        .indexOn({QStringLiteral("FK_TIPODOCUMENTO"), QStringLiteral("ID_CASSA"), QStringLiteral("PROGRESSIVO")})
        // A customer's documents on a till by date: the counter-sale
        // customer's document of the day is one seek.
        .indexOn({QStringLiteral("FK_TIPODOCUMENTO"), QStringLiteral("ID_CASSA"), QStringLiteral("FK_CONTROPARTITA"),
                  QStringLiteral("DATA")});

    // Serves the references to products, VAT rates, units and salesmen, all of which refuse the
    // delete. One old line is enough to keep such a row. The reference to the header has its own
    // text because its reason is the stock and not the name.
    const QString tabellaInUso = QStringLiteral("%1 named by document lines cannot be deleted");
    // Amounts build up from the unit: Prezzo 100.00 less ScontoNetto 10.00 gives PrezzoNetto
    // 90.00; with Quantita 3, TotPrezzoNetto is 270.00, and at ValoreIva 22 Iva is 19.80 and
    // TotaleIva 59.40. Code, description and rate are stored on the line, so it does not depend on
    // later edits of the product or the VAT row. The header reference must not become a cascade,
    // since the database would then drop lines without giving stock back. FK_Movimento needs no
    // index of its own because the closing one starts with it. Lines with EXTRAPROG 1, 1 and 2 are
    // two sales.
    s.table(QStringLiteral("DettagliMovimento"),
            QStringLiteral("Document lines; a counter sale is the group of lines sharing EXTRAPROG."))
        .key()
        .integer(QStringLiteral("FK_Movimento")).notNull()
            .references(QStringLiteral("Movimenti"),
                        QStringLiteral("lines carry stock effects: the code that deletes a document removes "
                                       "them (giving the stock back) before the header"))
        .integer(QStringLiteral("FK_Prodotto"))
            .references(QStringLiteral("Prodotti"), tabellaInUso.arg(QStringLiteral("a product"))).index()
            .note(QStringLiteral("Null when the line names no product (the generation's reference line writes "
                                 "0 when \"/D\" is missing: write Null)"))
        .text(QStringLiteral("CodProdotto"), 50)
            .note(QStringLiteral("first character: the bill-of-materials or free-text mark"))
        .text(QStringLiteral("DescProdotto"), 255)
        .real(QStringLiteral("Quantita")).defaultValue(0)
        .money(QStringLiteral("Prezzo")).defaultValue(0).note(QStringLiteral("list unit price"))
        .money(QStringLiteral("ScontoNetto")).defaultValue(0).note(QStringLiteral("discount amount per unit"))
        .money(QStringLiteral("PrezzoNetto")).defaultValue(0).note(QStringLiteral("net unit price"))
        .money(QStringLiteral("TotPrezzoNetto")).defaultValue(0).note(QStringLiteral("taxable amount of the line"))
        .money(QStringLiteral("Iva")).defaultValue(0).note(QStringLiteral("VAT per unit"))
        .money(QStringLiteral("TotaleIva")).defaultValue(0)
        .money(QStringLiteral("TotaleRiga")).defaultValue(0)
        .integer(QStringLiteral("FK_IVA"))
            .references(QStringLiteral("Iva"), tabellaInUso.arg(QStringLiteral("a VAT rate"))).index()
        .real(QStringLiteral("ValoreIva")).defaultValue(0).note(QStringLiteral("VAT rate in percent"))
        .integer(QStringLiteral("Pos"))
        .real(QStringLiteral("Sconto")).defaultValue(0)
        .real(QStringLiteral("Sconto2")).defaultValue(0)
        .real(QStringLiteral("Sconto3")).defaultValue(0)
        .money(QStringLiteral("Taglio")).defaultValue(0).note(QStringLiteral("unit cost of the stock layer moved"))
        .integer(QStringLiteral("FK_UM"))
            .references(QStringLiteral("UnitaMisura"), tabellaInUso.arg(QStringLiteral("a unit of measure"))).index()
        .text(QStringLiteral("CODIVA"), 20)
        .datetime(QStringLiteral("Ora")).note(QStringLiteral("moment of the insert, from the server's clock"))
        .integer(QStringLiteral("IK_DETTAGLIOMOVIMENTO")).index()
            .note(QStringLiteral("a component's kit line (RID); 0 or Null on other lines; not enforced: "
                                 "lines of a sale are deleted kit line first"))
        .integer(QStringLiteral("EXTRAPROG")).note(QStringLiteral("sub-number of a counter sale"))
        .integer(QStringLiteral("FK_VENDITORE"))
            .references(QStringLiteral("Venditori"), tabellaInUso.arg(QStringLiteral("a salesman"))).index()
        // A document's lines, sale by sale, in position order.
        .indexOn({QStringLiteral("FK_Movimento"), QStringLiteral("EXTRAPROG"), QStringLiteral("Pos")});

    // One row stands for one source, so documents 10, 11 and 12 merged into document 20 give three
    // rows with the same destination. Both columns are indexed, so links can be followed from
    // either end. Deleting 20 removes the three rows by cascade, but deleting 10 leaves its row
    // behind unless the deleting code removes it, since no reference covers that side.
    s.table(QStringLiteral("DocGenerati"),
            QStringLiteral("Which source document went into which generated document."))
        .key()
        .integer(QStringLiteral("FK_MOVORIGINE")).notNull().index()
            .note(QStringLiteral("the source document; not enforced: deleting a source removes its links"))
        .integer(QStringLiteral("FK_MOVDESTINAZIONE")).notNull()
            .references(QStringLiteral("Movimenti"),
                        QStringLiteral("the links of a generated document go with it"), OnDelete::Cascade)
            .index();

    // --- Set-up and print buffer -------------------------------------------------------
    s.table(QStringLiteral("SellOutConfig"),
            QStringLiteral("Document types counted by the sell-out analysis: Tipo 1 effective, 2 returns."))
        .key()
        .integer(QStringLiteral("Tipo")).notNull().note(QStringLiteral("1 effective, 2 non-effective"))
        .integer(QStringLiteral("FK_TipoDocumento")).notNull().index()
            .note(QStringLiteral("not enforced: a row whose type was deleted stays and is not shown"))
        .uniqueOn({QStringLiteral("Tipo"), QStringLiteral("FK_TipoDocumento")});

    // Rows hold finished texts and amounts without references to the journal or the parties, so a
    // waiting print never blocks a delete elsewhere and does not follow later edits. The writer
    // must insert rows in the order they should appear, because the key is the only ordering. Two
    // statements started on one computer share COMPUTER and differ in IDSTAMPA, so a delete by
    // COMPUTER alone would empty both. Age is what marks leftovers: a row written on Monday at
    // 9:00 counts as abandoned after Tuesday at 9:00, and a younger one may belong to a print
    // still running.
    s.table(QStringLiteral("TMP_ESTRATTO"),
            QStringLiteral("Statement print buffer: the rows of each print, told apart by computer and print id, in "
                           "key order."))
        .key().note(QStringLiteral("insertion order, which the statement reports print in"))
        .text(QStringLiteral("COMPUTER"), 255).notNull().index()
        .integer(QStringLiteral("Prog"))
        .date(QStringLiteral("Data"))
        .date(QStringLiteral("DataValuta"))
        .text(QStringLiteral("CodCausale"), 20)
        .text(QStringLiteral("Causale"), 255)
        .integer(QStringLiteral("NumContropartita"))
        .text(QStringLiteral("Contropartita"), 255)
        .text(QStringLiteral("Conto"), 255)
        .money(QStringLiteral("Importo"))
        .text(QStringLiteral("Descrizione"), 255)
        .text(QStringLiteral("Riferimento"), 255)
        .text(QStringLiteral("CentroCosto"), 255)
        .text(QStringLiteral("CodicePartita"), 50)
        .text(QStringLiteral("IDSTAMPA"), 40)
            .note(QStringLiteral("the print's own id: a print selects, and deletes, only its own rows"))
        .datetime(QStringLiteral("DATAORA"))
            .note(QStringLiteral("when the row was written; a computer's rows older than a day are left over "
                                 "from a print that never ended"))
        .indexOn({QStringLiteral("COMPUTER"), QStringLiteral("IDSTAMPA")});
}

}
