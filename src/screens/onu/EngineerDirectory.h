#pragma once

#include "ui/Screen.h"

#include <memory>

namespace Ui { class EngineerDirectory; }

namespace qvt::onu {

class EngineerStore;

// Form7, "ADD ENGINEER": the engineer directory. Lists the engineers, shows a chosen one,
// adds engineers, changes an engineer's phone number and looks it up by name.
class EngineerDirectory : public ui::Screen {
    Q_OBJECT
public:
    explicit EngineerDirectory(AppContext &context, QWidget *parent = nullptr);
    ~EngineerDirectory() override;

private:
    void engineerChosen();
    void addEngineer();
    void updatePhone();
    void searchEngineer();
    void clearBoxes();

    void fillList(EngineerStore &store);

    std::unique_ptr<Ui::EngineerDirectory> ui;
};

} // namespace qvt::onu
