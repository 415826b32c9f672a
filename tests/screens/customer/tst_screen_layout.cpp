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
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

namespace {

// The steps an operator usually takes on the window, so that it shows real values.
bool fill(QWidget &w, const QString &form)
{
    // Finds a combo box of the window by its object name.
    auto list = [&](const char *name) { return control<QComboBox>(w, name); };
    // The customer record gets an id and a walk through its six lists in cascade order; the &&
    // stops at the first entry that cannot be found.
    if (form == QLatin1String("Form1")) {
        control<QLineEdit>(w, "Text1")->setText(QStringLiteral("ravi.sharma@ftthzaru"));
        return choose(list("Combo2"), QStringLiteral("MP")) && choose(list("Combo1"), QStringLiteral("BHOPAL"))
            && choose(list("Combo3"), QStringLiteral("FTTH")) && choose(list("Combo4"), QStringLiteral("BPL-OLT-1"))
            && choose(list("Combo5"), QStringLiteral("RAJ KUMAR 9826012345")) && choose(list("Combo7"), QStringLiteral("ZTE"));
    }
    // The inner-VLAN window is filled by a search for taken@ftth, which fills every field and the
    // script.
    if (form == QLatin1String("Form17")) {
        control<QLineEdit>(w, "Text1")->setText(QStringLiteral("taken@ftth"));
        control<QPushButton>(w, "Command2")->click();
        return true;
    }
    // Any other form is the VoIP window, given a number and its first two choices.
    control<QLineEdit>(w, "Text1")->setText(QStringLiteral("07551112222"));
    return choose(list("Combo1"), QStringLiteral("FTTH")) && choose(list("Combo2"), QStringLiteral("MP"));
}

} // namespace

class TestScreenLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { failOnUnexpectedWarnings(); }

    void controlsAreShownWithoutOverlap_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("filled"); // after the operator's usual steps
        // Each form is checked both empty and filled, since filled values can change what the
        // controls show.
        for (bool filled : {false, true}) {
            const char *state = filled ? " filled" : "";
            QTest::addRow("Form1%s", state) << "Form1" << QSize(1280, 720) << filled; // maximised in the main window
            QTest::addRow("Form17%s", state) << "Form17" << QSize() << filled;        // own window, natural size
            QTest::addRow("Form18%s", state) << "Form18" << QSize() << filled;
        }
    }
    void controlsAreShownWithoutOverlap()
    {
        QFETCH(QString, form);
        QFETCH(QSize, size);
        QFETCH(bool, filled);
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
        // Checks that the window built for the row is the form it names.
        QCOMPARE(w->objectName(), form);
        if (filled)
            QVERIFY(fill(*w, form));
        // An invalid (default) QSize means the window's own size hint.
        w->resize(size.isValid() ? size : w->sizeHint());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        // Only widgets named like controls are checked; inner widgets of Qt controls carry other
        // names and are skipped.
        static const QRegularExpression controlName(QStringLiteral("^(Text|Combo|Command|Label|WebBrowser)\\d+$"));
        QList<QWidget *> controls;
        for (QWidget *c : w->findChildren<QWidget *>()) {
            if (controlName.match(c->objectName()).hasMatch())
                controls << c;
        }
        // Form18 has few controls, so the lower bound applies only to the other forms.
        QVERIFY(controls.size() > 10 || form == QLatin1String("Form18"));
        const QRect inside = w->rect();
        for (QWidget *c : controls) {
            QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
            // The control's rectangle in window coordinates, so controls inside nested containers
            // compare on one basis.
            const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
            QVERIFY2(inside.contains(r), qPrintable(c->objectName()));
            // A button's caption must fit its width, measured with the button's own font.
            if (auto *b = qobject_cast<QAbstractButton *>(c))
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(c->objectName()));
            if (auto *l = qobject_cast<QLabel *>(c); l && !l->text().isEmpty())
                QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(c->objectName()));
            for (QWidget *other : controls) {
                // A container and the controls inside it overlap by nature, so such pairs are
                // skipped.
                if (other == c || other->isAncestorOf(c) || c->isAncestorOf(other))
                    continue;
                const QRect o(other->mapTo(w.get(), QPoint(0, 0)), other->size());
                QVERIFY2(!r.intersects(o), qPrintable(c->objectName() + QStringLiteral(" covers ") + other->objectName()));
            }
        }
        const QString dir = qEnvironmentVariable("QVT_SCREENSHOT_DIR");
        // Saved only when the variable is set, as "<form>.png" or "<form>-filled.png".
        if (!dir.isEmpty())
            QVERIFY(w->grab().save(QDir(dir).filePath(form + (filled ? QStringLiteral("-filled") : QString()) + QStringLiteral(".png"))));
    }
};

QVT_TEST_MAIN(TestScreenLayout)
#include "tst_screen_layout.moc"
