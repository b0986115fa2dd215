#pragma once
// The list of the documents a conversion has just generated, without its
// window: the key list the conversion hands over, the listed rows and
// their shown texts.

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

// One listed document.
struct RigaDocGenerato {
    qint32 lRid = 0;
    qint64 lProgressivo = 0;
    QDate data;
    QString sDescrizione;   // description of the document's type
    QString sDenominazione; // empty when the document has no counterpart

    // The row key "DG_" + document key.
    QString chiave() const;
    // The shown text of list column c (0 "Descrizione" ... 3 "Contropartita").
    QString testo(int c) const;
};

// The list's columns: key, caption, width in twips.
struct ColonnaDocGenerati {
    const char* chiave;
    const char* caption;
    int larghezza;
};
inline constexpr ColonnaDocGenerati kColonneDocGenerati[] = {
    {"A", "Descrizione", 2000},
    {"B", "Numero", 1000},
    {"C", "Data", 1200},
    {"D", "Contropartita", 3000},
};
inline constexpr int kNumColonneDocGenerati = int(sizeof(kColonneDocGenerati) / sizeof(kColonneDocGenerati[0]));

// The keys of the list "12,13,14," (each key followed by ","): the
// trailing "," dropped, every part read as a key; a part that is no key
// above 0 is left out.
QList<qint32> chiaviDocGenerati(const QString& sRidDocGenerati);

// The documents with those keys, in the order the database gives them
// (tag "frmElencoDocGenerati.eseguiRicerca"). No keys: no rows and no
// query. nullopt when a query failed (reported by the access object).
std::optional<QVector<RigaDocGenerato>> cercaDocGenerati(const QList<qint32>& chiavi);
