// Main database: chart of accounts, causals and document types, the rows
// that steer what a document and a journal entry do.

#include "cSchema.h"

namespace schema {

// Declares the rows that decide how a document behaves: a document type names a causal and a
// counter, and the causal names accounts and warehouses. PianoConti is added before Causali, and
// Causali before TipoDocumenti, so that each reference finds its parent. Magazzini and Numeratori
// must already have been added by the caller. The last table holds a row per journal year, which a
// saving transaction locks on the server kinds while it takes the next entry number.
void aggiungiContabilita(Schema& s)
{
    // Shared by the four account columns of Causali. They pass no OnDelete action, so the database
    // refuses to delete an account while any causal still names it in one of them.
    const QString contoInUso = QStringLiteral("an account named by a causal cannot be deleted");
    const QString magazzinoInUso = QStringLiteral("a warehouse named by a causal cannot be deleted");

    // The tree exists only in CODICE: account 01020003 lies under 01020, which lies under 01. No
    // column points to a parent, so the database neither checks that the parent exists nor refuses
    // to delete one that has children. Changing a short code therefore means changing the codes
    // below it as well. Causals and journal lines refer to RID, so they keep their account when a
    // code changes.
    s.table(QStringLiteral("PianoConti"),
            QStringLiteral("Chart of accounts; codes of 2 (mastro), 5 (conto) and 8 (sottoconto) characters."))
        .key()
        .text(QStringLiteral("CODICE"), 8).notNull().unique()
            .note(QStringLiteral("a code's leading 2 and 5 characters name its parents"))
        .text(QStringLiteral("DESCRIZIONE"), 50);

    // Origine and Destinazione say what kind of party stands on each side, and the warehouse
    // columns matter for the value 3: Origine 3 with Destinazione 1 describes goods leaving a
    // warehouse for a customer. Most switches store -1 for on, but MostraVB must store 1, because
    // the client compares with 1 and would miss -1. With ScadenzeNegative on, a due date of 100.00
    // is stored as -100.00. Taglio is a switch here, while the column of that name on document
    // lines holds a unit cost.
    s.table(QStringLiteral("Causali"),
            QStringLiteral("Causals: what each side of a document is, stock, journal and due-date switches, "
                           "counter-accounts."))
        .key()
        .text(QStringLiteral("CODICE"), 10).notNull().unique()
        .text(QStringLiteral("DESCRIZIONE"), 50)
        .integer(QStringLiteral("FK_ContoDare1"))
            .references(QStringLiteral("PianoConti"), contoInUso).index()
        .integer(QStringLiteral("FK_ContoDare2"))
            .references(QStringLiteral("PianoConti"), contoInUso).index()
        .integer(QStringLiteral("FK_ContoAvere1"))
            .references(QStringLiteral("PianoConti"), contoInUso).index()
        .integer(QStringLiteral("FK_ContoAvere2"))
            .references(QStringLiteral("PianoConti"), contoInUso).index()
        .smallint(QStringLiteral("Taglio")).defaultValue(0)
            .note(QStringLiteral("switch -1/0: lines carry the unit cost that selects their stock layer"))
        .smallint(QStringLiteral("GeneraScad")).defaultValue(0).note(QStringLiteral("switch -1/0: due dates"))
        .smallint(QStringLiteral("ScadenzeNegative")).defaultValue(0)
            .note(QStringLiteral("switch -1/0: negative due dates"))
        .smallint(QStringLiteral("MostraVB")).defaultValue(0)
            .note(QStringLiteral("switch 1/0: the client selects MOSTRAVB = 1"))
        .smallint(QStringLiteral("GeneraPN")).defaultValue(0).note(QStringLiteral("switch -1/0: journal entry"))
        .smallint(QStringLiteral("Operazione")).defaultValue(0).note(QStringLiteral("switch -1/0: lines move stock"))
        .smallint(QStringLiteral("Origine")).defaultValue(0)
            .note(QStringLiteral("0 none, 1 customer, 2 supplier, 3 warehouse"))
        .integer(QStringLiteral("FK_MagazzinoOrig"))
            .references(QStringLiteral("Magazzini"), magazzinoInUso).index()
        .smallint(QStringLiteral("Destinazione")).defaultValue(0)
            .note(QStringLiteral("0 none, 1 customer, 2 supplier, 3 warehouse"))
        .integer(QStringLiteral("FK_MagazzinoDest"))
            .references(QStringLiteral("Magazzini"), magazzinoInUso).index();

    // RDA2 picks the part of the taxable amount that RDA1 applies to: on 1000.00 with RDA2 50 and
    // RDA1 20, 500.00 is subject and 100.00 is withheld. Movimenti has its own RDA1, RDA2 and
    // USAPREZZIIVA, so a document can hold values that differ from its type's. REPORT stores a
    // file name and not a key, so renaming a report file leaves the types that use it pointing at
    // the old name. Changing CODICE likewise detaches the printer that users have set for the
    // type.
    s.table(QStringLiteral("TipoDocumenti"),
            QStringLiteral("Document types: causal, counter, report, print and counter-sale switches."))
        .key()
        .text(QStringLiteral("CODICE"), 10).notNull().unique()
            .note(QStringLiteral("also the key of the type's printer in the user settings"))
        .text(QStringLiteral("DESCRIZIONE"), 50)
        .integer(QStringLiteral("FK_CAUSALE"))
            .references(QStringLiteral("Causali"),
                        QStringLiteral("a causal in use cannot be deleted: the editor relies on the database"))
            .index()
        .integer(QStringLiteral("NCONTATORE"))
            .references(QStringLiteral("Numeratori"),
                        QStringLiteral("a type's documents take their numbers from its counter; a type "
                                       "without its counter cannot be loaded"))
            .index()
        .smallint(QStringLiteral("ACCOMPAGNATORIO")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("MOSTRAVB")).defaultValue(0)
            .note(QStringLiteral("switch 1/0: the client selects MOSTRAVB = 1"))
        .smallint(QStringLiteral("NONSTAMPAREVB")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("STAMPAELENCOSPECIALE")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("MODIFICAPREZZOACQUISTO")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("USAPREZZIIVA")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("FLEXCOUNTER")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("HIDEMENU")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("HIDERICERCA")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("USARDA")).defaultValue(0).note(QStringLiteral("switch 1/0: withholding tax"))
        .real(QStringLiteral("RDA1")).defaultValue(0).note(QStringLiteral("withholding rate in percent"))
        .real(QStringLiteral("RDA2")).defaultValue(0).note(QStringLiteral("share of the taxable amount in percent"))
        .text(QStringLiteral("DESCSTAMPA"), 50).note(QStringLiteral("document title printed on the report"))
        .text(QStringLiteral("REPORT"), 255).note(QStringLiteral("a report file of function 1 (FunzionalitaReport)"));

    // Journal entry numbers are the greatest number of the year plus one.
    // On the server kinds a saving transaction locks the year's row here
    // before it reads that greatest number, so that two programs never take
    // one number; the embedded kind's write transaction already serialises.
    s.table(QStringLiteral("AnniPrimaNota"),
            QStringLiteral("One row per journal year, locked while a transaction takes the year's next entry "
                           "number."))
        .key()
        .integer(QStringLiteral("ANNO")).notNull().unique()
            .note(QStringLiteral("the calendar year of the entries' Data; the row is written on first use"));
}

}
