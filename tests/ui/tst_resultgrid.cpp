// Result grids on every backend: what a binding shows, column widths, the lazy reading of a
// large result, and the export of a whole grid to an .xlsx file and the clipboard (streamed:
// rows the grid has not read go from its cursor to the file; cancelling removes the file).
#include "LocalServers.h"
#include "TestContext.h"

#include "data/ActionError.h"
#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/ResultReader.h"
#include "data/ResultTable.h"
#include "data/RowOrder.h"
#include "ui/ResultGrid.h"
#include "ui/Screen.h"
#include "ui/XlsxExporter.h"
#include "screens/complaints/ComplaintStore.h"
#include "screens/faults/SlaStore.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace qvt;
using qvt::test::readXlsx;
using qvt::test::sheetRows;
using qvt::test::TestDatabase;

namespace {

const QString kComplaints = QStringLiteral(
    "select top 250 ID,name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,"
    "[user id],circle from complain order by ID");

// n complaints; every third one still open (no close date).
void addComplaints(TestDatabase &tdb, int n)
{
    QList<QVariantList> rows;
    const QDateTime issued(QDate(2022, 3, 5), QTime(15, 7, 0));
    for (int i = 1; i <= n; ++i) {
        rows << QVariantList{QStringLiteral("CUSTOMER %1").arg(i), QStringLiteral("98765%1").arg(i, 5, 10, QLatin1Char('0')),
                             issued.addSecs(i * 60), QStringLiteral("NO DIAL TONE\tsince \"Monday\""), QStringLiteral("OPEN"),
                             i % 3 == 0 ? QVariant() : QVariant(issued.addDays(1)), QStringLiteral("KOTA"),
                             QStringLiteral("RAVI"), QStringLiteral("0833"), i, QStringLiteral("12 MG Road, Kota"),
                             QStringLiteral("cust%1@ftth").arg(i), QStringLiteral("RAJASTHAN")};
    }
    tdb.insertRows(QStringLiteral("complain"),
                   {"name", "mobile", "issue date", "description", "status", "close date", "ssa", "fe", "fe mob", "pending",
                    "address", "user id", "circle"},
                   rows);
}

// n engineers "ENGINEER 000001" ... made by the database itself.
void addEngineers(TestDatabase &tdb, int n)
{
    data::Db db = tdb.open();
    if (tdb.kind() == TestDatabase::Kind::Sqlite)
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                               "INSERT INTO engineer(Engineer,Phone,AREA) SELECT 'ENGINEER '||printf('%06d',i), '98'||i, "
                               "'AREA '||(i%50) FROM n")
                    .arg(n));
    else
        db.exec(QStringLiteral("INSERT INTO engineer(engineer,phone,area) SELECT 'ENGINEER '||lpad(i::text,6,'0'), "
                               "'98'||i, 'AREA '||(i%50) FROM generate_series(1,%1) AS i")
                    .arg(n));
}

// A statement over the engineers, in the order of their names (unique in these tests), which a
// grid reads as the view needs it.
data::Statement byEngineer(const QString &sql, const QVariantList &params = {})
{
    return data::Statement::ordered(sql, params, {{QStringLiteral("Engineer"), false, false}});
}

// A statement over the complaints in number order.
data::Statement byNumber(const QString &sql)
{
    return data::Statement::ordered(sql, {}, {{QStringLiteral("ID"), false, false}});
}

// Every row of the result read into a grid of its own: what an export must hold.
QList<QStringList> allRowsOf(TestDatabase &tdb, const data::Statement &sql)
{
    ResultGrid grid;
    data::Db db = tdb.open();
    grid.bind(db, sql);
    QueryResultModel &m = grid.resultModel();
    m.fetchAll();
    QList<QStringList> out;
    QStringList header;
    for (int c = 0; c < m.columnCount(); ++c)
        header << m.headerData(c, Qt::Horizontal).toString();
    out << header;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.data(m.index(r, c)).toString();
        out << row;
    }
    return out;
}

// A grid cell as the sheet holds it (read_xlsx.py's text of the value): a date-time as
// "2022-03-05T15:08:00", anything else as the grid shows it.
QString sheetValue(const QString &gridText, ResultTable::Kind kind)
{
    if (kind != ResultTable::Kind::DateTime || gridText.isEmpty())
        return gridText;
    return data::parseDateTimeText(gridText).toString(Qt::ISODate);
}

// One line of the clipboard text: a cell with a tab, line break or quote in quotes.
QString clipboardLine(const QStringList &cells)
{
    QStringList out;
    for (const QString &cell : cells) {
        if (cell.contains(u'\t') || cell.contains(u'\r') || cell.contains(u'\n') || cell.contains(u'"'))
            out << u'"' + QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        else
            out << cell;
    }
    return out.join(u'\t');
}

// The user's folders of an export test: a home of its own.
class ScratchHome {
public:
    ScratchHome() : m_old(qgetenv("HOME")) { qputenv("HOME", m_dir.path().toLocal8Bit()); }
    ~ScratchHome() { qputenv("HOME", m_old); }
    QString documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// An exporter that writes into a home of its own, with a fake launcher and a fixed clock.
struct Exporting {
    ScratchHome home;
    test::FakeLauncher launcher;
    test::FixedClock clock;
    XlsxExporter exporter{launcher, clock};
};

// The grid bound to the statement on an action's connection, which is gone again after.
void bindGrid(ResultGrid &grid, TestDatabase &tdb, const QString &sql)
{
    data::Db db = tdb.open();
    grid.bind(db, sql);
}


// The boards whose grids are read on while other desks write.
enum class Board { Complaints, Outages };
// What the other desk writes while the grid holds its first rows.
enum class Write { InsertBefore, CloseHeld, MoveAhead };

// The open-complaint board's network: n open complaints, four to each number of hours pending,
// every 97th without hours (NULL: first on PostgreSQL, last on SQLite and SQL Server).
// The outage board's: n outages not closed.
void addBoardRows(TestDatabase &tdb, Board board, int n)
{
    QList<QVariantList> rows;
    const QDateTime issued(QDate(2022, 3, 5), QTime(15, 7, 0));
    if (board == Board::Complaints) {
        for (int i = 1; i <= n; ++i)
            rows << QVariantList{QStringLiteral("CUSTOMER %1").arg(i), QStringLiteral("OPEN"),
                                 i % 97 == 0 ? QVariant() : QVariant((n - i) / 4), QStringLiteral("RAJASTHAN")};
        tdb.insertRows(QStringLiteral("complain"), {"name", "status", "pending", "circle"}, rows);
    } else {
        for (int i = 1; i <= n; ++i)
            rows << QVariantList{i % 3 ? QStringLiteral("OPEN") : QStringLiteral("RESOLVED"), QStringLiteral("RAJASTHAN"),
                                 QStringLiteral("KOTA"), QStringLiteral("AP-%1").arg(i), issued.addSecs(60 * i)};
        tdb.insertRows(QStringLiteral("olt_status"), {"Status", "circle", "SSA", "equipment", "down_time"}, rows);
    }
}

data::Statement boardStatement(Board board)
{
    return board == Board::Complaints ? ComplaintStore::openComplaints() : SlaStore::notClosed();
}

// The numbers (column 0) of the board's whole result, as one statement reads it now.
QStringList boardNumbers(TestDatabase &tdb, Board board)
{
    data::Db db = tdb.open();
    QueryResultModel whole;
    whole.bind(db, boardStatement(board), QueryResultModel::Reading::Whole);
    QStringList out;
    for (int r = 0; r < whole.rowCount(); ++r)
        out << whole.data(whole.index(r, 0)).toString();
    return out;
}

// Another desk's write, on a connection of its own, to the rows the grid holds or not yet.
// Returns the numbers that left the result or moved in it.
QStringList writeAsAnotherDesk(TestDatabase &tdb, Board board, Write write, const QStringList &before, int held)
{
    data::Db db = tdb.open();
    const QString table = board == Board::Complaints ? QStringLiteral("complain") : QStringLiteral("olt_status");
    const QString key = board == Board::Complaints ? QStringLiteral("ID") : QStringLiteral("fault_id");
    QStringList changed;
    switch (write) {
    case Write::InsertBefore:
        // Three rows that sort before every row held: more hours pending, or newer outages.
        for (int i = 0; i < 3; ++i) {
            if (board == Board::Complaints)
                db.exec(QStringLiteral("insert into complain(name,status,pending,circle) values(?,'OPEN',?,'RAJASTHAN')"),
                        {QStringLiteral("NEW %1").arg(i), 100000 + i});
            else
                db.exec(QStringLiteral("insert into olt_status(Status,circle,SSA,equipment) values('OPEN','RAJASTHAN','KOTA',?)"),
                        {QStringLiteral("NEW-AP-%1").arg(i)});
        }
        break;
    case Write::CloseHeld:
        // Three rows the grid holds are closed and leave the result.
        for (int at : {10, held / 2, held - 2}) {
            changed << before.at(at);
            db.exec(QStringLiteral("update %1 set status='CLOSED' where %2=?").arg(table, key), {before.at(at).toLongLong()});
        }
        break;
    case Write::MoveAhead:
        // A row the grid has not read yet now sorts before the rows it holds.
        changed << before.at(held + 100);
        db.exec(QStringLiteral("update complain set pending=? where ID=?"), {200000, before.at(held + 100).toLongLong()});
        break;
    }
    return changed;
}

// What the grid (or the file) must hold after the rows it held: exactly the rows that now come
// after its last one, in order; so no row twice, and every row that stayed in the result.
void verifyReadOn(const QStringList &shown, const QStringList &before, const QStringList &changed, int held,
                  const QStringList &now)
{
    QCOMPARE(shown.mid(0, held), before.mid(0, held)); // the rows held stay as they were
    QStringList unique = shown;
    std::sort(unique.begin(), unique.end());
    const auto twice = std::adjacent_find(unique.begin(), unique.end());
    QVERIFY2(twice == unique.end(), qPrintable(QStringLiteral("row %1 shows twice").arg(twice == unique.end() ? QString() : *twice)));
    for (const QString &number : before) {
        if (!changed.contains(number) && !shown.contains(number))
            QFAIL(qPrintable(QStringLiteral("row %1, in the result throughout, is missing").arg(number)));
    }
    const qsizetype lastHeld = now.indexOf(before.at(held - 1));
    QVERIFY(lastHeld >= 0);
    QCOMPARE(shown.mid(held), now.mid(lastHeld + 1));
}

} // namespace

Q_DECLARE_METATYPE(Board)
Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(QList<qvt::data::SortColumn>)

class TestResultGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { test::failOnUnexpectedWarnings(); }

    void bindingShowsTheResult()
    {
        QVT_OPEN_DATABASE(tdb);
        addComplaints(*tdb, 12);
        ResultGrid grid;
        grid.setColumnWidthTwips(1, 2880); // before the first binding
        grid.setColumnWidthTwips(4, 567);
        {
            data::Db db = tdb->open();
            grid.bind(db, kComplaints);
        } // the action's connection is gone; the grid keeps its rows
        const QAbstractItemModel &m = grid.resultModel();
        QCOMPARE(m.columnCount(), 14);
        QCOMPARE(m.rowCount(), 12);
        QCOMPARE(grid.dataRowCount(), 12);
        QCOMPARE(rowCounterText(grid.dataRowCount()), QStringLiteral("OPEN FAULT: 12"));
        QStringList header;
        for (int c = 0; c < m.columnCount(); ++c)
            header << m.headerData(c, Qt::Horizontal).toString().toLower();
        QCOMPARE(header, (QStringList{"id", "name", "mobile", "issue date", "description", "status", "close date", "ssa", "fe",
                                      "fe mob", "pending", "address", "user id", "circle"}));
        auto cell = [&](int r, int c) { return m.data(m.index(r, c)); };
        QCOMPARE(cell(0, 1), QVariant(QStringLiteral("CUSTOMER 1")));
        QCOMPARE(cell(0, 3), QVariant(QStringLiteral("3/5/2022 3:08:00 PM")));
        QCOMPARE(cell(1, 6), QVariant(QStringLiteral("3/6/2022 3:07:00 PM")));
        QCOMPARE(cell(2, 6), QVariant(QString())); // NULL
        QCOMPARE(cell(11, 10), QVariant(QStringLiteral("12")));
        QCOMPARE(cell(11, 9), QVariant(QStringLiteral("0833")));
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

        // Widths in twips at the screen's logical DPI, kept across bindings.
        const int dpi = grid.logicalDpiX();
        QCOMPARE(grid.columnWidth(1), 2 * dpi);
        // A given width is the least: a text longer than it widens its column.
        QVERIFY(grid.columnWidth(4) >= qRound(567 * dpi / 1440.0));
        data::Db db = tdb->open();
        grid.bind(db, QStringLiteral("select ID,name,mobile,status,description from complain where status=?"), {QStringLiteral("NONE")});
        QCOMPARE(grid.columnWidth(1), 2 * dpi);
        // An empty result still shows its header row.
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(grid.dataRowCount(), 0);
        QCOMPARE(m.columnCount(), 5);
        QCOMPARE(m.headerData(3, Qt::Horizontal).toString().toLower(), QStringLiteral("status"));

        // A statement that fails leaves the grid as it was.
        QVERIFY_THROWS_EXCEPTION(DbError, grid.bind(db, QStringLiteral("select nothing from nowhere")));
        QCOMPARE(m.columnCount(), 5);
    }

    void largeResultIsReadLazily()
    {
        QVT_OPEN_DATABASE(tdb);
        const int total = 100000;
        addEngineers(*tdb, total);
        // Connections in use: the ones kept open for the next action do not count.
        auto inUse = [&] {
            tdb->factory().closeIdle();
            return QSqlDatabase::connectionNames().size();
        };
        const int connectionsBefore = inUse();

        QWidget window;
        auto *grid = new ResultGrid(&window);
        window.resize(900, 700);
        window.show();
        {
            data::Db db = tdb->open();
            grid->bind(db, byEngineer(QStringLiteral("select Engineer,Phone,AREA from engineer")));
        }
        QCoreApplication::processEvents();
        QueryResultModel &m = grid->resultModel();
        QCOMPARE(grid->dataRowCount(), total); // counted by the database
        QVERIFY2(m.rowCount() < 5 * QueryResultModel::kBatchRows, qPrintable(QString::number(m.rowCount())));
        QVERIFY(m.canFetchMore());
        QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("ENGINEER 000001"));
        // The grid holds no connection of its own while rows remain unread.
        QCOMPARE(inUse(), connectionsBefore);

        // Scrolling to the end reads on; the rows read stay.
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        const int afterScroll = m.rowCount();
        QVERIFY(afterScroll > QueryResultModel::kBatchRows);
        // Each batch is read on a connection of its own, given back after it, and goes on
        // exactly where the rows held end.
        QCOMPARE(inUse(), connectionsBefore);
        for (int r : {QueryResultModel::kBatchRows - 1, QueryResultModel::kBatchRows, afterScroll - 1})
            QCOMPARE(m.data(m.index(r, 0)).toString(), QStringLiteral("ENGINEER %1").arg(r + 1, 6, 10, QLatin1Char('0')));
        m.fetchAll();
        QCOMPARE(m.rowCount(), total);
        QCOMPARE(grid->dataRowCount(), total);
        QVERIFY(!m.canFetchMore());
        QCOMPARE(m.data(m.index(total - 1, 0)).toString(), QStringLiteral("ENGINEER 100000"));
        QCOMPARE(inUse(), connectionsBefore);

        // Binding again while rows remain unread holds no connection either.
        {
            data::Db db = tdb->open();
            grid->bind(db, byEngineer(QStringLiteral("select Engineer from engineer")));
        }
        QCOMPARE(inUse(), connectionsBefore);
        {
            data::Db db = tdb->open();
            grid->bind(db, QStringLiteral("select Engineer from engineer where Engineer=?"), {QStringLiteral("ENGINEER 000007")});
        }
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(inUse(), connectionsBefore);
    }

    // The count of a large result comes after its first rows, once the action has ended, and
    // holds what the action wrote; a small result is counted at once; a count put off for a
    // binding that was replaced never shows; asking for the count makes it at once; a binding
    // may keep the counter as it is.
    void largeResultIsCountedAfterItsFirstRows()
    {
        QVT_OPEN_DATABASE(tdb);
        const int total = 3 * QueryResultModel::kBatchRows;
        addEngineers(*tdb, total);
        ResultGrid grid;
        QueryResultModel &m = grid.resultModel();
        QLabel counter;
        grid.showCountIn(&counter);
        QSignalSpy counted(&m, &QueryResultModel::counted);
        const data::Statement all = byEngineer(QStringLiteral("select Engineer from engineer"));

        bool countingInAction = false;
        {
            data::Db db = tdb->open();
            db.transaction([&] {
                db.exec(QStringLiteral("INSERT INTO engineer(Engineer,Phone,AREA) VALUES('ENGINEER 999999','98','AREA 1')"));
                grid.bind(db, all);
                countingInAction = m.counting();
            });
        }
        QVERIFY(countingInAction);
        QCOMPARE(m.rowCount(), QueryResultModel::kBatchRows);
        QCOMPARE(counted.size(), 0);
        QTRY_COMPARE(counted.size(), 1);
        QCOMPARE(counted.at(0).at(0).toInt(), total + 1);
        QCOMPARE(counter.text(), QStringLiteral("OPEN FAULT: %1").arg(total + 1));
        QVERIFY(!m.counting());

        // Replaced before its count ran: only the second binding's count shows.
        counted.clear();
        {
            data::Db db = tdb->open();
            grid.bind(db, all);
            grid.bind(db, QStringLiteral("select Engineer from engineer where AREA<>?"), {QStringLiteral("AREA 1")});
        }
        QTRY_COMPARE(counted.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(counted.size(), 1);
        QCOMPARE(counted.at(0).at(0).toInt(), total - total / 50);

        // Asked for at once: counted now, and not again later.
        counted.clear();
        {
            data::Db db = tdb->open();
            grid.bind(db, all);
        }
        QCOMPARE(grid.dataRowCount(), total + 1);
        QCOMPARE(counted.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(counted.size(), 1);

        // Within its first batch: counted at the binding.
        counted.clear();
        {
            data::Db db = tdb->open();
            grid.bind(db, QStringLiteral("select Engineer from engineer where AREA=?"), {QStringLiteral("AREA 7")});
        }
        QCOMPARE(counted.size(), 1);
        QCOMPARE(counted.at(0).at(0).toInt(), total / 50);
        QVERIFY(!m.counting());

        // A binding that keeps the counter (the fault desk's list after OPEN FAULT) leaves it
        // through its count and the rows read on; the next binding it follows, or a result
        // shown, sets it again.
        const QString ofOneArea = QStringLiteral("OPEN FAULT: %1").arg(total / 50);
        QCOMPARE(counter.text(), ofOneArea);
        auto bind = [&](const data::Statement &statement, ResultGrid::Counter kept) {
            data::Db db = tdb->open();
            grid.bind(db, statement, ResultGrid::Reading::AsShown, kept);
        };
        counted.clear();
        bind(all, ResultGrid::Counter::Kept);
        QTRY_COMPARE(counted.size(), 1);
        m.fetchAll();
        QCOMPARE(m.rowCount(), total + 1);
        QCOMPARE(counter.text(), ofOneArea);
        bind(all, ResultGrid::Counter::Follows);
        QCOMPARE(grid.dataRowCount(), total + 1);
        QCOMPARE(counter.text(), QStringLiteral("OPEN FAULT: %1").arg(total + 1));
        const data::Statement oneArea = byEngineer(QStringLiteral("select Engineer from engineer where AREA=?"), {QStringLiteral("AREA 7")});
        bind(oneArea, ResultGrid::Counter::Kept);
        QCOMPARE(counter.text(), QStringLiteral("OPEN FAULT: %1").arg(total + 1));
        data::Db db = tdb->open();
        grid.show(data::readWhole(db, oneArea.sql, oneArea.params), tdb->factory(), oneArea);
        QCOMPARE(counter.text(), ofOneArea);
    }

    // Rows that fail to be read on as the view scrolls are a failure of the window, told as
    // one; the rows read stay.
    void failedReadingOnIsShown()
    {
        QVT_OPEN_DATABASE(tdb);
        addEngineers(*tdb, 3 * QueryResultModel::kBatchRows);
        test::TestContext context(*tdb);
        ui::Screen window(context.ctx);
        auto *grid = new ResultGrid(&window);
        {
            data::Db db = tdb->open();
            grid->bind(db, byEngineer(QStringLiteral("select Engineer from engineer")));
        }
        QCOMPARE(grid->dataRowCount(), 3 * QueryResultModel::kBatchRows);
        tdb->open().exec(QStringLiteral("DROP TABLE engineer"));
        grid->resultModel().fetchMore();
        QCOMPARE(context.messages.errors(), 1);
        QVERIFY2(context.messages.last().contains(QStringLiteral("engineer"), Qt::CaseInsensitive), qPrintable(context.messages.last()));
        QCOMPARE(grid->resultModel().rowCount(), QueryResultModel::kBatchRows);
        QVERIFY(!grid->resultModel().canFetchMore());
    }

    // A result read whole (one row per access point, SSA or engineer): every row at once, past
    // the first batch, and no connection stays with the grid.
    void smallResultIsReadWhole()
    {
        QVT_OPEN_DATABASE(tdb);
        const int total = 3 * QueryResultModel::kBatchRows + 7;
        addEngineers(*tdb, total);
        auto inUse = [&] {
            tdb->factory().closeIdle();
            return QSqlDatabase::connectionNames().size();
        };
        const int connectionsBefore = inUse();
        ResultGrid grid;
        {
            data::Db db = tdb->open();
            grid.bind(db, data::Statement{QStringLiteral("select Engineer from engineer order by Engineer"), {}}, ResultGrid::Reading::Whole);
        }
        QueryResultModel &m = grid.resultModel();
        QCOMPARE(m.rowCount(), total);
        QCOMPARE(grid.dataRowCount(), total);
        QVERIFY(!m.canFetchMore());
        QCOMPARE(m.data(m.index(total - 1, 0)).toString(), QStringLiteral("ENGINEER %1").arg(total, 6, 10, QLatin1Char('0')));
        QCOMPARE(inUse(), connectionsBefore);
    }

    // Another desk writes while a board's grid holds its first 1,000 rows: it inserts rows
    // that sort before them, closes rows among them, or moves an unread row ahead of them. The
    // grid's further rows, and an export started then, go on right after the last row held:
    // no row twice, and none missing that stayed in the result.
    void readingOnWhileAnotherDeskWrites_data()
    {
        QTest::addColumn<Board>("board");
        QTest::addColumn<Write>("write");
        QTest::addColumn<bool>("exported");
        for (bool exported : {false, true}) {
            const char *target = exported ? "export" : "grid";
            QTest::addRow("complaints, rows inserted before, %s", target) << Board::Complaints << Write::InsertBefore << exported;
            QTest::addRow("complaints, held rows closed, %s", target) << Board::Complaints << Write::CloseHeld << exported;
            QTest::addRow("complaints, a row moves ahead, %s", target) << Board::Complaints << Write::MoveAhead << exported;
            QTest::addRow("outages, rows inserted before, %s", target) << Board::Outages << Write::InsertBefore << exported;
            QTest::addRow("outages, held rows closed, %s", target) << Board::Outages << Write::CloseHeld << exported;
        }
    }

    void readingOnWhileAnotherDeskWrites()
    {
        QFETCH(Board, board);
        QFETCH(Write, write);
        QFETCH(bool, exported);
        QVT_OPEN_DATABASE(tdb);
        const int total = 3 * QueryResultModel::kBatchRows - 7;
        addBoardRows(*tdb, board, total);
        const QStringList before = boardNumbers(*tdb, board);
        QCOMPARE(before.size(), total);

        ResultGrid grid;
        {
            data::Db db = tdb->open();
            grid.bind(db, boardStatement(board));
        }
        QueryResultModel &m = grid.resultModel();
        QVERIFY(m.fetchBatch());
        const int held = m.rowCount();
        QCOMPARE(held, 2 * QueryResultModel::kBatchRows);

        const QStringList changed = writeAsAnotherDesk(*tdb, board, write, before, held);
        const QStringList now = boardNumbers(*tdb, board);

        QStringList shown;
        if (exported) {
            Exporting e;
            const QList<QStringList> rows = sheetRows(readXlsx(e.exporter.exportGrid(m, QStringLiteral("BOARD")).path), m.columnCount());
            for (qsizetype r = 1; r < rows.size(); ++r)
                shown << rows.at(r).at(0);
            QCOMPARE(m.rowCount(), held);
        } else {
            m.fetchAll();
            for (int r = 0; r < m.rowCount(); ++r)
                shown << m.data(m.index(r, 0)).toString();
        }
        verifyReadOn(shown, before, changed, held, now);
    }

    // A sort column that may hold NULL (a complaint's hours), its NULLs across the batches:
    // read batch by batch, each batch after the last row held, the grid holds exactly the
    // rows of one whole read, in its order, on each engine (NULLs first on PostgreSQL, last on
    // SQLite).
    void nullsInASortColumnAreReadOn()
    {
        QVT_OPEN_DATABASE(tdb);
        QList<QVariantList> rows;
        for (int i = 1; i <= 1300; ++i)
            rows << QVariantList{QStringLiteral("CUSTOMER %1").arg(i), QStringLiteral("OPEN"), i % 13 < 7 ? QVariant() : QVariant(i % 50)};
        tdb->insertRows(QStringLiteral("complain"), {"name", "status", "pending"}, rows);
        QCOMPARE(tdb->scalar(QStringLiteral("select count(*) from complain where pending is null")), QStringLiteral("700"));
        const QStringList whole = boardNumbers(*tdb, Board::Complaints);
        QCOMPARE(whole.size(), 1300);

        ResultGrid grid;
        {
            data::Db db = tdb->open();
            grid.bind(db, ComplaintStore::openComplaints());
        }
        QueryResultModel &m = grid.resultModel();
        while (m.fetchBatch()) {
        }
        QStringList shown;
        for (int r = 0; r < m.rowCount(); ++r)
            shown << m.data(m.index(r, 0)).toString();
        QCOMPARE(shown, whole);
    }

    // The rows after a row, as conditions read one after the other: one index range where the
    // sort values allow it, the NULLs of a column apart, where the engine sorts them.
    void rowsAfterTheLastRow_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QList<data::SortColumn>>("order");
        QTest::addColumn<QVariantList>("last");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QList<QVariantList>>("params");
        const int ms = int(data::Backend::SqlServer), lite = int(data::Backend::Sqlite), pg = int(data::Backend::PostgreSql);
        const data::SortColumn newest{QStringLiteral("fault_id"), true, false};
        const data::SortColumn pending{QStringLiteral("pending"), true, true};
        const data::SortColumn number{QStringLiteral("ID"), true, false};
        const QVariant null;
        QTest::newRow("key alone") << lite << QList<data::SortColumn>{newest} << QVariantList{42} << QStringList{"fault_id<?"}
                                   << QList<QVariantList>{{42}};
        QTest::newRow("hours, then number; NULL hours last") << lite << QList<data::SortColumn>{pending, number} << QVariantList{30, 7}
                                                            << QStringList{"pending<=? AND (pending<? OR ID<?)", "pending IS NULL"}
                                                            << QList<QVariantList>{{30, 30, 7}, {}};
        QTest::newRow("NULL hours first") << pg << QList<data::SortColumn>{pending, number} << QVariantList{30, 7}
                                          << QStringList{"pending<=? AND (pending<? OR ID<?)"} << QList<QVariantList>{{30, 30, 7}};
        QTest::newRow("within NULL hours, first") << pg << QList<data::SortColumn>{pending, number} << QVariantList{null, 7}
                                                  << QStringList{"pending IS NULL AND ID<?", "pending IS NOT NULL"}
                                                  << QList<QVariantList>{{7}, {}};
        QTest::newRow("within NULL hours, last") << lite << QList<data::SortColumn>{pending, number} << QVariantList{null, 7}
                                                 << QStringList{"pending IS NULL AND ID<?"} << QList<QVariantList>{{7}};
        QTest::newRow("directions mixed") << ms << QList<data::SortColumn>{pending, {QStringLiteral("ID"), false, false}} << QVariantList{30, 7}
                                          << QStringList{"pending<=? AND (pending<? OR ID>?)", "pending IS NULL"}
                                          << QList<QVariantList>{{30, 30, 7}, {}};
        QTest::newRow("a key that may be NULL") << pg
                                                << QList<data::SortColumn>{{QStringLiteral("SITE_NAME"), false, false}, {QStringLiteral("ID"), false, true}}
                                                << QVariantList{QStringLiteral("KOTA-1"), QStringLiteral("104")}
                                                << QStringList{"SITE_NAME=? AND ID>?", "SITE_NAME=? AND ID IS NULL", "SITE_NAME>?"}
                                                << QList<QVariantList>{{QStringLiteral("KOTA-1"), QStringLiteral("104")}, {QStringLiteral("KOTA-1")}, {QStringLiteral("KOTA-1")}};
        QTest::newRow("NULL between values") << ms
                                             << QList<data::SortColumn>{{QStringLiteral("a"), false, true}, {QStringLiteral("b"), false, true},
                                                                        {QStringLiteral("[k]"), false, false}}
                                             << QVariantList{1, null, 5}
                                             << QStringList{"a=? AND b IS NULL AND [k]>?", "a=? AND b IS NOT NULL", "a>?"}
                                             << QList<QVariantList>{{1, 5}, {1}, {1}};
    }

    void rowsAfterTheLastRow()
    {
        QFETCH(int, backend);
        QFETCH(QList<data::SortColumn>, order);
        QFETCH(QVariantList, last);
        QFETCH(QStringList, conditions);
        QFETCH(QList<QVariantList>, params);
        const QList<data::Condition> parts = data::rowsAfter(order, last, data::Engine::of(data::Backend(backend)));
        QStringList gotConditions;
        QList<QVariantList> gotParams;
        for (const data::Condition &c : parts) {
            gotConditions << c.sql;
            gotParams << c.params;
        }
        QCOMPARE(gotConditions, conditions);
        QCOMPARE(gotParams, params);
    }

    // The statement of one part: the window's statement as it is (its WHERE in a derived
    // table), the part's condition and the order; the values in the order of their ?.
    void rowsOfAPart()
    {
        const data::Statement board = ComplaintStore::openComplaintsOfCircle(QStringLiteral("PUNJAB"));
        const data::Statement part = data::rowsOf(board, {QStringLiteral("pending<=? AND (pending<? OR ID<?)"), {30, 30, 7}});
        QCOMPARE(part.sql, QStringLiteral("SELECT * FROM (select * from complain where Status<>'CLOSED' and CIRCLE=?) AS continued "
                                          "WHERE pending<=? AND (pending<? OR ID<?) ORDER BY pending DESC, ID DESC"));
        QCOMPARE(part.params, (QVariantList{QStringLiteral("PUNJAB"), 30, 30, 7}));
    }

    void exportWritesTheWholeGrid()
    {
        QVT_OPEN_DATABASE(tdb);
        addComplaints(*tdb, 1200);
        Exporting e;
        auto &[home, launcher, clock, exporter] = e;
        ResultGrid grid;
        bindGrid(grid, *tdb, kComplaints);
        const ExportedFile exported = exporter.exportGrid(grid.resultModel(), QStringLiteral(" OPEN COMPLAIN"));
        const QString path = exported.path;
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("OPEN COMPLAIN 2022-03-05 15.07.00.xlsx"));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(home.documents()).absolutePath());
        QCOMPARE(launcher.files, QStringList{path});
        QCOMPARE(exported.notOpened, QString());

        const QVariantMap sheet = readXlsx(path);
        QCOMPARE(sheet.value("dimensions").toString(), QStringLiteral("A1:N251"));
        // Numbers (ID, pending), date-times and text.
        QCOMPARE(sheet.value("types").toStringList(), (QStringList{"d", "n", "s"}));
        const QList<QStringList> rows = sheetRows(sheet, 14);
        QCOMPARE(rows.size(), 251);
        const QAbstractItemModel &m = grid.resultModel();
        const auto table = grid.resultModel().table();
        for (int r : {0, 1, 2, 249}) {
            QStringList expected;
            for (int c = 0; c < 14; ++c)
                expected << sheetValue(m.data(m.index(r, c)).toString(), table->kind(c));
            QCOMPARE(rows.at(r + 1), expected);
        }
        QCOMPARE(rows.at(0).at(3).toLower(), QStringLiteral("issue date"));
        QCOMPARE(rows.at(250).at(1), QStringLiteral("CUSTOMER 250"));
        QVERIFY(sheet.value("rows").toList().at(3).toList().at(6).isNull()); // NULL close date: an empty cell

        // The clipboard: tab between cells, CR between rows, header first; a cell with a tab or
        // quote is quoted as spreadsheet programs read it.
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\r');
        QCOMPARE(lines.size(), 251);
        QCOMPARE(lines.at(0).split(u'\t').size(), 14);
        QCOMPARE(lines.at(1).split(u'\t').mid(0, 4),
                 (QStringList{"1", "CUSTOMER 1", "9876500001", "3/5/2022 3:08:00 PM"}));
        QVERIFY(lines.at(1).contains(QStringLiteral("\"NO DIAL TONE\tsince \"\"Monday\"\"\"")));

        // A second export in the same second makes a second file.
        const QString second = exporter.exportGrid(grid.resultModel(), QStringLiteral(" OPEN COMPLAIN")).path;
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("OPEN COMPLAIN 2022-03-05 15.07.00 (2).xlsx"));
        QVERIFY(QFileInfo(path).size() > 0 && QFileInfo(second).size() > 0);

        // Rows the grid has not read yet are exported too.
        ResultGrid all;
        {
            data::Db db = tdb->open();
            all.bind(db, byNumber(QStringLiteral("select ID,name from complain")));
        }
        QVERIFY(all.resultModel().rowCount() < 1200);
        const QVariantList allRows = readXlsx(exporter.exportGrid(all.resultModel(), QStringLiteral("Form3")).path).value("rows").toList();
        QCOMPARE(allRows.size(), 1201);
        QCOMPARE(allRows.last().toList().at(1).toString(), QStringLiteral("CUSTOMER 1200"));

        // Any other grid model exports the same way.
        QStandardItemModel other(1, 2);
        other.setHorizontalHeaderLabels({QStringLiteral("SITE"), QStringLiteral("STATUS")});
        other.setItem(0, 0, new QStandardItem(QStringLiteral("KOTA-17")));
        other.setItem(0, 1, new QStandardItem(QStringLiteral("DOWN")));
        const QVariantMap small = readXlsx(exporter.exportGrid(other, QStringLiteral("Form5")).path);
        QCOMPARE(small.value("rows").toList().at(1).toList(), (QVariantList{QStringLiteral("KOTA-17"), QStringLiteral("DOWN")}));
    }

    // The rows the grid has not read go from its cursor straight to the file and the clipboard:
    // both hold exactly the rows of the whole result, and the grid still reads on afterwards.
    void streamedExportHoldsEveryRow()
    {
        QVT_OPEN_DATABASE(tdb);
        const int total = 5 * XlsxExporter::kChunkRows + 321;
        addComplaints(*tdb, total);
        const data::Statement sql = byNumber(QStringLiteral(
            "select ID,name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,"
            "[user id],circle from complain"));
        const QList<QStringList> expected = allRowsOf(*tdb, sql);
        QCOMPARE(expected.size(), total + 1);
        ScratchHome home;
        test::FakeLauncher launcher;
        test::FixedClock clock;
        XlsxExporter exporter(launcher, clock);

        ResultGrid grid;
        {
            data::Db db = tdb->open();
            grid.bind(db, sql);
        }
        QueryResultModel &m = grid.resultModel();
        QVERIFY(m.fetchBatch()); // the grid holds some rows, most are unread
        const int held = m.rowCount();
        QVERIFY(held > 0 && held < total / 4);

        const QString path = exporter.exportGrid(m, QStringLiteral("Form4")).path;
        QCOMPARE(m.rowCount(), held); // the exported rows did not go into the grid

        const QList<QStringList> rows = sheetRows(readXlsx(path), 14);
        QCOMPARE(rows.size(), total + 1);
        const auto table = m.table();
        for (int r = 0; r <= total; ++r) {
            QStringList want = expected.at(r);
            for (int c = 0; r > 0 && c < want.size(); ++c)
                want[c] = sheetValue(want.at(c), table->kind(c));
            if (rows.at(r) != want)
                QFAIL(qPrintable(QStringLiteral("row %1: %2 instead of %3").arg(r).arg(rows.at(r).join(u'|'), want.join(u'|'))));
        }

        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\r');
        QCOMPARE(lines.size(), total + 1);
        for (int r = 0; r <= total; ++r)
            QCOMPARE(lines.at(r), clipboardLine(expected.at(r)));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).size(),
                 QGuiApplication::clipboard()->text().toUtf8().size());

        // The grid reads on from where it stood, with a cursor of its own.
        QVERIFY(m.canFetchMore());
        m.fetchAll();
        QCOMPARE(m.rowCount(), total);
        for (int r : {0, held - 1, held, held + 1, total - 1}) {
            for (int c : {0, 1, 3, 6, 13})
                QCOMPARE(m.data(m.index(r, c)).toString(), expected.at(r + 1).at(c));
        }
        // ... and a later export takes the rows it now holds.
        QCOMPARE(readXlsx(exporter.exportGrid(m, QStringLiteral("Form4")).path).value("rows").toList().size(), total + 1);
    }

    // Cancel in the progress of a long export: no file stays, nothing is opened, the clipboard
    // keeps what it had, and the grid goes on working.
    void cancelledExportLeavesNoFile()
    {
        QVT_OPEN_DATABASE(tdb);
        const int total = 100000;
        addEngineers(*tdb, total);
        ScratchHome home;
        test::FakeLauncher launcher;
        test::FixedClock clock;
        XlsxExporter exporter(launcher, clock);
        exporter.setProgressDelayMs(0);
        ResultGrid grid;
        {
            data::Db db = tdb->open();
            grid.bind(db, byEngineer(QStringLiteral("select Engineer,Phone,AREA from engineer")));
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const auto clipboardFiles = [] {
            return QDir(QDir::tempPath()).entryList({QStringLiteral("qvt-crm-clipboard-*")}, QDir::Files);
        };
        const QStringList filesBefore = clipboardFiles();

        // The operator presses Cancel once the progress shows rows written.
        QString shownText;
        int shownValue = -1;
        QTimer operatorTimer;
        connect(&operatorTimer, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<QProgressDialog *>(w);
                if (progress && progress->isVisible() && progress->value() > 0 && shownValue < 0) {
                    shownText = progress->labelText();
                    shownValue = progress->value();
                    progress->cancel();
                }
            }
        });
        operatorTimer.start(0);
        const QString path = exporter.exportGrid(grid.resultModel(), QStringLiteral("Form4")).path;
        operatorTimer.stop();

        QVERIFY2(shownValue > 0 && shownValue < total, qPrintable(QString::number(shownValue)));
        QVERIFY2(shownText.contains(QStringLiteral(" of 100,000 rows")), qPrintable(shownText));
        QVERIFY(path.isEmpty());
        QCOMPARE(QDir(home.documents()).entryList(QDir::Files), QStringList());
        QVERIFY(launcher.files.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(clipboardFiles(), filesBefore);

        // The grid reads on; an export that is not cancelled writes the file.
        QueryResultModel &m = grid.resultModel();
        m.fetchAll();
        QCOMPARE(m.rowCount(), total);
        QCOMPARE(m.data(m.index(total - 1, 0)).toString(), QStringLiteral("ENGINEER 100000"));
        const QString again = exporter.exportGrid(m, QStringLiteral("Form4")).path;
        QVERIFY(QFileInfo(again).size() > 0);
        QCOMPARE(QGuiApplication::clipboard()->text().count(u'\r'), total);
    }

    // An export of a grid on each backend: the column types of the query decide (numbers, a
    // count, date-times; texts stay text), and date-time columns are wide enough to show.
    void exportWritesNumbersAndDateTimes()
    {
        QVT_OPEN_DATABASE(tdb);
        addComplaints(*tdb, 3);
        Exporting e;
        ResultGrid grid;
        bindGrid(grid, *tdb, QStringLiteral("select ID,mobile,[issue date],[close date],pending,name from complain order by ID"));
        const QVariantMap sheet = readXlsx(e.exporter.exportGrid(grid.resultModel(), QStringLiteral("BOARD")).path, {"--widths"});
        const QVariantList types = sheet.value("cell_types").toList();
        const QList<QStringList> rows = sheetRows(sheet, 6);
        QCOMPARE(types.at(0).toStringList(), (QStringList{"s", "s", "s", "s", "s", "s"}));
        QCOMPARE(types.at(1).toStringList(), (QStringList{"n", "s", "d", "d", "n", "s"}));
        QCOMPARE(rows.at(1), (QStringList{"1", "9876500001", "2022-03-05T15:08:00", "2022-03-06T15:07:00", "1", "CUSTOMER 1"}));
        QCOMPARE(types.at(3).toStringList(), (QStringList{"n", "s", "d", "", "n", "s"})); // no close date
        QCOMPARE(rows.at(3).at(3), QString());
        const QVariantMap widths = sheet.value("widths").toMap();
        QVERIFY2(widths.value("C").toDouble() >= 20 && widths.value("D").toDouble() >= 20, qPrintable(QJsonDocument::fromVariant(widths).toJson()));

        // A computed count is a number too.
        bindGrid(grid, *tdb, QStringLiteral("select ssa,count(*) as complaints from complain group by ssa"));
        const QVariantMap counted = readXlsx(e.exporter.exportGrid(grid.resultModel(), QStringLiteral("BOARD")).path);
        QCOMPARE(counted.value("cell_types").toList().at(1).toStringList(), (QStringList{"s", "n"}));
        QCOMPARE(sheetRows(counted, 2).at(1), (QStringList{"KOTA", "3"}));
    }

    void exportFailures()
    {
        QVT_OPEN_DATABASE(tdb);
        addComplaints(*tdb, 3);
        ResultGrid grid;
        {
            data::Db db = tdb->open();
            grid.bind(db, kComplaints);
        }
        test::FakeLauncher launcher;
        test::FixedClock clock;
        XlsxExporter exporter(launcher, clock);
        ScratchHome home;

        // The documents folder cannot be made: a clear error, nothing on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QFile blocker(home.documents());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            exporter.exportGrid(grid.resultModel(), QStringLiteral("Form4"));
            QFAIL("no ActionError");
        } catch (const ActionError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("could not be created")), qPrintable(e.message()));
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(launcher.files.isEmpty());
        QVERIFY(blocker.remove());

        // No program opens the file: not an error; the export says why, the file and the
        // clipboard stay.
        launcher.failFiles = true;
        const ExportedFile unopened = exporter.exportGrid(grid.resultModel(), QStringLiteral("Form4"));
        QCOMPARE(unopened.path, QDir(home.documents()).filePath(QStringLiteral("Form4 2022-03-05 15.07.00.xlsx")));
        QVERIFY(QFileInfo(unopened.path).size() > 0);
        QCOMPARE(unopened.notOpened, QStringLiteral("No program could be started to open the file."));
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("ID\t"), Qt::CaseInsensitive));
    }
};

QVT_TEST_MAIN(TestResultGrid)
#include "tst_resultgrid.moc"
