// The main database: the company's data, shared by the back office and the
// counter-sales client.
//
// The description is split by theme; each file adds its tables through one
// function, called here in an order where a referenced table always comes
// before the tables that name it:
//   this file            options, counters, small code tables, VAT rates,
//                        banks, salesmen, report lists, privacy template
//   cSchemaAnagrafiche   payment terms, customers and suppliers, address book
//   cSchemaContabilita   chart of accounts, causals, document types
//   cSchemaProdotti      discount categories, customer orders, products and
//                        what hangs on them, price rules, bills of materials
//   cSchemaDocumenti     journal, due dates, documents and their lines,
//                        generated documents, sell-out set-up, statement buffer
//
// Conventions kept in every file:
// - every table has the auto-increment key RID (row-based replication and
//   clusters need a primary key on every table);
// - a reference of 0 or less is written as Null by the code (the databases
//   enforce the references listed with their reason);
// - every reference column has an index, so that joins and the checks made
//   on delete do not scan the child table;
// - codes compare without regard to case (the mechanism's collation).

#include "cSchema.h"

namespace schema {

void aggiungiAnagrafiche(Schema& s);
void aggiungiContabilita(Schema& s);
void aggiungiProdotti(Schema& s);
void aggiungiDocumenti(Schema& s);

namespace {

// A small code table: key, code, description.
Table& codeTable(Schema& s, const QString& name, const QString& description)
{
    return s.table(name, description)
        .key()
        .text(QStringLiteral("CODICE"), 20).notNull().unique()
        .text(QStringLiteral("DESCRIZIONE"), 255);
}

// The privacy statement the customer card fills: rich text with the
// placeholders @NOMINATIVO, @INDIRIZZO, @CIVICO, @CAP, @CITTA, @PROV, @PI
// and @DATA.
QString informativaPredefinita()
{
    return QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
        "\\b INFORMATIVA SUL TRATTAMENTO DEI DATI PERSONALI\\b0\\par "
        "(art. 13 del Regolamento UE 2016/679)\\par\\par "
        "Spett.le @NOMINATIVO\\par "
        "@INDIRIZZO @CIVICO\\par "
        "@CAP @CITTA (@PROV)\\par "
        "P.IVA @PI\\par\\par "
        "I dati personali da Lei forniti sono trattati per la gestione dei rapporti commerciali e per gli "
        "adempimenti di legge, con strumenti manuali e informatici, e non sono diffusi a terzi. "
        "Lei pu\\'f2 esercitare in ogni momento i diritti previsti dagli artt. 15-22 del Regolamento.\\par\\par "
        "Data: @DATA\\par\\par "
        "Firma per presa visione ______________________________\\par }");
}

Schema build()
{
    Schema s(QStringLiteral("main database"));

    // --- Options and numbering --------------------------------------------
    s.table(QStringLiteral("Opzioni"), QStringLiteral("Company-wide options: name and text value."))
        .key()
        .text(QStringLiteral("NOME"), 50).notNull().unique()
        .memo(QStringLiteral("VALORE")).caseSensitive()
        // Bill-of-materials codes are written with the prefix "#" (the bill
        // editor's fixed prefix); documents, prints and the client recognise
        // such lines by this option, so it must agree from the start.
        .seed({{QStringLiteral("NOME"), QStringLiteral("DistintaBase")}, {QStringLiteral("VALORE"), QStringLiteral("#")}})
        // A new company works in the year its database was created: the first
        // counters are that year's, not year 0.
        .seed({{QStringLiteral("NOME"), QStringLiteral("AnnoCorrente")}, {QStringLiteral("VALORE"), annoDiCreazione()}})
        // Free-text lines start with "/": the descriptive product "/D" and
        // the lists that leave out codes beginning with "/" rely on it.
        .seed({{QStringLiteral("NOME"), QStringLiteral("RigaLibera")}, {QStringLiteral("VALORE"), QStringLiteral("/")}})
        // Prices are typed and shown with cents from the start; a company
        // that wants another precision changes it in the options.
        .seed({{QStringLiteral("NOME"), QStringLiteral("DecimaliDopo")}, {QStringLiteral("VALORE"), QStringLiteral("2")}});

    s.table(QStringLiteral("Numeratori"), QStringLiteral("Numbering counters; the counters editor chooses each key."))
        .key().note(QStringLiteral("the counters editor writes it: greatest key + 1"))
        .text(QStringLiteral("DESCRIZIONE"), 255).caseSensitive()
            .note(QStringLiteral("unique by the editor's own check, letter case counting"));

    s.table(QStringLiteral("Contatori"), QStringLiteral("Last number handed out per counter and year."))
        .key().note(QStringLiteral("read by the counters editor"))
        .integer(QStringLiteral("FK_NUMERATORE")).notNull()
            .references(QStringLiteral("Numeratori"), QStringLiteral("yearly numbers belong to their counter"),
                        OnDelete::Cascade)
        .text(QStringLiteral("ANNO"), 4).notNull().note(QStringLiteral("the year as text, e.g. \"2013\""))
        .integer(QStringLiteral("NUMERO")).notNull().defaultValue(0)
        .text(QStringLiteral("NOTE"), 255).note(QStringLiteral("\"n/d\"; back-quoted in statements"))
        .uniqueOn({QStringLiteral("FK_NUMERATORE"), QStringLiteral("ANNO")});

    // --- Small code tables ----------------------------------------------------
    codeTable(s, QStringLiteral("Magazzini"), QStringLiteral("Warehouses."));
    codeTable(s, QStringLiteral("Marche"), QStringLiteral("Brands."));
    codeTable(s, QStringLiteral("Gruppi"), QStringLiteral("Product groups."));
    codeTable(s, QStringLiteral("CategorieMerceologiche"), QStringLiteral("Product categories; key 1 is protected."))
        // The product card and the bill editor refuse to delete key 1.
        .seed({{QStringLiteral("RID"), 1}, {QStringLiteral("CODICE"), QStringLiteral("GEN")},
               {QStringLiteral("DESCRIZIONE"), QStringLiteral("GENERICA")}});
    codeTable(s, QStringLiteral("UnitaMisura"), QStringLiteral("Units of measure."));
    codeTable(s, QStringLiteral("Collezioni"), QStringLiteral("Collections."));
    codeTable(s, QStringLiteral("Colori"), QStringLiteral("Colours (also the paper types of customer orders)."));
    codeTable(s, QStringLiteral("Confezioni"), QStringLiteral("Packagings."));
    codeTable(s, QStringLiteral("FormatoCarta"), QStringLiteral("Paper formats."));
    codeTable(s, QStringLiteral("FormatoFinestra"), QStringLiteral("Window formats."));
    codeTable(s, QStringLiteral("Spedizioni"), QStringLiteral("Shipping methods (carriers)."));
    codeTable(s, QStringLiteral("CausaliTrasporto"), QStringLiteral("Transport causals."));
    codeTable(s, QStringLiteral("AspettoEsteriore"), QStringLiteral("Appearance of the goods."));
    codeTable(s, QStringLiteral("CentriCosto"), QStringLiteral("Cost centres."));
    codeTable(s, QStringLiteral("FasceClienti"), QStringLiteral("Customer bands."));

    // --- VAT, banks, salesmen -----------------------------------------------
    s.table(QStringLiteral("Iva"), QStringLiteral("VAT rates; key 1 is protected."))
        .key()
        .text(QStringLiteral("CODICE"), 20).notNull().unique()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .real(QStringLiteral("VALORE")).note(QStringLiteral("the rate as a percentage (22 = 22 %)"))
        .seed({{QStringLiteral("RID"), 1}, {QStringLiteral("CODICE"), QStringLiteral("22")},
               {QStringLiteral("DESCRIZIONE"), QStringLiteral("IVA 22%")}, {QStringLiteral("VALORE"), 22}});

    s.table(QStringLiteral("Banche"), QStringLiteral("Banks."))
        .key()
        .text(QStringLiteral("CODICE"), 20).notNull().unique()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .text(QStringLiteral("AGENZIA"), 255)
        .text(QStringLiteral("ABI"), 5)
        .text(QStringLiteral("CAB"), 5)
        .text(QStringLiteral("CIN"), 5)
        .text(QStringLiteral("INDIRIZZO"), 255)
        .text(QStringLiteral("CIVICO"), 10)
        .text(QStringLiteral("CAP"), 5)
        .text(QStringLiteral("CITTA"), 255)
        .text(QStringLiteral("PROVINCIA"), 2)
        .text(QStringLiteral("TELEFONO"), 50)
        .text(QStringLiteral("FAX"), 50);

    s.table(QStringLiteral("Venditori"), QStringLiteral("Salesmen (operators of the tills); key 1 is protected."))
        .key()
        .text(QStringLiteral("CODICE"), 20).notNull().unique()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .text(QStringLiteral("CODICEEXTRA"), 50).index()
            .note(QStringLiteral("the salesman's card code, scanned at the till; generated as prefix + key"))
        .seed({{QStringLiteral("RID"), 1}, {QStringLiteral("CODICE"), QStringLiteral("001")},
               {QStringLiteral("DESCRIZIONE"), QStringLiteral("Banco")},
               {QStringLiteral("CODICEEXTRA"), QStringLiteral("%001")}});

    // --- Reports offered per program function -------------------------------
    Table& fr = s.table(QStringLiteral("FunzionalitaReport"),
                        QStringLiteral("Report files offered per program function (1 document types, 2 product "
                                       "summary, 3 account statement, 4 sell-out, 5 special list); the key is the "
                                       "order of each list. The rows come with the database."));
    fr.key()
        .integer(QStringLiteral("Funzionalita")).notNull().index()
        .text(QStringLiteral("Report"), 255).note(QStringLiteral("report file name with its .rpt extension"));
    const QList<QPair<int, QString>> reports = {
        {1, QStringLiteral("Documento.rpt")},         {1, QStringLiteral("DocumentoAccompagnatorio.rpt")},
        {2, QStringLiteral("RiepilogoProdotti.rpt")}, {3, QStringLiteral("EstrattoConto.rpt")},
        {4, QStringLiteral("SellOutEsteso.rpt")},     {4, QStringLiteral("SellOutSintetico.rpt")},
        {5, QStringLiteral("ElencoSpeciale.rpt")},
    };
    for (int i = 0; i < reports.size(); ++i)
        fr.seed({{QStringLiteral("RID"), i + 1},
                 {QStringLiteral("Funzionalita"), reports[i].first},
                 {QStringLiteral("Report"), reports[i].second}});

    s.table(QStringLiteral("Informativa"),
            QStringLiteral("The company's privacy statement template (rich text); the first row is used."))
        .key()
        .memo(QStringLiteral("INFORMATIVA")).caseSensitive()
            .note(QStringLiteral("placeholders replaced case-sensitively when a card prints it"))
        .seed({{QStringLiteral("RID"), 1}, {QStringLiteral("INFORMATIVA"), informativaPredefinita()}});

    // --- The rest, by theme -------------------------------------------------------
    aggiungiAnagrafiche(s);
    aggiungiContabilita(s);
    aggiungiProdotti(s);
    aggiungiDocumenti(s);

    return s;
}

} // namespace

const Schema& principale()
{
    static const Schema s = build();
    return s;
}

}
