#pragma once

#include "screens/onu/OnuStore.h"
#include "ui/Screen.h"

#include <memory>

namespace Ui { class OnuConfiguration; }

namespace qvt {
namespace net { class BrowserView; enum class OltPage; }

namespace onu {

// Form9, "ONU CONFIGURATION": finds an FTTH customer by id or telephone number and shows his
// site, OLT, ONU, broadband, voice and Wi-Fi settings; checks, configures, reboots and resets
// the ONU through the OLT management pages in the screen's page pane; stores corrected VoIP,
// Wi-Fi and MAC values; calls the customer through the web phone.
class OnuConfiguration : public ui::Screen {
    Q_OBJECT
public:
    explicit OnuConfiguration(AppContext &context, QWidget *parent = nullptr);
    ~OnuConfiguration() override;

private:
    // Search and display
    void searchCustomer();
    void providerChosen();
    void clearScreen();
    void showUsage();
    void logInToOlt();
    void openOltConsole();
    void checkVlan();
    // Pages
    void showOnuPage(net::OltPage page, QWidget *control);
    void resetOnu();
    void configureBroadband();
    void configureVoice();
    void configureWifi();
    void configureSecondWifi();
    // Record updates
    void storeVoice();
    void storeWifi();
    void storeMac();
    void dialCustomer();

    // Empties everything a search fills (broadband password and MTU back to their defaults).
    void forgetCustomer();
    void showCustomer(const OnuStore::Customer &customer);
    // The customer id the updates act on, or a message saying why there is none.
    bool customerIdUsable(const QString &id);
    // Puts the Wi-Fi name as it is sent into its box and returns it.
    QString sendableWifiName();

    std::unique_ptr<Ui::OnuConfiguration> ui;
    std::unique_ptr<net::BrowserView> m_view;
    QString m_strIndicator; // telephone number of the customer found by the last search
};

} // namespace onu
} // namespace qvt
