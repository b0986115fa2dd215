// Main database: discount categories, immediate discounts, customer orders,
// products with their stock layers, customer prices and alternatives, the
// quantity-range and net-price rules, bills of materials.

#include "cSchema.h"

namespace schema {

namespace {

// The header and range tables of one kind of price rule: a header per
// category, party and brand (or product), and its three quantity ranges.
void regole(Schema& s, const QString& testata, const QString& descTestata, const QString& colParte,
            const QString& tabParte, const QString& colOggetto, const QString& tabOggetto, const QString& righe,
            const QString& descRighe, const QString& colTestata, bool prezzo)
{
    // The helper only receives names, so it tells the kind of object from the table name: Marche
    // means a brand, and whatever else is passed counts as a product. The text is the reason
    // handed to references() for colOggetto. A third kind of object would get the product wording
    // until this test, and the same test in the note further down, knew about it.
    const QString oggettoInUso = tabOggetto == QLatin1String("Marche")
        ? QStringLiteral("a brand named by a price rule cannot be deleted")
        : QStringLiteral("a product named by a price rule cannot be deleted");
    // The header only says whom and what the rule is for; its discounts or prices sit in the range
    // table declared after it. FK_Categoria is required, while the party and the brand or product
    // may be Null. It has no index of its own because it leads the unique key at the end, which
    // also serves look-ups by category; the other two columns come later in that key and so get
    // their own. Keep this in mind before reordering the key.
    s.table(testata, descTestata)
        .key()
        .integer(QStringLiteral("FK_Categoria")).notNull()
            .references(QStringLiteral("CategorieSconti"),
                        QStringLiteral("a discount category with rules cannot be deleted: its editor relies on the "
                                       "database"))
        .integer(colParte)
            .references(tabParte, tabParte == QLatin1String("Anagrafiche")
                                      ? QStringLiteral("a supplier with price rules cannot be deleted")
                                      : QStringLiteral("a customer band with price rules cannot be deleted"))
            .index()
        .integer(colOggetto).references(tabOggetto, oggettoInUso).index()
            .note(tabOggetto == QLatin1String("Marche") ? QStringLiteral("Null: the rule is for all brands")
                                                        : QStringLiteral("Null: saved without a product, never applied"))
        // The window shows one block per party within a category and brand
        // (or product) and refuses a party twice.
        .uniqueOn({QStringLiteral("FK_Categoria"), colOggetto, colParte});

    // The reference is kept because the last columns depend on prezzo and are appended after the
    // common ones. The header table is declared first, since the ranges refer to it by name.
    Table& r = s.table(righe, descRighe);
    // Each range is a row of its own, tied to its header by colTestata. Both bounds belong to the
    // range, so 1 to 10 and 10 to 20 would both match a quantity of 10; a neighbour has to start
    // past the previous upper bound. A row left at its defaults runs from 0 to 0 and so covers
    // only the quantity 0. Nothing here limits the rows per header: keeping to three is up to
    // whoever writes them.
    r.key()
        .integer(colTestata).notNull()
            .references(testata, QStringLiteral("ranges belong to their rule header; none may outlive it"),
                        OnDelete::Cascade)
            .index()
        .real(QStringLiteral("RangeMin")).defaultValue(0).note(QStringLiteral("lower quantity bound, inclusive"))
        .real(QStringLiteral("RangeMax")).defaultValue(0).note(QStringLiteral("upper quantity bound, inclusive"));
    // A range table gets either the price or the discounts, never both, so code reading it has to
    // know from the table which of the two to expect.
    if (prezzo) {
        r.money(QStringLiteral("Prezzo")).defaultValue(0).note(QStringLiteral("net unit price of the range"));
    } else {
        // Applied in turn, the discounts multiply instead of adding up: 10 % and then 5 % take 100
        // to 90 and then to 85.5, not to 85. A slot left at 0 changes nothing, so a range can use
        // fewer than three.
        r.real(QStringLiteral("Sconto1")).defaultValue(0)
            .real(QStringLiteral("Sconto2")).defaultValue(0)
            .real(QStringLiteral("Sconto3")).defaultValue(0).note(QStringLiteral("discounts applied one after the other"));
    }
}

} // namespace

// Adds its tables to the schema it is given, with each table that is referred to declared before
// the tables that refer to it: discount categories, then products, then stock layers, prices,
// rules and bills. References also go to tables it does not declare itself, such as Anagrafiche,
// Iva and Magazzini, so those have to exist in the same database. Links that are deliberately not
// enforced are plain integer columns with a note saying what happens to them on deletion.
void aggiungiProdotti(Schema& s)
{
    // Template for the reason given with most look-up references: arg() puts the noun in place of
    // %1, so "a brand" becomes "a brand in use cannot be deleted: its editor relies on the
    // database". The noun therefore needs its article.
    const QString tabellaInUso = QStringLiteral("%1 in use cannot be deleted: its editor relies on the database");

    // Products refer to this table twice, once for purchases and once for sales, and so do the
    // four kinds of rule header. The seed sets RID itself instead of leaving it to the database,
    // because the protection goes by the key and not by the code: the row must have key 1 even if
    // its code is changed later.
    s.table(QStringLiteral("CategorieSconti"), QStringLiteral("Discount categories; key 1 is protected."))
        .key()
        .text(QStringLiteral("CODICE"), 20).notNull().unique().note(QStringLiteral("kept in the letter case typed"))
        .text(QStringLiteral("DESCRIZIONE"), 255)
        // Its editor refuses to delete key 1.
        .seed({{QStringLiteral("RID"), 1}, {QStringLiteral("CODICE"), QStringLiteral("GEN")},
               {QStringLiteral("DESCRIZIONE"), QStringLiteral("Generica")}});

    // The seeded row makes "no discount" a row like the others: its VALORE of 0 leaves an amount
    // as it is. As above, its key is fixed at 1 for the editor's check. VALORE has no default, so
    // a row inserted without it holds Null, not 0.
    s.table(QStringLiteral("ScontiImmediati"),
            QStringLiteral("Immediate discounts the cashier can apply; key 1 is protected."))
        .key()
        .text(QStringLiteral("CODICE"), 20).notNull().unique()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .real(QStringLiteral("VALORE")).note(QStringLiteral("the discount in percent"))
        // Its editor refuses to delete key 1.
        .seed({{QStringLiteral("RID"), 1}, {QStringLiteral("CODICE"), QStringLiteral("0")},
               {QStringLiteral("DESCRIZIONE"), QStringLiteral("NESSUNO SCONTO")}, {QStringLiteral("VALORE"), 0}});

    // Shared by the six columns of Ordini that point to Colori: the paper type, the inside print
    // and the four outside colours. A colour used in just one of them is already in use.
    const QString coloreInUso = tabellaInUso.arg(QStringLiteral("a colour"));
    // Shared by the three window columns of Ordini, which all point to FormatoFinestra.
    const QString finestraInUso = tabellaInUso.arg(QStringLiteral("a window format"));
    // With orders 1, 2 and 5 stored, the next NUMERO is 6; once order 5 is deleted it is 3, so a
    // number can come back and only the key identifies an order for good. The unique key rejects
    // the second of two orders drawn with the same number. Look-up columns other than the customer
    // may be Null when nothing is chosen. STAMPAESTERNA needs -1 for none because 0 already means
    // FLEXO, whereas in CONTOLAVORAZIONE -1 means on; the switches of Prodotti use 1 for that.
    s.table(QStringLiteral("Ordini"), QStringLiteral("Customer orders of the paper-converting shop."))
        .key()
        .integer(QStringLiteral("NUMERO")).unique()
            .note(QStringLiteral("greatest + 1 over all orders, drawn and inserted in one transaction"))
        .date(QStringLiteral("DATA"))
        .integer(QStringLiteral("FK_DITTA")).notNull()
            .references(QStringLiteral("Anagrafiche"),
                        QStringLiteral("an order is reached through its customer (inner join); a customer "
                                       "with orders cannot be deleted"))
            .index()
        .real(QStringLiteral("QUANTITA")).defaultValue(0)
        .memo(QStringLiteral("DESCRIZIONE"))
        .integer(QStringLiteral("FK_TIPOCARTA")).references(QStringLiteral("Colori"), coloreInUso).index()
        .real(QStringLiteral("GRMQ")).defaultValue(0).note(QStringLiteral("paper weight, g/m²"))
        .real(QStringLiteral("FUSTELLA")).defaultValue(0)
        .real(QStringLiteral("RESA")).defaultValue(0)
        .integer(QStringLiteral("FK_FormatoCarta"))
            .references(QStringLiteral("FormatoCarta"), tabellaInUso.arg(QStringLiteral("a paper format"))).index()
        .integer(QStringLiteral("FK_STAMPAINTERNA")).references(QStringLiteral("Colori"), coloreInUso).index()
        .text(QStringLiteral("DESCSTAMPAINTERNA"), 255)
        .smallint(QStringLiteral("STAMPAESTERNA")).defaultValue(-1)
            .note(QStringLiteral("0 FLEXO, 1 OFFSET, -1 none"))
        .integer(QStringLiteral("FK_COLORE1")).references(QStringLiteral("Colori"), coloreInUso).index()
        .integer(QStringLiteral("FK_COLORE2")).references(QStringLiteral("Colori"), coloreInUso).index()
        .integer(QStringLiteral("FK_COLORE3")).references(QStringLiteral("Colori"), coloreInUso).index()
        .integer(QStringLiteral("FK_COLORE4")).references(QStringLiteral("Colori"), coloreInUso).index()
        .text(QStringLiteral("DESCSTAMPAESTERNA"), 255)
        .integer(QStringLiteral("FK_FINESTRA")).references(QStringLiteral("FormatoFinestra"), finestraInUso).index()
        .integer(QStringLiteral("FK_FINESTRA2")).references(QStringLiteral("FormatoFinestra"), finestraInUso).index()
        .integer(QStringLiteral("FK_FINESTRA3")).references(QStringLiteral("FormatoFinestra"), finestraInUso).index()
        .integer(QStringLiteral("FK_CONFEZIONE"))
            .references(QStringLiteral("Confezioni"), tabellaInUso.arg(QStringLiteral("a packaging"))).index()
        .smallint(QStringLiteral("CONTOLAVORAZIONE")).defaultValue(0).note(QStringLiteral("switch -1/0"));

    // GIACENZA repeats what the stock layers add up to: layers of 5 and 3 pieces make it 8, so
    // code that changes a layer has to change it in the same step. CODICE has room for 50 because
    // a bill's product gets a "#" in front: 20 typed characters become 21. Deleting a supplier
    // only empties FK_ULTIMOFORNITORE, while a substitute named in FK_SOSTITUITO blocks its own
    // deletion. The seeded "/D" row gets no fixed key, so it must keep its code to be found, and
    // with SETGIACENZA 0 it stays out of stock control.
    s.table(QStringLiteral("Prodotti"),
            QStringLiteral("Products: codes, classification, prices, stock total, switches and statistics."))
        .key()
        .text(QStringLiteral("CODICE"), 50).notNull().fieldLength(20)
            .note(QStringLiteral("the card accepts 20 characters; a bill of materials' product carries \"#\" + its code"))
        .text(QStringLiteral("BARCODE"), 50).fieldLength(20).index().note(QStringLiteral("as a rule an EAN-13 number"))
        .text(QStringLiteral("EXTRACODICE"), 50).fieldLength(20).index()
        .text(QStringLiteral("DESCRIZIONE"), 255).index()
        .integer(QStringLiteral("FK_CATEGORIA"))
            .references(QStringLiteral("CategorieMerceologiche"), tabellaInUso.arg(QStringLiteral("a category"))).index()
        .integer(QStringLiteral("FK_MARCA"))
            .references(QStringLiteral("Marche"), tabellaInUso.arg(QStringLiteral("a brand"))).index()
        .integer(QStringLiteral("FK_COLLEZIONE"))
            .references(QStringLiteral("Collezioni"), tabellaInUso.arg(QStringLiteral("a collection"))).index()
        .integer(QStringLiteral("FK_GRUPPO"))
            .references(QStringLiteral("Gruppi"), tabellaInUso.arg(QStringLiteral("a group"))).index()
        .integer(QStringLiteral("FK_CATSCOACQ"))
            .references(QStringLiteral("CategorieSconti"), tabellaInUso.arg(QStringLiteral("a discount category")))
            .index()
        .integer(QStringLiteral("FK_CATSCOVEN"))
            .references(QStringLiteral("CategorieSconti"), tabellaInUso.arg(QStringLiteral("a discount category")))
            .index()
        .integer(QStringLiteral("FK_IVA"))
            .references(QStringLiteral("Iva"), tabellaInUso.arg(QStringLiteral("a VAT rate"))).index()
        .integer(QStringLiteral("FK_UNITAMISURA"))
            .references(QStringLiteral("UnitaMisura"), tabellaInUso.arg(QStringLiteral("a unit of measure"))).index()
        .integer(QStringLiteral("FK_SOSTITUITO"))
            .references(QStringLiteral("Prodotti"),
                        QStringLiteral("a replaced product names its substitute: the substitute cannot be "
                                       "deleted while it is named"))
            .index()
        .money(QStringLiteral("PREZZOACQUISTO")).defaultValue(0).note(QStringLiteral("net purchase price"))
        .real(QStringLiteral("SCONTO")).defaultValue(0).note(QStringLiteral("direct discount in percent"))
        .real(QStringLiteral("SCORTAMINIMA")).defaultValue(0)
        .real(QStringLiteral("PESO")).defaultValue(0).note(QStringLiteral("kilograms"))
        .integer(QStringLiteral("COLLI")).defaultValue(0).note(QStringLiteral("packages; the card proposes 1"))
        .money(QStringLiteral("PLISTINO")).defaultValue(0).note(QStringLiteral("reference list price"))
        .datetime(QStringLiteral("DATALISTINO"))
        .money(QStringLiteral("LISTINO1")).defaultValue(0).note(QStringLiteral("net sale price"))
        .money(QStringLiteral("LISTINO2")).defaultValue(0)
        .money(QStringLiteral("LISTINO3")).defaultValue(0)
        .money(QStringLiteral("LISTINO4")).defaultValue(0)
        .real(QStringLiteral("GIACENZA")).defaultValue(0)
            .note(QStringLiteral("stock over all warehouses; changed with the layers of DettagliProdotto"))
        .smallint(QStringLiteral("DISTINTABASE")).defaultValue(0)
            .note(QStringLiteral("switch 1/0: the product record of a bill of materials"))
        .datetime(QStringLiteral("DATAULTIMAMODIFICA"))
        .smallint(QStringLiteral("DISABILITATO")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .text(QStringLiteral("EAN13CODE"), 50).note(QStringLiteral("barcode-font text of BARCODE, for the labels"))
        .smallint(QStringLiteral("SETGIACENZA")).defaultValue(0)
            .note(QStringLiteral("switch 1/0: stock control; the card proposes 1"))
        .smallint(QStringLiteral("ELENCOSPECIALE")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .smallint(QStringLiteral("BLOCCAPREZZO")).defaultValue(0).note(QStringLiteral("switch 1/0"))
        .text(QStringLiteral("UBICAZIONE"), 20)
        .text(QStringLiteral("NUMREGISTRAZIONE"), 10)
        .integer(QStringLiteral("FK_ORDINE")).index()
            .note(QStringLiteral("the customer order the product was made from; not enforced: deleting an "
                                 "order keeps the products made from it"))
        .datetime(QStringLiteral("DATAULTIMOCARICO"))
        .money(QStringLiteral("PREZZOULTIMOCARICO"))
        .integer(QStringLiteral("FK_ULTIMOFORNITORE"))
            .references(QStringLiteral("Anagrafiche"),
                        QStringLiteral("last-load statistics: a deleted supplier is forgotten, never left dangling"),
                        OnDelete::SetNull)
            .index()
        .datetime(QStringLiteral("DATAULTIMOSCARICO"))
        .money(QStringLiteral("PREZZOULTIMOSCARICO"))
        .smallint(QStringLiteral("PrintFlagRiepilogo")).defaultValue(0)
            .note(QStringLiteral("switch: marked for the product summary print"))
        // A product is identified by brand and code (no brand counts as
        // Null, which the card checks itself); code look-ups use this index.
        .uniqueOn({QStringLiteral("CODICE"), QStringLiteral("FK_MARCA")})
        // Documents, the wizard's reference lines and free-text lines use
        // the product "/D" (found by code) as the descriptive line.
        .seed({{QStringLiteral("CODICE"), QStringLiteral("/D")},
               {QStringLiteral("DESCRIZIONE"), QStringLiteral("RIGA DESCRITTIVA")},
               {QStringLiteral("COLLI"), 0},
               {QStringLiteral("SETGIACENZA"), 0},
               {QStringLiteral("DISTINTABASE"), 0},
               {QStringLiteral("DISABILITATO"), 0}});

    // For the pair 7 and 12, a search starting from product 12 has to look in FK_PRODOTTO2 as
    // well, which is why both columns are indexed. No unique key is set, so 7 with 12 and 12 with
    // 7 can both be stored, and a reader that joins the two directions should expect the same
    // alternative twice.
    s.table(QStringLiteral("ProdottiAlternativi"),
            QStringLiteral("Pairs of alternative products; a pair counts in both directions."))
        .key()
        .integer(QStringLiteral("FK_PRODOTTO1")).notNull().index()
            .note(QStringLiteral("the product whose card saved the pair; not enforced: deleting a product "
                                 "keeps its pairs (readers join with Prodotti)"))
        .integer(QStringLiteral("FK_PRODOTTO2")).notNull().index().note(QStringLiteral("an alternative; not enforced"));

    // Ten pieces at 2.00 and five at 2.50 in one warehouse are two rows; five more at 2.00 have to
    // raise the first row to 15, since the unique key refuses a second row for that cost. The
    // three key columns are all required, because SQL does not treat Nulls as equal and a Null
    // could slip past the key. FK_PRODOTTO needs no index of its own as it leads that key. Its
    // reference does not cascade, so layers must be gone before their product is deleted.
    s.table(QStringLiteral("DettagliProdotto"),
            QStringLiteral("Stock layers: one row per product, warehouse and unit cost."))
        .key()
        .integer(QStringLiteral("FK_PRODOTTO")).notNull()
            .references(QStringLiteral("Prodotti"),
                        QStringLiteral("stock layers belong to a product; the card removes them itself before "
                                       "the product"))
        .integer(QStringLiteral("FK_MAGAZZINO")).notNull()
            .references(QStringLiteral("Magazzini"), QStringLiteral("a warehouse holding stock cannot be deleted"))
            .index()
        .money(QStringLiteral("TAGLIO")).notNull().defaultValue(0)
            .note(QStringLiteral("unit cost of the layer; in average-cost mode the average cost"))
        .real(QStringLiteral("QUANTITA")).notNull().defaultValue(0).note(QStringLiteral("may be negative"))
        .uniqueOn({QStringLiteral("FK_PRODOTTO"), QStringLiteral("FK_MAGAZZINO"), QStringLiteral("TAGLIO")});

    // A new price for a customer and product that already have one must update the row, as a
    // second insert breaks the unique key. That key starts with the customer and serves the search
    // by customer; the search by product needs the separate index on FK_PRODOTTO. Like the stock
    // layers, the rows must be removed before their product. PREZZO has no default, so a missing
    // price is Null and not a price of 0.
    s.table(QStringLiteral("Listini"), QStringLiteral("Customer prices: at most one per customer and product."))
        .key()
        .integer(QStringLiteral("FK_ANAGRAFE")).notNull()
            .note(QStringLiteral("the customer; not enforced: deleting a customer keeps its prices"))
        .integer(QStringLiteral("FK_PRODOTTO")).notNull()
            .references(QStringLiteral("Prodotti"),
                        QStringLiteral("customer prices belong to a product; the card removes them itself"))
            .index()
        .money(QStringLiteral("PREZZO"))
        .uniqueOn({QStringLiteral("FK_ANAGRAFE"), QStringLiteral("FK_PRODOTTO")});

    // The arguments go in pairs of column and table: party, then object, then the range table with
    // its description and its link to the header. Nearly all of them are QString, so the compiler
    // does not notice two that are swapped. The final false gives the ranges three discounts
    // instead of a price. Here a header without a brand covers all brands of the supplier.
    regole(s, QStringLiteral("CatScAcquisto"),
           QStringLiteral("Purchase discount rules: one header per category, supplier and brand."),
           QStringLiteral("FK_Fornitore"), QStringLiteral("Anagrafiche"), QStringLiteral("FK_Marca"),
           QStringLiteral("Marche"), QStringLiteral("CatScAcquistoSconti"),
           QStringLiteral("Quantity ranges of a purchase discount rule, three per header."),
           QStringLiteral("FK_CatScAcquisto"), false);
    // Same shape for sales, with the customer band as the party. The spelling changes between the
    // tables: the header is CatScVendita, but its ranges are in CatScVenditeSconti and link
    // through FK_CatScVendite. Queries have to use these names exactly.
    regole(s, QStringLiteral("CatScVendita"),
           QStringLiteral("Sale discount rules: one header per category, customer band and brand."),
           QStringLiteral("FK_Fascia"), QStringLiteral("FasceClienti"), QStringLiteral("FK_Marca"),
           QStringLiteral("Marche"), QStringLiteral("CatScVenditeSconti"),
           QStringLiteral("Quantity ranges of a sale discount rule, three per header."),
           QStringLiteral("FK_CatScVendite"), false);
    // The final true gives each range a net price in place of the discounts. The object is now a
    // product, and an empty one means something else than an empty brand: such a header is stored
    // but applies to nothing, instead of to everything.
    regole(s, QStringLiteral("CatScProdAcquisto"),
           QStringLiteral("Purchase net-price rules: one header per category, supplier and product."),
           QStringLiteral("FK_Fornitore"), QStringLiteral("Anagrafiche"), QStringLiteral("FK_Prodotto"),
           QStringLiteral("Prodotti"), QStringLiteral("CatScAcquistoProd"),
           QStringLiteral("Quantity ranges of a purchase net-price rule, three per header."),
           QStringLiteral("FK_CatScProdAcquisto"), true);
    // The word order is swapped between header and ranges, CatScProdVendita against
    // CatScVenditaProd, and the link column is FK_CatScVenditeProd. The purchase tables above swap
    // it too, but their link column repeats the header's name.
    regole(s, QStringLiteral("CatScProdVendita"),
           QStringLiteral("Sale net-price rules: one header per category, customer band and product."),
           QStringLiteral("FK_Fascia"), QStringLiteral("FasceClienti"), QStringLiteral("FK_Prodotto"),
           QStringLiteral("Prodotti"), QStringLiteral("CatScVenditaProd"),
           QStringLiteral("Quantity ranges of a sale net-price rule, three per header."),
           QStringLiteral("FK_CatScVenditeProd"), true);

    // A bill and its product record are tied by text alone: typing AB1 stores "#AB1" in both
    // tables, and no reference keeps the two in step. Code that renames or deletes one has to do
    // the same to the other. The product side is the row with DISTINTABASE set to 1. CODICE is
    // indexed for this look-up but not unique, so the database itself accepts two bills with the
    // same code.
    s.table(QStringLiteral("DistintaBase"),
            QStringLiteral("Bills of materials; each has a product record with the same CODICE."))
        .key()
        .text(QStringLiteral("CODICE"), 50).notNull().index()
            .note(QStringLiteral("\"#\" followed by the code typed; the link to the product record"))
        .text(QStringLiteral("BARCODE"), 50).index()
        .text(QStringLiteral("EXTRACOD"), 50).index()
        .text(QStringLiteral("DESCRIZIONE"), 255)
        .integer(QStringLiteral("FK_CATEGORIA"))
            .references(QStringLiteral("CategorieMerceologiche"), tabellaInUso.arg(QStringLiteral("a category"))).index()
        .integer(QStringLiteral("FK_GRUPPO"))
            .references(QStringLiteral("Gruppi"), tabellaInUso.arg(QStringLiteral("a group"))).index()
        .integer(QStringLiteral("FK_UM"))
            .references(QStringLiteral("UnitaMisura"), tabellaInUso.arg(QStringLiteral("a unit of measure"))).index();

    // Lines go with their bill through the cascade, whereas a product named in a line cannot be
    // deleted first. ValoreIva is a copy taken on saving, so a later change of the rate in Iva
    // does not reach lines already stored. A Prezzo of 0 on a product line does not mean that the
    // component is free, since only free-text lines keep a price. The closing index starts with
    // the bill and goes on with Pos, so it yields the lines of one bill in order; it does not stop
    // two lines from sharing a Pos.
    s.table(QStringLiteral("DistintaBaseDettagli"), QStringLiteral("Component lines of a bill of materials."))
        .key()
        .integer(QStringLiteral("FK_DistintaBase")).notNull()
            .references(QStringLiteral("DistintaBase"), QStringLiteral("component lines belong to their bill"),
                        OnDelete::Cascade)
        .integer(QStringLiteral("FK_Prodotto"))
            .references(QStringLiteral("Prodotti"), QStringLiteral("a product used as a component cannot be deleted"))
            .index()
        .text(QStringLiteral("CodProdotto"), 50)
        .text(QStringLiteral("DescProdotto"), 255)
        .real(QStringLiteral("Quantita"))
        .money(QStringLiteral("Prezzo")).defaultValue(0).note(QStringLiteral("kept only on free-text lines"))
        .integer(QStringLiteral("FK_Iva"))
            .references(QStringLiteral("Iva"), tabellaInUso.arg(QStringLiteral("a VAT rate"))).index()
        .real(QStringLiteral("ValoreIva")).note(QStringLiteral("VAT percentage when saved"))
        .integer(QStringLiteral("Pos"))
        .integer(QStringLiteral("FK_UM"))
            .references(QStringLiteral("UnitaMisura"), tabellaInUso.arg(QStringLiteral("a unit of measure"))).index()
        .indexOn({QStringLiteral("FK_DistintaBase"), QStringLiteral("Pos")});
}

}
