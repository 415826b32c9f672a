// The settings file: every key documented, values read as written, the warning about a
// file with passwords that others can read, and how the database is chosen.
#include "TestContext.h"

#include "data/DatabaseSettings.h"
#include "ports/Settings.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qvt;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void everyKeyIsDocumentedWithItsDefault()
    {
        QFile doc(qEnvironmentVariable("QVT_SOURCE_DIR") + "/docs/settings.md");
        QVERIFY2(doc.open(QIODevice::ReadOnly), qPrintable(doc.fileName()));
        const QString text = QString::fromUtf8(doc.readAll());
        QSet<QString> seen;
        for (const SettingKey &k : Settings::all()) {
            const QString key = QString::fromLatin1(k.key);
            QVERIFY2(!seen.contains(key), qPrintable("twice: " + key));
            seen.insert(key);
            const QString def = QString::fromUtf8(k.defaultValue);
            const QString row = QStringLiteral("| `%1` | %2 | %3 |").arg(key, def.isEmpty() ? "(empty)" : "`" + def + "`", k.secret ? "yes" : "no");
            QVERIFY2(text.contains(row), qPrintable("docs/settings.md lacks: " + row));
        }
    }

    void readsTheFileAsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("qvt-crm.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Notification]\nSmsUser=desk user\nFaultOpenCcList=\";a@x.example;;b@y.example\"\nNocPhoneList=1,2,3\n"
                "[Network]\nHttpTimeoutSeconds=abc\n");
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const Settings s = Settings::load(path);
        QCOMPARE(s.fileName(), path);
        QCOMPARE(s.text(keys::SmsUser), QStringLiteral("desk user"));
        QCOMPARE(s.text(keys::FaultOpenCcList), QStringLiteral(";a@x.example;;b@y.example"));
        QCOMPARE(s.text(keys::NocPhoneList), QStringLiteral("1,2,3"));
        QCOMPARE(s.text(keys::SmsPassword), QStringLiteral("63190274")); // default
        QCOMPARE(s.number(keys::HttpTimeoutSeconds), 15);                // unreadable number: default
        QCOMPARE(Settings::load(dir.filePath("absent.ini")).fileName(), QString());
    }

    void warnsWhenOthersCanReadPasswords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("qvt-crm.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Database]\nPassword=topsecret\n");
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const QString warning = Settings::load(path).permissionWarning();
        QVERIFY(warning.contains("chmod 600"));
        QVERIFY(!warning.contains("topsecret"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(Settings::load(path).permissionWarning(), QString());
    }

    void choosesTheDatabase()
    {
        Settings s;
        s.set(keys::DatabasePassword, "pw");
        s.set(keys::DatabaseUrl, "mssql://sa@sql01/test");
        QString error;
        auto fromFile = databaseConfig(s, {}, &error);
        QVERIFY(fromFile);
        QCOMPARE(fromFile->describe(), QStringLiteral("mssql://sa@sql01:1433/test"));
        QCOMPARE(fromFile->password, QStringLiteral("pw"));
        auto fromCommandLine = databaseConfig(s, "postgresql://desk@pg:5433/crm", &error);
        QCOMPARE(fromCommandLine->describe(), QStringLiteral("postgresql://desk@pg:5433/crm"));
        QCOMPARE(fromCommandLine->password, QStringLiteral("pw"));
        s.set(keys::DatabaseUrl, "");
        s.set(keys::DatabaseBackend, "postgresql");
        s.set(keys::DatabaseServer, "10.0.0.9");
        QCOMPARE(databaseConfig(s, {}, &error)->describe(), QStringLiteral("postgresql://sa@10.0.0.9:5432/test"));
        QVERIFY(!databaseConfig(s, "ftp://x", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(databaseConfig(Settings(), {}, &error)->path.endsWith("qvt-crm/qvt-crm.db"));
    }
};

QVT_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
