// Database URLs, unreachable servers, and the statement forms of each engine.
#include "TestContext.h"

#include "data/Engine.h"
#include "data/FailureModes.h"
#include "data/Schema.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

using namespace qvt;
using namespace qvt::data;

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void parsesDatabaseUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("described");
        QTest::newRow("sqlite") << "sqlite:///var/lib/qvt/crm.db" << true << "sqlite:///var/lib/qvt/crm.db";
        QTest::newRow("postgres defaults") << "postgresql://db.noc.example/test" << true << "postgresql://sa@db.noc.example:5432/test";
        QTest::newRow("postgres full") << "postgresql://desk@10.0.0.5:6543/crm" << true << "postgresql://desk@10.0.0.5:6543/crm";
        QTest::newRow("mssql") << "mssql://sa@sql01:1433/test" << true << "mssql://sa@sql01:1433/test";
        QTest::newRow("password refused") << "postgresql://sa:secret@host/test" << false << "";
        QTest::newRow("unknown kind") << "oracle://host/test" << false << "";
        QTest::newRow("no scheme") << "/tmp/x.db" << false << "";
        QTest::newRow("sqlite without file") << "sqlite://" << false << "";
    }
    void parsesDatabaseUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        QFETCH(QString, described);
        QString error;
        const auto config = DatabaseConfig::fromUrl(url, &error);
        QCOMPARE(config.has_value(), ok);
        if (ok)
            QCOMPARE(config->describe(), described);
        else
            QVERIFY(!error.isEmpty() && !error.contains(QStringLiteral("secret")));
    }

    void unreachableServerFailsQuicklyWithoutSecrets_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason"); // what the message says after "could not be opened: " (empty: the driver's text)
        // Nothing listens on the port (refused at once); an address that never answers. The
        // PostgreSQL driver's own text names the server again ("connection to server at ...,
        // port ... failed:"): the message says the reason in the program's words.
        QTest::newRow("refused") << QStringLiteral("postgresql://sa@127.0.0.1:FREE/test")
                                 << QStringLiteral("the server refused the connection (it is not running, or not on this port)");
        QTest::newRow("silent") << QStringLiteral("postgresql://sa@127.0.0.1:SILENT/test")
                                << QStringLiteral("the server did not answer within 2 seconds");
        QTest::newRow("sql server refused") << QStringLiteral("mssql://sa@127.0.0.1:FREE/test") << QString();
        QTest::newRow("sql server silent") << QStringLiteral("mssql://sa@127.0.0.1:SILENT/test") << QString();
    }
    void unreachableServerFailsQuicklyWithoutSecrets()
    {
        QFETCH(QString, url);
        QFETCH(QString, reason);
        // A port that was free a moment ago refuses; a listening socket that never answers is silent.
        int freePort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            freePort = probe.serverPort();
        }
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        auto config = DatabaseConfig::fromUrl(
            QString(url).replace(QStringLiteral("FREE"), QString::number(freePort)).replace(QStringLiteral("SILENT"), QString::number(silent.serverPort())),
            nullptr);
        QVERIFY(config);
        config->password = QStringLiteral("s3cret-pass");
        config->connectTimeoutSeconds = 2;
        ConnectionFactory factory(*config);
        test::FakeMessages messages;
        QElapsedTimer timer;
        timer.start();
        int attempts = 0;
        // skip-on-error with the server down: every step ends at once after the first failure.
        Db db = factory.open();
        for (int i = 0; i < 3; ++i)
            attempts += skipOnError([&] { db.exec(QStringLiteral("select 1")); }) ? 0 : 1;
        QCOMPARE(attempts, 3);
        QVERIFY(!stopOnError(messages, [&] { db.exec(QStringLiteral("select 1")); }));
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(messages.errors(), 1);
        QVERIFY(messages.last().contains(QStringLiteral("could not be opened")));
        QVERIFY(!messages.last().contains(QStringLiteral("s3cret-pass")));
        if (!reason.isEmpty())
            QCOMPARE(messages.last(), QStringLiteral("The database %1 could not be opened: %2").arg(config->describe(), reason));
    }

    void missingSqliteFileIsNotCreated()
    {
        QTemporaryDir dir;
        DatabaseConfig config;
        config.path = dir.filePath(QStringLiteral("absent.db"));
        ConnectionFactory factory(config);
        Db db = factory.open();
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("select 1")));
        QVERIFY(!QFile::exists(config.path));
    }

    void statementForms_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        const QString top = QStringLiteral("select TOP 1 * from OLT where  SITE=? AND ID ='NA'");
        QTest::newRow("top sqlserver") << int(Backend::SqlServer) << top << top;
        QTest::newRow("top sqlite") << int(Backend::Sqlite) << top << "select * from OLT where  SITE=? AND ID ='NA' LIMIT 1";
        QTest::newRow("distinct top postgres") << int(Backend::PostgreSql) << "SELECT DISTINCT TOP 5 SITE FROM OLT;"
                                               << "SELECT DISTINCT SITE FROM OLT LIMIT 5";
        QTest::newRow("brackets postgres") << int(Backend::PostgreSql) << "select ID,[Issue Date] from complain WHERE [User ID]=? and x='[kept]'"
                                           << "select ID,\"issue date\" from complain WHERE \"user id\"=? and x='[kept]'";
        QTest::newRow("brackets sqlite") << int(Backend::Sqlite) << "update bts set [user]=?" << "update bts set [user]=?";
        const QString exact = QStringLiteral("update OLT set ID=? where SITE=? AND ID COLLATE Latin1_General_BIN2='NA'");
        QTest::newRow("binary sqlserver") << int(Backend::SqlServer) << exact << exact;
        QTest::newRow("binary sqlite") << int(Backend::Sqlite) << exact << "update OLT set ID=? where SITE=? AND ID COLLATE BINARY='NA'";
        const QString next = QStringLiteral("select TOP 1 OUT_VLAN from OLT WITH (UPDLOCK, READPAST) where SITE=?");
        QTest::newRow("row lock sqlserver") << int(Backend::SqlServer) << next << next;
        QTest::newRow("row lock sqlite") << int(Backend::Sqlite) << next << "select OUT_VLAN from OLT where SITE=? LIMIT 1";
        QTest::newRow("row lock postgres") << int(Backend::PostgreSql) << next
                                           << "select OUT_VLAN from OLT where SITE=? LIMIT 1 FOR UPDATE SKIP LOCKED";
        const QString wait = QStringLiteral("select TOP 1 OUT_VLAN from OLT WITH (UPDLOCK) where SITE=?");
        QTest::newRow("waiting row lock postgres") << int(Backend::PostgreSql) << wait << "select OUT_VLAN from OLT where SITE=? LIMIT 1 FOR UPDATE";
        QTest::newRow("waiting row lock sqlite") << int(Backend::Sqlite) << wait << "select OUT_VLAN from OLT where SITE=? LIMIT 1";
        QTest::newRow("binary postgres") << int(Backend::PostgreSql) << exact << "update OLT set ID=? where SITE=? AND ID COLLATE \"C\"='NA'";
    }
    void statementForms()
    {
        QFETCH(int, backend);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(Engine::of(Backend(backend)).translate(sql), expected);
    }

    void sqlServerTakesIdentityAndLongTextSafely()
    {
        const Engine &ms = Engine::of(Backend::SqlServer);
        QCOMPARE(ms.insertReturningId(QStringLiteral("insert into complain(name,status) values(?,?)"), QStringLiteral("[ID]")),
                 QStringLiteral("SET NOCOUNT ON; DECLARE @new_ids TABLE(id INT); insert into complain(name,status) "
                                "OUTPUT INSERTED.[ID] INTO @new_ids  values(?,?); SELECT id FROM @new_ids;"));
        QCOMPARE(ms.appendText(QStringLiteral("description")), QStringLiteral("ISNULL(description, N'') + CAST(? AS NVARCHAR(MAX))"));
        QCOMPARE(Engine::of(Backend::PostgreSql).insertReturningId(QStringLiteral("insert into t(a) values(?)"), QStringLiteral("ID")),
                 QStringLiteral("insert into t(a) values(?) RETURNING ID"));
    }

    // A text value that the ODBC driver would send as ntext (more than 127 UTF-16 units, or
    // more than 254 bytes where the driver does not speak Unicode) is cast back to nvarchar
    // where the statement takes it, so that = and IN accept it; other values stay as they are.
    void longTextsAreCastOnSqlServer_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("expected");
        const int ms = int(Backend::SqlServer);
        const QString search = QStringLiteral("select * from cdata where id=? and status<>?");
        const QString n127(127, u'a'), n128(128, u'a');
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(64); // 64 characters, 128 UTF-16 units
        const QString devanagari = QString(90, QChar(0x0915));                  // 90 units, 270 UTF-8 bytes
        const QString ascii254(254, u'b'), huge(4001, u'c');
        const QString cast = QStringLiteral("CAST(? AS NVARCHAR(4000))");
        QTest::newRow("short values") << ms << search << QVariantList{QStringLiteral("vikas.j@ftth"), n127} << search;
        QTest::newRow("128 units") << ms << search << QVariantList{n128, QStringLiteral("CLOSED")}
                                   << "select * from cdata where id=" + cast + " and status<>?";
        QTest::newRow("second value long") << ms << search << QVariantList{QStringLiteral("x"), n128}
                                           << "select * from cdata where id=? and status<>" + cast;
        QTest::newRow("surrogate pairs count twice") << ms << search << QVariantList{emoji, emoji}
                                                     << "select * from cdata where id=" + cast + " and status<>" + cast;
        QTest::newRow("many UTF-8 bytes") << ms << search << QVariantList{devanagari, ascii254.left(100)}
                                          << "select * from cdata where id=" + cast + " and status<>?";
        QTest::newRow("over 4000 units") << ms << QStringLiteral("update complain set description=? where ID=?")
                                         << QVariantList{huge, 7} << "update complain set description=CAST(? AS NVARCHAR(MAX)) where ID=?";
        QTest::newRow("numbers and dates untouched") << ms << QStringLiteral("select * from t where a=? and b=?")
                                                     << QVariantList{qint64(1234567890123), QDateTime(QDate(2022, 3, 5), QTime(1, 2))}
                                                     << "select * from t where a=? and b=?";
        QTest::newRow("? in quotes and brackets is no value")
            << ms << QStringLiteral("select [what?] from t where a='?' and b=\"?\" and c=?") << QVariantList{n128}
            << "select [what?] from t where a='?' and b=\"?\" and c=" + cast;
        QTest::newRow("sqlite keeps the statement") << int(Backend::Sqlite) << search << QVariantList{n128, n128} << search;
        QTest::newRow("postgresql keeps the statement") << int(Backend::PostgreSql) << search << QVariantList{n128, n128} << search;
    }
    void longTextsAreCastOnSqlServer()
    {
        QFETCH(int, backend);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        QCOMPARE(Engine::of(Backend(backend)).typedForValues(sql, params), expected);
    }

    // The check of an existing database: a collation that compares names or texts with regard
    // to case is a difference, named plainly.
    void caseSensitiveCollationIsReported_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("collation");
        QTest::addColumn<bool>("reported");
        const int ms = int(Backend::SqlServer);
        QTest::newRow("default CI") << ms << "SQL_Latin1_General_CP1_CI_AS" << false;
        QTest::newRow("windows CI") << ms << "Latin1_General_100_CI_AS_SC_UTF8" << false;
        QTest::newRow("accent insensitive") << ms << "Latin1_General_CI_AI" << false;
        QTest::newRow("case sensitive") << ms << "Latin1_General_CS_AS" << true;
        QTest::newRow("SQL collation CS") << ms << "SQL_Latin1_General_CP1_CS_AS" << true;
        QTest::newRow("CS with kana and width") << ms << "Japanese_Bushu_Kakusu_140_CS_AS_KS_WS" << true;
        QTest::newRow("binary") << ms << "Latin1_General_BIN" << true;
        QTest::newRow("binary code points") << ms << "Latin1_General_100_BIN2_UTF8" << true;
        QTest::newRow("lower case name") << ms << "latin1_general_cs_as" << true;
        QTest::newRow("CS inside a word is no flag") << ms << "Czech_CSX_CI_AS" << false;
        QTest::newRow("unknown (NULL)") << ms << "" << false;
        QTest::newRow("not asked on SQLite") << int(Backend::Sqlite) << "Latin1_General_CS_AS" << false;
    }
    void caseSensitiveCollationIsReported()
    {
        QFETCH(int, backend);
        QFETCH(QString, collation);
        QFETCH(bool, reported);
        const Engine &engine = Engine::of(Backend(backend));
        const QString line = schema::collationDifference(engine, collation);
        QCOMPARE(!line.isEmpty(), reported);
        if (reported) {
            QVERIFY2(line.startsWith("database collation " + collation + ": compares names and texts with regard to case"), qPrintable(line));
            QVERIFY2(line.contains(QStringLiteral("case-insensitive (_CI_) collation")), qPrintable(line));
        }
        QCOMPARE(engine.databaseCollationQuery().isEmpty(), engine.backend() != Backend::SqlServer);
    }
};

QVT_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
