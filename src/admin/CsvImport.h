#pragma once

#include <QString>
#include <QStringList>

namespace qvt::data {
class Db;
}

namespace qvt::admin {

// One record of a CSV file and the line it starts on.
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

// Splits CSV text (comma separated, double-quoted fields with "" for a quote, CRLF or LF line
// ends, line breaks inside quotes). Sets *error to "line N: ..." on an unterminated quote.
QList<CsvRecord> parseCsv(const QString &text, QString *error);

// The tables whose rows come from outside the program and may be imported.
QStringList importableTables();

// Imports the rows of a CSV file (header line naming the columns) into the table. Every line
// is checked first; the first bad line is reported as "FILE:LINE: reason" and nothing is
// stored. Returns the number of rows imported; throws ActionError.
int importCsv(data::Db &db, const QString &table, const QString &fileName);

} // namespace qvt::admin
