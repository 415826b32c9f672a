// Counting a statement's rows on every backend: the statement that counts them, and the rows
// stepped through where the engine cannot count the statement that way.
#include "TestContext.h"

#include "data/ActionError.h"
#include "data/Db.h"
#include "data/ResultReader.h"

#include <QtTest>

using namespace qvt;
using qvt::test::TestDatabase;

class TestResultReader : public QObject {
    Q_OBJECT
private slots:
    // Qt runs every test function once per row of this global data, so each case below runs once
    // for each backend those rows add.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { test::failOnUnexpectedWarnings(); }

    void countStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("count");
        // The backend column is an int, so the enum values are cast here and cast back to
        // data::Backend in countStatements.
        const int ms = int(data::Backend::SqlServer), lite = int(data::Backend::Sqlite), pg = int(data::Backend::PostgreSql);
        // Only the outer trailing ORDER BY is dropped; the text before it, its trailing blank
        // included, is wrapped as a derived table named counted.
        QTest::newRow("order by dropped")
            << "select * from complain where status<>'CLOSED' order by pending desc" << ms
            << "SELECT COUNT(*) FROM (select * from complain where status<>'CLOSED' ) AS counted";
        // The trailing semicolon is dropped together with the ORDER BY, leaving the same wrapped
        // form as on SQL Server.
        QTest::newRow("order by dropped on SQLite too") << "select * from complain order by ID;" << lite
                                                         << "SELECT COUNT(*) FROM (select * from complain ) AS counted";
        // With TOP the ORDER BY decides which five rows are counted, so it stays and the statement
        // is wrapped unchanged.
        QTest::newRow("kept with TOP") << "select top 5 * from complain order by ID" << ms
                                       << "SELECT COUNT(*) FROM (select top 5 * from complain order by ID) AS counted";
        // For PostgreSQL the same statement is rewritten: TOP 5 leaves the select list, LIMIT 5 is
        // appended after the ORDER BY, and the bracketed name becomes a double-quoted one.
        QTest::newRow("TOP becomes LIMIT inside") << "select top 5 * from complain order by [issue date]" << pg
                                                  << "SELECT COUNT(*) FROM (select * from complain order by \"issue date\" LIMIT 5) AS counted";
        // Only the last top-level ORDER BY goes: the one inside the parenthesised subquery and the
        // one inside the quoted literal stay, and the bracketed name [order by] is dropped with
        // its clause.
        QTest::newRow("inner order by and quoted text kept")
            << "select a from t where b in (select b from u order by c) and d='x order by y' order by [order by]" << ms
            << "SELECT COUNT(*) FROM (select a from t where b in (select b from u order by c) and d='x order by y' ) AS counted";
    }

    void countStatements()
    {
        QFETCH(QString, sql);
        QFETCH(int, backend);
        QFETCH(QString, count);
        // countStatement is given only the engine for the row's backend, so this check needs no
        // connection.
        QCOMPARE(data::countStatement(sql, data::Engine::of(data::Backend(backend))), count);
    }

    // The number of rows, whether the count statement runs or not (a line comment at the end
    // of the statement comments out the end of its count statement).
    void countsTheRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("countStatementRuns");
        QTest::newRow("by the count statement") << "select Engineer from engineer where AREA<>? order by Engineer" << true;
        QTest::newRow("by stepping through the rows") << "select Engineer from engineer where AREA<>? -- all but one area" << false;
    }

    void countsTheRows()
    {
        QFETCH(QString, sql);
        QFETCH(bool, countStatementRuns);
        QVT_OPEN_DATABASE(tdb);
        QList<QVariantList> engineers;
        // Areas are i % 3 for i = 1..7, that is 1, 2, 0, 1, 2, 0, 1; two engineers fall in AREA 0,
        // so excluding it leaves 5 rows.
        for (int i = 1; i <= 7; ++i)
            engineers << QVariantList{QStringLiteral("ENGINEER %1").arg(i), QStringLiteral("98%1").arg(i), QStringLiteral("AREA %1").arg(i % 3)};
        tdb->insertRows(QStringLiteral("engineer"), {"Engineer", "Phone", "AREA"}, engineers);
        // The single parameter binds the ? of either statement to AREA 0.
        const data::Statement statement{sql, {QStringLiteral("AREA 0")}};

        data::Db db = tdb->open();
        // This branch confirms which path countRows must take for the row: the count statement
        // either answers 5 itself or throws DbError.
        if (countStatementRuns)
            QCOMPARE(db.firstRow(data::countStatement(sql, db.engine()), statement.params)->text(0), QStringLiteral("5"));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, db.firstRow(data::countStatement(sql, db.engine()), statement.params));
        // Either way countRows reports 5, so when the count statement fails it still gets the
        // number by stepping through the rows.
        QCOMPARE(data::countRows(db, statement), 5);
        // A statement that cannot run at all fails the count.
        QVERIFY_THROWS_EXCEPTION(DbError, data::countRows(db, data::Statement{QStringLiteral("select nothing from nowhere")}));
    }
};

QVT_TEST_MAIN(TestResultReader)
#include "tst_resultreader.moc"
