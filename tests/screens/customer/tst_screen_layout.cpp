// The three customer windows as an operator sees them: every control shown, inside the window,
// none covering another, its caption readable. With QVT_SCREENSHOT_DIR set, each window is
// also saved there as a PNG for a look by eye.
#include "ProvisioningFixture.h"
#include "TestContext.h"

#include "screens/customer/CustomerRecord.h"
#include "screens/customer/InnerVlanWindow.h"
#include "screens/customer/VoipIpWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

class TestScreenLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { failOnUnexpectedWarnings(); }

    void controlsAreShownWithoutOverlap_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Form1") << "Form1" << QSize(1280, 720); // maximised in the main window
        QTest::newRow("Form17") << "Form17" << QSize();          // own window, natural size
        QTest::newRow("Form18") << "Form18" << QSize();
    }
    void controlsAreShownWithoutOverlap()
    {
        QFETCH(QString, form);
        QFETCH(QSize, size);
        auto db = TestDatabase::sqlite();
        seedNetwork(*db);
        TestContext t(*db);
        std::unique_ptr<QWidget> w;
        if (form == QLatin1String("Form1"))
            w = std::make_unique<customer::CustomerRecord>(t.ctx);
        else if (form == QLatin1String("Form17"))
            w = std::make_unique<customer::InnerVlanWindow>(t.ctx);
        else
            w = std::make_unique<customer::VoipIpWindow>(t.ctx);
        QCOMPARE(w->objectName(), form);
        w->resize(size.isValid() ? size : w->sizeHint());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        static const QRegularExpression controlName(QStringLiteral("^(Text|Combo|Command|Label|WebBrowser)\\d+$"));
        QList<QWidget *> controls;
        for (QWidget *c : w->findChildren<QWidget *>()) {
            if (controlName.match(c->objectName()).hasMatch())
                controls << c;
        }
        QVERIFY(controls.size() > 10 || form == QLatin1String("Form18"));
        const QRect inside = w->rect();
        for (QWidget *c : controls) {
            QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
            const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
            QVERIFY2(inside.contains(r), qPrintable(c->objectName()));
            if (auto *b = qobject_cast<QAbstractButton *>(c))
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(c->objectName()));
            if (auto *l = qobject_cast<QLabel *>(c); l && !l->text().isEmpty())
                QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(c->objectName()));
            for (QWidget *other : controls) {
                if (other == c || other->isAncestorOf(c) || c->isAncestorOf(other))
                    continue;
                const QRect o(other->mapTo(w.get(), QPoint(0, 0)), other->size());
                QVERIFY2(!r.intersects(o), qPrintable(c->objectName() + QStringLiteral(" covers ") + other->objectName()));
            }
        }
        const QString dir = qEnvironmentVariable("QVT_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(w->grab().save(QDir(dir).filePath(form + QStringLiteral(".png"))));
    }
};

QVT_TEST_MAIN(TestScreenLayout)
#include "tst_screen_layout.moc"
