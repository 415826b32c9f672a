#pragma once

#include <QStringList>
#include <QTextStream>

namespace qvt::admin {

// qvt-crm-admin: the command line of the program's database. Returns the exit status
// (0 done, 1 failed, 2 wrong use; an option it does not know: 1). Messages go to out and
// err; the password of "user add" is read from in. The commands are a table in Admin.cpp
// (name, values, options, help line, handler); --help and "help COMMAND" are made from it.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, QTextStream &in);

} // namespace qvt::admin
