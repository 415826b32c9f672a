#pragma once

#include "screens/faults/FaultStore.h"
#include "ui/Screen.h"

#include <memory>

namespace Ui { class FaultDesk; }

namespace qvt {

struct FaultMailSettings;
struct SettingKey;
namespace net { struct Notice; }

// Form8, "BTS FAULT": the NOC's fault desk. The circle -> SSA -> site -> equipment cascade
// shows a site's details and whether it is up; OPEN FAULT stores a fault and announces it;
// a fault loaded by its number is updated (with reminders by SMS, WhatsApp and e-mail) or
// closed; the grid lists the open faults of the last filter. The caption labels of circle,
// SSA and equipment open their directories (Form10, Form11, Form12).
class FaultDesk : public ui::Screen {
    Q_OBJECT
public:
    explicit FaultDesk(AppContext &context, QWidget *parent = nullptr);
    ~FaultDesk() override;

private:
    void circleChosen();
    void ssaChosen();
    void siteChosen();
    void equipmentChosen();
    void openFault();
    void loadFault();
    void updateFault();
    void closeFault();
    void openCircleDirectory();
    void openSsaDirectory();
    void openEquipmentDirectory();

    // The grid shows the statement's rows; the counter follows when asked.
    void showFaults(FaultStore &store, const data::Statement &statement, bool count);
    // Empties what a loaded fault showed: circle, SSA, site, equipment, the site's details and
    // colour, the history.
    void forgetFault();
    // The operator's name: the user logged in on this computer, else the logged-in user.
    QString operatorName(FaultStore &store);
    // Asks whether ZARU is reminded too (on No its people are not told).
    bool askReminder();
    // The fault mails' copy list (the setting given) and the NOC's phones.
    FaultMailSettings mailSettings(const SettingKey &ccList) const;
    // Sends the notices in order, each failure skipped; what failed, for the operator.
    QStringList announce(const QList<net::Notice> &notices);
    void reportFailures(const QString &done, const QStringList &failed);

    std::unique_ptr<Ui::FaultDesk> ui;
    QString m_siteLive;     // SiteLive: the site's up/down word, trimmed
    QString m_operatorName; // OperatorName: who signed the last history entry
};

} // namespace qvt
