#pragma once

#include "net/BrowserView.h"

namespace qvt::net {

// Browser views on QtWebEngine; the engine is created when a view is first used.
class WebEngineViewFactory final : public BrowserViewFactory {
public:
    explicit WebEngineViewFactory(int pageWaitMs);
    std::unique_ptr<BrowserView> create(QWidget *placeholder) override;

private:
    int m_pageWaitMs;
};

} // namespace qvt::net
