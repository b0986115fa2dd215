// The main database: the company's data, shared by the back office and the
// counter-sales client.

#include "cSchema.h"

namespace schema {

namespace {

// A small code table: key, code, description.
void codeTable(Schema& s, const QString& name, const QString& description)
{
    s.table(name, description)
        .key()
        .text(QStringLiteral("CODICE"), 20).unique()
        .text(QStringLiteral("DESCRIZIONE"), 255);
}

Schema build()
{
    Schema s(QStringLiteral("main database"));

    // --- Options and numbering --------------------------------------------
    s.table(QStringLiteral("Opzioni"), QStringLiteral("Company-wide options: name and text value."))
        .text(QStringLiteral("NOME"), 50).notNull().unique()
        .memo(QStringLiteral("VALORE")).caseSensitive();

    s.table(QStringLiteral("Numeratori"), QStringLiteral("Numbering counters; the editor chooses the key."))
        .integer(QStringLiteral("RID")).notNull().unique().note(QStringLiteral("key chosen by the counters editor"))
        .text(QStringLiteral("DESCRIZIONE"), 255).caseSensitive();

    s.table(QStringLiteral("Contatori"), QStringLiteral("Last number handed out per counter and year."))
        .key()
        .integer(QStringLiteral("FK_NUMERATORE")).notNull()
            .references(QStringLiteral("Numeratori"), QStringLiteral("a counter in use keeps its yearly numbers"),
                        OnDelete::Cascade)
        .text(QStringLiteral("ANNO"), 4).notNull()
        .integer(QStringLiteral("NUMERO")).notNull().defaultValue(0)
        .text(QStringLiteral("NOTE"), 255)
        .uniqueOn({QStringLiteral("FK_NUMERATORE"), QStringLiteral("ANNO")});

    // --- Small code tables ----------------------------------------------------
    codeTable(s, QStringLiteral("Magazzini"), QStringLiteral("Warehouses."));
    codeTable(s, QStringLiteral("Marche"), QStringLiteral("Brands."));
    codeTable(s, QStringLiteral("Gruppi"), QStringLiteral("Product groups."));
    codeTable(s, QStringLiteral("CategorieMerceologiche"), QStringLiteral("Product categories; key 1 is protected."));
    codeTable(s, QStringLiteral("UnitaMisura"), QStringLiteral("Units of measure."));
    codeTable(s, QStringLiteral("Collezioni"), QStringLiteral("Collections."));
    codeTable(s, QStringLiteral("Colori"), QStringLiteral("Colours."));
    codeTable(s, QStringLiteral("Confezioni"), QStringLiteral("Packagings."));
    codeTable(s, QStringLiteral("FormatoCarta"), QStringLiteral("Paper formats."));
    codeTable(s, QStringLiteral("FormatoFinestra"), QStringLiteral("Window formats."));
    codeTable(s, QStringLiteral("Spedizioni"), QStringLiteral("Shipping methods."));
    codeTable(s, QStringLiteral("CausaliTrasporto"), QStringLiteral("Transport causals."));
    codeTable(s, QStringLiteral("AspettoEsteriore"), QStringLiteral("Appearance of the goods."));
    codeTable(s, QStringLiteral("CentriCosto"), QStringLiteral("Cost centres."));
    codeTable(s, QStringLiteral("FasceClienti"), QStringLiteral("Customer bands."));

    // --- VAT, banks, salesmen -----------------------------------------------
    s.table(QStringLiteral("Iva"), QStringLiteral("VAT rates; key 1 is protected."))
        .key()
        .text(QStringLiteral("CODICE"), 20).unique()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .real(QStringLiteral("VALORE")).note(QStringLiteral("the rate as a percentage"));

    s.table(QStringLiteral("Banche"), QStringLiteral("Banks."))
        .key()
        .text(QStringLiteral("CODICE"), 20).unique()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .text(QStringLiteral("AGENZIA"), 255)
        .text(QStringLiteral("ABI"), 5)
        .text(QStringLiteral("CAB"), 5)
        .text(QStringLiteral("CIN"), 5)
        .text(QStringLiteral("INDIRIZZO"), 255);

    s.table(QStringLiteral("Venditori"), QStringLiteral("Salesmen; key 1 is protected."))
        .key()
        .text(QStringLiteral("CODICE"), 20).unique()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .text(QStringLiteral("CODICEEXTRA"), 50).index().note(QStringLiteral("the salesman's card code"));

    // --- Reports offered per program function -------------------------------
    s.table(QStringLiteral("FunzionalitaReport"),
            QStringLiteral("Report files offered per program function (1 document types, 2 product summary, "
                           "3 account statement, 4 sell-out, 5 special list)."))
        .key()
        .integer(QStringLiteral("Funzionalita")).notNull().index()
        .text(QStringLiteral("Report"), 255);

    return s;
}

} // namespace

const Schema& principale()
{
    static const Schema s = build();
    return s;
}

}
