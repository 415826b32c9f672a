#pragma once

#include "ui/Screen.h"
#include <memory>
#include <optional>

namespace Ui {
class InnerVlanWindow;
}

namespace qvt {
}

namespace qvt::customer {

// Form17, "OLT IN VLAN": binds a free inner VLAN of an OLT site to a user id and MAC without
// registering a customer, changes the MAC of a binding, releases it, and looks it up together
// with the configuration script of the customer's radio.
class InnerVlanWindow : public ui::Screen {
    Q_OBJECT
public:
    explicit InnerVlanWindow(AppContext &context, QWidget *parent = nullptr);
    ~InnerVlanWindow() override;

private:
    void loadLists();
    void chooseCircle();
    void chooseSsa();
    void chooseService();
    void chooseSite();
    void bindVlan();
    void search();
    void changeMac();
    void releaseVlan();
    void clearFields();

    // The user id typed, or none after telling the operator to enter a usable one.
    std::optional<QString> userId();

    std::unique_ptr<Ui::InnerVlanWindow> ui;
};

} // namespace qvt::customer
