#pragma once

#include <QString>

class QSqlError;

namespace qvt::data {

// What the operator reads of a database error: the server's text (else the driver's), with
// the server's own error code.
QString errorDetail(const QSqlError &error);

// A server (or pooler) without a free connection, in place of the server's own text.
QString busyMessage();

} // namespace qvt::data
