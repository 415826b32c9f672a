// The program's message boxes: a question whose default is No answers No to Enter and to
// Escape, so a key pressed without reading (or a reflex Enter) never starts what it asks about.
#include "TestContext.h"

#include "ui/QtMessages.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace qvt;

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    void aQuestionAnswersByItsDefault_data()
    {
        QTest::addColumn<bool>("defaultYes");
        QTest::addColumn<int>("key"); // 0: the Yes button pressed
        QTest::addColumn<bool>("answer");
        QTest::newRow("default No, Enter") << false << int(Qt::Key_Return) << false;
        QTest::newRow("default No, Escape") << false << int(Qt::Key_Escape) << false;
        QTest::newRow("default No, Yes pressed") << false << 0 << true;
        QTest::newRow("default Yes, Enter") << true << int(Qt::Key_Return) << true;
    }
    void aQuestionAnswersByItsDefault()
    {
        QFETCH(bool, defaultYes);
        QFETCH(int, key);
        QFETCH(bool, answer);
        QString shown;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->windowTitle() + u'|' + box->text();
            if (key == 0)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key(key));
        });
        QtMessages messages;
        QCOMPARE(messages.askWithDefault(QStringLiteral("QVT FTTH"), QStringLiteral("RESET THE ONU OF ravi@ftth?"), defaultYes), answer);
        QCOMPARE(shown, QStringLiteral("QVT FTTH|RESET THE ONU OF ravi@ftth?"));
    }
};

QVT_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
