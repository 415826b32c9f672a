// Database URLs, unreachable servers, and the statement forms of each engine.
#include "TestContext.h"

#include "data/Engine.h"
#include "data/FailureModes.h"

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
};

QVT_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
