#pragma once

#include "screens/customer/CustomerRules.h"

#include "ui/Screen.h"
#include <memory>
#include <optional>

namespace Ui {
class CustomerRecord;
}

namespace qvt {
struct SettingKey;
namespace net {
class BrowserView;
}
} // namespace qvt

namespace qvt::customer {

class CustomerStore;
struct NewCustomer;

// Form1, "CUSTOMER RECORD": registers a new customer and hands out the network resources he
// will use: the access site, a free inner VLAN on the site's OLT, the field engineer, the
// VoIP account and the Wi-Fi defaults. Its lookup tools read the operator's directory and
// registration portal; its network tools open the OLT, the access point and the web phone.
class CustomerRecord : public ui::Screen {
    Q_OBJECT
public:
    explicit CustomerRecord(AppContext &context, QWidget *parent = nullptr);
    ~CustomerRecord() override;

private:
    // A wait for a page in WebBrowser1 or WebBrowser2: the tools that load pages into
    // WebBrowser1 are off meanwhile, and a close of the window waits for its end.
    Wait startPageWait();

    void loadLists();
    void chooseCircle();
    void chooseSsa();
    void chooseService();
    void chooseSite();
    void chooseEngineer();
    void chooseNgnProvider();
    void lookUpMac();
    void clearIdentity();
    void submit();
    void checkLdap();
    void checkMtnl();
    void checkVlan();
    void openOlt();
    void openOltConsole();
    void callCustomer();
    void openAccessPoint();

    // Loads a lookup page into WebBrowser1, fills its form's field with the user id box and
    // waits while the page is still the form (formLength characters). The answer's text, or
    // none after telling the operator what went wrong (service names the other end).
    std::optional<QString> submitLookup(const QString &address, const SettingKey &hostSetting, const QString &field,
                                        int formLength, const QString &service);
    NewCustomer formContents() const;
    // Proposes a free inner VLAN of the chosen site; false when the site has none.
    bool proposeFreeVlan(CustomerStore &store);
    void explainUnboundVlan(const NewCustomer &customer, const QString &why);

    std::unique_ptr<Ui::CustomerRecord> ui;
    std::unique_ptr<net::BrowserView> m_pages;    // WebBrowser1
    std::unique_ptr<net::BrowserView> m_macPages; // WebBrowser2
    LookupState m_lookup;
    // The free VLAN last proposed for the site chosen (none once SUBMIT stored a customer).
    struct Proposal {
        QString site;
        QString outerVlan;
        QString innerVlan;
    };
    std::optional<Proposal> m_proposal;
};

} // namespace qvt::customer
