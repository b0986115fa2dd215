#pragma once
// Due dates of a journal entry (Scadenze) from the payment terms of its
// document: an optional down payment on the document date and one
// instalment per row of the terms, each a share of the amount, due a number
// of days after the document date or at the end of a month.
//
// generaScadenzePagamento runs on the caller's transaction and never
// begins, commits or rolls back; a failure has been reported through the
// error path when it returns false, and the caller rolls back.

#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The payment terms as the due dates need them (Pagamenti with its
// DettagliPagamenti rows in key order).
struct TerminiPagamento {
    Currency acconto;           // down payment, percent
    bool bRimessaDiretta = false;
    bool bFineMese = false;
    qint32 lNRate = 0;          // instalments used: the first lNRate rows
    QList<qint32> giorni;       // per row: days after the document date
    QList<Currency> percentuali; // per row: share of the amount, percent
};

// One due date.
struct RataScadenza {
    QDate data;
    Currency importo;
};

// The due dates of an amount under the terms, from the document date: the
// down payment (when its percentage is above 0) on the document date, then
// one row per instalment. Every row is rounded to cents; when the down
// payment and the instalments used make 100 %, the last row takes what the
// others leave of the amount rounded to cents, so the rows add up to it.
// With bFineMese an instalment falls on the last day of the month of the
// document date plus its days, with bFineMese and bRimessaDiretta every
// instalment on the last day of the document's month. bNegative negates
// every row, the down payment included. Nothing when the terms ask for more
// instalments than they have rows.
std::optional<QList<RataScadenza>> rateScadenze(const TerminiPagamento& termini, Currency importo,
                                                const QDate& dDocumento, bool bNegative);

// Replaces the due dates of the entry lRidPN by those of the payment terms
// lPagamento for the amount (the document total) from the document date.
// Terms without rows, or no terms, leave the entry without due dates.
// False when a statement failed or the terms ask for more instalments than
// they have rows (both reported).
bool generaScadenzePagamento(qint32 lRidPN, qint32 lPagamento, Currency importo, const QDate& dDocumento,
                             bool bScadenzeNegative);

// The last day of the month in which the date plus sGiorni days falls (the
// date itself when sGiorni is empty). A text that is no whole number of the
// 16-bit range is reported and gives an invalid date.
QDate getDataFineMese(const QDate& dData, const QString& sGiorni = QString());
