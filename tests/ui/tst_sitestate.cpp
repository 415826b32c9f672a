// The colour of a site's state, the same on every desk: green for "UP" alone, red for anything
// else, painted where the widget fills its background (a box's Base, a label's Window).
#include "TestContext.h"

#include "ui/SiteState.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace qvt;

namespace {
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
} // namespace

class TestSiteState : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void colourOfTheLiveWord_data()
    {
        QTest::addColumn<QString>("live");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("UP") << "UP" << kGreen;
        QTest::newRow("UP with blanks") << " UP " << kGreen;
        QTest::newRow("up in lower case") << "up" << kRed;
        QTest::newRow("DOWN") << "DOWN" << kRed;
        QTest::newRow("nothing (no site row)") << "" << kRed;
        QTest::newRow("UPS") << "UPS" << kRed;
    }
    void colourOfTheLiveWord()
    {
        QFETCH(QString, live);
        QFETCH(QColor, colour);
        QCOMPARE(ui::siteStateColour(live), colour);

        QLineEdit box;
        QLabel label;
        ui::showSiteState(&box, live);
        ui::showSiteState(&label, live);
        QCOMPARE(box.palette().color(QPalette::Base), colour);
        QCOMPARE(label.palette().color(QPalette::Window), colour);
    }
};

QVT_TEST_MAIN(TestSiteState)
#include "tst_sitestate.moc"
