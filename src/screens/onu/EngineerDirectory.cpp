/*
 * Form for the engineer directory: a combo list of engineer names and boxes for name, phone and
 * area. Each action runs its store work inside act<EngineerStore>. Choosing or searching a name
 * fills the boxes from the stored row, adding one refills the list, and updatePhone reports
 * whether any row changed.
 */
#include "screens/onu/EngineerDirectory.h"

#include "ports/Titles.h"
#include "screens/onu/EngineerStore.h"
#include "ui/FormKeys.h"
#include "ui_EngineerDirectory.h"

namespace qvt::onu {

EngineerDirectory::EngineerDirectory(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::EngineerDirectory>())
{
    ui->setupUi(this);
    ui::prepareList(ui->Combo1, QStringLiteral("Engineer List"));
    ui::enterMovesFocus({ui->Combo1, ui->Text1, ui->Text2, ui->Text3});

    connect(ui->Combo1, &QComboBox::activated, this, &EngineerDirectory::engineerChosen);
    connect(ui->Command1, &QPushButton::clicked, this, &EngineerDirectory::addEngineer);
    connect(ui->Command2, &QPushButton::clicked, this, &EngineerDirectory::updatePhone);
    connect(ui->Command3, &QPushButton::clicked, this, &EngineerDirectory::searchEngineer);
    connect(ui->Command4, &QPushButton::clicked, this, &EngineerDirectory::clearBoxes);

    // The list is filled once when the form opens, and again after each engineer is added.
    act<EngineerStore>([&](EngineerStore &store) { fillList(store); });
}

EngineerDirectory::~EngineerDirectory() = default;

void EngineerDirectory::fillList(EngineerStore &store)
{
    // The shown text is kept and put back after the list is cleared and refilled, so a refill does
    // not lose what is chosen or typed.
    const QString text = ui->Combo1->currentText();
    const QStringList names = store.names();
    ui::clearList(ui->Combo1);
    ui::addEntries(ui->Combo1, names);
    ui::setListText(ui->Combo1, text);
}

void EngineerDirectory::engineerChosen()
{
    const QString name = ui->Combo1->currentText();
    act<EngineerStore>([&](EngineerStore &store) {
        // find matches the trimmed stored name exactly. With no match, the boxes keep whatever
        // they held.
        if (const auto engineer = store.find(name)) {
            ui->Text1->setText(engineer->name);
            ui->Text2->setText(engineer->phone);
        }
    });
}

void EngineerDirectory::addEngineer()
{
    const QString name = ui->Text1->text();
    const QString phone = ui->Text2->text();
    // Name and phone must both hold more than blanks; the area may be empty. The values themselves
    // are stored untrimmed, as typed.
    if (name.trimmed().isEmpty() || phone.trimmed().isEmpty()) {
        m_ctx.messages.show(titles::Zaru, QStringLiteral("Please insert all data"), Messages::Icon::Warning);
        return;
    }
    act<EngineerStore>([&](EngineerStore &store, ui::Reply &reply) {
        store.add(name, phone, ui->Text3->text());
        reply.info(titles::Zaru, QStringLiteral("DATA SUBMITED SUCCESSFULY"));
        // The new engineer is listed at once; a list that cannot be read again keeps its entries.
        skipStep([&] { fillList(store); });
    });
}

void EngineerDirectory::updatePhone()
{
    // The typed name is trimmed as the listed names are.
    const QString name = ui->Text1->text().trimmed();
    if (name.isEmpty()) {
        m_ctx.messages.info(titles::Zaru, QStringLiteral("PLEASE ENTER THE ENGINEER NAME"));
        return;
    }
    const QString phone = ui->Text2->text();
    act<EngineerStore>([&](EngineerStore &store, ui::Reply &reply) {
        // setPhone matches trimmed names without regard to case and returns the number of rows
        // updated, so zero means no engineer has that name.
        if (store.setPhone(name, phone) > 0)
            reply.info(titles::Zaru, QStringLiteral("DATA UPDATED SUCCESSFULY"));
        else
            reply.info(titles::Zaru, QStringLiteral("NO ENGINEER NAMED ") + name);
    });
}

void EngineerDirectory::searchEngineer()
{
    const QString name = ui->Text1->text().trimmed();
    act<EngineerStore>([&](EngineerStore &store) {
        // Only the phone box is filled; the name box keeps the typed text.
        if (const auto engineer = store.find(name))
            ui->Text2->setText(engineer->phone);
    });
}

void EngineerDirectory::clearBoxes()
{
    // Only the name and phone boxes are cleared; the area box and the list keep their text.
    ui->Text1->clear();
    ui->Text2->clear();
}

} // namespace qvt::onu
