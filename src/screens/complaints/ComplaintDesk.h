#pragma once

#include "screens/complaints/ComplaintStore.h"
#include "ui/Screen.h"

#include <QUrl>

#include <memory>

class QTimer;
namespace Ui { class ComplaintDesk; }

namespace qvt {
namespace net { class BrowserView; }

// Form3, "Complain": the complaint desk. The customer half finds a customer and shows his
// record, engineers, site state, open complaint and complaint history; the complaint half
// loads a complaint by number, updates and closes it; the desk also corrects the customer's
// record and reaches his access point and policy pages.
class ComplaintDesk : public ui::Screen {
    Q_OBJECT
public:
    explicit ComplaintDesk(AppContext &context, QWidget *parent = nullptr);
    ~ComplaintDesk() override;

    // The address of a policy-server page ("policy.php", "ap.php") for a customer.
    static QUrl policyPageUrl(const QString &host, const QString &page, const QString &customerId, const QString &nasIp);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Customer half
    void searchCustomer();
    void circleChosen();
    void ssaChosen();
    void engineerChosen();
    // Complaint half
    void loadComplaint();
    void complaintEngineerChosen();
    void submitComplaint();
    void updateComplaint();
    void closeComplaint();
    // Customer maintenance
    void updateCustomer();
    void updateVoipAddress();
    void openAccessPoint();
    void showPolicyPage();
    void storeAccessPoint();
    // Desk
    void tickClock();
    void stampRemark();
    void clearFields();
    void showOpenComplaints();

    // The customer's record in the customer half, trimmed but for the service; Text1 then
    // holds the customer's id.
    void showCustomer(const ComplaintStore::Customer &customer);
    // The engineers of the customer's circle and SSA in the list, the last one proposed.
    void proposeEngineers(const std::vector<NetworkDirectory::Engineer> &engineers);
    // The site's address for OPEN AP, and its state: green when it is up, red otherwise or
    // when it has no row.
    void showSite(const std::optional<ComplaintStore::Site> &site);
    // How a complaint reaches the complaint half.
    enum class ComplaintShown {
        OpenOfCustomer,     // the customer's open complaint, found by a search: its number and
                            // texts as stored (the description trimmed), category, customer id
                            // and status
        StoppingSubmission, // the open complaint that stops a submission: the same, with its
                            // status where the category goes, without customer id and status
        Loaded,             // loaded by the number typed, which stays: its texts trimmed, its
                            // status, circle and SSA
    };
    void showComplaint(const ComplaintStore::Complaint &complaint, ComplaintShown how);
    // UPDATE and CLOSED COMPLAIN follow the status of the complaint shown.
    void enableComplaintButtons(const QString &status);
    // The stored history and status of the complaint, after a write.
    void showStoredComplaint(ComplaintStore &store, const QString &numberText);
    // Reads the customer's policy key and loads the page in the desk's browser pane; false
    // when the page could not be shown (a message has said why).
    bool loadPolicyPage(const QString &page);

    std::unique_ptr<Ui::ComplaintDesk> ui;
    QTimer *m_clock;
    std::unique_ptr<net::BrowserView> m_view;
    QString m_siteIp; // the access site's address found by the last search
    ComplaintStore::PolicyKey m_policyKey; // of the last Status or AP action
};

} // namespace qvt
