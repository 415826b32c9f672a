#pragma once

#include "data/DatabaseConfig.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qvt::data {

class Db;
class Engine;

// The seventeen tables of the program and the schema version, as written in schema/*.sql (the
// one place where their column order is set down).
namespace schema {

// The CREATE statements for the backend, in order.
QStringList statements(Backend backend);

// Creates every table and index and records the schema version, in one transaction: on a
// failure nothing is created. Fails when a table already exists. An SQLite file is first made
// to keep a write-ahead log (useWriteAheadLog).
void create(Db &db);

// An SQLite file kept with a rollback journal makes a desk that reads hold off every desk that
// writes (a commit then fails after the wait for other desks) and the other way round; with a
// write-ahead log they do not wait for each other. Outside any transaction; nothing on a
// server, which keeps its own log.
// Switches the file to the write-ahead log, waiting for other desks as long as for any write;
// throws DbError when the file keeps another journal.
void useWriteAheadLog(Db &db);
// The same where the file allows it now: without waiting for other desks and without failing
// (a read-only file, another desk using it). True when the file keeps a write-ahead log.
bool tryWriteAheadLog(Db &db);
// The difference line for an SQLite file that does not keep a write-ahead log, else empty.
QString journalDifference(Db &db);

// True when the CRM table exists (the schema has been created).
bool exists(Db &db);

// The tables of the program (and the version table) that the database already holds.
QStringList presentTables(Db &db);

// The schema version this program creates and works with.
inline constexpr int kCurrentVersion = 4;
// The version recorded in the database: 0 for a database created before versions were
// recorded, -1 for one without the program's tables.
int version(Db &db);

// Brings the database to kCurrentVersion, one step after the other, each in a transaction, and
// an SQLite file to the write-ahead log; returns the version it started from. Throws DbError
// for a database without the tables or newer than the program (nothing is changed then).
int upgrade(Db &db);

struct Table {
    QString name;
    QStringList columns;            // in table order
    QList<int> bindingPositions;     // positions that reads or inserts rely on
};

// The tables as the program needs them (without the version table).
const std::vector<Table> &tables();

// True for the date-time columns (by name, any case).
bool isDateTimeColumn(QStringView column);
// True for the whole-number columns (by name, any case).
bool isIntegerColumn(QStringView column);

// One line per difference between the database and what the program needs: a collation that
// compares with regard to case, an SQLite file without a write-ahead log, missing tables and
// columns, and columns at another position where the position is binding.
QStringList compare(Db &db);

// The difference line for a database whose collation (as the engine names it) compares names
// or texts with regard to case, or an empty text when it compares them without.
QString collationDifference(const Engine &engine, const QString &collation);

} // namespace schema
} // namespace qvt::data
