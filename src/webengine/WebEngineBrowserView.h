#pragma once

#include "net/BrowserModule.h"

namespace qvt::net {

// A page pane on QtWebEngine in the placeholder; the engine's view is created at its first use.
std::unique_ptr<BrowserView> createWebEngineView(QWidget *placeholder, int pageWaitMs, CertificateQuestion ask);

} // namespace qvt::net
