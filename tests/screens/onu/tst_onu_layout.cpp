// The three ONU windows as an operator sees them, empty and after the usual steps: every
// control shown, inside the window, none covering another, its caption readable. With
// QVT_SCREENSHOT_DIR set, each window is also saved there as a PNG for a look by eye.
#include "OnuFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "screens/onu/EngineerDirectory.h"
#include "screens/onu/OnuConfiguration.h"
#include "screens/onu/UserApStatus.h"

#include <QDir>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

class TestOnuLayout : public QObject {
    Q_OBJECT
private slots:
    // Any warning not declared as expected fails the row that raised it, so a window that logs
    // while being built or filled fails here.
    void init() { failOnUnexpectedWarnings(); }

    // There are six rows: three windows, each empty and filled. An invalid QSize means the window
    // is shown at its own sizeHint rather than a fixed frame.
    void controlsAreShownWithoutOverlap_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("filled");
        for (bool filled : {false, true}) {
            const char *state = filled ? " filled" : "";
            QTest::addRow("Form9%s", state) << "Form9" << QSize(1280, 720) << filled; // maximised in the main window
            QTest::addRow("Form15%s", state) << "Form15" << QSize(1280, 720) << filled;
            QTest::addRow("Form7%s", state) << "Form7" << QSize() << filled;          // own window, natural size
        }
    }
    void controlsAreShownWithoutOverlap()
    {
        QFETCH(QString, form);
        QFETCH(QSize, size);
        QFETCH(bool, filled);
        // Each row gets a new SQLite database, so the steps of one filled row cannot change what
        // the next row shows.
        auto db = TestDatabase::sqlite();
        OnuFixture fixture(*db);
        OnuFixture::addAccountStates(*db);
        // Form7's filled row picks this engineer from Combo1, so the name must exist before the
        // window loads its list.
        db->insertRows(QStringLiteral("engineer"), {QStringLiteral("Engineer"), QStringLiteral("Phone"), QStringLiteral("AREA")},
                       {{QStringLiteral("SUNIL YADAV"), QStringLiteral("9810012345"), QStringLiteral("NORTH DELHI")}});
        TestContext t(*db);
        std::unique_ptr<QWidget> w;
        // Any form name other than the first two builds EngineerDirectory. The objectName check
        // below catches a row whose name does not match the class built for it.
        if (form == QLatin1String("Form9"))
            w = std::make_unique<onu::OnuConfiguration>(t.ctx);
        else if (form == QLatin1String("Form15"))
            w = std::make_unique<onu::UserApStatus>(t.ctx);
        else
            w = std::make_unique<onu::EngineerDirectory>(t.ctx);
        QCOMPARE(w->objectName(), form);
        WindowDriver d(w.get());
        // The filled steps are a search for the fixture's customer on Form9, and a service and
        // then a circle on Form15. For the engineer window, the filled step is picking the
        // inserted engineer.
        if (filled && form == QLatin1String("Form9")) {
            d.type(QStringLiteral("Text1"), OnuFixture::ravi);
            d.click(QStringLiteral("Command1"));
        } else if (filled && form == QLatin1String("Form15")) {
            QVERIFY(d.choose(QStringLiteral("Combo3"), QStringLiteral("FTTH")));
            QVERIFY(d.choose(QStringLiteral("Combo1"), QStringLiteral("DELHI")));
        } else if (filled) {
            QVERIFY(d.choose(QStringLiteral("Combo1"), QStringLiteral("SUNIL YADAV")));
        }
        // A filled step that failed by showing a message fails the row here, before any layout is
        // judged.
        QVERIFY(t.messages.shown().isEmpty());
        w->resize(size.isValid() ? size : w->sizeHint());
        w->show();
        // The layout is measured only once the window is exposed, so the geometries checked are
        // the ones shown on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QString problems = layoutProblems(*w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        // Screenshots are taken only when the variable is set and not empty. The file name is the
        // form name, with "-filled" added for filled rows.
        const QString dir = qEnvironmentVariable("QVT_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(w->grab().save(QDir(dir).filePath(form + (filled ? QStringLiteral("-filled") : QString()) + QStringLiteral(".png"))));
    }
};

QVT_TEST_MAIN(TestOnuLayout)
#include "tst_onu_layout.moc"
