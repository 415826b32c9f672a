#pragma once

class QWidget;

namespace qvt::ui {

// Call first in a window's destructor. A window's controls are destroyed after the window's
// own members (its Ui pointers, its state), and a control can still act while it goes: an
// editable list that holds the text of one of its entries reports it as chosen when it loses
// the focus. This cuts every signal from the window's controls to the window and removes the
// event filters of ui/FormKeys.h, so no handler runs on a half-destroyed window.
void detachControls(QWidget &window);

} // namespace qvt::ui
