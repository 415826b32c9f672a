/*
 * Shows and edits one circle's contact row. fill puts a stored row into the seven boxes. UPDATE
 * DETAILS checks that all seven boxes are filled, asks for confirmation, then writes the six
 * contacts to the circle named in the first box.
 */
#include "screens/faults/CircleDirectory.h"

#include "ports/Titles.h"
#include "screens/faults/DirectoryTexts.h"
#include "ui/FormKeys.h"
#include "ui_CircleDirectory.h"

namespace qvt {

CircleDirectory::CircleDirectory(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::CircleDirectory>())
{
    ui->setupUi(this);
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Text3, ui->Text4, ui->Text5, ui->Text6, ui->Text7});

    connect(ui->Command1, &QPushButton::clicked, this, &CircleDirectory::updateDetails);
}

CircleDirectory::~CircleDirectory() = default;

void CircleDirectory::fill(const QString &circle, const CircleDirectoryStore::Circle &row)
{
    ui->Text1->setText(circle);
    const QString values[] = {row.cbh, row.cbhm, row.email, row.cgm, row.cgmMobile, row.cgmEmail};
    QLineEdit *boxes[] = {ui->Text2, ui->Text3, ui->Text4, ui->Text5, ui->Text6, ui->Text7};
    // values and boxes pair by index: CBH goes to Text2, and so on through CGM email to Text7.
    for (int i = 0; i < 6; ++i)
        boxes[i]->setText(values[i].trimmed());
}

void CircleDirectory::updateDetails()
{
    if (!directory::confirmUpdate(m_ctx.messages, {ui->Text1, ui->Text2, ui->Text3, ui->Text4, ui->Text5, ui->Text6, ui->Text7}))
        return;
    const QString circle = ui->Text1->text();
    const CircleDirectoryStore::Circle row{ui->Text2->text(), ui->Text3->text(), ui->Text4->text(),
                                           ui->Text5->text(), ui->Text6->text(), ui->Text7->text()};
    act<CircleDirectoryStore>([&](CircleDirectoryStore &store, ui::Reply &reply) {
        // A circle name that matches no row changes zero rows, so the operator gets the NO CIRCLE
        // message instead of the success message.
        directory::replyUpdated(reply, store.update(circle, row), QStringLiteral("CIRCLE ") + circle);
    });
}

} // namespace qvt
