/*
 * Builds the application context for a window under test from a real database and the fakes, and
 * prepares the process environment before QApplication exists.
 */
#include "TestContext.h"

#include "app/Screens.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace qvt::test {

TestContext::TestContext(TestDatabase &db)
    : ctx{settings, db.factory(), messages, clock, machine, launcher, http, mailer, browsers, spreadsheets, session, screens}
{
    // ctx holds references to the members declared above it, so it must stay last in the class;
    // the registry gets ctx before registerScreens runs.
    screens.setContext(&ctx);
    registerScreens(screens);
}

void prepareTestEnvironment()
{
    // A platform already set in the environment is kept; otherwise windows are offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QStandardPaths::setTestModeEnabled(true);
}

void failOnUnexpectedWarnings()
{
    // The offscreen platform says which window calls it cannot honour; those are not faults.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support).*")));
}

} // namespace qvt::test
