#pragma once

#include <QString>

// Users' passwords are kept as salted Argon2id hashes. Rows from an older installation that still
// hold the password as typed are compared exactly, so their users can log in.
namespace password {

QString hash(const QString &plain);
bool isHash(const QString &stored);
bool matches(const QString &stored, const QString &typed);

} // namespace password
