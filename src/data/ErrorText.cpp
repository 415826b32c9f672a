#include "data/ErrorText.h"

#include <QSqlError>

namespace qvt::data {

QString errorDetail(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        // A server that stops in the middle of a statement leaves the driver without a text.
        text = QStringLiteral("the connection to the database was lost");
    if (!error.nativeErrorCode().isEmpty())
        text += QStringLiteral(" [%1]").arg(error.nativeErrorCode());
    return text;
}

QString busyMessage() { return QStringLiteral("THE DATABASE SERVER IS BUSY, PLEASE TRY AGAIN."); }

} // namespace qvt::data
