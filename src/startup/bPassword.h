#pragma once
// The administrator password of the back office (option "Amministratore").
//
// It is stored as a salted, iterated one-way hash: PBKDF2 with HMAC-SHA-256,
// a fresh random salt of 16 bytes at every change, kept as one text
//   " $pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>"
// The marker begins with a space: the password-change dialog trims what it
// stores, so no password it ever stored in clear can be taken for a hash.
// A database written before the hashing may still hold the password in
// clear (or nothing at all); such a value opens the back office until the
// next change replaces it by the hashed form.

#include <QByteArray>
#include <QString>

// PBKDF2-HMAC-SHA-256 of the password and salt: dkLen bytes.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int dkLen = 32);

// The stored form of a new password (trimmed of leading and trailing
// spaces first), with a fresh random salt.
QString hashPassword(const QString& sPassword);
// True when the text carries the marker of the stored form.
bool isPasswordHash(const QString& sStored);
// True when the entry (trimmed of leading and trailing spaces) opens the
// back office against the stored value: the hashed form is recomputed and
// compared in constant time (a damaged one refuses everything); any other
// text is a clear password compared exactly, letter case counting, so an
// empty value admits only an empty entry.
bool verificaPassword(const QString& sEntry, const QString& sStored);

// The entry checked against the option "Amministratore". A value that
// cannot be read (the database failed; already reported) refuses every
// entry: only a missing or empty stored value admits the empty one.
bool controllaPasswordAmministratore(const QString& sPassword);
// Stores the hashed form of the new password (trimmed) in the option
// "Amministratore". False when the store failed (reported by the access
// object); the old password then stays valid.
bool salvaPasswordAmministratore(const QString& sPassword);

// The text without its leading and trailing spaces (only spaces: a tab or
// other character typed into a password stays part of it).
QString trimSpazi(const QString& s);
