// The print database: a file copied from an empty template before a print
// and filled with the data of that report. It is always an SQLite file,
// whatever the kind of the main database. Its tables share some names with
// the main database but have layouts of their own: the values are already
// the texts the report shows (codes and descriptions instead of keys).
// No references are enforced here: every print refills the file from
// scratch and the reports only read it.

#include "cSchema.h"

namespace schema {

namespace {

// Declares the tables in three independent groups: the document tables, which hang together
// through FK_MOVIMENTO, then SellOut, then BARCODE. Changing a column here also means changing the
// empty template, the code that fills the file and the reports that read it, since all of them
// rely on the same layout.
Schema build()
{
    Schema s(QStringLiteral("print database"));

    // --- Documents -------------------------------------------------------------
    // The header of the document being printed, 59 columns in the writer's
    // order. The totals are the stored header's.
    Table& m = s.table(QStringLiteral("Movimenti"), QStringLiteral("Header of the document printed (one row)."));
    // The key is not drawn afresh but taken over from the main database, and the other document
    // tables carry it in FK_MOVIMENTO. The header is built in five steps of 14, 10, 6, 7 and 22
    // columns, which make up the 59; a column added or moved in any of them shifts the ones after
    // it.
    m.key().note(QStringLiteral("the document's key in the main database"))
        .integer(QStringLiteral("PROGRESSIVO"))
        .text(QStringLiteral("ANNO"), 10)
        .date(QStringLiteral("DATA"))
        .text(QStringLiteral("RIFERIMENTI"), 255)
        .text(QStringLiteral("CODPARTITA"), 50)
        .text(QStringLiteral("CODTIPODOCUMENTO"), 20)
        .text(QStringLiteral("DESCTIPODOCUMENTO"), 255).note(QStringLiteral("the type's print description"))
        .text(QStringLiteral("CODORIGINE"), 20)
        .text(QStringLiteral("DESCORIGINE"), 255)
        .text(QStringLiteral("CODDESTINAZIONE"), 20)
        .text(QStringLiteral("DESCDESTINAZIONE"), 255)
        .text(QStringLiteral("CODCONTROPARTITA"), 20).note(QStringLiteral("the counterpart's NUMERO"))
        .text(QStringLiteral("DESCCONTROPARTITA"), 255);
    // The order within the braces is the order of the columns, here the 15th to the 24th.
    // fromLatin1 is needed because QStringLiteral only takes a literal, not a variable.
    for (const char* c : {"INDIRIZZO", "CIVICO", "CAP", "CITTA", "PROVINCIA", "CFISCALE", "PIVA", "TELUFFICIO",
                          "FAX", "CELL"})
        m.text(QString::fromLatin1(c), 255);
    m.text(QStringLiteral("CODPAGAMENTO"), 20)
        .text(QStringLiteral("DESCPAGAMENTO"), 255)
        .text(QStringLiteral("CODBANCA"), 20)
        .memo(QStringLiteral("DESCBANCA")).note(QStringLiteral("description, agency, ABI and CAB of the bank"))
        .text(QStringLiteral("CODSPEDIZIONE"), 20)
        .text(QStringLiteral("DESCSPEDIZIONE"), 255);
    // The delivery address, columns 31 to 37. Its order is not that of the address above: CAPCONS
    // comes after city and province, while CAP comes before them, so values cannot be copied
    // across in the same sequence.
    for (const char* c : {"VIACONS", "CIVICOCONS", "CITTACONS", "PROVINCIACONS", "CAPCONS", "TELEFONOCONS", "FAXCONS"})
        m.text(QString::fromLatin1(c), 255);
    // The last 22 columns. The totals are copied and not added up from the printed lines, so
    // folding a bill of materials into one line cannot change them.
    m.date(QStringLiteral("DATACONS"))
        .text(QStringLiteral("ORACONS"), 20)
        .real(QStringLiteral("PESOCONS"))
        .integer(QStringLiteral("COLLICONS"))
        .text(QStringLiteral("CODASPETTO"), 20)
        .text(QStringLiteral("DESCASPETTO"), 255)
        .text(QStringLiteral("CODTRASPORTO"), 20)
        .text(QStringLiteral("DESCTRASPORTO"), 255)
        .real(QStringLiteral("RDA1"))
        .real(QStringLiteral("RDA2"))
        .money(QStringLiteral("TOTRDA"))
        .smallint(QStringLiteral("USAPREZZIIVA")).defaultValue(0)
        .integer(QStringLiteral("IDPNPagamento")).defaultValue(0)
        .memo(QStringLiteral("PiePagina")).note(QStringLiteral("the footer option, several lines"))
        .integer(QStringLiteral("ProgElencoSpeciale"))
        .text(QStringLiteral("DestElencoSpeciale"), 255)
        .text(QStringLiteral("DocumElencoSpeciale"), 255)
        .text(QStringLiteral("AutElencoSpeciale"), 255)
        .integer(QStringLiteral("FK_LOGO")).note(QStringLiteral("always 1, the logo row"))
        .money(QStringLiteral("TOTIMPONIBILE")).note(QStringLiteral("the stored taxable total"))
        .money(QStringLiteral("TOTIMPOSTA")).note(QStringLiteral("the stored VAT total"))
        .money(QStringLiteral("TOTDOCUMENTO")).note(QStringLiteral("the stored document total"));

    // The lines keep the keys of the main database, which need not follow the order on paper;
    // hence the sorting by POS. ElencoSpeciale marks true with -1 here, while the switch
    // ELENCOSPECIALE of Prodotti uses 1, so the value has to be converted and not copied.
    s.table(QStringLiteral("DettagliMovimento"),
            QStringLiteral("Printed lines of the document (bills of materials possibly folded into one line); "
                           "the report sorts them by POS."))
        .key().note(QStringLiteral("the line's key in the main database"))
        .integer(QStringLiteral("FK_MOVIMENTO")).index()
        .text(QStringLiteral("CodProdotto"), 50)
        .text(QStringLiteral("DescProdotto"), 255)
        .real(QStringLiteral("QUANTITA"))
        .integer(QStringLiteral("POS"))
        .real(QStringLiteral("SCONTO"))
        .real(QStringLiteral("SCONTO2"))
        .real(QStringLiteral("SCONTO3"))
        .text(QStringLiteral("CODUM"), 20)
        .text(QStringLiteral("DESCUM"), 255)
        .money(QStringLiteral("Prezzo"))
        .money(QStringLiteral("ScontoNetto"))
        .money(QStringLiteral("PrezzoNetto"))
        .money(QStringLiteral("IVA"))
        .money(QStringLiteral("TotPrezzoNetto"))
        .money(QStringLiteral("TotaleIVA"))
        .money(QStringLiteral("TotaleRiga"))
        .text(QStringLiteral("CodIva"), 20).note(QStringLiteral("\"0\" on a bill-of-materials line printed as is"))
        .text(QStringLiteral("DESCIVA"), 255)
        .real(QStringLiteral("VALOREIVA"))
        .integer(QStringLiteral("EXTRAPROG"))
        .text(QStringLiteral("CODMARCA"), 20)
        .datetime(QStringLiteral("DATAORA"))
        .text(QStringLiteral("CODVENDITORE"), 20)
        .text(QStringLiteral("DESCVENDITORE"), 255)
        .smallint(QStringLiteral("ElencoSpeciale")).defaultValue(0).note(QStringLiteral("-1 true, 0 false"))
        .text(QStringLiteral("NumRegistrazione"), 10);

    // Lines of 100 at 22 %, 50 at 10 % and 30 at 22 % under the same code give two rows: first 22
    // % with a taxable amount of 130, then 10 % with 50. The same code with two different rates
    // also gives two rows, as both are part of the grouping. The key only numbers the rows in that
    // order.
    s.table(QStringLiteral("RiepilogoIva"),
            QStringLiteral("The VAT summary of the document: one row per VAT code and rate of the lines that carry "
                           "an amount, in the order of their first line."))
        .key().note(QStringLiteral("the row's order"))
        .integer(QStringLiteral("FK_MOVIMENTO")).index()
        .text(QStringLiteral("CODIVA"), 20)
        .text(QStringLiteral("DESCIVA"), 255)
        .real(QStringLiteral("VALOREIVA"))
        .money(QStringLiteral("IMPONIBILE"))
        .money(QStringLiteral("IMPOSTA"));

    // The instalments come from the journal entry, but FK_MOVIMENTO holds the key of the printed
    // document, so that the report finds them like the lines. A document without instalments
    // simply has no rows here.
    s.table(QStringLiteral("Scadenze"), QStringLiteral("Due dates of the document's journal entry."))
        .key().note(QStringLiteral("the instalment's key in the main database"))
        .integer(QStringLiteral("FK_MOVIMENTO")).index()
        .date(QStringLiteral("DATA"))
        .money(QStringLiteral("IMPORTO"));

    // Movimenti points to this row through its constant FK_LOGO, which lets a report fetch the
    // picture by joining it to the header. The row must therefore be stored with key 1.
    s.table(QStringLiteral("Logo"), QStringLiteral("The company logo: one row with key 1."))
        .key()
        .blob(QStringLiteral("Logo")).note(QStringLiteral("the bytes of the logo file"));

    // --- Sell-out analysis -----------------------------------------------------------
    s.table(QStringLiteral("SellOut"),
            QStringLiteral("Rows of the sell-out grid as shown, printed in insertion (key) order."))
        .key().note(QStringLiteral("insertion order"))
        .smallint(QStringLiteral("TIPORIGA")).note(QStringLiteral("1 detail row, 2 brand total row"))
        .text(QStringLiteral("MARCA"), 255)
        .text(QStringLiteral("GRUPPO"), 255)
        .text(QStringLiteral("CATEGORIA"), 255)
        .text(QStringLiteral("QTARES"), 50).note(QStringLiteral("stock before the period, as shown in the grid"))
        .real(QStringLiteral("QTAACQ"))
        .real(QStringLiteral("QTAVEN"))
        .real(QStringLiteral("SELLOUT")).note(QStringLiteral("sell-out percentage"))
        .money(QStringLiteral("IMPACQ"))
        .money(QStringLiteral("IMPVEN"));

    // --- Barcode labels ------------------------------------------------------------------
    // Written by position ("INSERT INTO BARCODE VALUES (...)"): exactly these
    // five columns, in this order, and no key.
    s.table(QStringLiteral("BARCODE"), QStringLiteral("One row per label, in label-number order."))
        .integer(QStringLiteral("NUMERO")).notNull().note(QStringLiteral("label number from 1"))
        .text(QStringLiteral("EAN13CODE"), 50).note(QStringLiteral("barcode-font text of the product's barcode"))
        .text(QStringLiteral("TESTO1"), 50).note(QStringLiteral("code \"-\" brand"))
        .text(QStringLiteral("TESTO2"), 50).note(QStringLiteral("product description"))
        .money(QStringLiteral("PLISTINO")).note(QStringLiteral("the product's list price"))
        .indexOn({QStringLiteral("NUMERO")});

    return s;
}

} // namespace

// Hands out one shared description of the print database. It is const, so callers can read it but
// not add tables to it.
const Schema& stampa()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. C++ guarantees that the initialization of a local static
    // runs once, even if several threads arrive together.
    static const Schema s = build();
    return s;
}

}
