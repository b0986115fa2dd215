// Main database: payment terms, customers and suppliers, address book.
// Text widths are those of the widest field of any window that writes the
// column (the client's customer card accepts longer postcodes and VAT
// numbers than the back office's card).

#include "cSchema.h"

namespace schema {

// Declares payment terms with their instalments, the table shared by customers and suppliers, the
// one-row table that serialises party numbers, and an unconnected address book. Each chain
// describes one table, and a modifier such as notNull, index or note acts on the column declared
// just before it. Pagamenti has to come first because both DettagliPagamenti and Anagrafiche refer
// to it. Banche and FasceClienti must already be in the schema, which the caller ensures by adding
// them before this call.
void aggiungiAnagrafiche(Schema& s)
{
    // arg() returns a new string and leaves this one unchanged, so the one template serves the
    // three references of Anagrafiche. Those references pass no OnDelete action: deleting a row
    // that a party still names is refused, neither cascaded nor cleared.
    const QString inUso = QStringLiteral("%1 in use cannot be deleted: the editor relies on the database to refuse it");

    // ACCONTO is a percentage although its column type is money: with ACCONTO 40 the instalment
    // rows share the other 60, for example two rows of 30. The table checks neither that sum nor
    // that NRATE equals the number of rows, so the code that saves the terms has to keep them in
    // step. The switches store -1 for on, so a test for 1 would miss them. CODICE is unique
    // without regard to case.
    s.table(QStringLiteral("Pagamenti"), QStringLiteral("Payment terms."))
        .key()
        .text(QStringLiteral("CODICE"), 10).notNull().unique()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .money(QStringLiteral("SPESEINCASSO")).defaultValue(0).note(QStringLiteral("collection charges"))
        .real(QStringLiteral("SCONTOPAG")).defaultValue(0).note(QStringLiteral("payment discount"))
        .money(QStringLiteral("ACCONTO")).defaultValue(0)
            .note(QStringLiteral("down payment in percent, fixed point: instalments + down payment = 100"))
        .smallint(QStringLiteral("RIMESSADIRETTA")).defaultValue(0).note(QStringLiteral("switch -1/0"))
        .smallint(QStringLiteral("BANCAAPPOGGIO")).defaultValue(0).note(QStringLiteral("switch -1/0"))
        .smallint(QStringLiteral("FINEMESE")).defaultValue(0).note(QStringLiteral("switch -1/0"))
        .integer(QStringLiteral("NRATE")).note(QStringLiteral("number of instalments"))
        .text(QStringLiteral("NOTE"), 255).note(QStringLiteral("back-quoted in statements"));

    // Rows go with their payment terms, whereas a party that names the terms blocks the delete. No
    // column holds an instalment's position, so rows must be inserted in instalment order for the
    // key to give it back. A row with NGIORNI 30 and PERCENTUALE 50 puts 100.00 of a 200.00
    // document 30 days after its date.
    s.table(QStringLiteral("DettagliPagamenti"),
            QStringLiteral("Instalments of payment terms, in key order; rewritten as a whole on every save."))
        .key()
        .integer(QStringLiteral("FK_PAGAMENTO")).notNull()
            .references(QStringLiteral("Pagamenti"), QStringLiteral("instalments belong to their payment terms"),
                        OnDelete::Cascade)
            .index()
        .integer(QStringLiteral("NGIORNI")).note(QStringLiteral("days after the document date"))
        .money(QStringLiteral("PERCENTUALE")).note(QStringLiteral("share of the amount in percent, fixed point"));

    // Both kinds of party share NUMERO, so a customer saved as 41 can be followed by a supplier
    // numbered 42. The three references may be Null, and a choice of none must be stored that way,
    // because 0 would name no existing row. The switches here are 1/0, unlike the -1/0 of
    // Pagamenti. CAP is far wider than CAPDEST, so a postcode copied to the delivery address may
    // not fit. The closing index serves lists of one TIPO ordered by name.
    s.table(QStringLiteral("Anagrafiche"), QStringLiteral("Customers (TIPO \"C\") and suppliers (TIPO \"F\")."))
        .key()
        .integer(QStringLiteral("NUMERO")).index()
            .note(QStringLiteral("one sequence for customers and suppliers: greatest + 1; not unique by rule"))
        .text(QStringLiteral("TIPO"), 1).notNull().note(QStringLiteral("\"C\" customer, \"F\" supplier"))
        .text(QStringLiteral("DENOMINAZIONE"), 255)
        .text(QStringLiteral("INDIRIZZO"), 255)
        .text(QStringLiteral("CIVICO"), 10)
        .text(QStringLiteral("CAP"), 255)
        .text(QStringLiteral("CITTA"), 255)
        .text(QStringLiteral("PROVINCIA"), 2)
        .text(QStringLiteral("INDIRIZZODEST"), 255)
        .text(QStringLiteral("CIVICODEST"), 10)
        .text(QStringLiteral("CAPDEST"), 5)
        .text(QStringLiteral("CITTADEST"), 255)
        .text(QStringLiteral("PROVINCIADEST"), 2)
        .text(QStringLiteral("CFISCALE"), 16).index()
        .text(QStringLiteral("PIVA"), 50).index()
        .text(QStringLiteral("TELUFFICIO"), 50)
        .text(QStringLiteral("TELABITAZIONE"), 50)
        .text(QStringLiteral("TELUFFICIO3"), 50)
        .text(QStringLiteral("EMAIL"), 150)
        .text(QStringLiteral("REFERENTE"), 150)
        .text(QStringLiteral("IBAN"), 50)
        .text(QStringLiteral("FAX"), 50)
        .text(QStringLiteral("CELL"), 50)
        .text(QStringLiteral("DATIAUTORIZZAZIONE"), 50)
        .text(QStringLiteral("DOCUMENTORICONOSCIMENTO"), 150)
        .integer(QStringLiteral("FK_PAGAMENTO"))
            .references(QStringLiteral("Pagamenti"), inUso.arg(QStringLiteral("payment terms"))).index()
        .smallint(QStringLiteral("LISTINO")).defaultValue(0)
            .note(QStringLiteral("list price 1-4 of the party; 0 none (the sale price takes list 1)"))
        .integer(QStringLiteral("FK_BANCA"))
            .references(QStringLiteral("Banche"), inUso.arg(QStringLiteral("a bank"))).index()
        .integer(QStringLiteral("FK_FASCIACLIENTE"))
            .references(QStringLiteral("FasceClienti"), inUso.arg(QStringLiteral("a customer band"))).index()
        .real(QStringLiteral("SCONTO")).defaultValue(0).note(QStringLiteral("discount percentage of the party"))
        .smallint(QStringLiteral("CTRLFIDO")).defaultValue(0).note(QStringLiteral("switch 1/0: check the credit limit"))
        .money(QStringLiteral("FIDO")).defaultValue(0).note(QStringLiteral("credit limit"))
        .smallint(QStringLiteral("SEGNALA")).defaultValue(0).note(QStringLiteral("switch 1/0: flag at the counter"))
        .date(QStringLiteral("DATANASCITA"))
        .text(QStringLiteral("CODICEEXTRA"), 150).index().note(QStringLiteral("the party's card number, scanned at the till"))
        .memo(QStringLiteral("INFORMATIVA")).caseSensitive().note(QStringLiteral("the last privacy statement printed (rich text)"))
        .indexOn({QStringLiteral("TIPO"), QStringLiteral("DENOMINAZIONE")});

    // Party numbers are the greatest number plus one, one sequence for
    // customers and suppliers. On the server kinds a saving transaction
    // locks this table's one row before it reads that greatest number, so
    // that two programs never take one number; the embedded kind's write
    // transaction already serialises.
    s.table(QStringLiteral("SequenzaAnagrafiche"),
            QStringLiteral("One row, locked while a transaction takes the next party number."))
        .key()
        .integer(QStringLiteral("SEQUENZA")).notNull().unique()
            .note(QStringLiteral("always 1; the row is written on first use"));

    // NUMERO runs apart from the party numbers: after a greatest value of 17 the next entry gets
    // 18, and the index finds that greatest value without a scan. A repeated number is accepted,
    // so RID is what identifies an entry. With no table referring to it, a row can be deleted
    // without any refusal or cascade.
    s.table(QStringLiteral("Rubrica"), QStringLiteral("Address book; no other table refers to it."))
        .key()
        .integer(QStringLiteral("NUMERO")).index().note(QStringLiteral("greatest + 1; not unique by rule"))
        .text(QStringLiteral("DENOMINAZIONE"), 255).index()
        .text(QStringLiteral("INDIRIZZO"), 255)
        .text(QStringLiteral("CIVICO"), 10)
        .text(QStringLiteral("CAP"), 5)
        .text(QStringLiteral("CITTA"), 255)
        .text(QStringLiteral("PROVINCIA"), 2)
        .text(QStringLiteral("TELEFONO"), 50)
        .text(QStringLiteral("EMAIL"), 150)
        .text(QStringLiteral("FAX"), 50)
        .text(QStringLiteral("CELL"), 50);
}

}
