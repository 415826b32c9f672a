/*
 * Imports a CSV file into one of the importable tables in three passes: the raw bytes are checked
 * line by line for valid UTF-8 without NUL, parseCsv splits the text into records, and every
 * record is turned into typed values before anything is written. Only then are all rows inserted
 * inside one db.transaction, so a bad value on any line stops the import before the first INSERT.
 * The header record maps its names to schema columns, and every later record must have exactly as
 * many fields.
 */
#include "admin/CsvImport.h"

#include "data/ActionError.h"
#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace qvt::admin {

// A state machine over the characters, with endField and endRecord sharing its state. line counts
// physical lines, including breaks inside quotes, so each record keeps the line it starts on. For
// example, a,"x<LF>y"<LF>b gives record 1 (fields a and x<LF>y) and then record 3 (field b).
QList<CsvRecord> parseCsv(const QString &text, QString *error)
{
    QList<CsvRecord> records;
    CsvRecord current;
    QString field;
    bool inQuotes = false;
    // fieldStarted makes a quote after other characters of the field literal. So x"y keeps its
    // quote, and "ab"cd becomes abcd.
    bool fieldStarted = false;
    int line = 1;
    current.line = 1;
    auto endField = [&] {
        current.fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        // A blank line is no record.
        if (!(current.fields.size() == 1 && current.fields.first().isEmpty()))
            records << current;
        // line has already been advanced past the newline, so the next record starts on the
        // following line.
        current = CsvRecord{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted && field.isEmpty()) {
            inQuotes = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            continue;
        } else if (c == u'\n') {
            ++line;
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (inQuotes) {
        if (error)
            *error = QStringLiteral("line %1: a quoted value is not closed").arg(current.line);
        return {};
    }
    // Flushes a last record that has no final newline. After a trailing newline both field and
    // current.fields are empty, so no extra record is added.
    if (!field.isEmpty() || !current.fields.isEmpty())
        endRecord();
    return records;
}

QStringList importableTables()
{
    // This list serves both as the gate in importCsv and as the list shown in its error message.
    return {QStringLiteral("OLT"), QStringLiteral("VOIP"), QStringLiteral("NGN"), QStringLiteral("af_site"),
            QStringLiteral("FE"), QStringLiteral("domain"), QStringLiteral("AP_RFO"), QStringLiteral("offline_user"),
            QStringLiteral("olt_status"), QStringLiteral("bts"), QStringLiteral("circle"), QStringLiteral("ssa"),
            QStringLiteral("engineer")};
}

int importCsv(data::Db &db, const QString &tableName, const QString &fileName)
{
    const QString shown = QFileInfo(fileName).fileName();
    auto bad = [&](int line, const QString &why) {
        return ActionError(QStringLiteral("%1:%2: %3; nothing was imported").arg(shown).arg(line).arg(why));
    };

    const data::schema::Table *table = nullptr;
    for (const auto &t : data::schema::tables()) {
        // The match ignores case, and the schema's own spelling is used from here on.
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            table = &t;
    }
    bool importable = false;
    for (const QString &t : importableTables())
        importable = importable || t.compare(tableName, Qt::CaseInsensitive) == 0;
    // A table must exist in the schema and also be on the importable list.
    if (!table || !importable)
        throw ActionError(QStringLiteral("Rows of \"%1\" cannot be imported; importable tables: %2.")
                              .arg(tableName, importableTables().join(QStringLiteral(", "))));

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ActionError(QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // The file must be UTF-8: a byte that is none would otherwise become a replacement
    // character in the stored rows. The first bad line is named.
    {
        int line = 1;
        qsizetype start = 0;
        // Using <= also decodes the piece after the last LF, which is empty when the file ends
        // with a newline. Line numbers count LF bytes, just as parseCsv counts lines.
        while (start <= bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            // A fresh decoder for each line ties an error to that line. An LF byte never occurs
            // inside a UTF-8 multibyte sequence, so splitting on it cuts no character in two.
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QString decoded = utf8(QByteArrayView(bytes).sliced(start, end - start));
            if (utf8.hasError())
                throw bad(line, QStringLiteral("the file is not UTF-8 text (save it as UTF-8)"));
            if (decoded.contains(QChar(0)))
                throw bad(line, QStringLiteral("the line holds the control character NUL, which cannot be stored"));
            start = end + 1;
            ++line;
        }
    }
    QString text = QString::fromUtf8(bytes);
    // The byte-order mark is dropped only after the check, because it is valid UTF-8 and must not
    // become part of the first column name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString error;
    const QList<CsvRecord> records = parseCsv(text, &error);
    if (!error.isEmpty())
        throw ActionError(QStringLiteral("%1:%2; nothing was imported").arg(shown, error));
    // Reached when the text is empty or holds only blank lines.
    if (records.isEmpty())
        throw bad(1, QStringLiteral("the file has no header line naming the columns"));

    // The header names the columns, in any case and order.
    QStringList columns;
    // Header names are trimmed, but the data values below are not, except for the date and integer
    // checks.
    for (const QString &raw : records.first().fields) {
        const QString name = raw.trimmed();
        QString column;
        for (const QString &c : table->columns) {
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                column = c;
        }
        if (column.isEmpty())
            throw bad(records.first().line, QStringLiteral("%1 has no column \"%2\"").arg(table->name, name));
        if (columns.contains(column))
            throw bad(records.first().line, QStringLiteral("column \"%1\" is named twice").arg(column));
        columns << column;
    }

    QList<QVariantList> rows;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord &rec = records.at(r);
        // Every data record must have exactly one field per header column; there are no optional
        // trailing fields.
        if (rec.fields.size() != columns.size())
            throw bad(rec.line, QStringLiteral("expected %1 values, found %2").arg(columns.size()).arg(rec.fields.size()));
        QVariantList values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString &value = rec.fields.at(i);
            const QString &column = columns.at(i);
            // A blank date-time becomes SQL NULL. Any other text must parse to a valid QDateTime.
            if (data::schema::isDateTimeColumn(column)) {
                if (value.trimmed().isEmpty()) {
                    values << QVariant();
                    continue;
                }
                const QDateTime dt = data::parseDateTimeText(value);
                if (!dt.isValid())
                    throw bad(rec.line, QStringLiteral("column %1: \"%2\" is not a date and time").arg(column, value));
                values << dt;
            } else if (data::schema::isIntegerColumn(column)) {
                bool ok = false;
                // An empty integer field fails toLongLong, so it is an error rather than NULL.
                const qlonglong n = value.trimmed().toLongLong(&ok);
                if (!ok)
                    throw bad(rec.line, QStringLiteral("column %1: \"%2\" is not a whole number").arg(column, value));
                values << n;
            } else {
                values << value;
            }
        }
        rows << values;
    }

    QStringList names;
    QStringList marks;
    for (const QString &c : columns) {
        // Bracketed names and one ? per column. For example, columns circle and ssa give INSERT
        // INTO circle([circle],[ssa]) VALUES(?,?).
        names << u'[' + c + u']';
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table->name, names.join(u','), marks.join(u','));
    // When fault_id values are supplied for olt_status, the inserts go through the engine's
    // insertExplicitIdentity for that column, still inside the same transaction.
    const bool explicitIdentity = table->name == QLatin1String("olt_status") && columns.contains(QStringLiteral("fault_id"));
    db.transaction([&] {
        auto insertRows = [&] {
            for (const QVariantList &row : rows)
                db.exec(insert, row);
        };
        if (explicitIdentity)
            db.engine().insertExplicitIdentity(db, QStringLiteral("olt_status"), QStringLiteral("fault_id"), insertRows);
        else
            insertRows();
    });
    // Counts data records only; the header line is not included.
    return int(rows.size());
}

} // namespace qvt::admin
