#pragma once

#include "screens/faults/CircleDirectoryStore.h"
#include "ui/Screen.h"

#include <memory>

namespace Ui { class CircleDirectory; }

namespace qvt {

// Form10, "CIRCLE DETAILS": the contacts of one circle, filled by the fault desk; UPDATE
// DETAILS writes them back to that circle's row.
class CircleDirectory : public ui::Screen {
    Q_OBJECT
public:
    explicit CircleDirectory(AppContext &context, QWidget *parent = nullptr);
    ~CircleDirectory() override;

    // Shows the circle's contacts (trimmed) under its name.
    void fill(const QString &circle, const CircleDirectoryStore::Circle &row);

private:
    void updateDetails();

    std::unique_ptr<Ui::CircleDirectory> ui;
};

} // namespace qvt
