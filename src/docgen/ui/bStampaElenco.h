#pragma once
// One listed document sent to the printer at once, as the list of
// generated documents and the finder print them one after another: the
// document's own print database, then the report of its type, read from
// the report folder, with the selection "{Movimenti.RID}=" + key.

#include <QString>

enum class EsitoStampaElenco {
    Stampato,
    DatabaseNonCreato, // the print database could not be built (its message shown): the run stops
    SenzaReport        // the type has no report: the run stops, silently
};

// bStampanteTipo: the printer stored for the type is made current for the
// print and the printer of the program's start is current again after it;
// otherwise the document goes to the current printer. sModulo names the
// caller in the query tags.
EsitoStampaElenco stampaDocumentoElenco(qint32 lRid, bool bStampanteTipo, const QString& sModulo);
