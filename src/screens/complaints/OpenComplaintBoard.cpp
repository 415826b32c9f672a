#include "screens/complaints/OpenComplaintBoard.h"

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/ScreenRegistry.h"
#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/FailureModes.h"
#include "screens/complaints/NocPerformanceWindow.h"
#include "ui/Teardown.h"
#include "ui/FormKeys.h"
#include "ui/Messages.h"
#include "ui/SpreadsheetExporter.h"
#include "ui_OpenComplaintBoard.h"

namespace qvt {

namespace {

// Grid column widths in twips; column 6 (close date) keeps the default width.
const int kColumnWidths[] = {800, 2000, 1200, 1200, 2000, 800, -1, 1200, 1200, 800, 1000, 3000, 2000, 2000};

} // namespace

OpenComplaintBoard::OpenComplaintBoard(AppContext &context, QWidget *parent)
    : QWidget(parent), m_ctx(context), ui(std::make_unique<Ui::OpenComplaintBoard>())
{
    ui->setupUi(this);
    ui::prepareList(ui->Combo2, QStringLiteral("SELECT STATUS"));
    ui::prepareList(ui->Combo1, QStringLiteral("SELECT CIRCLE"));
    ui::prepareList(ui->Combo5);
    ui::prepareList(ui->Combo6, QStringLiteral("SERVICE"));
    ui::prepareList(ui->Combo4, QStringLiteral("SELECT ENGINEER"));
    ui::prepareList(ui->Combo3, QStringLiteral("SELECT STATUS"));
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Combo2});
    ui::onFocusLost(ui->Text1, [this] { lookUpComplaint(); });
    ui::onFocusLost(ui->Text2, [this] { lookUpCustomer(); });
    // A double-click puts the current time into a range box, to be edited from there.
    for (QLineEdit *box : {ui->Text7, ui->Text5})
        ui::onDoubleClick(box, [this, box] { box->setText(data::formatEventTime(m_ctx.clock.now())); });

    connect(ui->Combo1, &QComboBox::activated, this, &OpenComplaintBoard::circleChosen);
    connect(ui->Combo5, &QComboBox::activated, this, &OpenComplaintBoard::ssaChosen);
    connect(ui->Combo2, &QComboBox::activated, this, &OpenComplaintBoard::statusChosen);
    connect(ui->Combo6, &QComboBox::activated, this, &OpenComplaintBoard::serviceChosen);
    connect(ui->Command1, &QPushButton::clicked, this, &OpenComplaintBoard::showNocPerformance);
    connect(ui->Command11, &QPushButton::clicked, this, &OpenComplaintBoard::exportGrid);
    connect(ui->Command2, &QPushButton::clicked, this, &OpenComplaintBoard::goBack);

    // Board load.
    ui::addEntries(ui->Combo6, {QStringLiteral("FTTH"), QStringLiteral("BBOWIFI"), QStringLiteral("AF"), QStringLiteral("MTNL")});
    ui::addEntries(ui->Combo3, {QStringLiteral("OPEN"), QStringLiteral("OPEN-FE"), QStringLiteral("SITE-DOWN")});
    ui::addEntries(ui->Combo2, {QStringLiteral("ALL"), QStringLiteral("CLOSED"), QStringLiteral("OPEN"), QStringLiteral("NEW"),
                                QStringLiteral("VOIP"), QStringLiteral("OPEN-FE")});
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        if (kColumnWidths[column] > 0)
            ui->MSHFlexGrid1->setColumnWidthTwips(column, kColumnWidths[column]);
    }
    stopOnError(m_ctx.messages, [&] {
        data::Db db = m_ctx.database.open();
        ui::addEntries(ui->Combo1, ComplaintStore(db).circles());
        refill(db, ComplaintStore::openComplaints());
    });
}

OpenComplaintBoard::~OpenComplaintBoard()
{
    ui::detachControls(*this);
}

void OpenComplaintBoard::refill(data::Db &db, const ComplaintStore::GridQuery &query)
{
    ui->MSHFlexGrid1->bind(db, query.sql, query.params);
    showCounter();
}

void OpenComplaintBoard::showCounter() { ui->Label10->setText(rowCounterText(ui->MSHFlexGrid1->dataRowCount())); }

void OpenComplaintBoard::circleChosen()
{
    stopOnError(m_ctx.messages, [&] {
        data::Db db = m_ctx.database.open();
        const QString circle = ui->Combo1->currentText();
        const auto query = ComplaintStore::openComplaintsOfCircle(circle);
        ui->MSHFlexGrid1->bind(db, query.sql, query.params);
        const QStringList clusters = ComplaintStore(db).clustersOfCircle(circle);
        ui::clearList(ui->Combo5);
        ui::addEntries(ui->Combo5, clusters);
        showCounter();
    });
}

void OpenComplaintBoard::ssaChosen()
{
    stopOnError(m_ctx.messages, [&] {
        data::Db db = m_ctx.database.open();
        refill(db, ComplaintStore::openComplaintsOfSsa(ui->Combo5->currentText(), ui->Combo1->currentText()));
    });
}

void OpenComplaintBoard::statusChosen()
{
    const QString status = ui->Combo2->currentText();
    stopOnError(m_ctx.messages, [&] {
        data::Db db = m_ctx.database.open();
        // "ALL" is every complaint that is not closed.
        refill(db, status == QLatin1String("ALL") ? ComplaintStore::openComplaints() : ComplaintStore::complaintsWithStatus(status));
    });
}

void OpenComplaintBoard::serviceChosen()
{
    skipOnError([&] {
        data::Db db = m_ctx.database.open();
        refill(db, ComplaintStore::openComplaintsOfService(ui->Combo6->currentText()));
    });
}

void OpenComplaintBoard::lookUpComplaint()
{
    stopOnError(m_ctx.messages, [&] {
        data::Db db = m_ctx.database.open();
        const auto c = ComplaintStore(db).complaint(ui->Text1->text());
        if (!c)
            return;
        ui->Label3->setText(c->name.trimmed());
        ui::setListText(ui->Combo3, c->status.trimmed());
        ui::setListText(ui->Combo4, c->fe.trimmed());
        ui->Text4->setText(c->feMobile.trimmed());
        ui->Text2->setText(c->userId.trimmed());
        ui->Label4->setText(c->mobile.trimmed());
        ui->Text6->setPlainText(c->description.trimmed());
        ui->Text3->clear();
    });
}

void OpenComplaintBoard::lookUpCustomer()
{
    stopOnError(m_ctx.messages, [&] {
        data::Db db = m_ctx.database.open();
        const auto c = ComplaintStore(db).lastComplaintOf(ui->Text2->text());
        if (!c)
            return;
        ui->Label3->setText(c->name);
        ui::setListText(ui->Combo3, c->status.trimmed());
        ui::setListText(ui->Combo4, c->fe);
        ui->Text1->setText(c->number.trimmed());
        ui->Label4->setText(c->mobile);
        ui->Text4->setText(c->feMobile);
    });
}

void OpenComplaintBoard::showNocPerformance()
{
    // The range is read here, in the desk's own date formats, and bound as date-times.
    QDateTime range[2];
    QLineEdit *boxes[2] = {ui->Text7, ui->Text5};
    const char *names[2] = {"START DATE", "END DATE"};
    for (int i = 0; i < 2; ++i) {
        range[i] = data::parseDateTimeText(boxes[i]->text());
        if (!range[i].isValid()) {
            m_ctx.messages.info(QStringLiteral("QVT CRM"),
                                QStringLiteral("THE %1 \"%2\" IS NOT A DATE AND TIME. TYPE IT AS 5-Mar-22 3:07 PM OR "
                                               "2022-03-05 15:07:00, OR DOUBLE-CLICK THE BOX FOR THE CURRENT TIME.")
                                    .arg(QLatin1String(names[i]), boxes[i]->text()));
            boxes[i]->setFocus();
            return;
        }
    }
    auto *report = qobject_cast<NocPerformanceWindow *>(m_ctx.screens.open(QStringLiteral("Form6")));
    if (!report)
        return;
    const QDateTime &start = range[0];
    const QDateTime &end = range[1];
    data::Db db = m_ctx.database.open();
    ComplaintStore store(db);
    skipOnError([&] {
        const auto closers = ComplaintStore::closersInRange(start, end);
        report->bindGrid(db, closers.sql, closers.params);
    });
    skipOnError([&] { report->setLabelText(1, QStringLiteral("TOTAL COMPLAIN LOGGED ") + store.loggedInRange(start, end)); });
    skipOnError([&] { report->setLabelText(2, QStringLiteral("TOTAL COMPLAIN CLOSED ") + store.closedInRange(start, end)); });
    skipOnError([&] {
        report->setLabelText(3, QStringLiteral("CARRY FORWARDED BY PREVIOUS DAY ") + store.openLoggedBefore(start));
    });
}

void OpenComplaintBoard::exportGrid()
{
    stopOnError(m_ctx.messages, [&] { m_ctx.spreadsheets.exportGrid(ui->MSHFlexGrid1->resultModel(), objectName()); });
}

void OpenComplaintBoard::goBack()
{
    m_ctx.screens.close(QStringLiteral("Form4"));
    m_ctx.screens.open(QStringLiteral("Form3"));
}

} // namespace qvt
