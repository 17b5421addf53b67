// The shop password's stored form: an Argon2id digest that carries its own parameters, so a value
// in that form is told apart from an older plain-text password still held in a year file.
#pragma once

#include <QString>

// The stored form of a password (Argon2id, interactive limits). Empty for an empty password, since
// "" stored means no password is set. Returns "" as well should the digest fail to build.
QString PasswordDigest(const QString& plain);

// Whether a stored value is in digest form rather than an older plain-text password.
bool IsPasswordDigest(const QString& stored);

// Whether typed text opens a stored password: with none stored only "" does; a digest is verified;
// any other stored value is an older plain-text password, compared as text.
bool PasswordMatches(const QString& typed, const QString& stored);
