// A close asked for while a screen waits for a gateway: the screen inside the main window goes
// (frame and all) once the wait has ended, the menu then builds it anew, and the main window's
// own close finishes as usual, logging this computer out.
#include "../screens/faults/FaultFixture.h"
#include "TestContext.h"
#include "WindowDriver.h"

#include "app/MainWindow.h"
#include "ports/FormNames.h"
#include "screens/faults/FaultDesk.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>

using namespace qvt;
using qvt::test::FaultFixture;
using qvt::test::TestContext;
using qvt::test::WindowDriver;

namespace {

enum class CloseBy { ScreenFrame, MainWindow };

struct Desk : qvt::test::SeededDatabase<FaultFixture> {
    qint64 fault = FaultFixture::addFault(*db, "RAJASTHAN", "KOTA", "KOTA-17", "opened", QDateTime(QDate(2022, 3, 4), QTime(9, 0)));
    TestContext t{*db};
    QPointer<MainWindow> main;

    Desk()
    {
        t.clock.current = QDateTime(QDate(2022, 3, 5), QTime(15, 7));
        t.settings.set(keys::SmsGatewayHost, QStringLiteral("sms.example"));
        main = new MainWindow(t.ctx);
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
    }
    ~Desk() { delete main.data(); }

    FaultDesk *openDesk() { return qobject_cast<FaultDesk *>(t.screens.open(forms::FaultDesk)); }
    QList<QMdiSubWindow *> frames() const { return main ? main->mdiArea()->subWindowList() : QList<QMdiSubWindow *>(); }
    QString loggedInMac() const { return db->scalar("select MAC from CRM"); }
    QString stored() const { return db->scalar("select FAULT from BTS_FAULT where [FAULT ID]=?", {fault}); }

    // Loads the fault and presses UPDATE FT; the first gateway request holds the wait while
    // `during` runs and events go on, as in the real wait.
    void updateWhile(FaultDesk *desk, const std::function<void()> &during)
    {
        WindowDriver d(desk);
        d.type("Text1", QString::number(fault));
        d.leave("Text1");
        d.type("Text2", "fibre cut");
        t.messages.answerNext(false); // SEND REMINDER TO ZARU: No
        int requests = 0;
        t.http.onSend = [&] {
            if (++requests != 1)
                return;
            during();
            QTest::qWait(50);
        };
        d.click("Command2");
        t.http.onSend = nullptr;
        QVERIFY(requests > 0);
    }
};

} // namespace

class TestClosingDuringWait : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void aCloseDuringTheWaitEndsCleanly_data()
    {
        QTest::addColumn<CloseBy>("closeBy");
        QTest::newRow("the screen's own close") << CloseBy::ScreenFrame;
        QTest::newRow("the main window's close") << CloseBy::MainWindow;
    }
    void aCloseDuringTheWaitEndsCleanly()
    {
        QFETCH(CloseBy, closeBy);
        Desk d;
        QPointer<FaultDesk> desk = d.openDesk();
        QVERIFY(desk);
        QCOMPARE(d.frames().size(), 1);
        QPointer<QMdiSubWindow> frame = d.frames().first();
        bool heldDuringWait = false;
        d.updateWhile(desk, [&] {
            if (closeBy == CloseBy::ScreenFrame)
                frame->close(); // the frame's close button
            else
                d.main->close();
            QTest::qWait(20);
            heldDuringWait = desk && desk->isVisible() && frame && frame->isVisible() && d.main && d.main->isVisible();
            QCOMPARE(d.loggedInMac(), FaultFixture::mac); // not logged out while the screen waits
        });
        QVERIFY(heldDuringWait);
        QVERIFY(d.stored().contains("UPDATE: fibre cut"));

        // Once the wait has ended the screen goes, with its frame.
        QTRY_VERIFY(!desk);
        QTRY_VERIFY(!frame);
        if (closeBy == CloseBy::MainWindow) {
            QTRY_VERIFY(!d.main); // closed and deleted
            QCOMPARE(d.loggedInMac(), QStringLiteral("NA"));
            QCOMPARE(d.db->scalar("select STATUS from CRM"), QStringLiteral("INACTIVE"));
            QCOMPARE(d.t.messages.errors(), 0);
            return;
        }
        QVERIFY(d.main && d.main->isVisible());
        QCOMPARE(d.loggedInMac(), FaultFixture::mac);
        QVERIFY(d.frames().isEmpty());

        // The menu builds a fresh, working desk.
        FaultDesk *again = d.openDesk();
        QVERIFY(again);
        QCOMPARE(d.frames().size(), 1);
        QCOMPARE(d.frames().first()->widget(), again);
        QVERIFY(again->isVisible());
        WindowDriver w(again);
        QCOMPARE(w.shown("Text1"), QStringLiteral("ENTER FT"));
        w.type("Text1", QString::number(d.fault));
        w.leave("Text1");
        QCOMPARE(w.list("Combo3")->currentText(), QStringLiteral("KOTA-17"));
        QVERIFY(w.get<QPlainTextEdit>("Text3")->toPlainText().contains("UPDATE: fibre cut"));
        QCOMPARE(d.t.messages.errors(), 0);
    }
};

QVT_TEST_MAIN(TestClosingDuringWait)
#include "tst_closing_during_wait.moc"
