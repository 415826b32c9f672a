#pragma once

#include "screens/faults/SsaDirectoryStore.h"
#include "ui/Screen.h"

#include <QLineEdit>

#include <memory>

namespace Ui { class SsaDirectory; }

namespace qvt {

// Form11, "SSA CONTACT DETAILS OF QVT AND ZARU TEAM": the contacts of one SSA, filled by the
// fault desk; UPDATE SSA DETAILS writes them back to that SSA's row.
class SsaDirectory : public ui::Screen {
    Q_OBJECT
public:
    explicit SsaDirectory(AppContext &context, QWidget *parent = nullptr);
    ~SsaDirectory() override;

    // Shows the SSA's contacts (trimmed) under its circle and name.
    void fill(const QString &circle, const QString &ssa, const SsaDirectoryStore::Ssa &row);

private:
    void updateDetails();
    QList<QLineEdit *> boxes() const;

    std::unique_ptr<Ui::SsaDirectory> ui;
};

} // namespace qvt
