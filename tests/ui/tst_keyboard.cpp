// Every window from the keyboard: Enter in a box takes the focus to another box and never
// onto a button, where a blank typed next would press it. (The login and the password change
// hand on from their last box to their one button, as they are meant to.)
#include "TestContext.h"

#include "ports/FormNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace qvt;
using namespace qvt::test;

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init() { failOnUnexpectedWarnings(); }

    void enterNeverLandsOnAButton_data()
    {
        QTest::addColumn<QString>("form");
        auto db = TestDatabase::sqlite();
        TestContext t(*db);
        for (const QString &form : t.screens.formNames()) {
            if (form != forms::PasswordChange)
                QTest::newRow(qPrintable(form)) << form;
        }
    }
    void enterNeverLandsOnAButton()
    {
        QFETCH(QString, form);
        auto db = TestDatabase::sqlite();
        TestContext t(*db);
        QWidget *w = t.screens.open(form);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QList<QWidget *> boxes;
        for (QWidget *c : w->findChildren<QWidget *>()) {
            const bool box = qobject_cast<QComboBox *>(c) || (qobject_cast<QLineEdit *>(c) && !qobject_cast<QComboBox *>(c->parentWidget()));
            if (box && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus))
                boxes << c;
        }
        for (QWidget *box : boxes) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget *now = QApplication::focusWidget();
            QVERIFY2(!qobject_cast<QAbstractButton *>(now),
                     qPrintable(box->objectName() + QStringLiteral(" -> ") + (now ? now->objectName() : QString())));
        }
        t.messages.clear();
        w->close();
    }
};

QVT_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
