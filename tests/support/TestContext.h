#pragma once

#include "Fakes.h"
#include "TestDatabase.h"

#include "ports/AppContext.h"
#include "ports/ScreenRegistry.h"
#include "ports/Settings.h"

#include <QApplication>
#include <QTest>

namespace qvt::test {

// The AppContext of a window under test: a real database and fakes for everything else.
// Settings may be changed before a window is created.
class TestContext {
public:
    explicit TestContext(TestDatabase &db);

    Settings settings;
    FakeMessages messages;
    FixedClock clock;
    FakeMachine machine;
    FakeLauncher launcher;
    FakeHttpClient http;
    FakeMailer mailer;
    FakeBrowserViewFactory browsers;
    FakeSpreadsheetExporter spreadsheets;
    LoginSession session;
    ScreenRegistry screens;
    AppContext ctx;
};

// Environment for every test program: offscreen windows, QtWebEngine without sandbox, and
// the standard folders of Qt's test mode (nothing lands in the user's real documents). As in
// the program, no OpenGL share context at start: the browser module's loader makes it.
void prepareTestEnvironment();

// Every Qt warning that a test did not expect fails it. Call from init().
void failOnUnexpectedWarnings();

} // namespace qvt::test

// Opens the test database of the current global data row (TestDatabase::addBackendRows in
// initTestCase_data); on PostgreSQL without QVT_TEST_POSTGRES_URL the test is skipped, saying so,
// unless QVT_TEST_REQUIRE_POSTGRES=1 (./test.sh sets it): then it fails. A configured server that
// cannot be reached always fails.
#define QVT_OPEN_DATABASE(var)                                                                        \
    QFETCH_GLOBAL(QString, backend);                                                                  \
    std::unique_ptr<qvt::test::TestDatabase> var;                                                     \
    try {                                                                                              \
        var = qvt::test::TestDatabase::forBackend(backend);                                           \
    } catch (const qvt::ActionError &e) {                                                              \
        QFAIL(qPrintable(QStringLiteral("test database: ") + e.message()));                           \
    }                                                                                                  \
    if (!var) {                                                                                        \
        if (!qvt::test::TestDatabase::postgresConfigured()) {                                          \
            if (qvt::test::TestDatabase::postgresRequired())                                           \
                QFAIL("PostgreSQL is required (QVT_TEST_REQUIRE_POSTGRES=1) but QVT_TEST_POSTGRES_URL is not set"); \
            QSKIP("PostgreSQL is not configured: set QVT_TEST_POSTGRES_URL (./test.sh does)");         \
        }                                                                                              \
        QFAIL("the test database could not be created");                                               \
    }

#define QVT_TEST_MAIN(TestClass)                                                                       \
    int main(int argc, char *argv[])                                                                   \
    {                                                                                                  \
        qvt::test::prepareTestEnvironment();                                                           \
        QApplication app(argc, argv);                                                                  \
        TestClass tc;                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                          \
    }
