#pragma once

#include "ui/Screen.h"
#include <memory>
#include <optional>

namespace Ui {
class VoipIpWindow;
}

namespace qvt {
}

namespace qvt::customer {

// Form18, "VOIP IP": gives a free voice IP address of the VOIP pool to a customer's telephone
// number, and shows the address a number holds.
class VoipIpWindow : public ui::Screen {
    Q_OBJECT
public:
    explicit VoipIpWindow(AppContext &context, QWidget *parent = nullptr);
    ~VoipIpWindow() override;

private:
    void loadLists();
    void chooseCircle();
    void chooseBng();
    void assignAddress();
    void search();

    // The number typed, or none after telling the operator to enter a usable one.
    std::optional<QString> number();

    std::unique_ptr<Ui::VoipIpWindow> ui;
};

} // namespace qvt::customer
