#pragma once

#include "screens/faults/EquipmentStore.h"
#include "ui/Screen.h"

#include <memory>

namespace Ui { class EquipmentDirectory; }

namespace qvt {

// Form12, "EQUIPMENT DETAILS": one tunnel (bts row) of a BNG, filled by the fault desk, or
// picked by hand from the free tunnels of a BNG (circle -> SSA -> BNG -> address); UPDATE
// SITE writes the row back. A tunnel picked from the free list is written only while it is
// still free.
class EquipmentDirectory : public ui::Screen {
    Q_OBJECT
public:
    explicit EquipmentDirectory(AppContext &context, QWidget *parent = nullptr);
    ~EquipmentDirectory() override;

    // Shows the tunnel's values, trimmed.
    void fill(const EquipmentStore::Tunnel &tunnel);

private:
    void circleChosen();
    void ssaChosen();
    void bngChosen();
    void addressChosen();
    void updateSite();

    std::unique_ptr<Ui::EquipmentDirectory> ui;
    QString m_pickedFree; // the tunnel id taken from the free list, until it is written
};

} // namespace qvt
