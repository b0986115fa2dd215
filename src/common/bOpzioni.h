#pragma once
// The company-wide options: the table Opzioni (one row per option, NOME and
// VALORE as text), its read and write routines, and the program-wide values
// the option loading fills at start-up. Both programs use them.
//
// Conversions of the loading: a number is the number at the start of the
// text ("." as decimal point, blanks ignored, 0 when none), made whole to
// the nearest whole number with halves to the even neighbour (2.5 gives 2,
// 3.5 gives 4); a number outside the value's range leaves the value as it
// was. A switch is true when that number is not 0.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// --- Program-wide option values ---------------------------------------------
// Integer options are 16-bit, Long 32-bit, Byte unsigned 8-bit; the three
// per-user switches hold -1 (true) or 0.
extern qint16 gTipoStampaDistinta;
extern qint32 gIvaPredRigaLibera;
extern qint32 gCatPrezziNetti;
extern qint32 gClientePredefinito;
extern qint32 gTipoDocVb;
extern qint32 gCausalePagVb;
extern QString gAnnoCorrente;
extern qint32 gContoClienti;
extern qint32 gContoFornitori;
extern qint16 gDecimaliDopo;
extern QString gLaserChar;
extern QString gClienteChar;
extern QString gVenditoreChar;
extern QString gDistintaBase;
extern QString gRigaLibera;
extern qint32 gGruppoPredefinito;
extern qint32 gGruppoProdInteg;
extern qint32 gGruppoProdCL;
extern qint32 gMarca;
extern qint32 gFornitore;
extern qint32 gTipoDocProd;
extern qint32 gDocConversione;
extern qint32 gDocConversioneDDT;
extern qint32 gPagamentoVB;
extern quint8 gPrezzoMedio;
extern quint8 gBloccoPN;
extern quint8 gDescPN;
extern quint8 gFidoAllaData;
extern quint8 gNoShowCptEstratto;
extern quint8 gMostraTotaleRigaMov;
extern quint8 gUsaPrezziIva;
extern qint16 gUsaGrassetto;
extern qint16 gMostraClienteVB;
extern qint16 gIgnoraVerificaCodiceProdotto;
extern QString gPiePagina;
extern qint16 gMesiPrezzoMedio;
extern qint32 gRidIvaProdotti;
extern qint32 gRidUMProdotti;
extern qint32 gRidMarcaProdotti;
extern qint32 gRidCollezioneProdotti;
extern QString gReportElencoSpeciale;
extern qint32 gNumeratoreElencoSpeciale;
extern quint8 gSottoScorta;
extern bool gBloccaSottoScorta;
extern bool gAvvisaSottoScorta;
extern quint8 gVenditeGiorniDiversi;
extern bool gBloccaVenditeGiorniDiversi;
extern bool gAvvisaVenditeGiorniDiversi;
extern quint8 gLockVBEdit;
extern quint8 gLockVBPrezzo;
extern quint8 gVenditoriObbligatori;
extern quint8 gVenditoriBlocco;
extern quint8 gPagatoAltriClienti;
extern quint8 gPrezzoListino;

// Every value above back to its start state (numbers 0, texts empty,
// switches false). resetGlobali() calls it.
void resetOpzioni();

// --- The option table -------------------------------------------------------

// The option's value; empty text for a missing row, a Null or an empty
// value, and for a failed read (already reported by the access object).
// pbLetta, when given, receives false exactly when the read failed, so a
// caller can tell "no value" from "could not read".
QString getOpzione(const QString& sNome, bool* pbLetta = nullptr);
// Writes the option (inserting its row the first time). The value is
// written as text: numbers in C notation ("2.5"), true/false as -1/0,
// dates as DD/MM/YYYY. False when the write failed (reported by the access
// object); the row is then as it was.
bool setOpzione(const QString& sNome, const QVariant& vValore);

// Reads every option into its program-wide value (the table's options in
// one query, the per-user ones from the settings store of the back office).
// A failed read loads every table option as empty; a value outside its
// type's range leaves that value as it was.
void caricaOpzioni();

// The conversions of the loading, for the options dialog and the client.
// numeroOpzione: the whole number of the text, or nothing when the text's
// number lies outside [minimo, massimo].
std::optional<qint64> numeroOpzione(const QString& sValore, qint64 minimo, qint64 massimo);
// The whole number written back as text without leading zeros ("0" when
// empty); nothing when it lies outside the 32-bit range.
std::optional<QString> numeroTestoOpzione(const QString& sValore);
// True when the whole number of the text is not 0.
bool switchOpzione(const QString& sValore);
// The barcode reader's header character of the setting LaserChar, read
// alike by both programs of a shop: "$" when absent or left blank.
QString carattereLettore(const QString& sValore);

// Settings store keys of the per-user options.
inline const QString kAppOpzioni = QStringLiteral("prgQuarnelo");
inline const QString kSezioneOpzioni = QStringLiteral("Opzioni");
inline const QString kSezioneOptions = QStringLiteral("Options");
