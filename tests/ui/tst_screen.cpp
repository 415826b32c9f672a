// The screen base every window stands on: how an action's failures reach the operator (an
// outage skipped without a word, a fault of the program always shown and logged), and the one
// wait a window may have at a time.
#include "TestContext.h"

#include "data/ActionError.h"
#include "data/Store.h"
#include "ui/Screen.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

namespace {

// A store whose statements fail as asked.
class ProbeStore : public data::Store {
public:
    using Store::Store;
    QString circle() { return db().requireFirstRow(QStringLiteral("select circle from circle")).text(0); }
    QString misspelt() { return db().requireFirstRow(QStringLiteral("select circle from circle")).text(u"circel"); }
};

class ProbeScreen : public ui::Screen {
public:
    explicit ProbeScreen(AppContext &context) : Screen(context), button(new QPushButton(this)) {}
    using Screen::act;
    using Screen::skip;
    using Screen::startWait;
    QPushButton *button;
};

} // namespace

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void init() { failOnUnexpectedWarnings(); }

    // An outage is skipped silently by a skip-on-error step and shown once by a stop-on-error
    // action; a fault of the program reaches the operator and the log in both modes.
    void failuresReachTheOperatorByKind_data()
    {
        QTest::addColumn<bool>("stopOnError");
        QTest::addColumn<int>("fault"); // 0 none, 1 outage, 2 program, 3 exception of the program
        QTest::addColumn<int>("errorsShown");
        QTest::addColumn<bool>("logged");
        QTest::newRow("skip, outage") << false << 1 << 0 << false;
        QTest::newRow("skip, program fault") << false << 2 << 1 << true;
        QTest::newRow("skip, unexpected exception") << false << 3 << 1 << true;
        QTest::newRow("stop, outage") << true << 1 << 1 << false;
        QTest::newRow("stop, program fault") << true << 2 << 1 << true;
        QTest::newRow("stop, no fault") << true << 0 << 0 << false;
    }
    void failuresReachTheOperatorByKind()
    {
        QFETCH(bool, stopOnError);
        QFETCH(int, fault);
        QFETCH(int, errorsShown);
        QFETCH(bool, logged);
        auto db = TestDatabase::sqlite();
        db->insertRows(QStringLiteral("circle"), {QStringLiteral("circle")}, {{QStringLiteral("MP")}});
        TestContext t(*db);
        ProbeScreen screen(t.ctx);
        if (logged)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("program fault")));
        QString read = QStringLiteral("before");
        auto body = [&](ProbeStore &store, ui::Reply &reply) {
            switch (fault) {
            case 1: throw DbError(QStringLiteral("The connection to the database was lost."));
            case 2: read = store.misspelt(); break;
            case 3: throw std::logic_error("unexpected");
            default: read = store.circle(); reply.info(QStringLiteral("QVT"), QStringLiteral("DONE"));
            }
        };
        const bool done = stopOnError ? screen.act<ProbeStore>(body) : screen.skip<ProbeStore>(body);
        QCOMPARE(done, fault == 0);
        QCOMPARE(t.messages.errors(), errorsShown);
        QCOMPARE(read, fault == 0 ? QStringLiteral("MP") : QStringLiteral("before"));
        if (fault == 0)
            QCOMPARE(t.messages.last(), QStringLiteral("DONE"));
    }

    // One wait at a time: a second start is refused, the listed controls are off during the
    // wait, and a close asked for meanwhile happens once the wait has ended.
    void oneWaitAtATime()
    {
        auto db = TestDatabase::sqlite();
        TestContext t(*db);
        ProbeScreen screen(t.ctx);
        screen.show();
        {
            const auto wait = screen.startWait({screen.button});
            QVERIFY(bool(wait));
            QVERIFY(!screen.button->isEnabled());
            QVERIFY(!bool(screen.startWait()));
            QVERIFY(!screen.close());
            QVERIFY(screen.isVisible());
        }
        QVERIFY(screen.button->isEnabled());
        QTRY_VERIFY(!screen.isVisible());
        QVERIFY(bool(screen.startWait()));
    }
};

QVT_TEST_MAIN(TestScreen)
#include "tst_screen.moc"
