/*
 * Reads the backend's schema script from compiled-in resources, splits it into statements, and
 * derives from the SQLite script the program's list of tables, columns and fixed positions.
 * create() runs the whole script, and upgrade() uses version() to find where the database stands,
 * then applies each later step in kSteps in order. compare() checks a live database against the
 * table list, including the position rules and the collation and journal checks, and returns each
 * difference as one line of text.
 */
#include "data/Schema.h"

#include "data/Db.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

// The schema files are compiled into the library; a static library must register them.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace qvt::data::schema {

namespace {

// Both ends are included: range(2, 9) gives the eight positions 2 to 9, and from > to gives an
// empty list.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

// Positions that reads by position or inserts without column list rely on.
QList<int> bindingPositionsOf(const QString &table, int columnCount)
{
    // The table name is compared without case; a table that is not listed has no fixed positions.
    const QString t = table.toLower();
    if (t == QLatin1String("crm"))
        return {0, 3, 5};
    if (t == QLatin1String("ssa"))
        return range(2, 9);
    if (t == QLatin1String("bts_fault"))
        return range(0, 5);
    if (t == QLatin1String("bts"))
        return range(0, 14);
    // For these tables the position of every column counts, from 0 to the last.
    if (t == QLatin1String("circle") || t == QLatin1String("domain") || t == QLatin1String("engineer")
        || t == QLatin1String("cdata") || t == QLatin1String("complain"))
        return range(0, columnCount - 1);
    return {};
}

// Columns whose names no statement uses: only their position matters.
bool isAnonymous(const QString &table, const QString &column)
{
    static const QStringList cdata = {QStringLiteral("reg_date"), QStringLiteral("ldap_value"),
                                      QStringLiteral("ldap_mark"), QStringLiteral("spare20"),
                                      QStringLiteral("spare21"), QStringLiteral("remarks"),
                                      QStringLiteral("spare23"), QStringLiteral("spare25"),
                                      QStringLiteral("phone"), QStringLiteral("activation_date")};
    // Column names are compared with case here, unlike table names.
    const QString t = table.toLower();
    if (t == QLatin1String("crm"))
        return column == QLatin1String("USER_NAME");
    if (t == QLatin1String("engineer"))
        return column == QLatin1String("AREA");
    if (t == QLatin1String("cdata"))
        return cdata.contains(column);
    return false;
}

// cdata columns used by name whose position the program does not fix.
bool isFreelyPlaced(const QString &table, const QString &column)
{
    static const QStringList names = {QStringLiteral("indicator"), QStringLiteral("BA"), QStringLiteral("policy"),
                                      QStringLiteral("CBA"), QStringLiteral("EMAIL"), QStringLiteral("PAID"),
                                      QStringLiteral("PORT")};
    // Only cdata has such columns; the table name is compared without case and the column name
    // with case.
    return table.compare(QLatin1String("cdata"), Qt::CaseInsensitive) == 0 && names.contains(column);
}

} // namespace

QStringList statements(Backend backend)
{
    // The initialiser of the function-local static registers the resource once, on the first call.
    static const bool registered = (initSchemaResource(), true);
    Q_UNUSED(registered);
    QFile file(Engine::of(backend).schemaResource());
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The schema of %1 is missing from the program.").arg(backendName(backend)));
    const QString text = QString::fromUtf8(file.readAll());
    QString code;
    for (const QString &line : text.split(u'\n')) {
        // Everything from the first "--" on a line is dropped, wherever it stands on the line; the
        // line breaks are kept.
        const qsizetype comment = line.indexOf(QStringLiteral("--"));
        code += (comment >= 0 ? line.left(comment) : line) + u'\n';
    }
    QStringList out;
    // Statements are split at each ';', and empty pieces, such as the one after the last
    // statement, are skipped.
    for (const QString &piece : code.split(u';')) {
        const QString s = piece.trimmed();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

bool isDateTimeColumn(QStringView column)
{
    // Only exact names count, case aside: "issue date" matches, "issue_date" does not.
    for (const char *name : {"issue date", "close date", "down_time", "up_time"}) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isIntegerColumn(QStringView column)
{
    // Both spellings of the fault number are listed, "fault id" and "fault_id".
    for (const char *name : {"pending", "down time", "fault id", "fault_id"}) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void create(Db &db)
{
    // The statements are loaded first, so a missing resource throws before the database is
    // touched.
    const QStringList all = statements(db.engine().backend());
    // SQLite sets the journal only outside a transaction.
    useWriteAheadLog(db);
    db.transaction([&] {
        for (const QString &statement : all)
            db.exec(statement);
    });
}

void useWriteAheadLog(Db &db)
{
    // An empty answer is accepted; any mode other than "wal" throws DbError naming that mode.
    const QString mode = db.engine().switchToWriteAheadLog(db, true);
    if (!mode.isEmpty() && mode != QLatin1String("wal"))
        throw DbError(QStringLiteral("The database file could not be switched to a write-ahead log: it keeps the journal "
                                     "mode %1 (a read-only file, or a file system that cannot share the log).")
                          .arg(mode));
}

bool tryWriteAheadLog(Db &db)
{
    try {
        // Unlike useWriteAheadLog, a mode other than "wal" gives false instead of throwing.
        return db.engine().switchToWriteAheadLog(db, false) == QLatin1String("wal");
    } catch (const ActionError &) {
        return false; // the file cannot be asked now; the desk works on as before
    }
}

QString journalDifference(Db &db)
{
    const QString mode = db.engine().journalMode(db);
    // No difference is reported when the mode is empty or already "wal".
    if (mode.isEmpty() || mode == QLatin1String("wal"))
        return {};
    return QStringLiteral("journal mode %1: a desk reading holds off every desk writing; run \"upgrade\" to switch the file "
                          "to a write-ahead log (WAL)")
        .arg(mode);
}

QStringList presentTables(Db &db)
{
    // Names are matched without case, but the returned names use the schema's spelling and order,
    // with schema_version last when it is present.
    const QStringList names = db.connection().tables();
    QStringList present;
    auto has = [&](const QString &table) {
        for (const QString &n : names) {
            if (n.compare(table, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    for (const Table &t : tables()) {
        if (has(t.name))
            present << t.name;
    }
    if (has(QStringLiteral("schema_version")))
        present << QStringLiteral("schema_version");
    return present;
}

namespace {

bool hasVersionTable(Db &db)
{
    for (const QString &n : db.connection().tables()) {
        if (n.compare(QLatin1String("schema_version"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The statements of the schema file that make up the version table.
void createVersionTable(Db &db)
{
    // Every statement that names schema_version anywhere, case ignored, is run, in the order of
    // the file.
    for (const QString &statement : statements(db.engine().backend())) {
        if (statement.contains(QLatin1String("schema_version"), Qt::CaseInsensitive))
            db.exec(statement);
    }
}

// Indexes of the schema file made anew: one that is missing is created, one of the same name
// with other columns (an older program's) is replaced. Tables and rows stay as they are. Every
// index when no names are given, else only those named.
void recreateIndexes(Db &db, const QStringList &only)
{
    // Only statements that begin with CREATE INDEX name ON table( match, so a CREATE UNIQUE INDEX
    // is never dropped or remade here.
    static const QRegularExpression createIndex(QStringLiteral(R"(^CREATE\s+INDEX\s+(\w+)\s+ON\s+(\w+)\s*\()"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : statements(db.engine().backend())) {
        const QRegularExpressionMatch m = createIndex.match(statement);
        // Names in `only` are compared with case against the index names in the file.
        if (!m.hasMatch() || (!only.isEmpty() && !only.contains(m.captured(1))))
            continue;
        // The drop comes first, so the index is rebuilt even when it already matched the file.
        db.exec(db.engine().dropIndexIfExists(m.captured(1), m.captured(2)));
        db.exec(statement);
    }
}

void recreateAllIndexes(Db &db) { recreateIndexes(db, {}); }

// The NOC dashboard reads the outages of each access point from the access points' index, and
// (on PostgreSQL) counts the data errors from an index of their own. The table's statistics
// are taken anew: without them SQLite reads the whole new index to list the access points
// (SQL Server takes an index's statistics as it builds it).
void recreateOutageIndexes(Db &db)
{
    recreateIndexes(db, {QStringLiteral("ix_olt_status_equipment"), QStringLiteral("ix_olt_status_data_error")});
    // ANALYZE runs only where the engine's refreshStatistics text is not empty; that text itself
    // is never run.
    if (!db.engine().refreshStatistics().isEmpty())
        db.exec(QStringLiteral("ANALYZE olt_status"));
}

// The fault desk reads the open faults in number order from indexes that hold the open ones
// alone (it goes on after the last number its grid holds). Statistics as for step 3.
void createOpenFaultIndexes(Db &db)
{
    recreateIndexes(db, {QStringLiteral("ix_bts_fault_open"), QStringLiteral("ix_bts_fault_open_circle"),
                         QStringLiteral("ix_bts_fault_open_ssa")});
    if (!db.engine().refreshStatistics().isEmpty())
        db.exec(QStringLiteral("ANALYZE BTS_FAULT"));
}

// One upgrade step: the version it reaches and the function that makes its change.
struct Step {
    int to;
    void (*apply)(Db &db);
};

// The upgrade steps in order; each brings the database from the version before to `to`.
const Step kSteps[] = {
    {1, createVersionTable},
    {2, recreateAllIndexes}, // the indexes of the fault desk, the SLA board, the status report and the NOC dashboard
    {3, recreateOutageIndexes},
    {4, createOpenFaultIndexes},
};

} // namespace

int version(Db &db)
{
    // Without a version table the result is 0 when the crm table exists and -1 when it does not;
    // upgrade treats -1 as a database without the program's tables.
    if (!hasVersionTable(db))
        return exists(db) ? 0 : -1;
    const auto row = db.firstRow(QStringLiteral("SELECT MAX(version) FROM schema_version"));
    bool ok = false;
    // An empty table, a NULL maximum or a value that is not a number all give 0, so every step
    // runs.
    const int v = row ? row->value(0).toInt(&ok) : 0;
    return ok ? v : 0;
}

int upgrade(Db &db)
{
    const int from = version(db);
    if (from < 0)
        throw DbError(QStringLiteral("The database has none of the program's tables: run \"init\" first."));
    // A database newer than the program is refused before any step runs.
    if (from > kCurrentVersion)
        throw DbError(QStringLiteral("The database has schema version %1, newer than this program's version %2: "
                                     "use the program that upgraded it. Nothing was changed.")
                          .arg(from)
                          .arg(kCurrentVersion));
    // Steps at or below the version found are skipped; from 2, for example, only steps 3 and 4
    // run, each in its own transaction together with its version update.
    for (const Step &step : kSteps) {
        if (step.to <= from)
            continue;
        db.transaction([&] {
            step.apply(db);
            // Without a WHERE clause this sets the version on every row of schema_version.
            db.exec(QStringLiteral("UPDATE schema_version SET version=?"), {step.to});
        });
    }
    // The write-ahead log is switched on after all steps, outside their transactions, and this
    // throws if the file keeps another journal mode.
    useWriteAheadLog(db);
    // The caller gets the version found before the upgrade, not the one reached.
    return from;
}

bool exists(Db &db)
{
    // The crm table alone marks a database as one of the program's.
    const QStringList names = db.connection().tables();
    for (const QString &n : names) {
        if (n.compare(QLatin1String("crm"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

const std::vector<Table> &tables()
{
    // Built once, from the SQLite script, and used for every backend.
    static const std::vector<Table> all = [] {
        std::vector<Table> out;
        const QStringList creates = statements(Backend::Sqlite);
        // The whole statement must read CREATE TABLE name (...), with single spaces, and the
        // parentheses must close at its end.
        static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE (\\w+) \\((.*)\\)$"),
                                                    QRegularExpression::DotMatchesEverythingOption);
        for (const QString &s : creates) {
            const auto m = createTable.match(s);
            if (!m.hasMatch())
                continue;
            Table t;
            t.name = m.captured(1);
            if (t.name == QLatin1String("schema_version"))
                continue;
            // Each comma-separated piece gives one column: a bracketed name loses its brackets, so
            // "[issue date] TEXT" gives "issue date"; any other piece gives its first word.
            for (const QString &def : m.captured(2).split(u',')) {
                QString d = def.trimmed();
                if (d.startsWith(u'[')) {
                    t.columns << d.mid(1, d.indexOf(u']') - 1);
                } else {
                    t.columns << d.section(u' ', 0, 0);
                }
            }
            // Computed after the columns are known, since some tables fix every position from 0 to
            // the last.
            t.bindingPositions = bindingPositionsOf(t.name, int(t.columns.size()));
            out.push_back(t);
        }
        return out;
    }();
    return all;
}

QString collationDifference(const Engine &engine, const QString &collation)
{
    // Only a collation that the engine says compares case yields a difference.
    if (!engine.collationComparesCase(collation))
        return {};
    return QStringLiteral("database collation %1: compares names and texts with regard to case, but the program "
                          "names tables and columns in other cases than the schema and compares customer ids, "
                          "names and states without regard to case; give the database a case-insensitive (_CI_) "
                          "collation")
        .arg(collation.trimmed());
}

QStringList compare(Db &db)
{
    QStringList differences;
    // Engines with no collation query skip this check; if the query returns no row, an empty
    // collation name is judged.
    const QString collationQuery = db.engine().databaseCollationQuery();
    if (!collationQuery.isEmpty()) {
        const auto row = db.firstRow(collationQuery);
        const QString difference = collationDifference(db.engine(), row ? row->trimmed(0) : QString());
        if (!difference.isEmpty())
            differences << difference;
    }
    if (const QString journal = journalDifference(db); !journal.isEmpty())
        differences << journal;
    QSqlDatabase &conn = db.connection();
    const QStringList present = conn.tables();
    for (const Table &t : tables()) {
        QString actualName;
        // The last present table whose name matches without case is the one whose record is read.
        for (const QString &n : present) {
            if (n.compare(t.name, Qt::CaseInsensitive) == 0)
                actualName = n;
        }
        if (actualName.isEmpty()) {
            differences << QStringLiteral("table %1: missing").arg(t.name);
            continue;
        }
        const QSqlRecord rec = conn.record(actualName);
        for (int pos = 0; pos < t.columns.size(); ++pos) {
            const QString &column = t.columns.at(pos);
            // A position binds only where the table fixes it and the column is not one of cdata's
            // freely placed ones.
            const bool binding = t.bindingPositions.contains(pos) && !isFreelyPlaced(t.name, column);
            // Anonymous columns only need something at their position: a column at position 4
            // needs the table to have at least five columns, whatever their names.
            if (isAnonymous(t.name, column)) {
                if (rec.count() <= pos)
                    differences << QStringLiteral("table %1: no column at position %2").arg(t.name).arg(pos);
                continue;
            }
            int actual = -1;
            // Field names are matched without case; if several match, the last one wins.
            for (int i = 0; i < rec.count(); ++i) {
                if (rec.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
                    actual = i;
            }
            if (actual < 0) {
                if (binding)
                    differences << QStringLiteral("table %1: column %2 (position %3) missing").arg(t.name, column).arg(pos);
                else
                    differences << QStringLiteral("table %1: column %2 missing").arg(t.name, column);
            } else if (binding && actual != pos) {
                // For example, a bts column that the program reads at 3 but that is found at 5 is
                // reported with both positions.
                differences << QStringLiteral("table %1: column %2 is at position %3, the program reads it at %4")
                                   .arg(t.name, column).arg(actual).arg(pos);
            }
        }
        // cdata's inserts without a column list need the exact column count, so a table with extra
        // or missing columns is reported once more with both counts.
        if (!t.bindingPositions.isEmpty() && t.name.compare(QLatin1String("cdata"), Qt::CaseInsensitive) == 0
            && rec.count() != t.columns.size()) {
            differences << QStringLiteral("table cdata: has %1 columns, the customer insert writes %2")
                               .arg(rec.count()).arg(t.columns.size());
        }
    }
    return differences;
}

} // namespace qvt::data::schema
