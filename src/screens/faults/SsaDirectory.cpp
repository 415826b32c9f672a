/*
 * Shows one SSA's contacts in ten boxes and writes edited contacts back. fill puts the circle and
 * SSA name in the first two boxes and the eight contacts, trimmed, in the rest. UPDATE SSA DETAILS
 * asks for confirmation over all ten boxes, then writes the eight contacts under the SSA name
 * through SsaDirectoryStore and replies with the rows changed.
 */
#include "screens/faults/SsaDirectory.h"

#include "ports/Titles.h"
#include "screens/faults/DirectoryTexts.h"
#include "ui/FormKeys.h"
#include "ui_SsaDirectory.h"

namespace qvt {

SsaDirectory::SsaDirectory(AppContext &context, QWidget *parent) : Screen(context, parent), ui(std::make_unique<Ui::SsaDirectory>())
{
    ui->setupUi(this);
    for (QLineEdit *box : boxes())
        ui::enterMovesFocus({box});

    connect(ui->Command1, &QPushButton::clicked, this, &SsaDirectory::updateDetails);
}

SsaDirectory::~SsaDirectory() = default;

QList<QLineEdit *> SsaDirectory::boxes() const
{
    // This order is the layout that fill and updateDetails index into: circle, SSA name, then the
    // eight contacts in the field order of SsaDirectoryStore::Ssa.
    return {ui->Text1, ui->Text2, ui->Text3, ui->Text4, ui->Text5, ui->Text6, ui->Text7, ui->Text8, ui->Text9, ui->Text10};
}

void SsaDirectory::fill(const QString &circle, const QString &ssa, const SsaDirectoryStore::Ssa &row)
{
    ui->Text1->setText(circle);
    ui->Text2->setText(ssa);
    const QString values[] = {row.fe, row.feMobile, row.sdeBbMobile, row.sdeBbEmail, row.sdeTxMobile, row.sdeTxEmail, row.gmMobile, row.gmEmail};
    const QList<QLineEdit *> all = boxes();
    // Box i+2 takes contact i: values[0] (fe) goes to Text3 and values[7] (gmEmail) to Text10.
    for (int i = 0; i < 8; ++i)
        all[i + 2]->setText(values[i].trimmed());
}

void SsaDirectory::updateDetails()
{
    const QList<QLineEdit *> all = boxes();
    if (!directory::confirmUpdate(m_ctx.messages, all))
        return;
    // The circle must be filled but is not written.
    const QString ssa = ui->Text2->text();
    // Text3 to Text10 map onto the struct fields in declaration order, the same order fill writes
    // them in.
    const SsaDirectoryStore::Ssa row{ui->Text3->text(), ui->Text4->text(), ui->Text5->text(), ui->Text6->text(),
                                     ui->Text7->text(), ui->Text8->text(), ui->Text9->text(), ui->Text10->text()};
    act<SsaDirectoryStore>([&](SsaDirectoryStore &store, ui::Reply &reply) {
        directory::replyUpdated(reply, store.update(ssa, row), QStringLiteral("SSA ") + ssa);
    });
}

} // namespace qvt
