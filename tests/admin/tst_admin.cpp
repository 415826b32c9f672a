// qvt-crm-admin: creating, filling, importing into and checking a database.
#include "TestContext.h"

#include "admin/Admin.h"
#include "admin/CsvImport.h"
#include "data/Passwords.h"
#include "data/Schema.h"

#include <QtTest>

#include <thread>

using namespace qvt;
using qvt::test::TestDatabase;

namespace {

struct Result {
    int status;
    QString out;
    QString err;
};

Result runAdmin(const QString &url, const QStringList &args, const QString &input = {})
{
    QString out, err, in = input;
    QTextStream o(&out), e(&err), i(&in);
    const int status = admin::run(QStringList{"qvt-crm-admin", "--database", url} + args, o, e, i);
    o.flush();
    e.flush();
    return {status, out, err};
}

QString writeFile(QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(content);
    return f.fileName();
}

} // namespace

class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { test::failOnUnexpectedWarnings(); }

    void initCreatesANewSqliteFileOnly()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend != "sqlite")
            QSKIP("creating a database file is SQLite's own");
        QTemporaryDir dir;
        const QString url = "sqlite://" + dir.filePath("sub/new.db");
        QCOMPARE(runAdmin(url, {"demo"}).status, 1); // demo creates no file
        QVERIFY(!QFile::exists(dir.filePath("sub/new.db")));
        QCOMPARE(runAdmin(url, {"init"}).status, 0);
        QVERIFY(QFile::exists(dir.filePath("sub/new.db")));
        QCOMPARE(runAdmin(url, {"demo"}).status, 0);
    }

    // SQLite files are kept with a write-ahead log, in which a desk reading and a desk writing do
    // not wait for each other: init makes the file so, demo and upgrade switch a file kept with a
    // rollback journal (an older program's), and check names such a file without changing it.
    void sqliteFilesKeepAWriteAheadLog()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend != "sqlite")
            QSKIP("the journal of a database file is SQLite's own");
        QTemporaryDir dir;
        data::DatabaseConfig config;
        config.path = dir.filePath("desk.db");
        const QString url = "sqlite://" + config.path;
        auto journal = [&](const QString &set = QString()) {
            data::ConnectionFactory factory(config);
            data::Db db = factory.open();
            return db.requireFirstRow(set.isEmpty() ? QStringLiteral("PRAGMA journal_mode") : "PRAGMA journal_mode=" + set).text(0);
        };

        QCOMPARE(runAdmin(url, {"init"}).status, 0);
        QCOMPARE(journal(), QStringLiteral("wal"));
        QCOMPARE(runAdmin(url, {"check"}).status, 0);

        QCOMPARE(journal("delete"), QStringLiteral("delete"));
        const Result check = runAdmin(url, {"check"});
        QCOMPARE(check.status, 1);
        QVERIFY2(check.out.contains("journal mode delete: a desk reading holds off every desk writing; run \"upgrade\""),
                 qPrintable(check.out));
        QCOMPARE(journal(), QStringLiteral("delete")); // check changes nothing
        const Result up = runAdmin(url, {"upgrade"});
        QCOMPARE(up.status, 0);
        QCOMPARE(journal(), QStringLiteral("wal"));
        QCOMPARE(runAdmin(url, {"check"}).status, 0);

        QCOMPARE(journal("delete"), QStringLiteral("delete"));
        QCOMPARE(runAdmin(url, {"demo"}).status, 0);
        QCOMPARE(journal(), QStringLiteral("wal"));
    }

    void demoFillsAnEmptyDatabaseOnce()
    {
        QVT_OPEN_DATABASE(tdb);
        const Result again = runAdmin(tdb->url(), {"init"});
        QCOMPARE(again.status, 1);
        QVERIFY(again.err.contains("already has the tables"));
        QCOMPARE(runAdmin(tdb->url(), {"demo"}).status, 0);
        QCOMPARE(runAdmin(tdb->url(), {"demo"}).status, 1); // never over data already there
        QCOMPARE(runAdmin(tdb->url(), {"check"}).status, 0);

        data::Db db = tdb->open();
        QStringList tables;
        for (const QString &t : db.connection().tables())
            if (!t.startsWith("sqlite_"))
                tables << t.toLower();
        QCOMPARE(tables.size(), 18); // the program's 17 and the schema version
        QCOMPARE(db.requireFirstRow("select count(*) from CRM").text(0), QStringLiteral("2"));
        QVERIFY(db.exists("select * from OLT where ID='NA'"));
        QVERIFY(db.exists("select * from complain where status<>'CLOSED'"));
        for (const data::Row &r : db.rows("select PASSWORD, MAC, STATUS from CRM")) {
            QVERIFY(isPasswordHash(r.text(0)));
            QCOMPARE(r.text(1), QStringLiteral("NA"));
        }
    }

    void userAddStoresOnlyAHash()
    {
        QVT_OPEN_DATABASE(tdb);
        const Result added = runAdmin(tdb->url(), {"user", "add", "--id", "9800000001", "--name", "NEW DESK"}, "s3cret-pw\n");
        QCOMPARE(added.status, 0);
        QVERIFY(!added.out.contains("s3cret-pw"));
        const auto row = tdb->select("select USER_NAME, PASSWORD, MAC, STATUS from CRM where CRM_ID='9800000001'");
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.first().at(0), QStringLiteral("NEW DESK"));
        QVERIFY(isPasswordHash(row.first().at(1)));
        QCOMPARE(checkPassword("s3cret-pw", row.first().at(1)), PasswordMatch::Yes);
        QCOMPARE(row.first().at(2), QStringLiteral("NA"));
        QCOMPARE(row.first().at(3), QStringLiteral("INACTIVE"));
        QCOMPARE(runAdmin(tdb->url(), {"user", "add", "--id", "9800000001", "--name", "TWICE"}, "x\n").status, 1);
        QCOMPARE(runAdmin(tdb->url(), {"user", "add", "--id", "9800000002", "--name", "NO PASSWORD"}, "").status, 2);
        QCOMPARE(tdb->scalar("select count(*) from CRM"), QStringLiteral("1"));
    }

    void importStoresAllOrNothing_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");       // rows stored; -1: refused
        QTest::addColumn<QString>("error");  // part of the message
        QTest::newRow("pool") << QByteArray("circle,SSA,SERVICE,SN,SITE,OUT_VLAN,IN_VLAN,ID,MAC\r\n"
                                            "DELHI,NORTH DELHI,FTTH,S1,ND-1,1001,101,NA,NA\r\n"
                                            "\"DELHI\",\"NORTH, DELHI\",FTTH,S2,ND-1,1001,102,NA,NA\r\n")
                              << "OLT" << 2 << "";
        QTest::newRow("header in any case and order") << QByteArray("ip,Circle,bng,service,id\n100.64.1.1,DELHI,BNG-1,FTTH,NA\n")
                                                      << "voip" << 1 << "";
        QTest::newRow("short line") << QByteArray("circle,SSA,SITE\nDELHI,ND,S1\nDELHI,ND\nDELHI,ND,S3\n") << "OLT" << -1
                                    << "pool.csv:3: expected 3 values, found 2";
        QTest::newRow("bad date") << QByteArray("Status,down_time\nOPEN,5-Mar-22 3:7 PM\nOPEN,yesterday\n") << "olt_status" << -1
                                  << "pool.csv:3: column down_time: \"yesterday\" is not a date and time";
        QTest::newRow("unknown column") << QByteArray("circle,colour\nDELHI,red\n") << "OLT" << -1 << "pool.csv:1: OLT has no column \"colour\"";
        QTest::newRow("table the program writes") << QByteArray("id,name\nx,y\n") << "cdata" << -1 << "cannot be imported";
        QTest::newRow("open quote") << QByteArray("RFO\n\"POWER\n") << "AP_RFO" << -1 << "line 2: a quoted value is not closed";
        QTest::newRow("not UTF-8") << QByteArray("RFO\nPOWER\nPOW\xff" "ER\n") << "AP_RFO" << -1
                                   << "pool.csv:3: the file is not UTF-8 text";
        QTest::newRow("NUL") << QByteArray("RFO\nPOWER\nA\0B\n", 17) << "AP_RFO" << -1
                             << "pool.csv:3: the line holds the control character NUL";
    }
    void importStoresAllOrNothing()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, table);
        QFETCH(int, rows);
        QFETCH(QString, error);
        QVT_OPEN_DATABASE(tdb);
        QTemporaryDir dir;
        const QString file = writeFile(dir, "pool.csv", csv);
        const Result r = runAdmin(tdb->url(), {"import", table, file});
        if (rows < 0) {
            QVERIFY2(r.status != 0, qPrintable(r.out));
            QVERIFY2(r.err.contains(error), qPrintable(r.err));
            QVERIFY2(r.err.contains("nothing was imported") || r.err.contains("cannot be imported"), qPrintable(r.err));
            if (table != "cdata")
                QCOMPARE(tdb->scalar("select count(*) from " + table), QStringLiteral("0"));
        } else {
            QCOMPARE(r.status, 0);
            QCOMPARE(tdb->scalar("select count(*) from " + table), QString::number(rows));
        }
        if (QTest::currentDataTag() == QByteArray("pool"))
            QCOMPARE(tdb->scalar("select SSA from OLT where IN_VLAN='102'"), QStringLiteral("NORTH, DELHI"));
    }

    void checkListsEveryDifference()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend != "sqlite")
            QSKIP("a reshaped table is built on SQLite only");
        QTemporaryDir dir;
        data::DatabaseConfig config;
        config.path = dir.filePath("old.db");
        data::ConnectionFactory factory(config, true);
        {
            data::Db db = factory.open();
            // An older database: no AP_RFO, CRM with MAC before PASSWORD, cdata one column short.
            for (const QString &s : data::schema::statements(data::Backend::Sqlite)) {
                if (s.contains("CREATE TABLE AP_RFO") || s.contains("CREATE TABLE CRM") || s.contains("CREATE TABLE cdata")
                    || s.contains(" ON CRM(") || s.contains(" ON cdata(") || s.contains(" ON AP_RFO("))
                    continue;
                db.exec(s);
            }
            db.exec("CREATE TABLE CRM (USER_NAME TEXT, CRM_ID TEXT, STATUS TEXT, MAC TEXT, crm_ip TEXT, PASSWORD TEXT)");
            QStringList cols;
            for (int i = 0; i < 29; ++i)
                cols << (i == 0 ? QStringLiteral("id") : QStringLiteral("c%1").arg(i));
            db.exec("CREATE TABLE cdata (" + cols.join(" TEXT, ") + " TEXT)");
        }
        const Result r = runAdmin("sqlite://" + config.path, {"check"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.out.contains("table AP_RFO: missing"), qPrintable(r.out));
        QVERIFY2(r.out.contains("table CRM: column PASSWORD is at position 5, the program reads it at 3"), qPrintable(r.out));
        QVERIFY2(r.out.contains("table CRM: column MAC is at position 3, the program reads it at 5"), qPrintable(r.out));
        QVERIFY2(r.out.contains("table cdata: column nas_ip (position 9) missing"), qPrintable(r.out));
        QVERIFY2(r.out.contains("table cdata: column indicator missing"), qPrintable(r.out));
        QVERIFY2(r.out.contains("table cdata: has 29 columns, the customer insert writes 30"), qPrintable(r.out));
        QVERIFY2(!r.out.contains("reg_date"), qPrintable(r.out)); // a column no statement names
    }

    void schemaVersionIsRecordedAndUpgraded()
    {
        QVT_OPEN_DATABASE(tdb);
        Result check = runAdmin(tdb->url(), {"check"});
        QCOMPARE(check.status, 0);
        QVERIFY2(check.out.contains("Schema version 4."), qPrintable(check.out));
        QCOMPARE(runAdmin(tdb->url(), {"upgrade"}).out, tdb->url() + " is at schema version 4; nothing to upgrade.\n");

        // A database from before versions were recorded.
        tdb->open().exec("DROP TABLE schema_version");
        check = runAdmin(tdb->url(), {"check"});
        QCOMPARE(check.status, 1);
        QVERIFY2(check.out.contains("schema version 0 is older than this program's version 4: run \"upgrade\""), qPrintable(check.out));
        // ... whose indexes are an older program's: one missing, one with other columns.
        const bool sqlite = tdb->kind() == TestDatabase::Kind::Sqlite;
        const QString indexSql = sqlite ? QStringLiteral("select sql from sqlite_master where name='%1'")
                                        : QStringLiteral("select indexdef from pg_indexes where indexname='%1'");
        tdb->open().exec("DROP INDEX ix_olt_status_equipment");
        tdb->open().exec("DROP INDEX ix_olt_status_down");
        tdb->open().exec("CREATE INDEX ix_olt_status_down ON olt_status(down_time)");
        const Result up = runAdmin(tdb->url(), {"upgrade"});
        QCOMPARE(up.status, 0);
        QVERIFY2(up.out.contains("from schema version 0 to 4"), qPrintable(up.out));
        QCOMPARE(tdb->scalar("select version from schema_version"), QStringLiteral("4"));
        QVERIFY(!tdb->scalar(indexSql.arg("ix_olt_status_equipment")).isEmpty());
        QVERIFY2(tdb->scalar(indexSql.arg("ix_olt_status_down")).contains("up_time"), qPrintable(tdb->scalar(indexSql.arg("ix_olt_status_down"))));
        QCOMPARE(tdb->scalar("select count(*) from schema_version"), QStringLiteral("1"));
        QCOMPARE(runAdmin(tdb->url(), {"check"}).status, 0);

        // A database of the version before: the access points' index of that version (without
        // the outages' times) is replaced, the others stay, and the table's statistics are new.
        tdb->open().exec("UPDATE schema_version SET version=2");
        tdb->open().exec("DROP INDEX ix_olt_status_equipment");
        tdb->open().exec("CREATE INDEX ix_olt_status_equipment ON olt_status(equipment, circle, SSA)");
        tdb->open().exec("DROP INDEX ix_olt_status_status");
        tdb->insert("olt_status", {{"Status", "OPEN"}, {"circle", "DELHI"}, {"SSA", "NORTH DELHI"}, {"equipment", "AP-1"},
                                   {"down_time", QDateTime(QDate(2022, 3, 1), QTime(9, 0))}});
        const Result fromTwo = runAdmin(tdb->url(), {"upgrade"});
        QCOMPARE(fromTwo.status, 0);
        QVERIFY2(fromTwo.out.contains("from schema version 2 to 4"), qPrintable(fromTwo.out));
        QVERIFY2(tdb->scalar(indexSql.arg("ix_olt_status_equipment")).contains("up_time"), qPrintable(tdb->scalar(indexSql.arg("ix_olt_status_equipment"))));
        QVERIFY(tdb->scalar(indexSql.arg("ix_olt_status_status")).isEmpty()); // not this step's
        if (sqlite)
            QVERIFY(!tdb->scalar("select stat from sqlite_stat1 where idx='ix_olt_status_equipment'").isEmpty());
        else
            QVERIFY2(tdb->scalar(indexSql.arg("ix_olt_status_data_error")).contains("up_time < down_time"),
                     qPrintable(tdb->scalar(indexSql.arg("ix_olt_status_data_error"))));

        // A database of version 3: the indexes of the open faults alone are added (the fault
        // desk reads its grid from them), with the table's statistics on SQLite.
        tdb->open().exec("UPDATE schema_version SET version=3");
        for (const char *index : {"ix_bts_fault_open", "ix_bts_fault_open_circle", "ix_bts_fault_open_ssa"})
            tdb->open().exec(QStringLiteral("DROP INDEX %1").arg(index));
        tdb->insert("BTS_FAULT", {{"CIRCLE", "RAJASTHAN"}, {"SSA", "KOTA"}, {"STATUS", "OPEN"}});
        QVERIFY(tdb->scalar(indexSql.arg("ix_bts_fault_open_ssa")).isEmpty());
        const Result fromThree = runAdmin(tdb->url(), {"upgrade"});
        QCOMPARE(fromThree.status, 0);
        QVERIFY2(fromThree.out.contains("from schema version 3 to 4"), qPrintable(fromThree.out));
        for (const char *index : {"ix_bts_fault_open", "ix_bts_fault_open_circle", "ix_bts_fault_open_ssa"}) {
            const QString definition = tdb->scalar(indexSql.arg(index));
            QVERIFY2(definition.contains("<> 'CLOSED'"), qPrintable(definition));
        }
        if (sqlite)
            QVERIFY(!tdb->scalar("select stat from sqlite_stat1 where idx='ix_bts_fault_open_ssa'").isEmpty());
        QCOMPARE(runAdmin(tdb->url(), {"check"}).status, 0);

        // A database a newer program has upgraded is left alone.
        tdb->open().exec("UPDATE schema_version SET version=7");
        const Result newer = runAdmin(tdb->url(), {"upgrade"});
        QCOMPARE(newer.status, 1);
        QVERIFY2(newer.err.contains("schema version 7, newer than this program's version 4"), qPrintable(newer.err));
        QCOMPARE(tdb->scalar("select version from schema_version"), QStringLiteral("7"));
        QCOMPARE(runAdmin(tdb->url(), {"check"}).status, 1);
    }

    void initRefusesAPartlyCreatedDatabase()
    {
        QVT_OPEN_DATABASE(tdb);
        {
            data::Db db = tdb->open();
            for (const QString &t : db.connection().tables()) {
                if (t.compare("AP_RFO", Qt::CaseInsensitive) != 0 && t.compare("circle", Qt::CaseInsensitive) != 0
                    && !t.startsWith("sqlite_"))
                    db.exec("DROP TABLE " + t);
            }
        }
        const Result r = runAdmin(tdb->url(), {"init"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("already has some of the tables (circle, AP_RFO)"), qPrintable(r.err));
        QVERIFY2(!r.err.contains("relation"), qPrintable(r.err));
        data::Db db = tdb->open();
        QCOMPARE(data::schema::presentTables(db), QStringList({"circle", "AP_RFO"})); // nothing more was created
    }

    void concurrentUserAddsOfOneIdAddOneUser()
    {
        QVT_OPEN_DATABASE(tdb);
        const QString url = tdb->url();
        constexpr int kAdmins = 8;
        std::vector<int> status(kAdmins, -1);
        std::vector<std::thread> admins;
        for (int i = 0; i < kAdmins; ++i)
            admins.emplace_back([&, i] {
                status[i] = runAdmin(url, {"user", "add", "--id", "9800000009", "--name", QString("ADMIN %1").arg(i)}, "pw\n").status;
            });
        for (std::thread &t : admins)
            t.join();
        QCOMPARE(std::count(status.begin(), status.end(), 0), 1);
        QCOMPARE(std::count(status.begin(), status.end(), 1), kAdmins - 1);
        QCOMPARE(tdb->scalar("select count(*) from CRM where CRM_ID='9800000009'"), QStringLiteral("1"));
    }

    void wrongUseIsExplained()
    {
        const Result badUrl = runAdmin("postgresql://sa:Secr3t%zz@db.example/test", {"check"});
        QCOMPARE(badUrl.status, 2);
        QVERIFY2(!badUrl.err.contains("Secr3t"), qPrintable(badUrl.err));
        QVERIFY2(badUrl.err.contains("postgresql://sa:***@db.example/test"), qPrintable(badUrl.err));
        QCOMPARE(runAdmin("sqlite:///tmp/x.db", {"frobnicate"}).status, 2);
        QCOMPARE(runAdmin("nosuch://x", {"init"}).status, 2);
        QCOMPARE(runAdmin("sqlite:///nonexistent/x.db", {"user", "add", "--id", "1", "--name", "X"}, "pw\n").status, 1); // no such file
    }

    // Wrong use names what went wrong and lists the commands; an unknown option is refused
    // before anything runs.
    void wrongUseListsTheCommands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("no command") << QStringList() << 2 << "qvt-crm-admin: name a command.\nCommands:\n";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "qvt-crm-admin: unknown command \"frobnicate\".\nCommands:\n";
        QTest::newRow("a command with a value too many") << QStringList{"init", "now"} << 2 << "unknown command \"init now\"";
        QTest::newRow("a command short of its values") << QStringList{"import", "OLT"} << 2 << "unknown command \"import OLT\"";
        QTest::newRow("help of an unknown command") << QStringList{"help", "frobnicate"} << 2 << "unknown command \"frobnicate\"";
        QTest::newRow("unknown option") << QStringList{"check", "--frobnicate"} << 1 << "qvt-crm-admin: Unknown option 'frobnicate'.";
    }
    void wrongUseListsTheCommands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const Result r = runAdmin("sqlite://" + dir.filePath("new.db"), args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        if (said.contains("Commands:")) {
            for (const char *line : {"  init ", "  import TABLE FILE.csv ", "  user add --id ID --name NAME ", "  generate [OPTIONS] ", "  help [COMMAND] "})
                QVERIFY2(r.err.contains(QLatin1String(line)), line);
        }
        QVERIFY(!QFile::exists(dir.filePath("new.db")));
    }

    // --help (or "help") tells every command and option; after a command, or as "help COMMAND",
    // that command alone. Help opens no database: init's help creates no file.
    void helpTellsTheCommandsAndTheirOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("notTold");
        const QStringList every = {"init ", "demo ", "import TABLE FILE.csv ", "user add --id ID --name NAME ", "check ", "upgrade ",
                                   "generate [OPTIONS] ", "help [COMMAND] ", "--config FILE ", "--database URL ", "-h, --help ",
                                   "-v, --version ", "--id ID ", "--name NAME ", "--customers N ", "--complaints-per-customer N ",
                                   "--open-share X ", "--account-states ", "--customers-per-site N ", "--faults N ", "--open-faults N ",
                                   "--outages N "};
        QTest::newRow("--help") << QStringList{"--help"} << every << QStringList();
        QTest::newRow("-h") << QStringList{"-h"} << every << QStringList();
        QTest::newRow("help") << QStringList{"help"} << every << QStringList();
        const QStringList generate = {"Usage: qvt-crm-admin [--config FILE] [--database URL] generate [OPTIONS]\n",
                                      "fill a new database with a large network", "--customers N ", "Number of customers. Default: 10000.",
                                      "--open-share X ", "--account-states ", "--outages N ", "--database URL "};
        QTest::newRow("generate --help") << QStringList{"generate", "--help"} << generate << QStringList{"--id ID", "user add", "-h, --help"};
        QTest::newRow("help generate") << QStringList{"help", "generate"} << generate << QStringList{"--id ID", "user add"};
        QTest::newRow("user --help") << QStringList{"user", "--help"}
                                     << QStringList{"user add --id ID --name NAME\n", "standard input", "--id ID ", "--name NAME "}
                                     << QStringList{"generate", "--customers"};
        QTest::newRow("import with its values --help") << QStringList{"import", "OLT", "pool.csv", "--help"}
                                                       << QStringList{"import TABLE FILE.csv\n", "header line names the columns"}
                                                       << QStringList{"--id", "Commands:"};
        QTest::newRow("init --help") << QStringList{"init", "--help"} << QStringList{"init\ncreate the tables and indexes"}
                                     << QStringList{"Commands:"};
    }
    void helpTellsTheCommandsAndTheirOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, told);
        QFETCH(QStringList, notTold);
        QTemporaryDir dir;
        const Result r = runAdmin("sqlite://" + dir.filePath("new.db"), args);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        for (const QString &t : told)
            QVERIFY2(r.out.contains(t), qPrintable(t + " is not told in:\n" + r.out));
        for (const QString &t : notTold)
            QVERIFY2(!r.out.contains(t), qPrintable(t + " is told in:\n" + r.out));
        QVERIFY(!QFile::exists(dir.filePath("new.db")));
    }
};

QVT_TEST_MAIN(TestAdmin)
#include "tst_admin.moc"
