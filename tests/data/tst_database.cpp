// The data layer on every backend: bound values, names and comparisons without case,
// positional columns, date-times, identities, transactions, the failure modes.
#include "TestContext.h"

#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/FailureModes.h"
#include "data/Schema.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace qvt;
using namespace qvt::data;
using qvt::test::TestDatabase;

namespace {

// How a step failed: "program" (ProgramError), "outage" (any other DbError) or "none".
template <typename Step>
QString failureOf(Step step)
{
    try {
        step();
    } catch (const ProgramError &) {
        return QStringLiteral("program");
    } catch (const DbError &) {
        return QStringLiteral("outage");
    }
    return QStringLiteral("none");
}

// Another desk in the middle of reading the SQLite file (an export streaming): it stands on the
// first of two rows and holds its read until done() or until it goes.
struct ReadingDesk {
    explicit ReadingDesk(TestDatabase &tdb) : factory(tdb.factory().config())
    {
        tdb.insertRows(QStringLiteral("AP_RFO"), {QStringLiteral("RFO")}, {{QStringLiteral("a")}, {QStringLiteral("b")}});
        reading = db.cursor(QStringLiteral("select RFO from AP_RFO"));
        reading.next();
    }
    bool reads() const { return reading.isValid(); }
    void done() { reading = QSqlQuery(); }

    ConnectionFactory factory;
    Db db = factory.open();
    QSqlQuery reading;
};

} // namespace

class TestDatabaseLayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { test::failOnUnexpectedWarnings(); }

    void valuesRoundTripUnchanged()
    {
        QVT_OPEN_DATABASE(tdb);
        const QStringList values = {QStringLiteral("O'Brien; DROP TABLE cdata; --"),
                                    QStringLiteral("quote ' \" backslash \\ percent % underscore _"),
                                    QStringLiteral("हिन्दी नाम — naïve café"), QStringLiteral(""),
                                    QStringLiteral("  blanks kept  ")};
        Db db = tdb->open();
        for (int i = 0; i < values.size(); ++i)
            db.exec(QStringLiteral("INSERT INTO engineer(Engineer,Phone) VALUES(?,?)"), {values.at(i), QString::number(i)});
        for (int i = 0; i < values.size(); ++i) {
            const auto row = db.lastRow(QStringLiteral("select * from engineer where Engineer=?"), {values.at(i)});
            QVERIFY2(row, qPrintable(values.at(i)));
            QCOMPARE(row->text(0), values.at(i));
            QCOMPARE(row->text(QStringLiteral("PHONE")), QString::number(i));
        }
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from cdata")), QStringLiteral("0"));
    }

    void namesAndTextCompareWithoutCase()
    {
        QVT_OPEN_DATABASE(tdb);
        tdb->insert(QStringLiteral("complain"), {{QStringLiteral("user id"), QStringLiteral("Ravi.Sharma@FTTH")},
                                                  {QStringLiteral("status"), QStringLiteral("NEW")},
                                                  {QStringLiteral("pending"), 3}});
        Db db = tdb->open();
        // The same table and columns in other cases, and the value in another case.
        auto row = db.lastRow(QStringLiteral("select * from COMPLAIN WHERE [User ID]=? AND STATUS<>'closed'"),
                              {QStringLiteral("ravi.sharma@ftth")});
        QVERIFY(row);
        QCOMPARE(row->text(QStringLiteral("USER ID")), QStringLiteral("Ravi.Sharma@FTTH"));
        QCOMPARE(row->text(QStringLiteral("Pending")), QStringLiteral("3"));
        QVERIFY(db.exists(QStringLiteral("select ID,[Issue Date] from complain WHERE [user id]=?"), {QStringLiteral("RAVI.SHARMA@FTTH")}));
        QVERIFY(!db.exists(QStringLiteral("select * from complain where status='CLOSED'")));
        QVERIFY_THROWS_EXCEPTION(DbError, row->text(QStringLiteral("no such column")));
    }

    void selectStarKeepsTheFixedColumnPositions()
    {
        QVT_OPEN_DATABASE(tdb);
        Db db = tdb->open();
        for (const auto &table : schema::tables()) {
            if (table.bindingPositions.isEmpty())
                continue;
            QSqlQuery q(db.connection());
            QVERIFY(q.exec(db.engine().translate(QStringLiteral("select * from ") + table.name)));
            for (int pos : table.bindingPositions)
                QVERIFY2(q.record().fieldName(pos).compare(table.columns.at(pos), Qt::CaseInsensitive) == 0,
                         qPrintable(QStringLiteral("%1 position %2: %3").arg(table.name).arg(pos).arg(q.record().fieldName(pos))));
            q.finish();
        }
        QVERIFY(schema::compare(db).isEmpty());
    }

    void thirtyValueCustomerInsert()
    {
        QVT_OPEN_DATABASE(tdb);
        QVariantList values;
        for (int i = 0; i < 30; ++i)
            values << QStringLiteral("v%1").arg(i);
        values[9] = QStringLiteral("ims.example/3101");
        values[10] = QStringLiteral("QVT-ZARU-FTTH-1234/40917253");
        values[11] = QStringLiteral("+911234/abc");
        Db db = tdb->open();
        QCOMPARE(db.exec(QStringLiteral("insert into cdata values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), values), 1);
        const Row row = db.requireFirstRow(QStringLiteral("select * from CDATA"));
        QCOMPARE(row.size(), 30);
        QCOMPARE(row.text(QStringLiteral("nas_ip")), QStringLiteral("ims.example/3101"));
        QCOMPARE(row.text(QStringLiteral("cpe type")), QStringLiteral("QVT-ZARU-FTTH-1234/40917253"));
        QCOMPARE(row.text(QStringLiteral("OTC")), QStringLiteral("+911234/abc"));
        QCOMPARE(row.text(16), QStringLiteral("v16"));
        QCOMPARE(row.text(QStringLiteral("indicator")), QStringLiteral("v16"));
    }

    void dateTimesAndNumbersCompareAsSuch()
    {
        QVT_OPEN_DATABASE(tdb);
        const QDateTime t1(QDate(2022, 3, 5), QTime(15, 7));
        const QDateTime t2(QDate(2022, 3, 5), QTime(9, 30));
        const QDateTime t3(QDate(2021, 12, 31), QTime(23, 59, 59));
        tdb->insertRows(QStringLiteral("complain"), {QStringLiteral("name"), QStringLiteral("issue date"), QStringLiteral("close date"), QStringLiteral("pending")},
                        {{QStringLiteral("a"), t1, complaintNotClosedDate(), 20}, {QStringLiteral("b"), t2, t1, 100}, {QStringLiteral("c"), t3, t2, 3}});
        Db db = tdb->open();
        // Order by a number, not by its text.
        QCOMPARE(db.column(QStringLiteral("select name from complain order by pending desc")),
                 QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
        // Date-times come back as they went in and compare in time order.
        const Row a = db.requireFirstRow(QStringLiteral("select * from complain where name='a'"));
        QCOMPARE(a.dateTime(3), t1);
        QCOMPARE(a.text(3), QStringLiteral("3/5/2022 3:07:00 PM"));
        QCOMPARE(a.text(6), QStringLiteral("4/4/1990 12:00:00 AM"));
        QCOMPARE(db.column(QStringLiteral("select name from complain where [issue date] between ? and ? order by name"),
                           {QDateTime(QDate(2022, 3, 5), QTime(0, 0, 1)), QDateTime(QDate(2022, 3, 5), QTime(23, 59, 59))}),
                 QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(db.column(QStringLiteral("select name from complain where [ISSUE DATE] < ?"), {t2}), QStringList{QStringLiteral("c")});
        // A date-time that is not set is stored as NULL (an outage not ended yet), not as text.
        db.exec(QStringLiteral("insert into olt_status(equipment, down_time, up_time) values(?, ?, ?)"),
                {QStringLiteral("AP-1"), t1, QDateTime()});
        QCOMPARE(db.column(QStringLiteral("select equipment from olt_status where up_time is null")), QStringList{QStringLiteral("AP-1")});
    }

    void newIdentityComesFromTheInsert()
    {
        QVT_OPEN_DATABASE(tdb);
        Db db = tdb->open();
        const QString insert = QStringLiteral("insert into complain(name,status) values(?,?)");
        const qint64 first = db.insertReturningId(insert, {QStringLiteral("x"), QStringLiteral("NEW")}, QStringLiteral("ID"));
        const qint64 second = db.insertReturningId(insert, {QStringLiteral("y"), QStringLiteral("NEW")}, QStringLiteral("ID"));
        QCOMPARE(second, first + 1);
        QCOMPARE(tdb->scalar(QStringLiteral("select name from complain where ID=?"), {second}), QStringLiteral("y"));
        const qint64 fault = db.insertReturningId(QStringLiteral("INSERT INTO BTS_FAULT(CIRCLE,STATUS) VALUES(?,?)"),
                                                  {QStringLiteral("DELHI"), QStringLiteral("OPEN")}, QStringLiteral("[FAULT ID]"));
        QCOMPARE(tdb->scalar(QStringLiteral("select TOP 1 [FAULT ID] from BTS_FAULT")), QString::number(fault));
    }

    // A new number is told only for a row that is stored. In an SQLite file kept with a rollback
    // journal (as an older file may be), a desk reading (an export streaming) holds off every
    // commit: the insert fails and says so instead of telling the number of a row that was never
    // kept, and a later insert gets the number of its own stored row. With the write-ahead log a
    // reader holds off nothing.
    void aNewNumberIsToldOnlyForAStoredRow_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("rollback journal") << "delete" << false;
        QTest::newRow("rollback journal, inside a transaction") << "delete" << true;
        QTest::newRow("write-ahead log") << "wal" << false;
    }
    void aNewNumberIsToldOnlyForAStoredRow()
    {
        QFETCH(QString, journal);
        QFETCH(bool, inTransaction);
        QVT_OPEN_DATABASE(tdb);
        if (tdb->kind() != TestDatabase::Kind::Sqlite)
            QSKIP("the journal of a database file is SQLite's own");
        QCOMPARE(tdb->scalar(QStringLiteral("PRAGMA journal_mode=") + journal), journal);
        ReadingDesk reader(*tdb);
        QVERIFY(reader.reads());
        DatabaseConfig config = tdb->factory().config();
        config.connectTimeoutSeconds = 1;
        ConnectionFactory desk(config);
        Db db = desk.open();
        auto insertFault = [&](const QString &site) {
            const QString insert = QStringLiteral("INSERT INTO BTS_FAULT(CIRCLE,[SITE NAME],STATUS) VALUES('DELHI',?,'OPEN')");
            qint64 number = 0;
            if (inTransaction)
                db.transaction([&] { number = db.insertReturningId(insert, {site}, QStringLiteral("[FAULT ID]")); });
            else
                number = db.insertReturningId(insert, {site}, QStringLiteral("[FAULT ID]"));
            return number;
        };
        if (journal == QLatin1String("delete")) {
            for (const QString &site : {QStringLiteral("SITE-1"), QStringLiteral("SITE-2")}) {
                const QString failure = failureOf([&] { insertFault(site); });
                QCOMPARE(failure, QStringLiteral("outage"));
            }
            QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from BTS_FAULT")), QStringLiteral("0"));
            reader.done();
        }
        const qint64 number = insertFault(QStringLiteral("SITE-3"));
        QCOMPARE(tdb->scalar(QStringLiteral("select [SITE NAME] from BTS_FAULT where [FAULT ID]=?"), {number}),
                 QStringLiteral("SITE-3"));
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from BTS_FAULT")), QStringLiteral("1"));
    }

    // A desk opening a file kept with a rollback journal switches it to the write-ahead log where
    // the file allows it now; while another desk reads it, the file stays as it is, without a
    // wait and without a failure.
    void aDeskSwitchesAFileToTheWriteAheadLogWhereItCan()
    {
        QVT_OPEN_DATABASE(tdb);
        if (tdb->kind() != TestDatabase::Kind::Sqlite) {
            Db db = tdb->open();
            QVERIFY(!schema::tryWriteAheadLog(db)); // a server keeps its own log
            QVERIFY(schema::journalDifference(db).isEmpty());
            return;
        }
        QCOMPARE(tdb->scalar(QStringLiteral("PRAGMA journal_mode=delete")), QStringLiteral("delete"));
        ConnectionFactory desk(tdb->factory().config());
        {
            ReadingDesk reader(*tdb);
            QVERIFY(reader.reads());
            Db db = desk.open();
            QElapsedTimer timer;
            timer.start();
            QVERIFY(!schema::tryWriteAheadLog(db));
            // Not the wait for another desk's write (the connect time limit), which would hold
            // the desk's start.
            QVERIFY2(timer.elapsed() < tdb->factory().config().connectTimeoutSeconds * 1000, qPrintable(QString::number(timer.elapsed())));
            QCOMPARE(db.requireFirstRow(QStringLiteral("PRAGMA journal_mode")).text(0), QStringLiteral("delete"));
            QVERIFY(!schema::journalDifference(db).isEmpty());
            // The connection still waits for other desks as long as before.
            QCOMPARE(db.requireFirstRow(QStringLiteral("PRAGMA busy_timeout")).text(0),
                     QString::number(tdb->factory().config().connectTimeoutSeconds * 1000));
        }
        Db db = desk.open();
        QVERIFY(schema::tryWriteAheadLog(db));
        QCOMPARE(db.requireFirstRow(QStringLiteral("PRAGMA journal_mode")).text(0), QStringLiteral("wal"));
        QVERIFY(schema::journalDifference(db).isEmpty());
        QVERIFY(schema::tryWriteAheadLog(db)); // already
    }

    void transactionIsAllOrNothing()
    {
        QVT_OPEN_DATABASE(tdb);
        Db db = tdb->open();
        QVERIFY_THROWS_EXCEPTION(DbError, db.transaction([&] {
            db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES(?)"), {QStringLiteral("kept?")});
            db.exec(QStringLiteral("INSERT INTO no_such_table VALUES(1)"));
        }));
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from AP_RFO")), QStringLiteral("0"));
        db.transaction([&] { db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES(?)"), {QStringLiteral("kept")}); });
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from AP_RFO")), QStringLiteral("1"));
    }

    void rowReadingHelpers()
    {
        QVT_OPEN_DATABASE(tdb);
        tdb->insertRows(QStringLiteral("ssa"), {QStringLiteral("SSA"), QStringLiteral("circle")},
                        {{QStringLiteral(" AMRITSAR "), QStringLiteral("PUNJAB")}, {QStringLiteral("LUDHIANA"), QStringLiteral("PUNJAB")}});
        Db db = tdb->open();
        const QString sql = QStringLiteral("select SSA from ssa where circle=? order by SSA");
        QCOMPARE(db.column(sql, {QStringLiteral("punjab")}, 0, true), QStringList({QStringLiteral("AMRITSAR"), QStringLiteral("LUDHIANA")}));
        QCOMPARE(db.lastRow(sql, {QStringLiteral("PUNJAB")})->text(0), QStringLiteral("LUDHIANA"));
        QVERIFY(!db.lastRow(sql, {QStringLiteral("DELHI")}));
        QVERIFY(!db.exists(sql, {QStringLiteral("DELHI")}));
        QVERIFY_THROWS_EXCEPTION(DbError, db.requireFirstRow(sql, {QStringLiteral("DELHI")}));
        QCOMPARE(db.requireFirstRow(QStringLiteral("select TOP 1 SSA from ssa order by SSA desc")).text(0), QStringLiteral("LUDHIANA"));
    }

    void connectionsAreKeptBetweenActionsAndReplacedWhenDead()
    {
        QVT_OPEN_DATABASE(tdb);
        const QString pidQuery = tdb->kind() == TestDatabase::Kind::Postgres ? QStringLiteral("select pg_backend_pid()")
                                                                             : QStringLiteral("select 1");
        QString firstPid;
        {
            Db db = tdb->open();
            firstPid = db.requireFirstRow(pidQuery).text(0);
        }
        const int kept = QSqlDatabase::connectionNames().size();
        {
            Db db = tdb->open();
            QCOMPARE(db.requireFirstRow(pidQuery).text(0), firstPid); // the same connection again
        }
        QCOMPARE(QSqlDatabase::connectionNames().size(), kept);
        // A connection on which a statement failed is not kept.
        {
            Db db = tdb->open();
            QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("select * from no_such_table")));
        }
        QCOMPARE(QSqlDatabase::connectionNames().size(), kept - 1);
        if (tdb->kind() == TestDatabase::Kind::Postgres) {
            {
                Db db = tdb->open();
                firstPid = db.requireFirstRow(pidQuery).text(0);
            }
            // The server drops the kept connection: the next action does not notice.
            auto admin = TestDatabase::postgres();
            QVERIFY(admin);
            admin->open().exec(QStringLiteral("select pg_terminate_backend(?)"), {firstPid.toInt()});
            Db db = tdb->open();
            QVERIFY(db.requireFirstRow(pidQuery).text(0) != firstPid);
            QCOMPARE(db.requireFirstRow(QStringLiteral("select count(*) from CRM")).text(0), QStringLiteral("0"));
        }
    }

    void faultsOfTheProgramAreToldApartFromOutages_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("failure");
        QTest::newRow("misspelt column") << "select CRM_IDD from CRM where CRM_ID=?" << "program";
        QTest::newRow("unknown table") << "select * from CRMS where CRM_ID=?" << "program";
        QTest::newRow("bad syntax") << "select * form CRM where CRM_ID=?" << "program";
        QTest::newRow("sound statement") << "select * from CRM where CRM_ID=?" << "none";
    }
    void faultsOfTheProgramAreToldApartFromOutages()
    {
        QFETCH(QString, sql);
        QFETCH(QString, failure);
        QVT_OPEN_DATABASE(tdb);
        Db db = tdb->open();
        QCOMPARE(failureOf([&] { db.rows(sql, {QStringLiteral("x")}); }), failure);
        // A column the result does not have is the program's fault too; a missing row is not.
        tdb->insertUsers({{QStringLiteral("DESK"), QStringLiteral("1"), QStringLiteral("pw")}});
        QCOMPARE(failureOf([&] { db.requireFirstRow(QStringLiteral("select CRM_ID from CRM")).text(QStringLiteral("CRMID")); }),
                 QStringLiteral("program"));
        QCOMPARE(failureOf([&] { db.requireFirstRow(QStringLiteral("select CRM_ID from CRM")).text(3); }), QStringLiteral("program"));
        QCOMPARE(failureOf([&] { db.requireFirstRow(QStringLiteral("select CRM_ID from CRM where CRM_ID='2'")); }),
                 QStringLiteral("outage"));

        // A database that cannot be reached is an outage, whatever the statement.
        DatabaseConfig gone = tdb->factory().config();
        gone.path += QStringLiteral(".absent");
        gone.port = 9; // nothing listens there
        gone.connectTimeoutSeconds = 2;
        ConnectionFactory unreachable(gone);
        Db down = unreachable.open();
        QCOMPARE(failureOf([&] { down.rows(sql, {QStringLiteral("x")}); }), QStringLiteral("outage"));
    }

    void aNulCharacterIsRefusedAlikeOnEveryEngine()
    {
        QVT_OPEN_DATABASE(tdb);
        Db db = tdb->open();
        QString message;
        try {
            db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES(?)"), {QStringLiteral("POWER") + QChar(0) + QStringLiteral("CUT")});
        } catch (const ActionError &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("control character NUL")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("POWER")) && !message.contains(QStringLiteral("INSERT")), qPrintable(message));
        QCOMPARE(db.requireFirstRow(QStringLiteral("select count(*) from AP_RFO")).text(0), QStringLiteral("0"));
    }

    void aTransactionInsideAnotherIsRefused()
    {
        QVT_OPEN_DATABASE(tdb);
        Db db = tdb->open();
        const QString outcome = failureOf([&] {
            db.transaction([&] {
                db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES('outer')"));
                db.transaction([&] { db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES('inner')")); });
            });
        });
        QCOMPARE(outcome, QStringLiteral("program"));
        // Neither the inner nor the outer work is written, and the connection works on.
        QCOMPARE(db.requireFirstRow(QStringLiteral("select count(*) from AP_RFO")).text(0), QStringLiteral("0"));
        db.transaction([&] { db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES('next')")); });
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from AP_RFO")), QStringLiteral("1"));
    }

    void aStatementWithoutAnswerEndsAtTheTimeLimit()
    {
        QVT_OPEN_DATABASE(tdb);
        if (tdb->kind() != TestDatabase::Kind::Postgres)
            QSKIP("SQLite has no server to wait for; its lock wait is tested on its own");
        DatabaseConfig config = tdb->factory().config();
        config.statementTimeoutSeconds = 1;
        ConnectionFactory desk(config);
        {
            Db db = desk.open();
            db.exec(QStringLiteral("select 1")); // a kept connection, as after an earlier action
        }
        Db db = desk.open();
        QElapsedTimer timer;
        timer.start();
        QString message;
        try {
            db.rows(QStringLiteral("select pg_sleep(8)"));
        } catch (const DbError &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("did not answer within 1 seconds")), qPrintable(message));
        QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
        // The cut connection is not kept: the next action gets a working one.
        Db next = desk.open();
        QCOMPARE(next.requireFirstRow(QStringLiteral("select 2")).text(0), QStringLiteral("2"));
    }

    void aLockedSqliteFileWaitsTheConnectLimitAndSaysWhy()
    {
        QVT_OPEN_DATABASE(tdb);
        if (tdb->kind() != TestDatabase::Kind::Sqlite)
            QSKIP("the file lock is SQLite's own");
        DatabaseConfig config = tdb->factory().config();
        config.connectTimeoutSeconds = 1;
        ConnectionFactory otherDesk(config);
        Db writer = tdb->open();
        QString message;
        qint64 waited = 0;
        writer.transaction([&] {
            writer.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES('held')"));
            Db db = otherDesk.open();
            QElapsedTimer timer;
            timer.start();
            try {
                db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES('waiting')"));
            } catch (const DbError &e) {
                message = e.message();
            }
            waited = timer.elapsed();
        });
        QVERIFY2(message.contains(QStringLiteral("another desk is writing")), qPrintable(message));
        QVERIFY2(waited < 1900, qPrintable(QString::number(waited))); // the connect limit, not twice it
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from AP_RFO")), QStringLiteral("1"));
    }

    void failureModes()
    {
        QVT_OPEN_DATABASE(tdb);
        test::FakeMessages messages;
        Db db = tdb->open();
        bool reachedEnd = false;
        const bool ran = stopOnError(messages, [&] {
            db.exec(QStringLiteral("INSERT INTO AP_RFO(RFO) VALUES('written before')"));
            db.exec(QStringLiteral("UPDATE no_such_table SET x=1"));
            reachedEnd = true;
        });
        QVERIFY(!ran);
        QVERIFY(!reachedEnd);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.errors(), 1);
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from AP_RFO")), QStringLiteral("1"));

        QString kept = QStringLiteral("before");
        QVERIFY(!skipOnError([&] { kept = db.requireFirstRow(QStringLiteral("select RFO from AP_RFO where RFO='none'")).text(0); }));
        QCOMPARE(kept, QStringLiteral("before"));
        QVERIFY(skipOnError([&] { kept = db.requireFirstRow(QStringLiteral("select RFO from AP_RFO")).text(0); }));
        QCOMPARE(kept, QStringLiteral("written before"));
    }
};

QVT_TEST_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
