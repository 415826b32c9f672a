#pragma once

#include <QStringList>
#include <QTextStream>

namespace qvt::admin {

// qvt-crm-admin: the command line of the program's database. Returns the exit status
// (0 done, 1 failed, 2 wrong use). Messages go to out and err; the password of
// "user add" is read from in.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, QTextStream &in);

} // namespace qvt::admin
