// The spreadsheet file of an export, without a database: its name from the window's caption,
// and each kind of cell as a spreadsheet program reads it back (tests/support/read_xlsx.py).
#include "LocalServers.h"
#include "TestContext.h"

#include "data/ResultTable.h"
#include "ui/XlsxExporter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace qvt;

class TestXlsxExport : public QObject {
    Q_OBJECT
private slots:
    void init() { test::failOnUnexpectedWarnings(); }

    // The file is named after the window's caption, made safe for a file name.
    void exportFileIsNamedAfterTheCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("file");
        QTest::newRow("caption") << "NOC PERFORMANCE" << "NOC PERFORMANCE 2022-03-05 15.07.00.xlsx";
        QTest::newRow("blanks around") << " OPEN COMPLAIN " << "OPEN COMPLAIN 2022-03-05 15.07.00.xlsx";
        QTest::newRow("separators and marks") << "SSA / CIRCLE: DETAILS?*" << "SSA _ CIRCLE_ DETAILS__ 2022-03-05 15.07.00.xlsx";
        QTest::newRow("no way out of the folder") << "../../etc/passwd" << "______etc_passwd 2022-03-05 15.07.00.xlsx";
        QTest::newRow("no caption") << "" << "export 2022-03-05 15.07.00.xlsx";
        QTest::newRow("long caption cut") << QString(100, u'Ä') << QString(60, u'Ä') + " 2022-03-05 15.07.00.xlsx";
    }
    void exportFileIsNamedAfterTheCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, file);
        QTemporaryDir folder;
        const QString path = reserveExportFile(folder.path(), caption, QDateTime(QDate(2022, 3, 5), QTime(15, 7, 0)));
        QCOMPARE(QFileInfo(path).fileName(), file);
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    }

    // Cells of a number or date-time column are written as numbers and date-times where their
    // text is one; everything else (the header too) is text, and reads back as it was: a
    // leading zero, a long number, a formula-like text, a text that looks like an escape. A
    // cell holds at most 32,767 UTF-16 units: a longer text is cut there, never inside a
    // character.
    void exportedCellsReadBackAsWritten_data()
    {
        using Kind = ResultTable::Kind;
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("type"); // openpyxl's: s text, n number, d date-time
        QTest::addColumn<QString>("value");
        const int text = int(Kind::Text), number = int(Kind::Number), date = int(Kind::DateTime);
        QTest::newRow("leading zero") << text << "0987654321" << "s" << "0987654321";
        QTest::newRow("long telephone number") << text << "919876543210123456" << "s" << "919876543210123456";
        QTest::newRow("number text in a text column") << text << "42" << "s" << "42";
        for (const char *formula : {"=SUM(A1:A2)", "+91 98765 43210", "-5", "@home"})
            QTest::newRow(formula) << text << formula << "s" << formula;
        QTest::newRow("escape-like text") << text << "_x0041_" << "s" << "_x0041_";
        QTest::newRow("escaped underscore") << text << "a_x005F_x0041_b" << "s" << "a_x005F_x0041_b";
        QTest::newRow("no escapes") << text << "_X0041_ _x00zz_ _x0041 x0041_" << "s" << "_X0041_ _x00zz_ _x0041 x0041_";
        QTest::newRow("control character") << text << "bell\x07here" << "s" << "bell\x07here";

        const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB6"); // two UTF-16 units
        QTest::newRow("20,000 emoji cut at 16,383") << text << emoji.repeated(20000) << "s" << emoji.repeated(16383);
        QTest::newRow("32,767 units whole") << text << QString(32767, u'a') << "s" << QString(32767, u'a');
        QTest::newRow("32,768 units cut") << text << QString(32768, u'a') << "s" << QString(32767, u'a');
        QTest::newRow("pair across the limit left out") << text << QString(32766, u'a') + emoji << "s" << QString(32766, u'a');
        QTest::newRow("two-byte characters") << text << QString(40000, QChar(0xE9)) << "s" << QString(32767, QChar(0xE9));
        // libxlsxwriter counts the escapes' characters against the limit too.
        QTest::newRow("escapes near the limit cut it shorter")
            << text << QString(32760, u'a') + "_x0041_b" << "s" << QString(32760, u'a') + "_";

        QTest::newRow("whole number") << number << "12" << "n" << "12";
        QTest::newRow("negative fraction") << number << "-3.5" << "n" << "-3.5";
        QTest::newRow("zero") << number << "0" << "n" << "0";
        QTest::newRow("15 digits") << number << "123456789012345" << "n" << "123456789012345";
        QTest::newRow("16 digits stay text") << number << "1234567890123456" << "s" << "1234567890123456";
        QTest::newRow("leading zero stays text") << number << "007" << "s" << "007";
        QTest::newRow("letters stay text") << number << "NA" << "s" << "NA";
        QTest::newRow("infinity stays text") << number << "inf" << "s" << "inf";

        QTest::newRow("afternoon") << date << "3/5/2022 3:08:00 PM" << "d" << "2022-03-05T15:08:00";
        QTest::newRow("midnight") << date << "12/31/2022 12:00:00 AM" << "d" << "2022-12-31T00:00:00";
        QTest::newRow("noon") << date << "1/1/2022 12:30:05 PM" << "d" << "2022-01-01T12:30:05";
        QTest::newRow("not closed yet") << date << "4/4/1990 12:00:00 AM" << "d" << "1990-04-04T00:00:00";
        QTest::newRow("before 1900 stays text") << date << "1/1/1899 1:00:00 AM" << "s" << "1/1/1899 1:00:00 AM";
        QTest::newRow("no such day stays text") << date << "2/30/2022 1:00:00 AM" << "s" << "2/30/2022 1:00:00 AM";
        QTest::newRow("other text stays text") << date << "NA" << "s" << "NA";
    }
    void exportedCellsReadBackAsWritten()
    {
        QFETCH(int, kind);
        QFETCH(QString, cell);
        QFETCH(QString, type);
        QFETCH(QString, value);
        ResultTable table({QStringLiteral("_x0048_EADER")}, {ResultTable::Kind(kind)});
        table.appendRow({cell});
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cells.xlsx"));
        writeXlsx(table, path);
        const QVariantMap sheet = test::readXlsx(path);
        const QVariantList rows = sheet.value("rows").toList();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(sheet.value("cell_types").toList().at(1).toList().at(0).toString(), type);
        const QString got = rows.at(1).toList().at(0).toString();
        if (got != value) // the long texts: their lengths and ends say more than a dump
            QFAIL(qPrintable(QStringLiteral("%1 units ending \"%2\" instead of %3 units ending \"%4\"")
                                 .arg(got.size()).arg(got.right(12)).arg(value.size()).arg(value.right(12))));
        QCOMPARE(rows.at(0).toList().at(0).toString(), QStringLiteral("_x0048_EADER")); // the header is escaped too
    }
};

QVT_TEST_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
